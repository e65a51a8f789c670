#!/usr/bin/env bash
# What extra tracks cost at the start: the real program under a virtual X server on a scratch game folder
# holding N extra tracks (each a description of its own in a folder of its own, its pictures links to
# one built-in track's), from the start to the main menu. For each N: seconds from the start of the process
# to its first non-black picture, CPU seconds (all threads) once the main menu shows, and the peak resident
# memory (VmHWM). Each figure is the median of RUNS starts.
#   extra_tracks.sh GAME_FOLDER XPROBE [RUNS [N ...]]     (default 3 runs of 0 1000 10000)
set -euo pipefail
game=$(cd "$1" && pwd)
xprobe=$(readlink -f "$2")
runs=${3:-3}
shift $(($# >= 3 ? 3 : $#))
counts=("$@")
[[ ${#counts[@]} -gt 0 ]] || counts=(0 1000 10000)
source "$(dirname "$0")/../../tools/xvfb-session.sh"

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
xvfb_start "$work" || { echo "Xvfb did not start"; exit 1; }
ticks=$(getconf CLK_TCK)

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%8s %16s %16s %12s\n' tracks "first picture s" "CPU s at menu" "VmHWM MiB"
for n in "${counts[@]}"; do
  dir=$work/game-$n
  mkdir -p "$dir/extra"
  cp "$game/kavrok" "$game/main.cfg" "$dir/"
  for d in gui gfx sfx music tracks extra_tracks defaults; do [[ -e "$game/$d" ]] && ln -s "$game/$d" "$dir/$d"; done
  python3 - "$game" "$dir/extra" "$n" <<'PY'
import os, sys
game, extra, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
for i in range(n):
    t = os.path.join(extra, "t%d" % i)
    os.mkdir(t)
    for f in ("fore.png", "back.jpg", "alpha.png", "preview.jpg"):
        os.symlink(os.path.join(game, "tracks", "track1_" + f), os.path.join(t, f))
    with open(os.path.join(t, "t%d_kv.lev" % i), "w") as d:
        d.write("fore = fore.png\nback = back.jpg\nalpha = alpha.png\npreview = preview.jpg\n"
                "tip1 = track %d\ntip2 = x\n" % i)
PY
  firsts=() cpus=() peaks=()
  for ((r = 0; r < runs; r++)); do
    start=$(date +%s.%N)
    (cd "$dir" && exec ./kavrok) >"$work/kavrok-$n.log" 2>&1 &
    app_pid=$!
    first=
    for _ in $(seq 3000); do
      colour=$("$xprobe" pixel Kavrok 480 360 2>/dev/null || true)
      if [[ -n "$colour" && "$colour" != "0 0 0" ]]; then
        first=$(echo "$(date +%s.%N) - $start" | bc)
        break
      fi
      sleep 0.01
    done
    window=$("$xprobe" find Kavrok)
    sleep 1
    xdotool mousemove --window "$window" 480 360 click 1  # skips the intro
    sleep 4                                                 # the main menu has slid in
    read -r -a stat <"/proc/$app_pid/stat"
    cpus+=("$(echo "scale=3; (${stat[13]} + ${stat[14]}) / $ticks" | bc)")
    peaks+=("$(awk '/^VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$app_pid/status")")
    firsts+=("$first")
    kill -KILL "$app_pid"
    wait "$app_pid" 2>/dev/null || true
    app_pid=
    sleep 0.5
  done
  printf '%8d %16s %16s %12s\n' "$n" "$(printf '%s\n' "${firsts[@]}" | median)" \
    "$(printf '%s\n' "${cpus[@]}" | median)" "$(printf '%s\n' "${peaks[@]}" | median)"
  rm -rf "$dir"
done
