#!/usr/bin/env bash
# The real program under a virtual X server, played with real X key presses alone: a key skips the intro,
# the first arrow shows the highlight on the main menu, Return goes play -> free ride -> track 1 -> go, the
# arrow keys ride, Escape opens the in-game menu and Down, Down, Return quits, Return takes the level end's
# ok, Escape goes back to the main menu, and Down to the exit tab and Return end the program with status 0.
# Screenshots of every step go into SHOTS.
#   kavrok_keys_xvfb.sh GAME_FOLDER SHOTS
set -uo pipefail
game=$1
shots=$2
skip=77
source "$(dirname "$0")/../../tools/xvfb-session.sh"

for tool in Xvfb xdotool import compare; do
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
last=
shot() {
  step=$((step + 1))
  last="$shots/$(printf '%02d' "$step")-$1.png"
  import -window "$window" "$last" 2>/dev/null || fail "no screenshot of $1"
}
alive() {
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
}
# Real key presses and releases, one after another, each followed by a moment for the game to take it.
keys() {
  for key in "$@"; do
    xdotool key --window "$window" --delay 80 "$key"
    sleep 0.3
  done
}
# How many pixels of the logical rectangle (x, y, w, h) differ between two screenshots.
differing() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
  local crop="$(( w * scale ))x$(( h * scale ))+$(( left + x * scale ))+$(( top + y * scale ))"
  convert "$a" -crop "$crop" +repage "$work/a.png" && convert "$b" -crop "$crop" +repage "$work/b.png" ||
    fail "no crop of the screenshots"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

shot intro
alive "during the intro"
keys space             # any key skips the movie
sleep 4
shot main-menu
main_menu=$last
alive "after the intro"

keys Down              # the first arrow shows the highlight on play
sleep 1
shot main-menu-highlight
# The highlight frames the play tab (185, 124); nothing else on the page changes.
framed=$(differing "$main_menu" "$last" 180 119 140 30)
(( framed > 100 )) || fail "the first arrow showed no highlight around the play tab ($framed pixels changed)"
elsewhere=$(differing "$main_menu" "$last" 0 0 175 240)
(( elsewhere == 0 )) || fail "the highlight changed $elsewhere pixels away from the play tab"

keys Return            # play
sleep 4
shot play-menu
keys Return            # free ride, where the highlight starts
sleep 4
shot level-choice
keys Return            # track 1, the first cell
sleep 4
shot level-intro
keys Return            # go
sleep 4
shot ride-start
alive "when the ride started"

xdotool keydown --window "$window" Up
sleep 2
xdotool keyup --window "$window" Up
shot riding
keys Escape            # the in-game menu
sleep 1
shot in-game-menu
keys Down Down Return  # Quit
sleep 4
shot level-end
alive "after Quit"

keys Return            # ok: back to the level choice after a free ride
sleep 4
shot level-choice-again
keys Escape            # back to the play menu
sleep 4
shot play-menu-again
keys Escape            # back to the main menu
sleep 4
shot main-menu-again
keys Down Down Down Down Return  # from play down to exit
for _ in $(seq 200); do
  kill -0 "$kavrok_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$kavrok_pid" 2>/dev/null; then
  shot not-ended
  fail "kavrok still runs 20 s after the keys chose the exit tab"
fi
wait "$kavrok_pid"
status=$?
kavrok_pid=
[[ $status -eq 0 ]] || fail "kavrok ended with status $status"

# The ride was made: its replay is there, closed by an end record.
replay="$work/game/replay"
[[ -s "$replay" ]] || fail "no replay written: the keys never started a ride"
last=$(tail -c 1 "$replay" | od -An -tu1 | tr -d ' ')
[[ $last -eq 0 ]] || fail "the replay does not end with an end record (last code $last)"
echo "kavrok went through its menus, rode track 1 and ended with keys alone; screenshots in $shots"
