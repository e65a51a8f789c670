#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) in build-fuzz
# and runs each for a given time, from seeds made of the shipped game data.
#
#   tools/fuzz.sh [seconds per target] [target ...]     targets: config replay description mask image intro
#
# Environment: KAVROK_DATA_DIR the generated game folder (default build/game, generated there if missing),
# FUZZ_BUILD_DIR (default build-fuzz), FUZZ_JOBS (parallel builds). The corpus grows in
# $FUZZ_BUILD_DIR/corpus/<target> from run to run. An input that crashes is copied to
# tests/robustness/regressions/<target>/, where the robustness tests replay it, and the script fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-20}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(config replay description mask image intro)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
data=${KAVROK_DATA_DIR:-$root/build/game}
jobs=${FUZZ_JOBS:-$(nproc)}

if [ ! -f "$data/main.cfg" ]; then
    echo "fuzz: generating the game data in build/" >&2
    cmake -S . -B build >/dev/null
    cmake --build build -j "$jobs" --target kavrok_data >/dev/null
    data=$root/build/game
fi

cmake -S fuzz -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]/#/fuzz_}" >/dev/null

# Seeds from the shipped data, made afresh each run.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{config,replay,description,mask,image,intro}
cp "$data/main.cfg" "$seeds/config/"
find "$data" -iname '*_kv.lev' -o -name '*.tra' | while read -r f; do
    cp "$f" "$seeds/config/"
    cp "$f" "$seeds/description/"
done
# Replays: a short ride (accelerate 10 to 50, lean forward 20 to 30, quit at 70), a restart, a long gap.
printf '\x00\x0a\x01\x00\x0a\x03\x00\x0a\x03\x00\x14\x01\x00\x14\x00' >"$seeds/replay/ride"
printf '\x00\x05\x01\x00\x00\x02\x00\x1e\x05\x00\x03\x01\xff\xff\x01\xff\xff\x01' >"$seeds/replay/restart"
find "$data" -maxdepth 1 -name replay -exec cp {} "$seeds/replay/shipped" \;
# Pictures: the small interface pictures of every format.
find "$data/gui" "$data/gfx" -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.bmp' \) -size -24k |
    sort | head -n 40 | while read -r f; do cp "$f" "$seeds/image/$(basename "$f")"; done || true
# Masks: 64 x 32 slopes with markers, in the target's format (width - 1, height - 1, turn flag, pixels).
python3 - "$seeds/mask" <<'PY'
import struct, sys
for n, (w, h, turned) in enumerate([(64, 32, 0), (64, 32, 1), (3, 200, 0), (256, 8, 0)]):
    px = []
    for y in range(h):
        for x in range(w):
            bottom = y == h - 1
            px.append((0xFFFF if x % 17 == 3 else 0) if bottom else (0x001F if y > h // 2 - x % 7 else 0))
    open(f"{sys.argv[1]}/mask{n}", "wb").write(bytes([w - 1, h - 1, turned]) + struct.pack(f"<{len(px)}H", *px))
PY
# The movie: its first 64 KiB (sequence header, the first pictures).
head -c 65536 "$data/gfx/intro.m1v" >"$seeds/intro/intro_head.m1v"

declare -A max_len=([config]=4096 [replay]=4096 [description]=4096 [mask]=70000 [image]=65536 [intro]=65536)
failed=0
for t in "${targets[@]}"; do
    corpus=$build/corpus/$t
    crashes=$build/crashes/$t
    mkdir -p "$corpus" "$crashes"
    echo "fuzz: $t for ${seconds}s"
    # Each run writes its input beside the executable, so each target runs in its own copy of the folder.
    if ! (cd "$build" && ./"fuzz_$t" -max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=20 \
            -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$crashes/" \
            "$corpus" "$seeds/$t" >"$build/fuzz_$t.log" 2>&1); then
        failed=1
        mkdir -p "$root/tests/robustness/regressions/$t"
        for c in "$crashes"/*; do
            [ -f "$c" ] && cp "$c" "$root/tests/robustness/regressions/$t/"
        done
        echo "fuzz: $t FAILED; inputs kept in tests/robustness/regressions/$t; log $build/fuzz_$t.log" >&2
        grep -m 5 -E "ERROR|SUMMARY|runtime error" "$build/fuzz_$t.log" >&2 || true
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/fuzz_$t.log" | tr '\n' ' '
    echo
done
exit $failed
