# Sourced by the scripts that run the real program under a virtual X server of their own.
#
# xvfb_start LOG_DIR [RUNTIME_PARENT]
#   Starts Xvfb (1280 x 1024, 24 bits, no TCP) on a free display; its number goes to LOG_DIR/display and its
#   output to LOG_DIR/xvfb.log. Sets xvfb_pid and DISPLAY, a private XDG_RUNTIME_DIR in RUNTIME_PARENT (default
#   LOG_DIR), SDL's X11 video and its dummy audio. Returns 1 when the server is not up within 10 s.
xvfb_start() {
  local dir=$1 runtime_parent=${2:-$1}
  exec 3>"$dir/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
  xvfb_pid=$!
  exec 3>&-
  for _ in $(seq 100); do
    [[ -s "$dir/display" ]] && break
    sleep 0.1
  done
  [[ -s "$dir/display" ]] || return 1
  export DISPLAY=":$(head -n1 "$dir/display")"
  export XDG_RUNTIME_DIR="$runtime_parent/runtime"
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
  unset SDL_VIDEODRIVER
  export SDL_AUDIODRIVER=dummy
}
