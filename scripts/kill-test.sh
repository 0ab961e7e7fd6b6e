#!/usr/bin/env bash
# Kills qv97conv with SIGKILL (strace's fault injection) at every file call of a conversion of the
# sample client whose file of this year exists, one kill point per run, and checks after each that
# this year's name holds a whole file, the previous one or a converted one, and that a rerun
# converts and leaves nothing beside it. Prints the kill points tried and held; exits 1 if one
# did not hold. Needs strace; takes about a tenth of a second per kill point.
#   usage: scripts/kill-test.sh BUILD_DIR [FIRST_POINT]
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "$1" && pwd)
first=${2:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash scripts/make-sample-host.sh "$build" "$work/sample" >/dev/null
host=$work/sample/host
file=$work/sample/97/12345678.9J7
calls='%file,%desc'

run() {
  (cd "$host" && QV97_UI=console QV97_WINDIR="$work/sample/windows" ASAN_OPTIONS=detect_leaks=0 \
    "$@" "$build/bin/qv97conv" "$host/" "$host/../96/" "$host/../97/" 123456789 \
    </dev/null 2>/dev/null)
}
whole() { # the name holds the previous file, or a file that reads back as a client file
  cmp -s "$file" "$work/previous" ||
    { [ "$(stat -c %s "$file")" = "$size" ] && "$build/bin/qv97file" dump "$file" >/dev/null 2>&1; }
}

run # this year's file of the client, as a previous run left it
cp "$file" "$work/previous"
size=$(stat -c %s "$file")
run strace -o "$work/trace" -e trace="$calls" || true
total=$(grep -c . "$work/trace")

tried=0 held=0
for ((n = first; n <= total; n++)); do
  cp "$work/previous" "$file"
  rm -f "${file%7}N" "${file%7}K"
  (run strace -o /dev/null -e trace="$calls" -e inject="$calls":signal=SIGKILL:when="$n") \
    2>/dev/null || true
  tried=$((tried + 1))
  if whole && run && whole && [ ! -e "${file%7}N" ] && [ ! -e "${file%7}K" ]; then
    held=$((held + 1))
  else
    echo "kill point $n: this year's file did not hold" >&2
  fi
done
echo "kill points tried: $tried of $total file calls, held: $held"
[ "$tried" = "$held" ]
