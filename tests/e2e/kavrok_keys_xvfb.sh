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

xvfb_find_window "$kavrok_pid"
xvfb_place_screen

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
# Real key presses and releases, one after another, at a player's pace.
keys() {
  for key in "$@"; do
    xdotool key --window "$window" --delay 80 "$key"
    sleep 0.3
  done
}
# press WHAT "KEYS" [X Y W H]: presses the keys and waits for what they lead to (act, in tools/xvfb-session.sh).
press() {
  local what=$1 pressed=$2
  shift 2
  act "$what" "keys $pressed" "$@"
}
# How many pixels of the logical rectangle (x, y, w, h) differ between two screenshots.
differing() {
  local a=$1 b=$2 x=$3 y=$4 w=$5 h=$6
  local crop="$(( w * scale ))x$(( h * scale ))+$(( left + x * scale ))+$(( top + y * scale ))"
  convert "$a" -crop "$crop" +repage "$work/a.png" && convert "$b" -crop "$crop" +repage "$work/b.png" ||
    fail "no crop of the screenshots"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 | cut -d' ' -f1
}

first_frame
shot intro
press main-menu space "${tab_strip[@]}"   # any key skips the movie; the menu slides in and comes to rest
main_menu=$last

press main-menu-highlight Down 180 119 140 30   # the first arrow shows the highlight on play
# The highlight frames the play tab (185, 124); nothing else on the page changes.
framed=$(differing "$main_menu" "$last" 180 119 140 30)
(( framed > 100 )) || fail "the first arrow showed no highlight around the play tab ($framed pixels changed)"
elsewhere=$(differing "$main_menu" "$last" 0 0 175 240)
(( elsewhere == 0 )) || fail "the highlight changed $elsewhere pixels away from the play tab"

press play-menu Return "${tab_strip[@]}"         # play
press level-choice Return "${tab_strip[@]}"      # free ride, where the highlight starts
press level-intro Return "${tab_strip[@]}"       # track 1, the first cell
# Go: the ride's crash count in the top left corner replaces the level intro's title.
press ride-start Return 0 0 60 12

# The throttle held for a while, as a player holds it; then the bike has moved.
start_picture=$(picture)
xdotool keydown --window "$window" Up
sleep 2
xdotool keyup --window "$window" Up
[[ "$(picture)" != "$start_picture" ]] || fail "the ride shows the same picture after two seconds of throttle"
shot riding
press in-game-menu Escape                        # the menu slides in, the ride stops
press level-end "Down Down Return" "${tab_strip[@]}"  # Quit
alive "after Quit"

press level-choice-again Return "${tab_strip[@]}"  # ok: back to the level choice after a free ride
press play-menu-again Escape "${tab_strip[@]}"     # back to the play menu
press main-menu-again Escape "${tab_strip[@]}"     # back to the main menu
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
