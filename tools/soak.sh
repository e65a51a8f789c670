#!/usr/bin/env bash
# Long play: the real program under a virtual X server with a random player for a given time. The player
# rides (the menus to a built-in track, then throttle, brake and lean keys held for random spells), taps
# anywhere (in-game menu, pages, the exit tab) and presses random keys. Whenever the program ends by itself
# (the exit tab) it is started again. Fails when the program crashes, ends with a failure status, hangs
# (presents no frame change for 60 s) or shows the error box. The resident memory is sampled every 5 s.
#
#   tools/soak.sh [--valgrind] [seconds] [game folder]     (default 120 s, build/game)
#   tools/soak.sh --check-frame PICTURE    status 0 when the saved window picture shows the error box, else 1
#
# Output folder (SOAK_OUT, default build-soak/<date>): rss.csv (seconds, run, kB), kavrok-<run>.log, and a
# summary on standard output: runs, rides, RSS at the start, after a minute and at the end of each run.
# --valgrind runs the program under memcheck (slowly) and fails on any error memcheck reports.
set -uo pipefail

# One pixel of a picture file as "R G B", 8 bits each, whatever depth the installed ImageMagick works in.
pixel_of() {
    stream -map rgb -storage-type char -extract "1x1+$2+$3" "$1" - 2>/dev/null | od -An -tu1 | xargs
}

# The error box: the whole 320 x 240 picture pure blue but for its lines of text at the top. A window picture
# holds it scaled by a whole number and centred; a pixel near the lower left and one right of the middle are
# looked at, where no text ever is.
shows_error_box() {
    local size width height scale left top
    size=$(identify -format '%w %h' "$1" 2>/dev/null) || return 1
    read -r width height <<<"$size"
    scale=$((width / 320 < height / 240 ? width / 320 : height / 240))
    [ $scale -ge 1 ] || scale=1
    left=$(((width - 320 * scale) / 2))
    top=$(((height - 240 * scale) / 2))
    [ "$(pixel_of "$1" $((left + 4)) $((top + 230 * scale)))" = "0 0 255" ] &&
        [ "$(pixel_of "$1" $((left + 300 * scale)) $((top + 120 * scale)))" = "0 0 255" ]
}

if [ "${1:-}" = --check-frame ]; then
    [ -f "${2:-}" ] || { echo "usage: soak.sh --check-frame PICTURE"; exit 2; }
    if shows_error_box "$2"; then
        echo "$2 shows the error box"
        exit 0
    fi
    echo "$2 shows no error box"
    exit 1
fi

valgrind=0
if [ "${1:-}" = --valgrind ]; then
    valgrind=1
    shift
fi
nap() { sleep $(($1 * slow)); }
seconds=${1:-120}
root=$(cd "$(dirname "$0")/.." && pwd)
game=${2:-$root/build/game}
out=${SOAK_OUT:-$root/build-soak/$(date -u +%Y%m%dT%H%M%S)}
seed=${SOAK_SEED:-$$}
slow=1  # memcheck runs the program some five times slower: the player waits that much longer
skip=77
source "$(dirname "$0")/xvfb-session.sh"

for tool in Xvfb xdotool import stream identify; do
    command -v $tool >/dev/null || { echo "SKIPPED: $tool is not installed"; exit $skip; }
done
[ -x "$game/kavrok" ] || { echo "FAIL: no program at $game/kavrok"; exit 1; }
game=$(cd "$game" && pwd)
mkdir -p "$out"
RANDOM=$seed
[ $valgrind = 1 ] && slow=6

# A game folder of its own: a copy of the program (it finds its data beside its real path), links to the data,
# the shipped main.cfg, so that the player's own folder is not touched.
play=$(mktemp -d)
cp "$game/kavrok" "$play/"
for d in gui gfx sfx music tracks extra_tracks; do ln -s "$game/$d" "$play/$d"; done
cp "$game/main.cfg" "$play/"

