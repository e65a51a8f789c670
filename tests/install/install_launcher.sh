#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed `kavrok` launcher as two players, one
# with XDG_DATA_HOME unset and one with it set. Each player's game folder must hold a copy of the executable,
# links to the shared read-only data and a main.cfg of its own that a second start keeps; the game must run
# from that folder, so that whatever it writes beside its executable (replay, screenshots) lands there.
#   install_launcher.sh BUILD_DIR
set -uo pipefail
build=$(cd "$1" && pwd)

work=$(mktemp -d)
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
  chmod -R u+w "$work" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [[ -s "$work/game.log" ]] && { echo "--- game output"; cat "$work/game.log"; }
  exit 1
}
checks=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  "$@" || fail "$what"
  checks=$((checks + 1))
}

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install: $(cat "$work/install.log")"
shared="$prefix/share/kavrok"
programs="$prefix/libexec/kavrok"
launcher="$prefix/games/kavrok"
check "the launcher is installed and executable" test -x "$launcher"
check "the game's executable is installed" test -x "$programs/kavrok"
check "the game's data is installed" test -d "$shared/gui" -a -d "$shared/tracks"
check "no program is installed with the data" test ! -e "$shared/kavrok" -a ! -e "$shared/kavrok-sim"
check "the shipped settings are installed" test -f "$shared/defaults/main.cfg"
check "the build's own main.cfg is not installed" test ! -e "$shared/main.cfg"
for tool in kavrok-sim kavrok-solve kavrok-trackgen; do
  check "$tool is installed" test -x "$prefix/games/$tool"
done
sim=$("$prefix/games/kavrok-sim" --track 1 --max-frames 40 2>&1)
check "the installed simulator finds the tracks ($sim)" grep -q '^R frames=40 ' <<<"$sim"
# A short video of a committed solution: the installed simulator finds the ride's pictures and sounds too.
solutions=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tracks/solutions" && pwd)
film=$("$prefix/games/kavrok-sim" --track 1 --replay "$solutions/track1.replay" --max-frames 10 \
  --video "$work/ride.mp4" 2>&1)
check "the installed simulator films a ride ($film)" test -s "$work/ride.mp4"
# The desktop entry starts the launcher by name and shows the installed icon, which sits in the theme folder
# of its own size.
desktop="$prefix/share/applications/org.kavrok.Kavrok.desktop"
check "the desktop entry is installed" test -f "$desktop"
check "the desktop entry runs kavrok" grep -qx 'Exec=kavrok' "$desktop"
check "the desktop entry names the game's icon" grep -qx 'Icon=org.kavrok.Kavrok' "$desktop"
icons=("$prefix"/share/icons/hicolor/*x*/apps/org.kavrok.Kavrok.png)
check "the icon comes at every theme size" test ${#icons[@]} -eq 7
check "the scalable icon is installed" test -f "$prefix/share/icons/hicolor/scalable/apps/org.kavrok.Kavrok.svg"
check "the AppStream metadata is installed" test -f "$prefix/share/metainfo/org.kavrok.Kavrok.metainfo.xml"
for page in kavrok kavrok-sim kavrok-solve kavrok-trackgen; do
  check "the manual page of $page is installed" test -f "$prefix/share/man/man6/$page.6.gz"
done
check "the icon is installed" test -f "${icons[0]}"
png_size() {  # WIDTHxHEIGHT from a PNG's header
  local b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for icon in "${icons[@]}"; do
  size_dir=${icon%/apps/*}
  check "$icon is as large as its theme folder says" test "$(png_size "$icon")" = "${size_dir##*/}"
done
check "no replay is installed" test ! -e "$shared/replay"
# A system-wide install is read-only for players.
chmod -R a-w "$prefix"

# Starts the installed launcher with the given HOME and XDG_DATA_HOME ("" = unset), waits until the game has
# its window, checks that it runs from PLAYER_FOLDER, then ends it as the desktop does (SIGTERM becomes the
# window's close request) and expects status 0.
run_player() {
  local home=$1 data_home=$2 own=$3
  local runtime
  runtime=$(mktemp -d "$work/runtime.XXXX")
  chmod 700 "$runtime"
  (
    export HOME="$home" XDG_RUNTIME_DIR="$runtime" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    if [[ -n "$data_home" ]]; then export XDG_DATA_HOME="$data_home"; else unset XDG_DATA_HOME; fi
    cd "$work" && exec "$launcher"
  ) >"$work/game.log" 2>&1 &
  game_pid=$!
  # The single-copy lock appears when the window is created, after the window system is up.
  local ready=
  for _ in $(seq 300); do
    compgen -G "$runtime/*.lock" >/dev/null && { ready=1; break; }
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n "$ready" ]] || fail "the game did not open its window (HOME=$home)"
  check "the game runs the player's copy of the executable" test "$(readlink -f /proc/$game_pid/exe)" = "$(readlink -f "$own/kavrok")"
  kill -TERM "$game_pid"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=
  [[ $status -eq 0 ]] || fail "the game ended with status $status on the close request (HOME=$home)"
}

# Everything the player's folder must hold after a start.
check_player_folder() {
  local own=$1
  check "$own exists" test -d "$own"
  check "$own/kavrok is a copy, not a link" test -f "$own/kavrok" -a ! -L "$own/kavrok"
  check "$own/kavrok is executable" test -x "$own/kavrok"
  check "$own/kavrok is the installed executable" cmp -s "$own/kavrok" "$programs/kavrok"
  check "$own/main.cfg is a file of its own" test -f "$own/main.cfg" -a ! -L "$own/main.cfg"
  check "$own/main.cfg is writable" test -w "$own/main.cfg"
  local entry name
  for entry in "$shared"/*; do
    name=${entry##*/}
    case "$name" in
      kavrok | main.cfg) ;;
      *) check "$own/$name links to the shared $name" test "$(readlink "$own/$name")" = "$entry" ;;
    esac
  done
  for name in replay screenshots; do
    check "$own/$name is not a link into the shared folder" test ! -L "$own/$name"
  done
  # The game writes its replay beside its executable: the folder must take it.
  check "the player's folder is writable" test -w "$own"
}

for player in one two; do
  home="$work/home-$player"
  mkdir -p "$home"
  if [[ $player == one ]]; then
    data_home=
    own="$home/.local/share/kavrok"
  else
    data_home="$home/data"
    own="$data_home/kavrok"
  fi

  run_player "$home" "$data_home" "$own"
  check_player_folder "$own"
  check "the first start copies the shipped settings" cmp -s "$own/main.cfg" "$shared/defaults/main.cfg"

  # The player's settings and progress survive the next start; a damaged executable is replaced; the
  # replay of the last ride stays where the game wrote it.
  echo "e2e_player = $player" >>"$own/main.cfg"
  cp "$own/main.cfg" "$work/main.cfg.$player"
  echo broken >"$own/kavrok"
  printf 'ride' >"$own/replay"
  run_player "$home" "$data_home" "$own"
  check_player_folder "$own"
  check "the second start keeps the player's main.cfg" cmp -s "$own/main.cfg" "$work/main.cfg.$player"
  check "the second start keeps the player's replay" test "$(cat "$own/replay")" = ride
done

check "the first player's folder is untouched by the second" cmp -s "$work/home-one/.local/share/kavrok/main.cfg" "$work/main.cfg.one"
check "the second player, with XDG_DATA_HOME set, has no folder under ~/.local/share" test ! -e "$work/home-two/.local/share/kavrok"
check "nothing was written into the shared folder" test ! -e "$shared/replay" -a ! -e "$shared/screenshots"
echo "install_launcher: $checks checks passed"
