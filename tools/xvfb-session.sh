# Sourced by the scripts that run the real program under a virtual X server of their own.
#
# xvfb_start LOG_DIR [RUNTIME_PARENT]
#   Starts Xvfb (1280 x 1024, 24 bits, no TCP, no reset) on a free display; its number goes to LOG_DIR/display and its
#   output to LOG_DIR/xvfb.log. Sets xvfb_pid and DISPLAY, a private XDG_RUNTIME_DIR in RUNTIME_PARENT (default
#   LOG_DIR), SDL's X11 video and its dummy audio. Returns 1 when no server answered a client after three
#   tries.
xvfb_start() {
  local dir=$1 runtime_parent=${2:-$1}
  # An X server resets itself whenever its last client leaves, and a client that connects during the reset is
  # turned away: the probes that look for the game's window connect and leave over and over, and on a busy
  # machine the game's own first connection then failed now and then ("no display found"). With -noreset a
  # loaded machine turned away 0 of 600 connections in a row, without it 52. A server that named its display
  # but does not answer a client is stopped and another started, three times at most.
  for _ in 1 2 3; do
    : >"$dir/display"
    exec 3>"$dir/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >>"$dir/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    for _ in $(seq 100); do
      [[ -s "$dir/display" ]] && break
      sleep 0.1
    done
    if [[ -s "$dir/display" ]]; then
      export DISPLAY=":$(head -n1 "$dir/display")"
      for _ in $(seq 50); do
        if xdpyinfo >/dev/null 2>&1; then
          export XDG_RUNTIME_DIR="$runtime_parent/runtime"
          mkdir -p -m 700 "$XDG_RUNTIME_DIR"
          unset SDL_VIDEODRIVER
          export SDL_AUDIODRIVER=dummy
          return 0
        fi
        sleep 0.1
      done
      echo "xvfb-session: $DISPLAY does not answer: $(xdpyinfo 2>&1 | head -n1)" >>"$dir/xvfb.log"
    fi
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  done
  return 1
}

# xvfb_find_window PID [WHO]: waits until a window titled Kavrok appears and sets window to its id. Fails
# (through the calling script's fail) when the process PID ends first ("WHO ended before its window
# appeared"; WHO is kavrok unless given), or when no window came within a minute.
xvfb_find_window() {
  local pid=$1 who=${2:-kavrok}
  window=
  for _ in $(seq 600); do
    window=$(xdotool search --name '^Kavrok$' 2>/dev/null | head -n1)
    [[ -n "$window" ]] && return 0
    kill -0 "$pid" 2>/dev/null || fail "$who ended before its window appeared"
    sleep 0.1
  done
  fail "no window titled Kavrok appeared within a minute"
}

# The helpers below look at the game's window and act on it. They expect the calling script to have set
# window (the X window's id), and to define alive WHEN (fails when the game has ended), shot WHAT (saves a
# screenshot) and fail MESSAGE. Their locals are named so as not to hide what a script's shot sets.

# xvfb_place_screen: sets WIDTH and HEIGHT (the window's size), and scale, left and top: where the logical
# 320 x 240 screen lies in the window, scaled by a whole factor and centred. Fails on a window too small.
xvfb_place_screen() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  scale=$(( WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240 ))
  (( scale >= 1 )) || fail "window of ${WIDTH}x${HEIGHT} is too small"
  left=$(( (WIDTH - 320 * scale) / 2 ))
  top=$(( (HEIGHT - 240 * scale) / 2 ))
}

# The strip of tab buttons at the bottom of the menu pages: it differs from page to page and comes to rest
# when the page has, while the bikes above it go on bobbing.
tab_strip=(0 205 320 35)

# picture [X Y W H]: a checksum of what the window shows now: all of it, or the part given in logical
# coordinates.
picture() {
  local crop=()
  (( $# == 4 )) && crop=(-crop "$(( $3 * scale ))x$(( $4 * scale ))+$(( left + $1 * scale ))+$(( top + $2 * scale ))")
  import -window "$window" "${crop[@]}" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}

# first_frame: waits until the middle of the window turns from black to the game's first picture. A minute
# at most.
first_frame() {
  local colour
  for _ in $(seq 600); do
    alive "before its first picture"
    colour=$(import -window "$window" -crop "1x1+$(( WIDTH / 2 ))+$(( HEIGHT / 2 ))" -depth 8 rgb:- 2>/dev/null |
      od -An -tu1 | xargs)
    [[ -n "$colour" && "$colour" != "0 0 0" ]] && return 0
    sleep 0.1
  done
  fail "the window stayed black for a minute"
}

# rest WHAT [X Y W H]: waits until the picture (or its part) holds still for two seconds, then takes the shot
# WHAT. A minute at most.
rest() {
  local what=$1 now previous= still=0
  shift
  for _ in $(seq 240); do
    alive "while waiting for $what"
    now=$(picture "$@")
    if [[ "$now" == "$previous" ]]; then
      still=$((still + 1))
      if (( still >= 8 )); then
        shot "$what"
        return 0
      fi
    else
      still=0
    fi
    previous=$now
    sleep 0.25
  done
  shot "no-$what"
  fail "the window never came to rest on $what within a minute"
}

# act WHAT COMMAND [X Y W H]: runs COMMAND (split into words: "tap 200 129", "keys Return") and waits for what
# it leads to: the picture (or its part) first changes, then comes to rest. A command that changes nothing
# within 20 s fell on a page that did not take input yet and is run again, three times at most.
act() {
  local what=$1 command=$2 before now changed=
  shift 2
  before=$(picture "$@")
  for _ in 1 2 3; do
    $command
    for _ in $(seq 80); do
      alive "while waiting for $what"
      now=$(picture "$@")
      [[ -n "$now" && "$now" != "$before" ]] && { changed=1; break; }
      sleep 0.25
    done
    [[ -n "$changed" ]] && break
  done
  [[ -n "$changed" ]] || { shot "no-$what"; fail "three times '$command' never led to $what"; }
  rest "$what" "$@"
}

# tap X Y: a click at logical screen coordinates.
tap() {
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