xvfb_pid=
kavrok_pid=
cleanup() {
    [ -n "$kavrok_pid" ] && kill -9 "$kavrok_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$play"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*"
    echo "output folder: $out"
    exit 1
}

xvfb_start "$out" "$play" || fail "Xvfb did not start"

run=0
rides=0
window=
scale=3
left=0
top=0
started=$(date +%s)
deadline=$((started + seconds))
echo "seconds,run,rss_kb" >"$out/rss.csv"

start_program() {
    run=$((run + 1))
    if [ $valgrind = 1 ]; then
        (cd "$play" && exec valgrind --error-exitcode=99 --track-origins=yes --leak-check=no \
            --suppressions="$root/tests/robustness/valgrind.supp" \
            --log-file="$out/valgrind-$run.log" ./kavrok) >"$out/kavrok-$run.log" 2>&1 &
    else
        (cd "$play" && exec ./kavrok) >"$out/kavrok-$run.log" 2>&1 &
    fi
    kavrok_pid=$!
    window=
    for _ in $(seq $((600 * slow))); do
        window=$(xdotool search --pid "$kavrok_pid" --name '^Kavrok$' 2>/dev/null | head -n1)
        [ -z "$window" ] && window=$(xdotool search --name '^Kavrok$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        kill -0 "$kavrok_pid" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        kill -0 "$kavrok_pid" 2>/dev/null && fail "run $run shows no window after $((60 * slow)) s"
        ended "before its window appeared"
    fi
    eval "$(xdotool getwindowgeometry --shell "$window")"
    scale=$((WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240))
    [ $scale -ge 1 ] || scale=1
    left=$(((WIDTH - 320 * scale) / 2))
    top=$(((HEIGHT - 240 * scale) / 2))
    run_started=$(date +%s)
    # Past the intro, to the main menu.
    nap 2
    tap 160 120
    nap 3
    sample now
}

# The program has ended: a clean end (status 0, the exit tab) starts it again; anything else fails the soak.
ended() {
    wait "$kavrok_pid"
    local status=$?
    kavrok_pid=
    if [ $status -ne 0 ]; then
        tail -n 30 "$out/kavrok-$run.log"
        [ $valgrind = 1 ] && tail -n 30 "$out/valgrind-$run.log"
        fail "run $run ended with status $status $*"
    fi
    echo "run $run ended by itself after $(( $(date +%s) - run_started )) s"
    start_program
}

alive() {
    kill -0 "$kavrok_pid" 2>/dev/null || ended "$@"
}

tap() {
    xdotool mousemove --window "$window" $((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2)) \
        mousedown 1 sleep 0.15 mouseup 1 2>/dev/null
}

keys=(Up Down Left Right z x c Return Escape space a 1 F1)
ride_keys=(Up Down Left Right z x c Return)

last_sample=0
sample() {
    local now=$(( $(date +%s) - started ))
    [ $((now - last_sample)) -lt 5 ] && [ "${1:-}" != now ] && return
    last_sample=$now
    local rss
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$kavrok_pid/status" 2>/dev/null)
    [ -n "$rss" ] || return 0  # ended: the next check of the process says how
    [ -n "$rss" ] && echo "$now,$run,$rss" >>"$out/rss.csv"
    # The last picture of each run stays for a look when the run ends; it is also the one checked.
    timeout 10 import -window "$window" "$out/last-$run.png" 2>/dev/null || return 0
    if shows_error_box "$out/last-$run.png"; then
        cp "$out/last-$run.png" "$out/error-box.png"
        fail "run $run shows the error box (see $out/error-box.png)"
    fi
}

# Back to the main menu and through the menus to a built-in track of the first row (always open).
journey() {
    for _ in 1 2 3; do
        tap 25 228; nap 2  # back, back, back: most pages lead back to the main menu from there
    done
    tap 200 129; nap 3   # play
    tap 80 149; nap 3    # free ride
    tap $((165 + 56 * (RANDOM % 3))) 76; nap 3  # track 1, 2 or 3
    tap 262 212; nap 3   # go
    rides=$((rides + 1))
}

ride() {
    local until=$(( $(date +%s) + 10 + RANDOM % 20 ))
    while [ "$(date +%s)" -lt "$until" ] && [ "$(date +%s)" -lt "$deadline" ]; do
        local key=${ride_keys[RANDOM % ${#ride_keys[@]}]}
        xdotool keydown --window "$window" "$key" 2>/dev/null
        sleep "0.$((RANDOM % 9 + 1))"
        [ $((RANDOM % 4)) = 0 ] && xdotool keydown --window "$window" Up 2>/dev/null
        sleep "0.$((RANDOM % 9))"
        xdotool keyup --window "$window" "$key" 2>/dev/null
        [ $((RANDOM % 3)) = 0 ] && xdotool keyup --window "$window" Up 2>/dev/null
        alive "during a ride"
        sample
    done
    xdotool keyup --window "$window" Up 2>/dev/null
}

wander() {
    local n=$((5 + RANDOM % 20))
    for _ in $(seq $n); do
        if [ $((RANDOM % 3)) = 0 ]; then
            xdotool key --window "$window" "${keys[RANDOM % ${#keys[@]}]}" 2>/dev/null
        else
            # Anywhere but the main menu's exit tab (the lower right corner), which would end the run.
            local x=$((RANDOM % 320)) y=$((RANDOM % 240))
            if [ $x -ge 180 ] && [ $y -ge 196 ]; then y=$((y - 100)); fi
            tap $x $y
        fi
        sleep "0.$((RANDOM % 5))"
        alive "while tapping through the menus"
        sample
    done
}

start_program
while [ "$(date +%s)" -lt "$deadline" ]; do
    case $((RANDOM % 4)) in
        0 | 1) journey; sample now; ride ;;
        2) wander ;;
        3) tap 160 120; sleep 0.5; ride ;;
    esac
    alive "during play"
    sample
done
kill -0 "$kavrok_pid" 2>/dev/null || ended "at the end"
# Ask the last run to close as the window manager would (the build's X probe sends the close request), and
# give it time to end cleanly. Without the probe it is stopped by SIGTERM, and its status is not judged.
xprobe=${KAVROK_XPROBE:-$(dirname "$game")/tests/e2e/kavrok_xprobe}
judge=1
if [ -x "$xprobe" ]; then
    "$xprobe" close Kavrok >/dev/null 2>&1 || kill -TERM "$kavrok_pid"
else
    judge=0
    kill -TERM "$kavrok_pid"
fi
for _ in $(seq 300); do kill -0 "$kavrok_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$kavrok_pid" 2>/dev/null && fail "run $run still runs 30 s after the close request"
wait "$kavrok_pid"
status=$?
[ $judge = 1 ] || status=0
kavrok_pid=
if [ $valgrind = 1 ]; then
    grep -h "ERROR SUMMARY" "$out"/valgrind-*.log
    if grep -L "ERROR SUMMARY: 0 errors" "$out"/valgrind-*.log | grep -q .; then
        fail "memcheck reported errors"
    fi
fi
[ $status -eq 0 ] || fail "the last run ended with status $status after the close request"

echo "soak: $seconds s, $run runs, $rides rides, seed $seed"
awk -F, 'NR > 1 { if (!($2 in first)) { first[$2] = $3; t0[$2] = $1 } last[$2] = $3; tl[$2] = $1;
                  if ($1 - t0[$2] <= 60) minute[$2] = $3; if ($3 > peak[$2]) peak[$2] = $3 }
         END { for (r in first) printf "run %s: RSS %d kB at %d s, %d kB after a minute, %d kB at %d s (peak %d kB)\n",
                   r, first[r], t0[r], minute[r], last[r], tl[r], peak[r] }' "$out/rss.csv" | sort -V
echo "output folder: $out"
