#!/usr/bin/env bash
# Checks that the release programs (build-release.sh) convert as the tested ones do: every client
# of a generated office converted by each build's qv97conv gives the same exit status and the
# same file of this year, as qv97file dump shows it (the scrambling code, drawn anew at each save,
# aside).
# Usage: check-release.sh RELEASE_BUILD_DIR TESTED_BUILD_DIR [CLIENTS]   (CLIENTS: 100 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

release=$(cd "$1" && pwd)
tested=$(cd "$2" && pwd)
clients=${3:-100}
office=$(mktemp -d)
trap 'rm -rf "$office"' EXIT
bash scripts/make-sample-office.sh "$tested" "$office" "$clients" >/dev/null
rm -f "$office/96/MODEL1__._J6"
export QV97_UI=console QV97_WINDIR="$office/windows"

# Converts every client with BUILD's qv97conv into THISYEARDIR; prints "file status" lines.
convert_all() {
  local build=$1 thisyear=$2
  mkdir "$thisyear"
  for file in "$office"/96/*.?J6; do
    local name=${file##*/} status=0
    (cd "$office/host" && "$build/bin/qv97conv" "$office/host/" "$office/96/" "$thisyear/" \
      "${name:0:8}${name:9:1}" </dev/null >/dev/null 2>&1) || status=$?
    echo "$name $status"
  done
}
convert_all "$release" "$office/97-release" >"$office/release.status"
convert_all "$tested" "$office/97-tested" >"$office/tested.status"
diff "$office/tested.status" "$office/release.status"

# The file as qv97file dump shows it, less the scrambling code; fails when it cannot be read.
shown() {
  "$tested/bin/qv97file" dump "$1" >"$office/dump.json"
  grep -v '"RandCode"' "$office/dump.json"
}
differ=0
for file in "$office"/97-tested/*; do
  name=${file##*/}
  shown "$file" >"$office/tested.json"
  shown "$office/97-release/$name" >"$office/release.json"
  if ! cmp -s "$office/tested.json" "$office/release.json"; then
    echo "check-release.sh: $name differs between the release and the tested build" >&2
    differ=1
  fi
done
[ "$(ls "$office/97-tested" | wc -l)" = "$(ls "$office/97-release" | wc -l)" ] || differ=1
[ "$differ" = 0 ] || exit 1
echo "release build: $clients clients converted as by the tested build"
