#!/usr/bin/env bash
# The real program under a virtual X server, driven by real X input: the intro plays and a click skips it,
# the main menu appears, F11 (which a server without a window manager cannot grant) leaves the picture and
# the mouse as they were, play -> free ride -> track 1 -> go starts a ride, the arrow keys ride, a tap opens
# the in-game menu, Quit leads to the level end, and the way back to the main menu's exit ends the program
# with status 0. Every step waits for the picture the input leads to, not for a time. Screenshots of every
# step go into SHOTS.
#   kavrok_ride_xvfb.sh GAME_FOLDER SHOTS
set -uo pipefail
game=$1
shots=$2
skip=77
source "$(dirname "$0")/../../tools/xvfb-session.sh"

for tool in Xvfb xdotool import; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs it)"
    exit $skip
  fi
done

work=$(mktemp -d)
xvfb_pid=
kavrok_pid=
cleanup() {
  [[ -n "$kavrok_pid" ]] && kill "$kavrok_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -s "$work/kavrok.log" ]] && { echo "--- kavrok output"; cat "$work/kavrok.log"; }
  exit 1
}

rm -rf "$shots"
mkdir -p "$shots"
# A copy of the game folder of its own: the ride writes main.cfg and the replay beside the program.
cp -r "$game" "$work/game"

xvfb_start "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"

(cd "$work/game" && exec ./kavrok) >"$work/kavrok.log" 2>&1 &
kavrok_pid=$!

window=
for _ in $(seq 600); do
  window=$(xdotool search --name '^Kavrok$' 2>/dev/null | head -n1)
  [[ -n "$window" ]] && break
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended before its window appeared"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled Kavrok appeared within a minute"

# The logical 320 x 240 screen is scaled by a whole factor and centred in the window.
eval "$(xdotool getwindowgeometry --shell "$window")"
window_size="${WIDTH}x${HEIGHT}"
scale=$(( WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240 ))
(( scale >= 1 )) || fail "window of ${WIDTH}x${HEIGHT} is too small"
left=$(( (WIDTH - 320 * scale) / 2 ))
top=$(( (HEIGHT - 240 * scale) / 2 ))

