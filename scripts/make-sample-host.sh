#!/usr/bin/env bash
# Builds the sample host directory from the readable sources in samples/host:
#   OUT/host      the host's directory: INFO97.PRM, FJ7TEMSG.IFX, tmp/, DATA/ with the model clients
#   OUT/96        last year's client files
#   OUT/97        this year's client files (empty: qv97conv writes here)
#   OUT/windows   the "Windows directory" with the suite's tavrel7.ini
# Usage: make-sample-host.sh BUILD_DIR OUT_DIR
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=$1
out=$2
src="$root/samples/host"

rm -rf "$out"
mkdir -p "$out/host/tmp" "$out/host/DATA" "$out/96" "$out/97" "$out/windows"
cp "$src/INFO97.PRM" "$out/host/INFO97.PRM"
cp "$src/tavrel7.ini" "$out/windows/tavrel7.ini"
"$build/bin/qv97msg" "$src/messages.txt" "$out/host/FJ7TEMSG.IFX"
"$build/bin/qv97file" pack "$src/model97.json" "$out/host/DATA/MODEL1__._J7"
"$build/bin/qv97file" pack "$src/model96.json" "$out/host/DATA/MODEL1__._J6"
"$build/bin/qv97file" pack "$src/client96.json" "$out/96/12345678.9J6"
# A note the host left for the previous client: a load must delete it.
printf 'stale note of another client\r\n' > "$out/host/tmp/OLDNOTE.NOT"
