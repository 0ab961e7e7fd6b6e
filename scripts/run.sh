#!/usr/bin/env bash
# Set-up and the main job: installs the packages, builds, makes the sample host directory and
# converts its client 123456789 from last year's file to this year's, then shows what was written.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${QV97_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DQV97_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)"

build=$(cd "$build" && pwd)
sample="$build/sample-host"
bash scripts/make-sample-host.sh "$build" "$sample"

echo "== Converting client 123456789 =="
(
  cd "$sample/host"
  QV97_UI=${QV97_UI:-console} QV97_WINDIR="$PWD/../windows" \
    "$build/bin/qv97conv" "$PWD/" "$PWD/../96/" "$PWD/../97/" 123456789
)
echo "== This year's file: $sample/97/12345678.9J7 =="
"$build/bin/qv97file" dump "$sample/97/12345678.9J7"
