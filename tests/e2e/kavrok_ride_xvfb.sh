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

xvfb_find_window "$kavrok_pid"

xvfb_place_screen
window_size="${WIDTH}x${HEIGHT}"

step=0
shot() {
  step=$((step + 1))
  import -window "$window" "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || fail "no screenshot of $1"
  echo "${SECONDS} s: $1"
}
alive() {
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
}
# step X Y WHAT [X Y W H]: taps at X, Y and waits for what the tap leads to (act, in tools/xvfb-session.sh).
step() {
  local x=$1 y=$2 what=$3
  shift 3
  act "$what" "tap $x $y" "$@"
}

first_frame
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
