#!/usr/bin/env bash
# The Windows build and its tests: cross-builds qv97 for 64-bit and 32-bit Windows with MinGW-w64
# (warnings as errors), runs each build's unit tests under Wine, and checks that the programs
# convert a generated office as the Linux build LINUX_BUILD_DIR does (check-windows.sh: CLIENTS
# clients for 64 bits, 30 of them for 32 bits).
# One Wine prefix serves the whole run (WINEPREFIX, else a fresh one removed at the end).
# Usage: test-windows.sh LINUX_BUILD_DIR [CLIENTS]   (CLIENTS: 100 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

linux=$1
clients=${2:-100}
jobs=${QV97_BUILD_JOBS:-$(nproc)}
export WINEDEBUG=-all QV97_UI=console

made_prefix=""
if [ -z "${WINEPREFIX:-}" ]; then
  made_prefix=$(mktemp -d)
  export WINEPREFIX="$made_prefix/prefix"
fi
finish() {
  wineserver -k 2>/dev/null || true
  [ -z "$made_prefix" ] || rm -rf "$made_prefix"
}
trap finish EXIT
# The prefix is made once, and its server kept running for every program of the run.
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
wineboot -i </dev/null >/dev/null 2>&1

for arch in x86_64 i686; do
  echo "== Windows build ($arch, MinGW-w64), warnings as errors; its tests under Wine =="
  bash scripts/build-windows.sh "$arch" "build-windows-$arch"
  # A test that fails is run once more before it counts: under a loaded machine Wine has been
  # seen to fail a program's start once (a test failing in a tenth of a second); a test that
  # fails twice fails the run.
  ctest --test-dir "build-windows-$arch" --output-on-failure -j"$jobs" --repeat until-pass:2
done

echo "== A generated office converted under Wine as on Linux (64 and 32 bits) =="
bash scripts/check-windows.sh build-windows-x86_64 "$linux" "$clients"
bash scripts/check-windows.sh build-windows-i686 "$linux" $((clients < 30 ? clients : 30))
