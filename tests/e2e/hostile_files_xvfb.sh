#!/usr/bin/env bash
# The real program on a game folder that strangers' files have reached: extra tracks whose description is
# empty, garbage, a FIFO or a link to /dev/zero, or whose preview is missing or claims 16384 x 16384, and a
# main.cfg that is a FIFO. The program starts (it used to wait for ever on the FIFO), says one line for each
# track it leaves out and one for main.cfg, and past the intro shows the main menu, not the error box (which
# used to end every session). A second copy started with another runtime folder on the same game folder ends
# by itself while the first plays on, and the first ends with status 0 on the close request.
#   hostile_files_xvfb.sh GAME_FOLDER XPROBE
set -uo pipefail
game=$(cd "$1" && pwd)
xprobe=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
skip=77
source "$root/tools/xvfb-session.sh"

for tool in Xvfb xdotool import stream identify; do
  command -v $tool >/dev/null || { echo "SKIPPED: $tool is not installed"; exit $skip; }
done
[[ -f "$game/gui/mainmenu.png" ]] || { echo "SKIPPED: the game data is not built"; exit $skip; }

work=$(mktemp -d)
xvfb_pid=
kavrok_pid=
second_pid=
cleanup() {
  [[ -n "$second_pid" ]] && kill -9 "$second_pid" 2>/dev/null
  [[ -n "$kavrok_pid" ]] && kill -9 "$kavrok_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [[ -s "$log" ]] && { echo "--- $log"; tail -n 30 "$log"; }; done
  exit 1
}

# The game folder: the program, the data linked, and the strangers' files.
dir=$work/game
mkdir -p "$dir/strangers"
cp "$game/kavrok" "$dir/"
for d in gui gfx sfx music tracks extra_tracks defaults; do [[ -e "$game/$d" ]] && ln -s "$game/$d" "$dir/$d"; done
mkfifo "$dir/main.cfg"
s=$dir/strangers
cp "$game/tracks/track1_preview.jpg" "$s/preview.jpg"
describe() {  # FILE PREVIEW
  printf 'fore = ../tracks/track1_fore.png\nback = ../tracks/track1_back.jpg\nalpha = ../tracks/track1_alpha.png\npreview = %s\ntip1 = a\ntip2 = b\n' "$2" >"$s/$1"
}
describe good_kv.lev preview.jpg
: >"$s/empty_kv.lev"
head -c 3000 /dev/urandom >"$s/garbage_kv.lev"
describe nopreview_kv.lev missing.jpg
# A PNG header claiming 16384 x 16384 (a whole one is a 782 KB file that decodes to 512 MB).
printf '\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR\x00\x00\x40\x00\x00\x00\x40\x00\x08\x02\x00\x00\x00\x00\x00\x00\x00' \
  >"$s/huge.png"
describe hugepreview_kv.lev huge.png
mkfifo "$s/fifo_kv.lev"
ln -s /dev/zero "$s/zero_kv.lev"

xvfb_start "$work" || fail "Xvfb did not start"
(cd "$dir" && exec ./kavrok) >"$work/first.log" 2>&1 &
kavrok_pid=$!
window=
for _ in $(seq 300); do
  window=$("$xprobe" find Kavrok 2>/dev/null) && break
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended before its window appeared"
  sleep 0.1
done
[[ -n "$window" ]] || fail "no window in 30 s (waiting on the FIFO main.cfg?): $("$xprobe" find Kavrok 2>&1)"

# Past the intro to the main menu: a click skips the movie; the menu slides in and comes to rest.
alive() {
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
}
shot() {
  import -window "$window" "$work/$1.png" 2>/dev/null || fail "could not save the window's picture"
}
xvfb_place_screen
first_frame
act main-menu "tap 160 120" "${tab_strip[@]}"
if bash "$root/tools/soak.sh" --check-frame "$work/main-menu.png"; then
  fail "the error box shows past the intro"
fi
colour=$("$xprobe" pixel Kavrok 480 360)
[[ "$colour" != "0 0 0" ]] || fail "the window shows nothing past the intro"
kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended past the intro"

left_out=$(grep -c "the track is left out" "$work/first.log")
[[ $left_out -eq 6 ]] || fail "$left_out tracks said to be left out, not 6"
for f in EMPTY GARBAGE NOPREVIEW HUGEPREVIEW FIFO ZERO; do
  grep -qi "strangers/${f}_kv.lev:" "$work/first.log" || fail "no line names ${f}_kv.lev"
done
grep -qi "strangers/good_kv.lev" "$work/first.log" && fail "the good track is said to be left out"
[[ $(grep -c "cannot read $dir/main.cfg" "$work/first.log") -eq 1 ]] || fail "no line about main.cfg"

# A second copy with a runtime folder of its own on the same game folder.
mkdir -p -m 700 "$work/runtime2"
(cd "$dir" && XDG_RUNTIME_DIR="$work/runtime2" exec ./kavrok) >"$work/second.log" 2>&1 &
second_pid=$!
for _ in $(seq 200); do
  kill -0 "$second_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$second_pid" 2>/dev/null && fail "a second copy on the same game folder still runs after 20 s"
wait "$second_pid"
second_pid=
kill -0 "$kavrok_pid" 2>/dev/null || fail "the first copy ended when the second started"

"$xprobe" close Kavrok || fail "could not send the close request"
for _ in $(seq 200); do
  kill -0 "$kavrok_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$kavrok_pid" 2>/dev/null && fail "kavrok still runs 20 s after the close request"
wait "$kavrok_pid"
status=$?
kavrok_pid=
[[ $status -eq 0 ]] || fail "kavrok ended with status $status"
echo "hostile files: 6 tracks left out with a line each, main.cfg said, the main menu shown, a second copy refused"
