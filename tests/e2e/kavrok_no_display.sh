#!/usr/bin/env bash
# The real program started where there is no display: it must not play to nobody on a stand-in video
# driver, but end at once through the window-creation failure, with one line saying that no display was
# found. A driver the player names (SDL_VIDEODRIVER) is still used.
#   kavrok_no_display.sh KAVROK
set -uo pipefail
kavrok=$1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*"
  [[ -s "$work/err" ]] && { echo "--- standard error"; cat "$work/err"; }
  exit 1
}
mkdir -m 700 "$work/runtime"
# A copy of the game folder of its own: main.cfg.lock beside the program marks a running copy, and a copy
# running from the build's game folder (another test's, the developer's) would make these starts hand over
# to it and end with status 0.
cp -r "$(dirname "$kavrok")" "$work/game"
kavrok="$work/game/$(basename "$kavrok")"

# start ENV...: the game from its folder with the environment changed as given; a minute at most.
start() {
  (cd "$(dirname "$kavrok")" &&
    exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_RUNTIME_DIR="$work/runtime" \
      SDL_AUDIODRIVER=dummy "$@" timeout 60 "./$(basename "$kavrok")") >"$work/out" 2>"$work/err"
}

# Neither display named, and a display named that cannot be opened (SDL would fall back to its stand-in).
for case in "no display" "DISPLAY=:9999"; do
  if [[ "$case" == "no display" ]]; then start; else start "$case"; fi
  status=$?
  [[ $status -ne 124 ]] || fail "$case: the game was still running after a minute"
  [[ $status -eq 5 ]] || fail "$case: exit status $status, not 5 (the window-creation failure's 0x80004005)"
  grep -q "Could not create main window." "$work/err" || fail "$case: no 'Could not create main window.'"
  lines=$(grep -c "no display found" "$work/err")
  [[ $lines -eq 1 ]] || fail "$case: $lines lines say that no display was found, not one"
  echo "$case: status 5, $(grep "no display found" "$work/err")"
done

# A driver asked for by name is the player's choice: the game opens its window there (and takes the
# single-copy lock beside it) and runs until stopped.
(cd "$(dirname "$kavrok")" &&
  exec env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR="$work/runtime" SDL_AUDIODRIVER=dummy \
    SDL_VIDEODRIVER=offscreen "./$(basename "$kavrok")") >"$work/out" 2>"$work/err" &
game_pid=$!
opened=
for _ in $(seq 600); do
  compgen -G "$work/runtime/*.lock" >/dev/null && { opened=1; break; }
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
kill "$game_pid" 2>/dev/null
wait "$game_pid" 2>/dev/null
[[ -n "$opened" ]] || fail "SDL_VIDEODRIVER=offscreen: the game did not open its window within a minute"
grep -q "no display found" "$work/err" && fail "SDL_VIDEODRIVER=offscreen: the game refused the driver"
echo "SDL_VIDEODRIVER=offscreen: the game opened its window on the driver asked for"
