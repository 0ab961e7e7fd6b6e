#!/usr/bin/env bash
# Builds the client file reader's libFuzzer target with clang (ASan, UBSan, coverage) in its own
# build directory and runs it for a bounded time from the seed corpus; fails on a crash, a leak,
# undefined behaviour or a broken round trip.
#   QV97_FUZZ_SECONDS   total running time (default 60)
#   QV97_FUZZ_BUILD_DIR the build directory (default build-fuzz)
#   QV97_FUZZ_JOBS      parallel fuzzing jobs (default 1)
#   QV97_FUZZ_ARGS      further libFuzzer options
#   QV97_BUILD_JOBS     parallel compile jobs (default: the number of cores)
# Crash inputs are kept in BUILD_DIR/fuzz-artifacts (parallel jobs log to BUILD_DIR/fuzz-N.log);
# replay one with BUILD_DIR/bin/fuzz_reader BUILD_DIR/fuzz-artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QV97_FUZZ_SECONDS:-60}
build=${QV97_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${QV97_FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV97_FUZZ=ON -DQV97_SANITIZE=ON -DQV97_BUILD_GUI=OFF -DQV97_BUILD_TESTS=OFF \
  -DQV97_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target fuzz_reader -j"${QV97_BUILD_JOBS:-$(nproc)}"

# The fuzzer adds what it finds to the first corpus directory: a working copy, never the seeds.
corpus="$build/fuzz-corpus"
artifacts="$build/fuzz-artifacts"
mkdir -p "$corpus" "$artifacts"
cp -n "$build"/fuzz-seeds/* "$corpus"/

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Run from the build directory: parallel jobs write their fuzz-N.log files there.
cd "$build"
parallel=()
if [ "$jobs" -gt 1 ]; then
  parallel=(-jobs="$jobs" -workers="$jobs")
fi
echo "== Fuzzing the client file reader for ${seconds}s =="
# shellcheck disable=SC2086
bin/fuzz_reader fuzz-corpus -max_total_time="$seconds" -max_len=65536 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix=fuzz-artifacts/ -print_final_stats=1 "${parallel[@]}" \
  ${QV97_FUZZ_ARGS:-}
