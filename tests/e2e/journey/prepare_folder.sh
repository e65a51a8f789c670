#!/usr/bin/env bash
# The journey's own game folder: the generated data linked from the build's game folder, a fresh main.cfg
# from the sources, no replay and no records, so that every run starts as a new player's first game; and one
# extra track (the first built-in track's pictures under a description file of its own) for the extra-track
# browser.
#   prepare_folder.sh GAME_DIR JOURNEY_DIR MAIN_CFG
set -euo pipefail
game=$(cd "$1" && pwd)
journey=$2
mkdir -p "$journey"
for entry in "$game"/*; do
  case "${entry##*/}" in
    kavrok | kavrok-* | main.cfg | replay | records.cfg | records | screenshots) ;;
    *) ln -sfn "$entry" "$journey/${entry##*/}" ;;
  esac
done
cp "$3" "$journey/main.cfg"
chmod u+w "$journey/main.cfg"
rm -f "$journey/replay" "$journey/records.cfg"
rm -rf "$journey/records"

extra="$journey/my_tracks"
rm -rf "$extra"
mkdir -p "$extra"
for part in fore.png back.jpg alpha.png preview.jpg; do
  cp "$game/tracks/track1_$part" "$extra/first_$part"
done
cat >"$extra/first_KV.LEV" <<'LEV'
fore = first_fore.png
back = first_back.jpg
alpha = first_alpha.png
preview = first_preview.jpg
tip1 = the first track once more, as an extra track.
tip2 = found in my_tracks beside the game.
LEV
