#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Idempotent: when everything is present it only checks and returns.
#   scripts/setup.sh            the Linux build, its tests and tools
#   scripts/setup.sh windows    those, and the cross-build for Windows (scripts/build-windows.sh)
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config ccache git
  juce-modules-source
  libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxcomposite-dev
  libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev
  libgl-dev libglu1-mesa-dev mesa-common-dev libgl1-mesa-dri
  libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libebur128-dev libsndfile1-dev libsoxr-dev libopusenc-dev ffmpeg parallel sox
  clang libclang-rt-14-dev
  fontconfig fontconfig-config fonts-dejavu-core fonts-dejavu-extra
  xvfb xauth x11-utils imagemagick xdotool
  desktop-file-utils lintian lilv-utils dpkg-dev man-db groff-base file
  lv2-dev liblilv-dev sordi jalv jackd2
)

# MinGW-w64 with POSIX threads, Windows' zlib, Wine to run what it builds, NSIS and zip for the
# packages (scripts/package-windows.sh), unzip for their test.
windows_packages=(
  g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev wine64 wine nsis zip unzip
)
if [ "${1:-}" = windows ]; then
  packages+=("${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
