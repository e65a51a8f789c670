#!/usr/bin/env bash
# Whole-program figures of the real game under a virtual X server, side by side with the floor program that
# only uploads and presents a 320 x 240 picture 20 times a second in a window of the same size:
#   - CPU time per second of wall time (all threads, and the X server's share) idling in the main menu, during
#     menu hand-overs (tab leave, page fade-in), and during a ride with the throttle held;
#   - presented frames per second in each, from the present probe;
#   - time from the start of the process to its first presented frame (median of several starts);
#   - peak memory (VmHWM) of the game after the whole run.
# The game runs from a scratch game folder (executable copied, data linked, main.cfg from assets/) so the
# developer's settings, progress and replay stay untouched. Input is real X input through xdotool.
# Both programs show frames the same way: by default in the window's own picture; with KAVROK_PRESENT=renderer
# through an SDL renderer (SDL_RENDER_DRIVER=software then selects SDL's own software renderer).
#   measure.sh KAVROK FLOOR PROBE_LIBRARY [SECONDS [SHOTS_DIR]]
# With SHOTS_DIR, a picture of the window at each measured state is saved there (to check the route).
set -euo pipefail
kavrok=$(readlink -f "$1")
floor=$(readlink -f "$2")
probe=$(readlink -f "$3")
seconds=${4:-10}
shots=${5:-}
[[ -n "$shots" ]] && mkdir -p "$shots" && shots=$(cd "$shots" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
game_dir=$(dirname "$kavrok")
source "$source_dir/tools/xvfb-session.sh"

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure.sh: $tool is missing (tools/install-deps.sh installs it)"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" || { echo "measure.sh: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }

# The scratch game folder.
play="$work/game"
mkdir "$play"
cp "$kavrok" "$play/kavrok"
for entry in "$game_dir"/*; do
  case "${entry##*/}" in kavrok | main.cfg | replay | screenshots) ;; *) ln -s "$entry" "$play/" ;; esac
done

tck=$(getconf CLK_TCK)
cpu_ticks() {  # utime + stime of every thread of a process, in clock ticks
  local stat
  stat=$(<"/proc/$1/stat")
  stat=${stat##*) }
  read -r -a f <<<"$stat"
  echo $((f[11] + f[12]))
}
presents() { [[ -s "$work/presents" ]] && cut -d' ' -f1 "$work/presents" || echo 0; }
now_us() { echo $(($(date +%s%N) / 1000)); }

# start NAME COMMAND...: runs a program with the probe, from the scratch folder.
start() {
  local title=$1
  shift
  rm -f "$work/presents"
  start_us=$(now_us)
  (cd "$play" && KAVROK_PRESENT_LOG="$work/presents" LD_PRELOAD="$probe" exec "$@") >>"$work/app.log" 2>&1 &
  app_pid=$!
  for _ in $(seq 200); do
    [[ -s "$work/presents" ]] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "measure.sh: $title ended early"; cat "$work/app.log"; exit 1; }
    sleep 0.01
  done
  first_frame_ms=$((($(cut -d' ' -f2 "$work/presents") - start_us) / 1000))
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --name "^$title\$" 2>/dev/null | head -n1) && [[ -n "$window" ]] && break
    sleep 0.05
  done
}
stop() {
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=
  # A new copy must not find the old one's single-copy lock.
  rm -rf "${XDG_RUNTIME_DIR:?}"/*
}

# measure LABEL: CPU and frame rate over $seconds of the current state.
results=()
shot() {
  if [[ -n "$shots" ]] && command -v import >/dev/null; then
    import -window "$window" "$shots/$(echo "$1" | tr -c 'a-z0-9\n' '_' | cut -c1-40).png" 2>/dev/null || true
  fi
}
measure() {
  local label=$1 a0 x0 p0 a1 x1 p1
  shot "$label"
  a0=$(cpu_ticks "$app_pid")
  x0=$(cpu_ticks "$xvfb_pid")
  p0=$(presents)
  sleep "$seconds"
  a1=$(cpu_ticks "$app_pid")
  x1=$(cpu_ticks "$xvfb_pid")
  p1=$(presents)
  results+=("$(awk -v a=$((a1 - a0)) -v x=$((x1 - x0)) -v p=$((p1 - p0)) -v t="$tck" -v s="$seconds" -v l="$label" \
    'BEGIN { printf "| %s | %.1f ms | %.1f ms | %.1f |", l, a / t / s * 1000, x / t / s * 1000, p / s }')")
}

# Logical screen point -> a click in the window (3 x scale, no letterbox at the first size).
tap() {
  xdotool mousemove --window "$window" $(($1 * 3 + 1)) $(($2 * 3 + 1)) click 1
  sleep "${3:-2}"
}

# The floor.
start "Kavrok floor" "$floor" "Kavrok floor"
floor_first_ms=$first_frame_ms
sleep 2
measure "floor: upload and present 20 times a second"
floor_peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$app_pid/status")
floor_anon_kb=$(awk '/RssAnon/ { print $2 }' "/proc/$app_pid/status")
renderer=$(cut -d' ' -f4 "$work/presents")
stop

# Time to the first frame of the game: the median of five starts.
firsts=()
for _ in 1 2 3 4 5; do
  cp "$source_dir/assets/main.cfg" "$play/main.cfg"
  start Kavrok ./kavrok
  firsts+=("$first_frame_ms")
  stop
done
game_first_ms=$(printf '%s\n' "${firsts[@]}" | sort -n | sed -n 3p)

# The game, one run through the menus into a ride.
cp "$source_dir/assets/main.cfg" "$play/main.cfg"
start Kavrok ./kavrok
sleep 1
tap 160 120 3                      # skip the intro movie
measure "game: main menu, idle"
# Hand-overs without end: credits, then a tap back to the main menu, again and again.
(
  cycle=0
  while :; do
    xdotool mousemove --window "$window" $((215 * 3)) $((194 * 3)) click 1
    sleep 0.6
    [[ $cycle -eq 0 ]] && shot "hand-over 1 main menu to credits"
    sleep 1
    xdotool mousemove --window "$window" $((160 * 3)) $((120 * 3)) click 1
    sleep 0.6
    [[ $cycle -eq 0 ]] && shot "hand-over 2 credits to main menu"
    sleep 1
    cycle=$((cycle + 1))
  done
) &
clicker=$!
measure "game: menu hand-overs (tabs leave, page fades in)"
kill "$clicker"
wait "$clicker" 2>/dev/null || true
sleep 3
xdotool mousemove --window "$window" $((160 * 3)) $((120 * 3)) click 1 # back on the main menu if on credits
sleep 3
tap 215 134                        # play
tap 94 154                         # free ride
tap 165 76                         # the first track
tap 270 215 4                      # go
xdotool keydown Up
measure "game: ride at 20 frames per second, throttle held"
xdotool keyup Up
peak_kb=$(awk '/VmHWM/ { print $2 }' "/proc/$app_pid/status")
anon_kb=$(awk '/RssAnon/ { print $2 }' "/proc/$app_pid/status")
game_renderer=$(cut -d' ' -f4 "$work/presents")
stop

echo
echo "| state | CPU per second (program) | CPU per second (X server) | frames sent per second |"
echo "|---|---|---|---|"
printf '%s\n' "${results[@]}"
echo
echo "time to the first presented frame: game ${game_first_ms} ms (median of 5: ${firsts[*]}), floor ${floor_first_ms} ms"
echo "peak resident memory (VmHWM): game $((peak_kb / 1024)) MB, floor $((floor_peak_kb / 1024)) MB"
echo "of it private, at the end (RssAnon): game $((anon_kb / 1024)) MB, floor $((floor_anon_kb / 1024)) MB"
echo "frames reach the window through: game $game_renderer, floor $renderer (KAVROK_PRESENT=${KAVROK_PRESENT:-unset}, SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset})"
