#!/usr/games/env bash
# Builds the Debian package from the build folder and checks it as a distribution would: its control fields and
# dependencies, where its files land, lintian (no errors), the AppStream metadata and the desktop entry. Then it
# installs the package into a scratch root, starts the installed launcher under a virtual X server with a scratch
# XDG_DATA_HOME, expects the main menu, and removes the package again, which must leave the player's folder alone.
#   package_deb.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
skip=77
source "$src/tools/xvfb-session.sh"

for tool in cpack dpkg-deb dpkg-shlibdeps lintian appstreamcli desktop-file-validate Xvfb xdotool import compare; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (tools/install-deps.sh installs it)"
    exit $skip
  fi
done

work=$(mktemp -d)
xvfb_pid=
game_pid=
cleanup() {
  [[ -n "$game_pid" ]] && kill -KILL "$game_pid" 2>/dev/null
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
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

# The package, as `make package` makes it.
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$work/cpack.log")"
debs=("$work"/out/kavrok_*.deb)
deb=${debs[0]}
check "cpack wrote one package" test -f "$deb" -a ${#debs[@]} -eq 1

version=$("$build/game/kavrok" --version | awk '{print $2}')
info=$(dpkg-deb --info "$deb")
field() { sed -n "s/^ $1: //p" <<<"$info"; }
check "the package is named kavrok" test "$(field Package)" = kavrok
check "the package has the version --version prints ($version)" test "$(field Version)" = "$version"
check "the package is in section games" test "$(field Section)" = games
check "the architecture is the machine's" test "$(field Architecture)" = "$(dpkg --print-architecture)"
depends=$(field Depends)
for library in libsdl2-2.0-0 libmikmod3 libmpeg2-4 libjpeg62-turbo libpng16-16 libc6 libstdc++6; do
  check "the dependencies, worked out from the programs, name $library ($depends)" grep -q "$library" <<<"$depends"
done
check "the package suggests ffmpeg, which the simulator's videos need" grep -qw ffmpeg <<<"$(field Suggests)"
check "the changelog's version is the package's" \
  test "$(sed -n '1s/^kavrok (\([^)]*\)).*/\1/p' "$src/assets/package/changelog")" = "$version"

# Where the files land.
contents=$(dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|')
for path in /usr/games/kavrok /usr/games/kavrok-sim /usr/games/kavrok-solve /usr/games/kavrok-trackgen \
  /usr/libexec/kavrok/kavrok /usr/libexec/kavrok/kavrok-sim /usr/libexec/kavrok/kavrok-solve \
  /usr/share/kavrok/defaults/main.cfg /usr/share/kavrok/gui/ /usr/share/kavrok/tracks/track1_alpha.png \
  /usr/share/kavrok/extra_tracks/moon_x.tra /usr/share/kavrok/music/menu.xm /usr/share/kavrok/gfx/intro.m1v \
  /usr/share/applications/org.kavrok.Kavrok.desktop /usr/share/metainfo/org.kavrok.Kavrok.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/org.kavrok.Kavrok.svg \
  /usr/share/man/man6/kavrok.6.gz /usr/share/man/man6/kavrok-sim.6.gz /usr/share/man/man6/kavrok-solve.6.gz \
  /usr/share/man/man6/kavrok-trackgen.6.gz /usr/share/doc/kavrok/copyright /usr/share/doc/kavrok/changelog.gz; do
  check "the package holds $path" grep -qxF -- "$path" <<<"$contents"
done
for size in 16 24 32 48 64 128 256; do
  check "the package holds the ${size}-pixel icon" \
    grep -qxF "/usr/share/icons/hicolor/${size}x${size}/apps/org.kavrok.Kavrok.png" <<<"$contents"
done
for path in /usr/share/kavrok/main.cfg /usr/share/kavrok/kavrok /usr/share/kavrok/replay /usr/share/kavrok/screenshots/ \
  /usr/share/kavrok/kavrok-shots /usr/share/kavrok/kavrok-trackview; do
  check "the package does not hold $path" bash -c '! grep -qxF -- "$1" <<<"$2"' _ "$path" "$contents"
done
dpkg-deb -x "$deb" "$work/x"
check "the installed settings are the shipped ones, not a played main.cfg" cmp -s "$work/x/usr/share/kavrok/defaults/main.cfg" "$src/assets/main.cfg"
elf_in_share=$(find "$work/x/usr/share" -type f -exec sh -c 'head -c4 "$1" | grep -q "^.ELF" && echo "$1"' _ {} \;)
check "no program lies under /usr/share ($elf_in_share)" test -z "$elf_in_share"
check "the programs are stripped" bash -c '! file -L "$1"/usr/libexec/kavrok/kavrok | grep -q "not stripped"' _ "$work/x"
png_size() {  # WIDTHxHEIGHT from a PNG's header
  local b
  read -r -a b <<<"$(od -An -tu1 -j16 -N8 "$1")"
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3]))x$(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}
for icon in "$work"/x/usr/share/icons/hicolor/*x*/apps/org.kavrok.Kavrok.png; do
  size_dir=${icon%/apps/*}
  check "$icon is as large as its theme folder says" test "$(png_size "$icon")" = "${size_dir##*/}"
done
check "the scalable icon is an SVG drawing" grep -q '<svg' "$work/x/usr/share/icons/hicolor/scalable/apps/org.kavrok.Kavrok.svg"

# What a distribution checks.
lintian --allow-root --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1
echo "--- lintian"
cat "$work/lintian.log"
check "lintian reports no errors" bash -c '! grep -q "^E: " "$1"' _ "$work/lintian.log"
appstream_status=0
appstreamcli validate --no-net --explain "$work/x/usr/share/metainfo/org.kavrok.Kavrok.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || appstream_status=$?
echo "--- appstreamcli validate"
cat "$work/appstream.log"
check "appstreamcli validate passes" test $appstream_status -eq 0
check "desktop-file-validate passes: $(desktop-file-validate "$work/x/usr/share/applications/org.kavrok.Kavrok.desktop" 2>&1)" \
  desktop-file-validate "$work/x/usr/share/applications/org.kavrok.Kavrok.desktop"
check "the metainfo names the desktop entry's id" \
  grep -q '<launchable type="desktop-id">org.kavrok.Kavrok.desktop</launchable>' "$work/x/usr/share/metainfo/org.kavrok.Kavrok.metainfo.xml"
check "the metainfo's release is the package's version" \
  grep -q "<release version=\"$version\"" "$work/x/usr/share/metainfo/org.kavrok.Kavrok.metainfo.xml"
for shot in $(sed -n 's|.*<image>.*/screenshots/\([^<]*\)</image>.*|\1|p' "$work/x/usr/share/metainfo/org.kavrok.Kavrok.metainfo.xml"); do
  check "the metainfo's screenshot $shot is one of docs/screenshots" test -f "$src/docs/screenshots/$shot"
done

# A real installation into a scratch root, dependencies taken from the machine.
root="$work/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless -i "$deb" >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(cat "$work/dpkg.log")"
check "dpkg knows the package" bash -c 'dpkg --root="$1" -s kavrok | grep -q "^Status: install ok installed"' _ "$root"
sim=$("$root/usr/games/kavrok-sim" --track 1 --max-frames 40 2>&1)
check "the installed simulator finds the tracks ($sim)" grep -q '^R frames=40 ' <<<"$sim"

xvfb_start "$work" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
data_home="$work/data"
(
  export HOME="$work/home" XDG_DATA_HOME="$data_home"
  mkdir -p "$HOME"
  cd "$work" && exec "$root/usr/games/kavrok"
) >"$work/game.log" 2>&1 &
game_pid=$!
xvfb_find_window "$game_pid" "the installed game"
own="$data_home/kavrok"
check "the player's folder has a copy of the executable" test -f "$own/kavrok" -a ! -L "$own/kavrok"
check "the copy is the installed executable" cmp -s "$own/kavrok" "$root/usr/libexec/kavrok/kavrok"
check "the player's main.cfg is a copy of the shipped settings" cmp -s "$own/main.cfg" "$root/usr/share/kavrok/defaults/main.cfg"
check "the player's gui folder links to the installation" test "$(readlink "$own/gui")" = "$root/usr/share/kavrok/gui"
check "the game runs the player's copy" test "$(readlink -f /proc/$game_pid/exe)" = "$(readlink -f "$own/kavrok")"

# The intro plays until a click; then the main menu comes to rest. Compare its picture with the reference the
# headless journey keeps, taken from the logical screen inside the letterbox.
eval "$(xdotool getwindowgeometry --shell "$window")"
scale=$((WIDTH / 320 < HEIGHT / 240 ? WIDTH / 320 : HEIGHT / 240))
left=$(((WIDTH - 320 * scale) / 2))
top=$(((HEIGHT - 240 * scale) / 2))
sleep 1
xdotool mousemove --window "$window" $((left + 160 * scale)) $((top + 120 * scale)) mousedown 1
sleep 0.15
xdotool mouseup 1
reference="$src/tests/e2e/journey/reference/main_menu.png"
difference=1
for _ in $(seq 30); do
  sleep 1
  kill -0 "$game_pid" 2>/dev/null || fail "the installed game ended after the intro"
  import -window "$window" "$work/screen.png" 2>/dev/null || continue
  convert "$work/screen.png" -crop "$((320 * scale))x$((240 * scale))+$left+$top" +repage -sample 320x240 \
    "$work/menu.png"
  difference=$(compare -metric RMSE "$work/menu.png" "$reference" null: 2>&1 | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
  awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' && break
done
check "the installed game shows the main menu (RMSE $difference against $reference)" \
  awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }'
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=
check "the installed game ends with status 0 on the close request" test $status -eq 0

# Removing the package takes its files and leaves the player's folder alone.
echo "level = 3" >>"$own/main.cfg"
cp "$own/main.cfg" "$work/played.cfg"
dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless -r kavrok >"$work/dpkg.log" 2>&1 ||
  fail "dpkg -r: $(cat "$work/dpkg.log")"
check "the launcher is removed" test ! -e "$root/usr/games/kavrok"
check "the installed data is removed" test ! -e "$root/usr/share/kavrok"
check "the player's main.cfg is kept" cmp -s "$own/main.cfg" "$work/played.cfg"
check "the player's copy of the executable is kept" test -x "$own/kavrok"
echo "package_deb: $checks checks passed"
