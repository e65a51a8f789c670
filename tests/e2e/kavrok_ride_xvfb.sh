#!/usr/bin/env bash
# The real program under a virtual X server, driven by real X input: the intro plays and a click skips it,
# the main menu appears, play -> free ride -> track 1 -> go starts a ride, the arrow keys ride, a tap opens
# the in-game menu, Quit leads to the level end, and the way back to the main menu's exit ends the program
# with status 0. Screenshots of every step go into SHOTS.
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
for _ in $(seq 200); do
  window=$(xdotool search --name '^Kavrok$' 2>/dev/null | head -n1)
  [[ -n "$window" ]] && break
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended before its window appeared"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window titled Kavrok appeared"
sleep 1

# The logical 320 x 240 screen is scaled by a whole factor and centred in the window.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$(( WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240 ))
(( scale >= 1 )) || fail "window of ${WIDTH}x${HEIGHT} is too small"
left=$(( (WIDTH - 320 * scale) / 2 ))
top=$(( (HEIGHT - 240 * scale) / 2 ))

step=0
shot() {
  step=$((step + 1))
  import -window "$window" "$shots/$(printf '%02d' "$step")-$1.png" 2>/dev/null || fail "no screenshot of $1"
}
alive() {
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
}
# A tap at logical screen coordinates.
tap() {
  xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
}
# The mean brightness of the logical screen, 0 to 100, from the last screenshot.
brightness() {
  convert "$(ls "$shots"/*.png | tail -n1)" -colorspace Gray -format '%[fx:int(100*mean)]' info:
}

shot intro
alive "during the intro"
tap 160 120
sleep 4
shot main-menu
alive "after the intro"

tap 200 129            # play
sleep 4
shot play-menu
tap 80 149             # free ride
sleep 4
shot level-choice
tap 165 76             # track 1
sleep 4
shot level-intro
tap 262 212            # go
sleep 4
shot ride-start
alive "when the ride started"

xdotool keydown --window "$window" Up
sleep 2
xdotool keydown --window "$window" Right
sleep 1
xdotool keyup --window "$window" Right
sleep 1
xdotool keyup --window "$window" Up
shot riding
tap 60 60              # the menu side of the screen
sleep 2
shot in-game-menu
tap 50 120             # Quit
sleep 4
shot level-end
alive "after Quit"

tap 262 212            # ok: back to the level choice after a free ride
sleep 4
shot level-choice-again
tap 10 225             # back to the play menu
sleep 4
shot play-menu-again
tap 10 225             # back to the main menu
sleep 4
shot main-menu-again
tap 200 209            # exit
for _ in $(seq 200); do
  kill -0 "$kavrok_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$kavrok_pid" 2>/dev/null; then
  shot not-ended
  fail "kavrok still runs 20 s after the exit tab"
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
