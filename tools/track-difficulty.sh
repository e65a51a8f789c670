#!/bin/bash
# How hard every track is, for a newcomer and for the solver: prints the table of docs/tracks.md.
#
#   bash tools/track-difficulty.sh [GAME_FOLDER] [TRACK...]
#
# GAME_FOLDER is the built game folder (default build/game); TRACK is a number from 1 to 15 or "moon"
# (default: all of them). Each track is ridden by kavrok-newcomer with 20 seeds and solved by kavrok-solve,
# both with the bike adjustments of its solution (tests/tracks/solutions/trackN.cfg) where it has them.
# JOBS (default 8) tracks are worked on at the same time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
game=$(cd "${1:-$here/build/game}" && pwd)
shift || true
tracks=("$@")
[ ${#tracks[@]} -gt 0 ] || tracks=($(seq 1 15) moon)
solutions=$here/tests/tracks/solutions
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

one() {
    local n=$1 args
    if [ "$n" = moon ]; then
        args="--lev extra_tracks/moon_x.tra --gravity 0.06"
    else
        args="--track $n"
        [ -f "$solutions/track$n.cfg" ] && args="$args --config $solutions/track$n.cfg"
    fi
    cd "$game"
    local newcomer solve
    newcomer=$(./kavrok-newcomer $args --seeds 20)
    solve=$(./kavrok-solve $args --out "$scratch/$n.replay" | tail -1)
    echo " $newcomer" > "$scratch/$n.newcomer"
    echo " $solve" > "$scratch/$n.solve"
}
export -f one
export game solutions scratch
printf '%s\n' "${tracks[@]}" | xargs -P "${JOBS:-8}" -I{} bash -c 'one {}'

field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p" <<< "$2"; }
thousands() { sed ':a;s/\B[0-9]\{3\}\>/,&/;ta' <<< "$1"; }
echo "| track | newcomer: finished within 3 crashes | finished at all | median crashes | solver: beam | segments |"
echo "|---|---|---|---|---|---|"
for n in "${tracks[@]}"; do
    newcomer=$(cat "$scratch/$n.newcomer")
    solve=$(cat "$scratch/$n.solve")
    median=$(field median_crashes "$newcomer")
    giveUp=$(field give_up "$newcomer")
    [ "${median%.*}" -gt "$giveUp" ] && median="> $giveUp"
    segments=$(thousands "$(field nodes "$solve")")
    [ "$(field solved "$solve")" = 1 ] || segments="$segments (no ride found)"
    echo "| $n | $(field within3_rate "$newcomer") | $(( $(field finished "$newcomer") * 5 ))% | $median |" \
         "$(field beam "$solve") | $segments |"
done
# The crashes of every seed, for the medians of whole stages.
for n in "${tracks[@]}"; do
    echo "crashes $n: $(field crashes "$(cat "$scratch/$n.newcomer")")"
done
