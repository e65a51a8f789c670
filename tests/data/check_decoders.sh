#!/usr/bin/env bash
# Independent decoders must accept every generated file of their kind:
# ImageMagick for pictures, sox for sounds, openmpt123 for the music module, ffprobe for the movie.
set -uo pipefail
game=${1:?usage: check_decoders.sh GAME_DIR}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
need() { command -v "$1" >/dev/null || { echo "missing tool: $1 (install $2)"; exit 1; }; }
need identify imagemagick; need sox sox; need openmpt123 openmpt123; need ffprobe ffmpeg

count=0
while IFS= read -r -d '' f; do
  count=$((count + 1))
  identify -regard-warnings "$f" >/dev/null 2>&1 || fail "identify rejects $f"
done < <(find "$game/gui" "$game/gfx" "$game/icon.png" -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.bmp' \) -print0)
[ "$count" -ge 90 ] || fail "only $count pictures found under $game"

for f in "$game"/sfx/*.wav; do
  info=$(sox --info "$f" 2>&1) || { fail "sox rejects $f"; continue; }
  grep -q 'Signed Integer PCM' <<<"$info" || fail "$f is not PCM"
  grep -q 'Channels       : 1' <<<"$info" || fail "$f is not mono"
done

info=$(openmpt123 --info "$game/music/menu.xm" 2>&1) || fail "openmpt123 rejects menu.xm"
grep -q 'Type.......: xm' <<<"$info" || fail "menu.xm is not read as an XM module"
duration=$(sed -n 's/^Duration...: \([0-9]*\):\([0-9]*\).*/\1 \2/p' <<<"$info")
read -r minutes seconds <<<"${duration:-0 0}"
[ $((10#$minutes * 60 + 10#$seconds)) -ge 60 ] || fail "menu.xm plays for less than a minute ($duration)"
patterns=$(sed -n 's/^Patterns...: //p' <<<"$info")
[ "${patterns:-0}" -ge 2 ] || fail "menu.xm has fewer than two patterns"

probe=$(ffprobe -v error -count_frames -select_streams v -of default=nw=1 \
        -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames "$game/gfx/intro.m1v" 2>&1) \
  || fail "ffprobe rejects intro.m1v"
for want in codec_name=mpeg1video width=320 height=240 r_frame_rate=12/1; do
  grep -qx "$want" <<<"$probe" || fail "intro.m1v: expected $want, got: $(tr '\n' ' ' <<<"$probe")"
done
frames=$(sed -n 's/^nb_read_frames=//p' <<<"$probe")
{ [ "${frames:-0}" -ge 60 ] && [ "${frames:-0}" -le 120 ]; } || fail "intro.m1v has ${frames:-no} pictures, not 5 to 10 s at 12/s"

if [ "$failures" -ne 0 ]; then echo "$failures check(s) failed"; exit 1; fi
echo "all generated files accepted by identify, sox, openmpt123 and ffprobe"
