#!/usr/bin/env bash
# Builds a sample office: the sample host directory of make-sample-host.sh with, in last year's
# directory, COUNT varied clients made from the sample client (qv97office) beside the sample
# client itself and a copy of last year's model client (which a batch leaves out).
#   OUT/host, OUT/96, OUT/97, OUT/windows   as make-sample-host.sh makes them
# Usage: make-sample-office.sh BUILD_DIR OUT_DIR [COUNT]   (COUNT: 300 by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$1
out=$2
count=${3:-300}

bash "$root/scripts/make-sample-host.sh" "$build" "$out"
"$build/bin/qv97office" "$root/samples/host/client96.json" "$out/96" "$count"
cp "$out/host/DATA/MODEL1__._J6" "$out/96/MODEL1__._J6"
