#!/usr/bin/env bash
# The tests under the sanitizers, each in a build folder of its own beside the main build:
#   build-asan  every test with AddressSanitizer and UndefinedBehaviorSanitizer (ctest, all labels but package and realtime)
#   build-tsan  the threaded frame tests and the event binding tests with ThreadSanitizer
#
#   tools/sanitized-tests.sh [asan|tsan|all]     (default all)
#
# Environment: ASAN_DIR, TSAN_DIR (folders), JOBS. Fails when a test fails or a sanitizer reports anything.
set -euo pipefail
cd "$(dirname "$0")/.."
which=${1:-all}
jobs=${JOBS:-$(nproc)}
asan_dir=${ASAN_DIR:-build-asan}
tsan_dir=${TSAN_DIR:-build-tsan}
status=0

# -O1 and line tables only: the instrumented build is most of what make test costs, and the sanitizers find the
# same faults with less optimisation (stack traces keep their file and line); -O2 -g took a third longer.
fast_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG"
            "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

if [ "$which" = asan ] || [ "$which" = all ]; then
    echo "sanitized tests: address,undefined in $asan_dir"
    cmake -S . -B "$asan_dir" "${fast_flags[@]}" -DKAVROK_SANITIZE=address,undefined \
          -DKAVROK_BUILD_BENCH=OFF >/dev/null
    # detect_leaks=0: the programs end with their globals alive, and the libraries below (fontconfig under
    # the data generator, SDL) keep caches to the end; leaks are valgrind's part (tools/soak.sh --valgrind).
    # The build runs the instrumented data generators, so the options hold for it too.
    export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:abort_on_error=1:detect_stack_use_after_return=1}
    export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
    # Keep going past a target that does not build, so that every other test still runs.
    cmake --build "$asan_dir" -j "$jobs" -- -k >/dev/null || status=1
    # The package test builds and lints a .deb of the main build, which under the sanitizers would only repeat it;
    # a real-time measure says nothing of a program slowed down by the sanitizers.
    # Left out as well: the checks of the generated tracks against their sources (the same bits the main build
    # checks, and the picture decoders they run are fuzzed), and the six-million-step replay of restart records
    # (its point, playing such a replay without running out of stack, is the main build's): together a quarter
    # of the instrumented suite's time.
    ctest --test-dir "$asan_dir" --output-on-failure -j "$jobs" -LE "package|realtime" \
          -E "^test_TrackFiles\.|ThreeHundredThousandRestartRecords" || status=1
fi

if [ "$which" = tsan ] || [ "$which" = all ]; then
    echo "sanitized tests: thread in $tsan_dir"
    cmake -S . -B "$tsan_dir" "${fast_flags[@]}" -DKAVROK_SANITIZE=thread \
          -DKAVROK_BUILD_BENCH=OFF -DKAVROK_BUILD_DATA=OFF >/dev/null
    tsan_tests=(test_ApplicationFrameTest test_EventSourceTest test_ErrorReporterTest)
    cmake --build "$tsan_dir" -j "$jobs" --target "${tsan_tests[@]}" >/dev/null
    # Every report fails the run, but for the one documented in the suppressions file.
    export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$PWD/tests/robustness/tsan-suppressions.txt}
    # Each case of these programs is a test of its own, program.Suite.Case (a program that is missing shows as
    # program_NOT_BUILT, and fails).
    ctest --test-dir "$tsan_dir" --output-on-failure -j "$jobs" \
          -R "^($(IFS='|'; echo "${tsan_tests[*]}"))(\.|_NOT_BUILT\$)" || status=1
fi
exit $status
