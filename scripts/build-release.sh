#!/usr/bin/env bash
# Builds the release programs (qv97conv, qv97batch, qv97file, qv97msg, qv97office) optimised for
# the conversions they run: first programs that record a profile of the code they run, trained on
# a generated sample office (make-sample-office.sh) converted as the host converts it, one qv97conv
# per client, and once as a batch; then the programs built again from that profile, with
# link-time optimisation. The Release build of the same sources without a profile gives the same
# files; only the speed differs.
# Usage: build-release.sh [BUILD_DIR [CMAKE_OPTION...]]   (BUILD_DIR: build-release by default)
#   QV97_TRAIN_CLIENTS  clients of the training office (default 200)
#   QV97_BUILD_JOBS     parallel compile jobs (default: the number of cores)
# The training office is made in /dev/shm (or TMPDIR) and removed at the end; the profile is kept
# in BUILD_DIR/profile.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build-release}
shift $(($# > 0 ? 1 : 0))
clients=${QV97_TRAIN_CLIENTS:-200}
jobs=${QV97_BUILD_JOBS:-$(nproc)}
programs=(qv97conv qv97batch qv97file qv97msg qv97office)

configure() {
  local mode=$1
  shift
  CC=gcc CXX=g++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQV97_BUILD_GUI=OFF \
    -DQV97_BUILD_TESTS=OFF -DQV97_LTO=ON -DQV97_PROFILE="$mode" "$@" >/dev/null
}

echo "== Programs that record their profile =="
configure generate "$@"
build=$(cd "$build" && pwd)
profile="$build/profile"
rm -rf "$profile" # a profile of other sources would not fit these
cmake --build "$build" --target "${programs[@]}" -j"$jobs"

echo "== Training: $clients clients converted one by one, then as a batch =="
# In memory when it can be: deleting thousands of files on ext4 slows the making of new files for
# minutes after (a benchmark run right after this build would pay for it).
parent=/dev/shm
[ -d "$parent" ] && [ -w "$parent" ] || parent=${TMPDIR:-/tmp}
office=$(mktemp -d "$parent/qv97-training.XXXXXX")
trap 'rm -rf "$office"' EXIT
bash scripts/make-sample-office.sh "$build" "$office" "$clients" >/dev/null
rm -f "$office/96/MODEL1__._J6"
failed=0
(
  cd "$office/host"
  export QV97_UI=console QV97_WINDIR="$office/windows"
  rc=0
  for file in ../96/*.?J6; do
    name=${file##*/}
    "$build/bin/qv97conv" "$office/host/" "$office/96/" "$office/97/" "${name:0:8}${name:9:1}" \
      </dev/null >/dev/null 2>&1 || rc=1
  done
  mkdir "$office/97-batch"
  "$build/bin/qv97batch" -q "$office/host" "$office/96" "$office/97-batch" >/dev/null 2>&1 || rc=1
  exit "$rc"
) || failed=1
rm -rf "$office"
# A training run that fails still leaves a profile, of less of the code: the build goes on.
[ "$failed" = 0 ] || echo "build-release.sh: a training conversion failed; the profile covers less" >&2

echo "== Programs built from the profile =="
configure use "$@"
cmake --build "$build" --target "${programs[@]}" -j"$jobs"
