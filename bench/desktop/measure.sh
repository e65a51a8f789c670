#!/usr/bin/env bash
# Whole-program figures of the real game under a virtual X server, side by side with the floor program that
# only uploads and presents a 320 x 240 picture 20 times a second in a window of the same size, and, with
# --peer, with another game measured the same way (X-Moto: `xmoto -res 960x720 -win --nowww`, its level tut1):
#   - CPU time per second of wall time (all threads, and the X server's share) idling in the main menu, during
#     menu hand-overs (tab leave, page fade-in; the game only), and during a ride with the throttle held;
#   - presented frames per second in each, from the present probe;
#   - time from just before the process is started to its first pictures, seen by polling the window's pixels
#     (the first that is not black at all, and the first at least 20 % lit: for the game the loading icon and
#     the intro movie's second picture, for X-Moto its first screen), and for the game the second frame it
#     sends, the intro's first picture (black: the movie fades in from black, so no poll can see it); RUNS
#     starts of each program, interleaved;
#   - peak memory (VmHWM) after the whole run, and after rides on the game's tracks 3 and 15.
# The game runs from a scratch game folder (executable copied, data linked, main.cfg from assets/) so the
# developer's settings, progress and replay stay untouched; the peer runs with a scratch home of its own.
# Input is real X input through xdotool. The game and the floor show frames the same way: by default in the
# window's own picture; with KAVROK_PRESENT=renderer through an SDL renderer.
#   measure.sh [--peer XMOTO] KAVROK FLOOR PROBE_LIBRARY FIRST_PICTURE [SECONDS [SHOTS_DIR]]
# With SHOTS_DIR, a picture of the window at each measured state is saved there (to check the route).
set -euo pipefail
peer=
if [[ "${1:-}" == --peer ]]; then
  peer=$(command -v "$2" || true)
  [[ -n "$peer" ]] || { echo "measure.sh: $2 is not installed"; exit 1; }
  shift 2
