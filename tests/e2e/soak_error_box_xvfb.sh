#!/usr/bin/env bash
# The soak's error-box check, on real window pictures: the program started on a game folder whose main menu
# background is missing shows the error box, and the check must see it; the program on the whole data shows
# its intro or menu, and the check must not.
#   soak_error_box_xvfb.sh GAME_DIR XPROBE
set -uo pipefail
game=$(cd "$1" && pwd)
xprobe=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
skip=77
source "$root/tools/xvfb-session.sh"

for tool in Xvfb import stream identify; do
  command -v $tool >/dev/null || { echo "SKIPPED: $tool is not installed"; exit $skip; }
done
[[ -f "$game/gui/mainmenu.png" ]] || { echo "SKIPPED: the game data is not built"; exit $skip; }

work=$(mktemp -d)
xvfb_pid=
kavrok_pid=
cleanup() {
  [[ -n "$kavrok_pid" ]] && kill -9 "$kavrok_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [[ -s "$log" ]] && { echo "--- $log"; tail -n 20 "$log"; }; done
  exit 1
}

# A game folder of the program's own: the data linked, gui as a folder of links so that one picture can go.
folder() {
  local dir=$1
  mkdir -p "$dir/gui"
  cp "$game/kavrok" "$game/main.cfg" "$dir/"
  for d in gfx sfx music tracks extra_tracks; do ln -s "$game/$d" "$dir/$d"; done
  for f in "$game"/gui/*; do ln -s "$f" "$dir/gui/$(basename "$f")"; done
}

# Starts the program in folder $1, waits until the pixel near the lower left of its picture is $2 (or, for
# "any", anything but black), and saves the window's picture to $3.
picture() {
  local dir=$1 want=$2 frame=$3 colour= window=
  (cd "$dir" && exec ./kavrok) >"$work/$(basename "$dir").log" 2>&1 &
  kavrok_pid=$!
  for _ in $(seq 300); do
    window=$("$xprobe" find Kavrok 2>/dev/null) && break
    kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok in $dir ended before its window appeared"
    sleep 0.1
  done
  [[ -n "$window" ]] || fail "no window titled Kavrok appeared"
  # The window is 960 x 720: (4, 230) of the picture is (13, 691).
  for _ in $(seq 300); do
    colour=$("$xprobe" pixel Kavrok 13 691 2>/dev/null)
    if [[ "$want" == any ]]; then
      [[ -n "$colour" && "$colour" != "0 0 0" ]] && break
    else
      [[ "$colour" == "$want" ]] && break
    fi
    sleep 0.1
  done
  echo "$(basename "$dir"): pixel at the lower left $colour"
  import -window "$window" "$frame" || fail "could not save the window's picture"
  kill -9 "$kavrok_pid"
  wait "$kavrok_pid" 2>/dev/null
  kavrok_pid=
  sleep 0.5  # the window goes with the process
}

xvfb_start "$work" || fail "Xvfb did not start"
folder "$work/broken"
rm "$work/broken/gui/mainmenu.png"
folder "$work/whole"

picture "$work/broken" "0 0 255" "$work/broken.png"
bash "$root/tools/soak.sh" --check-frame "$work/broken.png" || fail "the check misses the error box"
picture "$work/whole" any "$work/whole.png"
if bash "$root/tools/soak.sh" --check-frame "$work/whole.png"; then
  fail "the check sees an error box in a picture of the whole game"
fi
echo "the soak's check sees the error box and only it"
