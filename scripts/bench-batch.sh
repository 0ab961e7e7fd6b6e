#!/usr/bin/env bash
# Times a whole office carried forward: qv97batch with one worker per core, the shell loop a
# user would write around qv97conv, and the disk floor (bench/disk_floor.cpp: only the file work
# of each conversion), on a sample office of varied clients (make-sample-office.sh).
#   QV97_BENCH_CLIENTS    clients of the office (default 1000)
#   QV97_BENCH_RUNS       runs of each whole-office command (default 5)
#   QV97_BENCH_BUILD_DIR  the release build directory (default build-bench)
#   QV97_BENCH_DIR        where the office is made, in a new folder each time (default
#                         BUILD_DIR/bench-office); it is left in place
#   QV97_BUILD_JOBS       parallel compile jobs (default: the number of cores)
# Prints, for each command, the whole time and the time per client, and the three ratios the
# aims are stated in: the loop over the batch (aim: at least 8), the batch's single-client cost
# (one worker) over the floor's in one process (aim: at most 2), and one qv97conv run over one
# run of the floor as a process of its own (aim: at most 1.5).
set -euo pipefail
cd "$(dirname "$0")/.."

clients=${QV97_BENCH_CLIENTS:-1000}
runs=${QV97_BENCH_RUNS:-5}
build=${QV97_BENCH_BUILD_DIR:-build-bench}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (scripts/install-deps.sh)" >&2; exit 1; }

# The programs as released: profile-guided and optimised at link time (build-release.sh).
bash scripts/build-release.sh "$build" -DQV97_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target disk_floor -j"${QV97_BUILD_JOBS:-$(nproc)}" >/dev/null
build=$(cd "$build" && pwd)
# A new office for each run of the script, left in place at the end: ext4 spends the minutes
# after files are deleted looking past their inodes whenever it makes new ones, so deleting the
# previous office (or the moved-aside copies below) just before would slow every command.
office=${QV97_BENCH_DIR:-$build/bench-office}/$(date +%Y%m%d-%H%M%S)
bash scripts/make-sample-office.sh "$build" "$office" "$clients" >/dev/null
rm -f "$office/96/MODEL1__._J6"
# The office just written is flushed first: its writeback must not slow the first command.
sync
mkdir -p "$office/floor-tmp"
export QV97_UI=console QV97_WINDIR="$office/windows"
cores=$(nproc)
csv="$office/times.csv"

# The loop a user would write: the client number from each file name (eight characters, the
# ninth after the dot), one qv97conv per client, in the host directory as the host starts it.
cat >"$office/loop.sh" <<LOOP
cd "$office/host"
for f in ../96/*.?J6; do
    name=\${f##*/}
    "$build/bin/qv97conv" "$office/host/" "$office/96/" "$office/97/" "\${name:0:8}\${name:9:1}" </dev/null >/dev/null 2>&1
done
LOOP
# The floor started the same way, one process per client.
cat >"$office/floor-each.sh" <<FLOOR
for f in "$office"/96/*.?J6; do
    "$build/bin/disk_floor" "$office/host/DATA/MODEL1__._J7" "$office/97" "$office/floor-tmp" "\$f" </dev/null >/dev/null 2>&1
done
FLOOR

# Before each run this year's directory is moved aside, not deleted (a real office starts from a
# new directory).
mkdir -p "$office/old"
clean="mv '$office/97' \"\$(mktemp -d '$office/old/XXXXXX')/\" && mkdir '$office/97'"
hyperfine --export-csv "$csv" --runs "$runs" --warmup 1 --prepare "$clean" --style basic \
  -n "qv97batch --jobs $cores" "$build/bin/qv97batch -q --jobs $cores '$office/host' '$office/96' '$office/97'" \
  -n "qv97batch --jobs 1" "$build/bin/qv97batch -q --jobs 1 '$office/host' '$office/96' '$office/97'" \
  -n "shell loop of qv97conv" "bash '$office/loop.sh'" \
  -n "disk floor in one process" "$build/bin/disk_floor '$office/host/DATA/MODEL1__._J7' '$office/97' '$office/floor-tmp' '$office'/96/*.?J6" \
  -n "disk floor as a process per client" "bash '$office/floor-each.sh'" >/dev/null

echo "== $clients clients, $cores cores, $runs runs each (hyperfine) =="
echo "(the office and the moved-aside runs are in $office: remove it a few minutes before the next timing)"
awk -F, -v n="$clients" '
  NR > 1 { name[NR - 1] = $1; mean[NR - 1] = $2; median[NR - 1] = $4; min[NR - 1] = $7 }
  END {
    printf "%-36s %9s %9s %9s %14s\n", "command", "mean (s)", "median", "min", "ms per client"
    for (i = 1; i <= 5; i++)
      printf "%-36s %9.3f %9.3f %9.3f %14.3f\n", name[i], mean[i], median[i], min[i], 1000 * median[i] / n
    printf "ratios of the medians:\n"
    printf "  loop / batch:                            %6.2f  (aim: at least 8)\n", median[3] / median[1]
    printf "  batch, one worker / floor, one process:  %6.2f  (aim: at most 2)\n", median[2] / median[4]
    printf "  qv97conv run / floor run as a process:   %6.2f  (aim: at most 1.5)\n", median[3] / median[5]
  }' "$csv"
