#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, generate its data and run its tests.
# Only missing packages are installed; nothing is done when everything is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config clang clang-tidy clang-format  # the two last for make lint and make format
  libsdl2-dev libmikmod-dev libmpeg2-4-dev
  libsdl2-image-dev  # only the data test, as a decoder independent of the game's
  libcairo2-dev libjpeg-dev libpng-dev zlib1g-dev libdeflate-dev fonts-dejavu-core
  ffmpeg sox espeak-ng openmpt123 imagemagick  # ffmpeg also makes kavrok-sim's videos (ffprobe checks them)
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev  # the window's real size from the X server
  xvfb xdotool x11-utils
  stress-ng  # the CPU burner of tools/stress-tests.sh
  dpkg-dev file lintian appstream desktop-file-utils  # the Debian package and its checks
  pulseaudio pulseaudio-utils  # the real-sound-server test: its own server, and parec to record it
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo_cmd=()
elif command -v sudo >/dev/null 2>&1; then
  sudo_cmd=(sudo)
else
  echo "error: these Debian packages are missing: ${missing[*]}" >&2
  echo "Run as root, or install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
# Another package manager may hold the lock for a while (an update running in the background): wait for it.
lock_wait=(-o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${lock_wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"
