#!/usr/bin/env bash
# The real program under a virtual X server: it opens its window, shows a frame, and ends with status 0 when
# the window system asks the window to close.
#   kavrok_xvfb.sh KAVROK XPROBE
set -uo pipefail
kavrok=$1
xprobe=$2
skip=77
source "$(dirname "$0")/../../tools/xvfb-session.sh"

if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (tools/install-deps.sh installs it)"
  exit $skip
fi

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

# A display number of its own, and a copy of the game folder of its own: main.cfg.lock beside the program
# marks a running copy, so a copy the developer or another test is running from the build's game folder
# would make this start hand over to it and end.
xvfb_start "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
cp -r "$(dirname "$kavrok")" "$work/game"
(cd "$work/game" && exec "./$(basename "$kavrok")") >"$work/kavrok.log" 2>&1 &
kavrok_pid=$!

for _ in $(seq 600); do
  "$xprobe" find Kavrok >/dev/null 2>&1 && break
  kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended before its window appeared"
  sleep 0.1
done
"$xprobe" find Kavrok >/dev/null || fail "no window titled Kavrok appeared within a minute"

# The frame shows: the middle of the window turns from black to the picture (until the game is assembled,
# the blue error box).
colour=
for _ in $(seq 600); do
  colour=$("$xprobe" pixel Kavrok 480 360 2>/dev/null)
  [[ -n "$colour" && "$colour" != "0 0 0" ]] && break
  sleep 0.1
done
[[ -n "$colour" && "$colour" != "0 0 0" ]] || fail "the window showed no frame within a minute (centre pixel: '$colour')"
echo "centre pixel: $colour"

"$xprobe" close Kavrok || fail "could not send the close request"
for _ in $(seq 600); do
  kill -0 "$kavrok_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$kavrok_pid" 2>/dev/null; then
  fail "kavrok still runs a minute after the close request"
fi
wait "$kavrok_pid"
status=$?
kavrok_pid=
[[ $status -eq 0 ]] || fail "kavrok ended with status $status"
echo "kavrok opened its window, showed a frame and ended with status 0 on the close request"
