#!/usr/bin/env bash
# Installs the Debian 12 packages needed to build, test and run qv97.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-qpa-plugins fonts-dejavu-core fonts-liberation nlohmann-json3-dev libinih-dev
  clang clang-format clang-tidy libclang-rt-14-dev
  libcli11-dev chromium hyperfine
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386 xvfb xauth
  imagemagick
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
# The 32-bit Wine, for the tests of the 32-bit Windows build, comes from Debian's i386 packages.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
