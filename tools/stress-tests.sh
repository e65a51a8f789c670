#!/usr/bin/env bash
# The whole test suite of a build, again and again, on a machine kept busy: a test that only passes on an
# idle machine waits on time instead of on what it means to wait for.
#
#   tools/stress-tests.sh [RUNS] [BUILD_DIR]
#
# Runs ctest RUNS times (default 10) while a CPU burner started here keeps every core busy, then once more
# pinned to two cores (taskset -c 0,1, or STRESS_PIN) with the burner still running. Prints each run's failures and ends
# with status 1 when any run failed, 0 when every run was clean.
#
# Environment: STRESS_JOBS  ctest's parallel jobs (default 8)
#              STRESS_PIN  the two cores of the last run (default 0,1)
#              STRESS_BURNERS  burning processes (default: one per core)
#              STRESS_LOGS  a folder to keep every run's ctest output in (default: a temporary one, kept
#                           only when a run failed)
set -uo pipefail

runs=${1:-10}
build=${2:-build}
jobs=${STRESS_JOBS:-8}
burners=${STRESS_BURNERS:-$(nproc)}
pin=${STRESS_PIN:-0,1}

[[ "$runs" =~ ^[0-9]+$ ]] || { echo "usage: $0 [RUNS] [BUILD_DIR]" >&2; exit 2; }
[[ -f "$build/CTestTestfile.cmake" ]] || { echo "$build is not a configured build (make build first)" >&2; exit 2; }
command -v taskset >/dev/null 2>&1 || { echo "taskset is missing (util-linux)" >&2; exit 2; }

logs=${STRESS_LOGS:-}
keep_logs=1
if [[ -z "$logs" ]]; then
  logs=$(mktemp -d)
  keep_logs=0
fi
mkdir -p "$logs"

burner_pid=
stop_burner() {
  if [[ -n "$burner_pid" ]]; then
    kill -- -"$burner_pid" 2>/dev/null
    wait "$burner_pid" 2>/dev/null
    burner_pid=
  fi
}
finish() {
  stop_burner
  [[ $keep_logs -eq 0 && ${failed_runs:-0} -eq 0 ]] && rm -rf "$logs"
}
trap finish EXIT
trap 'exit 130' INT TERM

# The burner runs in a process group of its own, so that it ends as a whole and nothing else with it.
start_burner() {
  if command -v stress-ng >/dev/null 2>&1; then
    setsid stress-ng --cpu "$burners" --quiet >/dev/null 2>&1 &
    burner_pid=$!
    echo "burner: stress-ng --cpu $burners (process group $burner_pid)"
  else
    setsid bash -c 'for _ in $(seq "$1"); do (while :; do :; done) & done; wait' _ "$burners" &
    burner_pid=$!
    echo "burner: $burners shell loops (process group $burner_pid)"
  fi
}

failed_runs=0
total_runs=0
# run NAME [PREFIX...]: one whole suite; prints its failures.
run() {
  local name=$1
  shift
  local log="$logs/$name.log" start=$SECONDS status
  total_runs=$((total_runs + 1))
  "$@" ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$log" 2>&1
  status=$?
  local summary
  summary=$(grep -E 'tests passed|tests failed' "$log" | tail -n1)
  if [[ $status -eq 0 ]]; then
    echo "run $name: clean in $((SECONDS - start)) s ($summary)"
  else
    failed_runs=$((failed_runs + 1))
    echo "run $name: FAILED in $((SECONDS - start)) s ($summary); log $log"
    sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || tail -n 20 "$log"
  fi
}

start_burner
for i in $(seq "$runs"); do
  run "loaded-$i"
done
run "two-cores" taskset -c "$pin"
stop_burner

echo "stress: $((total_runs - failed_runs)) of $total_runs runs clean ($runs with every core busy, 1 pinned to two cores)"
[[ $failed_runs -eq 0 ]]
