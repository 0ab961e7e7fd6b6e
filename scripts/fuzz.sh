#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan, UBSan, coverage) in their own build directory and
# runs each for a bounded time from its seed corpus; fails on a crash, a leak, undefined behaviour
# or a broken property. The targets: fuzz_reader (client files, with a round trip through the
# writer), fuzz_message_file (FJ7TEMSG.IFX), fuzz_host_params (INFO97.PRM), fuzz_titles (IntrvA.r).
#   QV97_FUZZ_SECONDS       running time of fuzz_reader (default 60)
#   QV97_FUZZ_OTHER_SECONDS running time of each other target (default 20)
#   QV97_FUZZ_TARGETS       the targets to run (default: all four)
#   QV97_FUZZ_BUILD_DIR     the build directory (default build-fuzz)
#   QV97_FUZZ_JOBS          parallel fuzzing jobs per target (default 1)
#   QV97_FUZZ_ARGS          further libFuzzer options
#   QV97_BUILD_JOBS         parallel compile jobs (default: the number of cores)
# Crash inputs are kept in BUILD_DIR/fuzz-artifacts; each target logs to its own directory,
# BUILD_DIR/fuzz-logs/TARGET (fuzz-N.log, one per parallel job, or run.log for one job), and the
# executions of each target are printed at the end. Replay a crash with
# BUILD_DIR/bin/TARGET BUILD_DIR/fuzz-artifacts/crash-...
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${QV97_FUZZ_SECONDS:-60}
other_seconds=${QV97_FUZZ_OTHER_SECONDS:-20}
targets=${QV97_FUZZ_TARGETS:-fuzz_reader fuzz_message_file fuzz_host_params fuzz_titles}
build=${QV97_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${QV97_FUZZ_JOBS:-1}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQV97_FUZZ=ON -DQV97_SANITIZE=ON -DQV97_BUILD_GUI=OFF -DQV97_BUILD_TESTS=OFF \
  -DQV97_BENCHMARKS=OFF >/dev/null
# shellcheck disable=SC2086
cmake --build "$build" --target $targets -j"${QV97_BUILD_JOBS:-$(nproc)}"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Each target runs from a log directory of its own: libFuzzer's parallel jobs write their
# fuzz-N.log files where they run, and the next target must not overwrite them.
cd "$build"
mkdir -p fuzz-artifacts
parallel=()
if [ "$jobs" -gt 1 ]; then
  parallel=(-jobs="$jobs" -workers="$jobs")
fi
for target in $targets; do
  # The fuzzer adds what it finds to the first corpus directory: a working copy, never the seeds.
  if [ "$target" = fuzz_reader ]; then
    corpus=fuzz-corpus seeds=fuzz-seeds time=$seconds
  else
    corpus=fuzz-corpus-$target seeds=fuzz-seeds-$target time=$other_seconds
  fi
  mkdir -p "$corpus"
  if [ -d "$seeds" ]; then
    cp -n "$seeds"/* "$corpus"/
  fi
  logs=fuzz-logs/$target
  rm -rf "$logs"
  mkdir -p "$logs"
  echo "== Fuzzing $target for ${time}s =="
  # shellcheck disable=SC2086
  (cd "$logs" && "../../bin/$target" "../../$corpus" -max_total_time="$time" -max_len=65536 \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix=../../fuzz-artifacts/ -print_final_stats=1 \
    "${parallel[@]}" ${QV97_FUZZ_ARGS:-} 2>&1 | tee run.log)
done

# The executions of each target: the sum of its jobs' final counts (one job: its own output).
echo "== Executions =="
for target in $targets; do
  if [ "$jobs" -gt 1 ]; then
    logs=(fuzz-logs/"$target"/fuzz-*.log)
  else
    logs=(fuzz-logs/"$target"/run.log)
  fi
  total=$(cat "${logs[@]}" 2>/dev/null |
    sed -n 's/^stat::number_of_executed_units: *\([0-9]*\).*/\1/p' | awk '{ s += $1 } END { print s + 0 }')
  printf '%-20s %s executions\n' "$target" "$total"
done
