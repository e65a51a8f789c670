#!/usr/bin/env bash
# The journey's own game folder: the generated data linked from the build's game folder, a fresh main.cfg
# from the sources and no replay, so that every run starts as a new player's first game.
#   prepare_folder.sh GAME_DIR JOURNEY_DIR MAIN_CFG
set -euo pipefail
game=$(cd "$1" && pwd)
journey=$2
mkdir -p "$journey"
for entry in "$game"/*; do
  case "${entry##*/}" in
    kavrok | kavrok-* | main.cfg | replay | screenshots) ;;
    *) ln -sfn "$entry" "$journey/${entry##*/}" ;;
  esac
done
cp "$3" "$journey/main.cfg"
chmod u+w "$journey/main.cfg"
rm -f "$journey/replay"