step=0
shot() {
  step=$((step + 1))
  import -window "$window" "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || fail "no screenshot of $1"
  echo "${SECONDS} s: $1"
}
alive() {
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
}
# A checksum of what the window shows now: all of it, or the part given in logical coordinates X Y W H.
picture() {
  local crop=()
  (( $# == 4 )) && crop=(-crop "$(( $3 * scale ))x$(( $4 * scale ))+$(( left + $1 * scale ))+$(( top + $2 * scale ))")
  import -window "$window" "${crop[@]}" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1
}
# The strip of tab buttons at the bottom of the menu pages: it differs from page to page and comes to rest
# when the page has, while the bikes above it go on bobbing.
tab_strip=(0 205 320 35)
# step X Y WHAT [X Y W H]: taps at X, Y and waits for what the tap leads to: the picture (or its part) first
# changes, then comes to rest (below). A tap that changes nothing within 20 s fell on a page that did not
# take input yet and is made again, three times at most.
step() {
  local x=$1 y=$2 what=$3 before now changed=
  shift 3
  before=$(picture "$@")
  for _ in 1 2 3; do
    tap "$x" "$y"
    for _ in $(seq 80); do
      alive "while waiting for $what"
      now=$(picture "$@")
      [[ -n "$now" && "$now" != "$before" ]] && { changed=1; break; }
      sleep 0.25
    done
    [[ -n "$changed" ]] && break
  done
  [[ -n "$changed" ]] || { shot "no-$what"; fail "three taps at $x, $y never led to $what"; }
  rest "$what" "$@"
}
# rest WHAT [X Y W H]: waits until the picture (or its part) holds still for two seconds. A minute at most.
rest() {
  local what=$1 now last= still=0
  shift
  for _ in $(seq 240); do
    alive "while waiting for $what"
    now=$(picture "$@")
    if [[ "$now" == "$last" ]]; then
      still=$((still + 1))
      if (( still >= 8 )); then
        shot "$what"
        return 0
      fi
    else
      still=0
    fi
    last=$now
    sleep 0.25
  done
  shot "no-$what"
  fail "the window never came to rest on $what within a minute"
}
# A tap at logical screen coordinates.
tap() {
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}

# The first frame: the middle of the window turns from black to the intro.
for _ in $(seq 600); do
  alive "during the intro"
  colour=$(import -window "$window" -crop "1x1+$(( WIDTH / 2 ))+$(( HEIGHT / 2 ))" -depth 8 rgb:- 2>/dev/null |
    od -An -tu1 | xargs)
  [[ -n "$colour" && "$colour" != "0 0 0" ]] && break
  sleep 0.1
done
shot intro
tap 160 120            # skips the intro, if it still plays: the main menu comes to rest
rest main-menu
main_menu=$(picture)

# Full screen asked for on a server without a window manager: nobody grants it, and the window, the picture
# and the mouse (the taps below) must stay as they were.
xdotool key --window "$window" F11
xdotool key --window "$window" F11
xdotool key --window "$window" F11
for _ in $(seq 600); do
  (( $(grep -c "full screen needs a window manager" "$work/kavrok.log") >= 3 )) && break
  alive "after F11"
  sleep 0.1
done
(( $(grep -c "full screen needs a window manager" "$work/kavrok.log") == 3 )) ||
  fail "three presses of F11 without a window manager were not each answered within a minute"
eval "$(xdotool getwindowgeometry --shell "$window")"
[[ "${WIDTH}x${HEIGHT}" == "$window_size" ]] || fail "F11 changed the window from $window_size to ${WIDTH}x${HEIGHT}"
[[ "$(picture)" == "$main_menu" ]] || { shot after-f11; fail "F11 changed the picture of the main menu"; }

step 200 129 play-menu "${tab_strip[@]}"
step 80 149 level-choice "${tab_strip[@]}"     # free ride
step 165 76 level-intro "${tab_strip[@]}"      # track 1
# Go: the ride's crash count in the top left corner replaces the level intro's title.
step 262 212 ride-start 0 0 60 12
alive "when the ride started"

# The controls are held for a while, as a player holds them; then the bike has moved.
start_picture=$(picture)
xdotool keydown --window "$window" Up
sleep 2
xdotool keydown --window "$window" Right
sleep 1
xdotool keyup --window "$window" Right
sleep 1
xdotool keyup --window "$window" Up
[[ "$(picture)" != "$start_picture" ]] || fail "the ride shows the same picture after four seconds of throttle"
shot riding
step 60 60 in-game-menu                  # the menu side of the screen: the menu slides in, the ride stops
step 50 120 level-end "${tab_strip[@]}"  # Quit
alive "after Quit"

step 262 212 level-choice-again "${tab_strip[@]}"  # ok: back to the level choice after a free ride
step 10 225 play-menu-again "${tab_strip[@]}"      # back
step 10 225 main-menu-again "${tab_strip[@]}"      # back
# Exit; a tap that fell before the page took input is made again, three times at most.
for _ in 1 2 3; do
  tap 200 209
  for _ in $(seq 200); do
    kill -0 "$kavrok_pid" 2>/dev/null || break 2
    sleep 0.1
  done
done
if kill -0 "$kavrok_pid" 2>/dev/null; then
  shot not-ended
  fail "kavrok still runs a minute after three taps on the exit tab"
fi
wait "$kavrok_pid"
status=$?
kavrok_pid=
[[ $status -eq 0 ]] || fail "kavrok ended with status $status"

# What the program leaves behind: main.cfg with every key in "key = value" lines, and the ride's replay as
# whole 3-byte records closed by an end record (code 0).
cfg="$work/game/main.cfg"
for key in rear_pressure front_pressure rear_spring front_spring engine driver_speed cheat right_handed dither \
           lean_backward_code lean_forward_code accelerate_code brake_code sound_enabled music_volume level moon; do
  grep -Eq "^$key = [-0-9.]+$" "$cfg" || fail "main.cfg has no well-formed line for $key"
done
bad=$(grep -Evc '^[a-z_]+ = [-0-9.]+$' "$cfg" || true)
[[ $bad -eq 0 ]] || fail "main.cfg has $bad lines that are not key = value"
replay="$work/game/replay"
[[ -s "$replay" ]] || fail "no replay written"
size=$(stat -c %s "$replay")
(( size % 3 == 0 )) || fail "the replay is $size bytes, not whole 3-byte records"
last=$(tail -c 1 "$replay" | od -An -tu1 | tr -d ' ')
[[ $last -eq 0 ]] || fail "the replay does not end with an end record (last code $last)"
echo "kavrok rode track 1 through its menus and ended with status 0; screenshots in $shots"
