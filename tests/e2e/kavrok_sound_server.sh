#!/usr/bin/env bash
# The real program against a real sound server: a PulseAudio of the test's own (its own runtime folder, a
# null sink, no other modules) receives the game's sound through SDL's PulseAudio driver while the null
# sink's monitor is recorded. The game plays its intro through, rests in the main menu, and rides track 1
# with the throttle held; the recording is then measured against the same sounds rendered by MikMod's WAV
# writer (tests/e2e/sound/SoundCheck.cpp): coverage of each phase, gaps, the music's tempo, the delay of the
# throttle; and the server's own count of underruns, which stays at zero after the stream's first second.
#   kavrok_sound_server.sh GAME_FOLDER SOUNDCHECK OUT_DIR
# SOUNDCHECK lives in a folder whose sfx/ and music/ lead to the game's data. The recording, the server's log
# and the figures stay in OUT_DIR.
#
# The measure is real time, so a machine whose processors are oversubscribed cannot be judged by it: the
# kernel's pressure count (/proc/pressure/cpu) tells how much of the run some task waited for a processor (see
# the loop at the end for how it is used).
set -uo pipefail
game=$1
check=$2
out=$3
skip=77
source "$(dirname "$0")/../../tools/xvfb-session.sh"

for tool in Xvfb xdotool pulseaudio parec pactl; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs it)"
    exit $skip
  fi
done

work=$(mktemp -d)
xvfb_pid=
kavrok_pid=
pulse_pid=
parec_pid=
cleanup() {
  [[ -n "$kavrok_pid" ]] && kill "$kavrok_pid" 2>/dev/null
  [[ -n "$parec_pid" ]] && kill "$parec_pid" 2>/dev/null
  [[ -n "$pulse_pid" ]] && kill "$pulse_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -s "$work/kavrok.log" ]] && { echo "--- kavrok output"; cat "$work/kavrok.log"; }
  [[ -s "$work/parec.log" ]] && { echo "--- parec output"; cat "$work/parec.log"; }
  [[ -s "$work/pulse.log" ]] && { echo "--- sound server log (warnings and errors)"; grep -E '^\(.*\) [WE]:' "$work/pulse.log" | tail -n 30; }
  exit 1
}
now() { date +%s.%N; }
# Seconds from a to b, to the millisecond.
minus() { awk -v b="$1" -v a="$2" 'BEGIN { printf "%.3f", b - a }'; }

rm -rf "$out"
mkdir -p "$out"
export HOME="$work/home"
mkdir -p "$HOME"

# What the recording is measured against.
(cd "$(dirname "$check")" && "$check" render "$work/ref") || fail "the reference sounds could not be rendered"