fi
kavrok=$(readlink -f "$1")
floor=$(readlink -f "$2")
probe=$(readlink -f "$3")
first_picture=$(readlink -f "$4")
seconds=${5:-10}
shots=${6:-}
runs=${RUNS:-5}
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
watch_pid=
cleanup() {
  [[ -n "$watch_pid" ]] && kill "$watch_pid" 2>/dev/null
  [[ -n "$app_pid" ]] && kill -KILL "$app_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

xvfb_start "$work" || { echo "measure.sh: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The scratch game folder.
play="$work/game"
mkdir "$play"
cp "$kavrok" "$play/kavrok"
for entry in "$game_dir"/*; do
  case "${entry##*/}" in kavrok | main.cfg | replay | screenshots) ;; *) ln -s "$entry" "$play/" ;; esac
done
# The peer's own scratch home: its configuration, level cache and profile.
peer_home="$work/peer-home"
mkdir -p "$peer_home"
peer_args=(-res 960x720 -win --nowww --nosound --noLog -p bench --configpath "$peer_home")
peer_title=X-Moto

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

# start TITLE COMMAND...: runs a program with the probe, from the scratch folder, the screen watched for its
# first pictures; waits for its window.
start() {
  local title=$1
  shift
  rm -f "$work/presents" "$work/first"
  "$first_picture" "$title" 20 20000 >"$work/first" 2>/dev/null &
  watch_pid=$!
  sleep 0.05 # the watcher is looking before the program starts
  start_us=$(now_us)
  (cd "$play" && HOME="$peer_home" KAVROK_PRESENT_LOG="$work/presents" LD_PRELOAD="$probe" exec "$@") \
    >>"$work/app.log" 2>&1 &
  app_pid=$!
  window=
  for _ in $(seq 400); do
    window=$(xdotool search --name "^$title" 2>/dev/null | head -n1) && [[ -n "$window" ]] && break
    kill -0 "$app_pid" 2>/dev/null || { echo "measure.sh: $title ended early"; tail "$work/app.log"; exit 1; }
    sleep 0.05
  done
}
# first_times: waits for the watcher; sets first_any_ms and first_filled_ms (0: not seen).
first_times() {
  wait "$watch_pid" || true
  watch_pid=
  local any filled
  read -r _ any filled <"$work/first" || true
  first_any_ms=$(((${any:-0} > 0 ? any - start_us : 0) / 1000))
  first_filled_ms=$(((${filled:-0} > 0 ? filled - start_us : 0) / 1000))
}
stop() {
  [[ -n "$watch_pid" ]] && kill "$watch_pid" 2>/dev/null && wait "$watch_pid" 2>/dev/null
  watch_pid=
  kill -TERM "$app_pid"
  for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  # A new copy must not find the old one's single-copy lock.
  rm -rf "${XDG_RUNTIME_DIR:?}"/*
}
peak_mib() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$app_pid/status"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
range() { printf '%s\n' "$@" | sort -n | awk 'NR == 1 { lo = $1 } { hi = $1 } END { print lo " to " hi }'; }

# measure LABEL: CPU and frame rate over $seconds of the current state.
results=()
shot() {
  if [[ -n "$shots" && -n "$window" ]] && command -v import >/dev/null; then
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

# Logical screen point -> a click in the game's window (3 x scale, no letterbox at the first size).
tap() {
  xdotool mousemove --window "$window" $(($1 * 3 + 1)) $(($2 * 3 + 1)) click 1
  sleep "${3:-2}"
}
fresh_config() { cp "$source_dir/assets/main.cfg" "$play/main.cfg"; }

# A ride in free ride: from the main menu, play, free ride, the track's cell on the grid, go; the throttle
# held from then on.
ride_game() {
  local k=$(($1 - 1))
  tap 215 134 # play
  tap 94 154  # free ride
  tap $((139 + 56 * (k % 3) + 26)) $((61 + 33 * (k / 3) + 15))
  tap 270 215 4 # go
  xdotool keydown Up
}

# The floor.
start "Kavrok floor" "$floor" "Kavrok floor"
sleep 2
measure "floor: upload and present 20 times a second"
floor_peak=$(peak_mib)
renderer=$(cut -d' ' -f5 "$work/presents")
first_times
floor_first=$first_any_ms
stop

# The peer's first start builds its level cache: not measured.
if [[ -n "$peer" ]]; then
  start "$peer_title" "$peer" "${peer_args[@]}"
  sleep 15
  stop
fi

# First pictures: the game and the peer started in turn, RUNS times each.
icons=()
intros=()
lit_intros=()
peer_firsts=()
for _ in $(seq "$runs"); do
  fresh_config
  start Kavrok ./kavrok
  first_times
  icons+=("$first_any_ms")
  lit_intros+=("$first_filled_ms")
  second_sent=$(cut -d' ' -f3 "$work/presents")
  intros+=("$(((second_sent > 0 ? second_sent - start_us : 0) / 1000))")
  stop
  if [[ -n "$peer" ]]; then
    start "$peer_title" "$peer" "${peer_args[@]}"
    first_times
    peer_firsts+=("$first_filled_ms")
    stop
  fi
done

# The game, one run through the menus into a ride on the first track.
fresh_config
start Kavrok ./kavrok
sleep 1
tap 160 120 3 # skip the intro movie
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
ride_game 1
measure "game: ride on track 1 at 20 frames per second, throttle held"
xdotool keyup Up
peak_track1=$(peak_mib)
anon_kb=$(awk '/RssAnon/ { print $2 }' "/proc/$app_pid/status")
game_renderer=$(cut -d' ' -f5 "$work/presents")
stop

# The deepest and the longest tracks: their stage opened in the progress, a ride of SECONDS each.
declare -A peak_track
for track in 3 15; do
  fresh_config
  sed -i 's/^level = .*/level = 4/' "$play/main.cfg"
  start Kavrok ./kavrok
  sleep 1
  tap 160 120 3
  ride_game "$track"
  sleep "$seconds"
  shot "game: ride on track $track"
  xdotool keyup Up
  peak_track[$track]=$(peak_mib)
  stop
done

# The peer: its main menu, then its level tut1 with the throttle held.
if [[ -n "$peer" ]]; then
  start "$peer_title" "$peer" "${peer_args[@]}"
  sleep 5
  measure "peer: main menu, idle"
  stop
  start "$peer_title" "$peer" "${peer_args[@]}" -l tut1
  sleep 5
  xdotool keydown Up
  measure "peer: ride on tut1, throttle held"
  xdotool keyup Up
  peer_peak=$(peak_mib)
  peer_renderer=$(cut -d' ' -f5 "$work/presents" 2>/dev/null || echo "?")
  stop
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

echo
echo "| state | CPU per second (program) | CPU per second (X server) | frames sent per second |"
echo "|---|---|---|---|"
printf '%s\n' "${results[@]}"
echo
echo "first picture not black (the loading icon): game $(median "${icons[@]}") ms (median of $runs: ${icons[*]}), floor ${floor_first} ms"
echo "second frame sent (the intro's first picture, black): game $(median "${intros[@]}") ms ($(range "${intros[@]}"))"
echo "first picture at least 20 % lit (the intro's second): game $(median "${lit_intros[@]}") ms ($(range "${lit_intros[@]}"))"
[[ -n "$peer" ]] && echo "first picture at least 20 % lit (its first screen): peer $(median "${peer_firsts[@]}") ms ($(range "${peer_firsts[@]}"))"
echo "peak resident memory (VmHWM): game, ride on track 1 ${peak_track1} MiB, track 3 ${peak_track[3]} MiB, track 15 ${peak_track[15]} MiB; floor ${floor_peak} MiB"
[[ -n "$peer" ]] && echo "peak resident memory (VmHWM): peer, ride on tut1 ${peer_peak} MiB"
echo "of it private, at the end of the ride on track 1 (RssAnon): game $((anon_kb / 1024)) MiB"
echo "frames reach the window through: game $game_renderer, floor $renderer${peer:+, peer ${peer_renderer}} (KAVROK_PRESENT=${KAVROK_PRESENT:-unset}, SDL_RENDER_DRIVER=${SDL_RENDER_DRIVER:-unset})"
echo "load average (1, 5, 15 min) before: $load_before, after: $load_after, on $(nproc) threads"
