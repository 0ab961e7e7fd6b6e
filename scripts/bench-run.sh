#!/usr/bin/env bash
# Times whole qv97conv runs against copying the same client files with cp, side by side, on the
# sample host directory: once with the sample client and once with the rich client of the
# benchmarks (both returns, both persons, twenty multipage forms of three pages, ten notes);
# then runs the Google Benchmark of load and save.
#   QV97_BENCH_RUNS       runs of each command (default 50)
#   QV97_BENCH_BUILD_DIR  the release build directory (default build-bench)
#   QV97_BENCH_DIR        where the host directory is made (default BUILD_DIR/bench-host); it
#                         chooses the disk the runs write to
#   QV97_BENCH_GOOGLE=0   leaves out the Google Benchmark
#   QV97_BUILD_JOBS       parallel compile jobs (default: the number of cores)
# The aim: a whole run at most twice the time of the copy.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${QV97_BENCH_RUNS:-50}
build=${QV97_BENCH_BUILD_DIR:-build-bench}

# The programs as released: profile-guided and optimised at link time (build-release.sh).
bash scripts/build-release.sh "$build" -DQV97_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target client_file_bench -j"${QV97_BUILD_JOBS:-$(nproc)}" >/dev/null
build=$(cd "$build" && pwd)
sample=${QV97_BENCH_DIR:-$build/bench-host}
bash scripts/make-sample-host.sh "$build" "$sample"
cp "$sample/96/12345678.9J6" "$sample/sample-client.J6"
"$build/bin/client_file_bench" --write-rich-client "$sample/rich-client.J6"

# The microseconds of one run of "$@", from bash's own clock (no process is started to read it).
elapsed_us() {
    local start=$EPOCHREALTIME
    "$@" >/dev/null 2>&1
    local end=$EPOCHREALTIME
    echo $(( (${end/./} - ${start/./}) ))
}

# Both commands are started the same way, through env in the host directory (the host starts
# qv97conv there), so that the comparison is of the programs themselves.
convert() {
    env -C "$sample/host" QV97_UI=console QV97_WINDIR="$sample/windows" \
        "$build/bin/qv97conv" "$sample/host/" "$sample/96/" "$sample/97/" 123456789
}

# The files a conversion reads as client files, the model and last year's file, copied to a
# fresh directory: as many bytes read, and about as many written, as the conversion's files.
copy() {
    env -C "$sample/host" cp DATA/MODEL1__._J7 ../96/12345678.9J6 ../copy/
}

# Runs a command $runs times after `reset`, prints "mean_us min_us".
measure() {
    local reset=$1
    shift
    local total=0 min=0 t
    for ((i = 0; i < runs; i++)); do
        $reset
        t=$(elapsed_us "$@")
        total=$((total + t))
        if [ "$min" -eq 0 ] || [ "$t" -lt "$min" ]; then min=$t; fi
    done
    echo "$((total / runs)) $min"
}

reset_conversion() { rm -f "$sample/97/"*; }
reset_copy() { rm -rf "$sample/copy"; mkdir -p "$sample/copy"; }

ms() { printf '%d.%03d' $(($1 / 1000)) $(($1 % 1000)); }

echo "== Whole runs against cp, $runs runs each (milliseconds) =="
printf '%-8s %10s %12s %10s %10s %10s %10s %7s\n' client "last year" "this year" \
  "conv mean" "conv min" "cp mean" "cp min" ratio
status=0
for client in sample rich; do
    cp "$sample/$client-client.J6" "$sample/96/12345678.9J6"
    convert >/dev/null 2>&1
    if [ ! -s "$sample/97/12345678.9J7" ]; then
        echo "qv97conv wrote no file for the $client client" >&2
        exit 1
    fi
    written=$(stat -c %s "$sample/97/12345678.9J7")
    read -r conv_mean conv_min < <(measure reset_conversion convert)
    read -r cp_mean cp_min < <(measure reset_copy copy)
    ratio=$(awk -v a="$conv_mean" -v b="$cp_mean" 'BEGIN { printf "%.2f", a / b }')
    printf '%-8s %10s %12s %10s %10s %10s %10s %7s\n' "$client" \
      "$(stat -c %s "$sample/96/12345678.9J6")B" "${written}B" "$(ms "$conv_mean")" \
      "$(ms "$conv_min")" "$(ms "$cp_mean")" "$(ms "$cp_min")" "$ratio"
    if awk -v r="$ratio" 'BEGIN { exit !(r > 2.0) }'; then
        status=1
    fi
done
if [ "$status" -eq 0 ]; then
    echo "aim met: each whole run takes at most twice the time of the copy"
else
    echo "aim missed: a whole run takes more than twice the time of the copy"
fi

if [ "${QV97_BENCH_GOOGLE:-1}" != 0 ]; then
    echo "== Load and save of the rich client (Google Benchmark) =="
    "$build/bin/client_file_bench" --benchmark_min_time=1 ${QV97_BENCH_ARGS:-}
fi