# One run: the server, the X server, the recording and the game, measured. 0 when every figure is in
# bounds, 1 when one is not (said on the output), and the test fails at once when something does not work.
run_once() {
  # The sound server: only a null sink (44.1 kHz 16-bit stereo, as the game mixes) and the socket its clients
  # use. It never exits by itself; its debug log reports underruns.
  mkdir -p -m 700 "$work/pulse"
  pulse_started=$(now)
  XDG_RUNTIME_DIR="$work/pulse" pulseaudio --daemonize=no -n --exit-idle-time=-1 --use-pid-file=no \
    --disable-shm=yes --log-target=stderr --log-level=debug --log-time=1 \
    -L "module-null-sink sink_name=kavrok_test rate=44100 format=s16le channels=2" \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" 2>"$work/pulse.log" &
  pulse_pid=$!
  export PULSE_SERVER="unix:$work/pulse/native"
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && break
    kill -0 "$pulse_pid" 2>/dev/null || fail "the sound server ended at start"
    sleep 0.1
  done
  pactl info >/dev/null 2>&1 || fail "the sound server did not answer within 10 s"

  xvfb_start "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  # The X helper silences SDL's audio; here it goes to the test's server.
  export SDL_AUDIODRIVER=pulseaudio

  parec -d kavrok_test.monitor --raw --format=s16le --rate=44100 --channels=2 --latency-msec=10 \
    >"$work/rec.raw" 2>"$work/parec.log" &
  parec_pid=$!
  for _ in $(seq 100); do
    [[ -s "$work/rec.raw" ]] && break
    kill -0 "$parec_pid" 2>/dev/null || fail "parec ended at start"
    sleep 0.05
  done
  [[ -s "$work/rec.raw" ]] || fail "parec recorded nothing within 5 s"
  # The monitor delivers in real time, so the recording began at (now - bytes / bytes per second); the
  # earliest such estimate is the one least delayed on its way into the file.
  t0=
  for _ in $(seq 25); do
    t=$(now)
    bytes=$(stat -c %s "$work/rec.raw")
    est=$(awk -v t="$t" -v b="$bytes" 'BEGIN { printf "%.6f", t - b / 176400 }')
    if [[ -z "$t0" ]] || awk -v a="$est" -v b="$t0" 'BEGIN { exit !(a < b) }'; then t0=$est; fi
    sleep 0.02
  done
  : >"$work/times"
  stamp() { echo "$1 $(minus "$(now)" "$t0")" >>"$work/times"; }

  cp -r "$game" "$work/game"
  (cd "$work/game" && exec ./kavrok) >"$work/kavrok.log" 2>&1 &
  kavrok_pid=$!

  xvfb_find_window "$kavrok_pid"
  stamp window
  grep -q "No sound device" "$work/kavrok.log" && fail "kavrok found no sound device on the test's server"

  eval "$(xdotool getwindowgeometry --shell "$window")"
  scale=$(( WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240 ))
  (( scale >= 1 )) || fail "window of ${WIDTH}x${HEIGHT} is too small"
  left=$(( (WIDTH - 320 * scale) / 2 ))
  top=$(( (HEIGHT - 240 * scale) / 2 ))
  alive() {
    kill -0 "$kavrok_pid" 2>/dev/null || fail "kavrok ended $1"
  }
  tap() {
    xdotool mousemove --window "$window" $(( left + $1 * scale + scale / 2 )) $(( top + $2 * scale + scale / 2 ))
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
  }

  # The intro (8 s) plays through by itself, then the main menu plays its music, untouched until 26 s after the
  # window appeared: the analysis needs 11.5 s of it.
  sleep 26
  alive "during the intro or the main menu"
  stamp first_tap
  tap 200 129            # play
  sleep 3
  tap 80 149             # free ride
  sleep 3
  tap 165 76             # track 1
  sleep 3
  tap 262 212            # go
  sleep 4
  alive "when the ride started"
  stamp key_down
  xdotool keydown --window "$window" Up
  sleep 4
  stamp key_up
  xdotool keyup --window "$window" Up
  sleep 0.5
  tap 60 60              # the in-game menu
  sleep 2
  tap 50 120             # Quit
  sleep 3
  tap 262 212            # ok: back to the level choice
  sleep 3
  tap 10 225             # back to the play menu
  sleep 3
  tap 10 225             # back to the main menu
  sleep 3
  alive "on the way back to the main menu"
  exit_at=$(now)
  tap 200 209            # exit
  for _ in $(seq 200); do
    kill -0 "$kavrok_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$kavrok_pid" 2>/dev/null && fail "kavrok still runs 20 s after the exit tab"
  wait "$kavrok_pid"
  status=$?
  kavrok_pid=
  [[ $status -eq 0 ]] || fail "kavrok ended with status $status"
  kill "$parec_pid" 2>/dev/null
  wait "$parec_pid" 2>/dev/null
  parec_pid=

  # The server's underruns of the game's stream, from a second after the stream was made to the exit tap.
  exit_pulse=$(minus "$exit_at" "$pulse_started")
  underruns=$(awk -v end="$exit_pulse" '
    { t = substr($0, 2) + 0 }
    /Created input/ && start == "" { start = t + 1 }
    /[Uu]nderrun (on|of)/ && start != "" && t > start && t < end { n++ }
    END { if (start == "") print "none"; else print n + 0 }' "$work/pulse.log")
  [[ "$underruns" != none ]] || fail "the sound server never had a stream from the game"

  cp "$work/rec.raw" "$work/times" "$work/pulse.log" "$work/kavrok.log" "$out/"
  echo "recording (raw 16-bit stereo, 44.1 kHz), times, server log and game output in $out"
  "$check" analyse "$work/ref" "$work/rec.raw" "$work/times" | tee "$out/figures.txt"
  verdict=${PIPESTATUS[0]}
  echo "server underruns of the game's stream after its first second: $underruns" | tee -a "$out/figures.txt"
  grep -o 'Requested tlength=[0-9.]* ms' "$work/pulse.log" | tail -n1 | sed 's/^/the game'"'"'s stream: /' |
    tee -a "$out/figures.txt"
  [[ $verdict -eq 0 ]] || { echo "the recorded sound is out of bounds (see above)"; return 1; }
  # The server counts an underrun whenever its own buffer ran dry for a moment: a click for the player even
  # when the recording's coverage hardly shows it.
  [[ $underruns -eq 0 ]] || { echo "the sound server ran dry $underruns times"; return 1; }
  return 0
}

stop_run() {
  [[ -n "$kavrok_pid" ]] && kill "$kavrok_pid" 2>/dev/null
  [[ -n "$parec_pid" ]] && kill "$parec_pid" 2>/dev/null
  [[ -n "$pulse_pid" ]] && kill "$pulse_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  kavrok_pid= parec_pid= pulse_pid= xvfb_pid=
  rm -rf "$work/pulse" "$work/game" "$work/runtime" "$work/rec.raw" "$work/times"
}

# Microseconds that some task has waited for a processor since boot; empty without pressure accounting.
cpu_waited() {
  awk '/^some/ { for (i = 1; i <= NF; i++) if ($i ~ /^total=/) print substr($i, 7) }' /proc/pressure/cpu 2>/dev/null
}

# A run that fails is run again, three times in all: one starved moment of a busy machine must not fail the
# test, while a fault of the game's own fails every run. Three failures fail the test when at least one of the
# runs had processors to spare (tasks waited for one during at most 2 % of it); when every run was busier than
# that, the machine cannot judge real time, and the test reports itself skipped and says why.
passed=
quiet_failures=0
for attempt in 1 2 3; do
  waited_before=$(cpu_waited)
  started=$(now)
  run_once
  verdict=$?
  busy=
  if [[ -n "$waited_before" ]]; then
    busy=$(awk -v a="$waited_before" -v b="$(cpu_waited)" -v t="$(minus "$(now)" "$started")" \
      'BEGIN { printf "%.0f", (b - a) / (t * 1e6) * 100 }')
    echo "tasks waited for a processor during $busy % of this run"
  fi
  stop_run
  if [[ $verdict -eq 0 ]]; then
    passed=1
    break
  fi
  if [[ -z "$busy" || $busy -le 2 ]]; then
    quiet_failures=$((quiet_failures + 1))
  fi
  echo "run $attempt failed"
done
if [[ -z "$passed" ]]; then
  if [[ $quiet_failures -gt 0 ]]; then
    fail "the game's sound did not reach the server in real time in three runs, $quiet_failures of them on a machine with processors to spare"
  fi
  echo "SKIPPED: three runs on an oversubscribed machine (tasks waited for a processor over 2 % of each run)"
  exit $skip
fi
echo "kavrok played its intro, menus and a ride on a real sound server in real time"
