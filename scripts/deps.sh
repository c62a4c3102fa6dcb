#!/usr/bin/env bash
# Installs, with apt-get, only the Debian packages that are missing for building,
# testing and playing velmora. Runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-dejavu-core
  libvorbis-dev libogg-dev libpng-dev libpixman-1-dev
  libavcodec-dev libavformat-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
  xvfb xdotool x11-apps imagemagick openbox xfwm4 dbus-daemon x11-utils sox libsox-fmt-all vorbis-tools espeak-ng graphviz librsvg2-bin
  help2man man-db desktop-file-utils appstream
  wmctrl strace sysstat
  libspeechd-dev speech-dispatcher speech-dispatcher-espeak-ng
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "deps: missing packages (${missing[*]}) and neither root nor sudo is available" >&2
  exit 1
fi

echo "deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
