#!/usr/bin/env bash
# The Win32 example host under Wine and a virtual display: it loads STEPL97.dll, plays its
# interview on real windows and logs every message the panel sends or posts to its window
# procedure; the log must be the expected one, message for message.
# Usage: win32_host_test.sh HOST_EXE SAMPLE_DIR EXPECTED_LOG
set -euo pipefail
host=$1
sample=$2
expected=$3
log=$(mktemp)
trap 'rm -f "$log"' EXIT
cd "$sample" # where IntrvA.r lies, as the host's current directory
bash "$(dirname "$0")/run_on_display.sh" "$host" "Z:${log//\//\\}" </dev/null >/dev/null 2>&1
diff --strip-trailing-cr "$expected" "$log" # the host writes its log with CR LF
echo "win32_host: $(wc -l <"$log") lines logged as expected"
