#!/usr/bin/env bash
# Checks that the Windows programs, run under Wine, convert as the Linux ones do: every client of a
# generated office converted by qv97conv.exe (started as a Windows host starts it: from the host
# directory, with Windows paths) gives the Linux qv97conv's exit status and the same file of this
# year, as qv97file dump shows it (the scrambling code, drawn anew at each save, aside); the whole
# office converted by qv97batch.exe gives the same files again; and the bad-input cases end with
# the Linux exit statuses.
# Usage: check-windows.sh WINDOWS_BUILD_DIR LINUX_BUILD_DIR [CLIENTS]   (CLIENTS: 100 by default)
set -euo pipefail
cd "$(dirname "$0")/.."

windows=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
clients=${3:-100}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QV97_UI=console WINEDEBUG=${WINEDEBUG:--all}

# A path of this machine as a Windows program sees it under Wine (drive Z: is the root).
win() {
  local path=${1//\//\\}
  echo "Z:$path"
}

bash scripts/make-sample-office.sh "$linux" "$work/office" "$clients" >/dev/null
rm -f "$work/office/96/MODEL1__._J6"

# Converts every client of a copy of the office with qv97conv of SIDE (linux or windows) into
# its 97 directory; prints "file status" lines.
convert_all() {
  local side=$1 office="$work/$1"
  cp -r "$work/office" "$office"
  for file in "$office"/96/*.?J6; do
    local name=${file##*/} number status=0
    number="${name:0:8}${name:9:1}"
    if [ "$side" = linux ]; then
      (cd "$office/host" && QV97_WINDIR="$office/windows" "$linux/bin/qv97conv" "$office/host/" \
        "$office/96/" "$office/97/" "$number" </dev/null >/dev/null 2>&1) || status=$?
    else
      (cd "$office/host" && QV97_WINDIR="$(win "$office/windows")" wine "$windows/bin/qv97conv.exe" \
        "$(win "$office/host/")" "$(win "$office/96/")" "$(win "$office/97/")" "$number" \
        </dev/null >/dev/null 2>&1) || status=$?
    fi
    echo "$name $status"
  done
}
convert_all linux >"$work/linux.status"
convert_all windows >"$work/windows.status"
diff "$work/linux.status" "$work/windows.status"

# The whole office by qv97batch.exe, in a copy of its own.
cp -r "$work/office" "$work/batch"
(cd "$work/batch/host" && QV97_WINDIR="$(win "$work/batch/windows")" \
  wine "$windows/bin/qv97batch.exe" --quiet --jobs 4 "$(win "$work/batch/host/")" \
  "$(win "$work/batch/96/")" "$(win "$work/batch/97/")" </dev/null >/dev/null)

# The file as qv97file dump shows it, less the scrambling code; fails when it cannot be read.
shown() {
  "$linux/bin/qv97file" dump "$1" >"$work/dump.json"
  grep -v '"RandCode"' "$work/dump.json"
}
differ=0
compared=0
for file in "$work"/linux/97/*; do
  name=${file##*/}
  shown "$file" >"$work/linux.json"
  for other in windows batch; do
    if ! shown "$work/$other/97/$name" >"$work/other.json" ||
      ! cmp -s "$work/linux.json" "$work/other.json"; then
      echo "check-windows.sh: $name of the Windows $other run differs from the Linux one" >&2
      differ=1
    fi
  done
  compared=$((compared + 1))
done
for other in windows batch; do
  if [ "$(ls "$work/linux/97" | wc -l)" != "$(ls "$work/$other/97" | wc -l)" ]; then
    echo "check-windows.sh: the Windows $other run made another number of files" >&2
    differ=1
  fi
done

# The bad-input cases: each in a fresh copy of the office, on both systems.
case_status() {
  local side=$1 name=$2 make=$3 number=$4 office="$work/case-$1-$2" status=0
  rm -rf "$office"
  cp -r "$work/office" "$office"
  (cd "$office" && eval "$make")
  local params=("$office/host/" "$office/96/" "$office/97/") program=qv97conv
  [ -n "$number" ] && params+=("$number")
  [ "$number" = EMPTY ] && params[3]=""
  [ "$number" = NONE ] && params=()
  # BATCH: the whole office by qv97batch.
  [ "$number" = BATCH ] && program=qv97batch && params=(--quiet "${params[@]:0:3}")
  if [ "$side" = linux ]; then
    (cd "$office/host" && QV97_WINDIR="$office/windows" QV97_LOCK_WAIT=0 "$linux/bin/$program" \
      "${params[@]}" </dev/null >/dev/null 2>&1) || status=$?
  else
    local winparams=()
    for p in "${params[@]}"; do
      case "$p" in
      /*) winparams+=("$(win "$p")") ;;
      *) winparams+=("$p") ;;
      esac
    done
    (cd "$office/host" && QV97_WINDIR="$(win "$office/windows")" QV97_LOCK_WAIT=0 \
      wine "$windows/bin/$program.exe" "${winparams[@]}" </dev/null >/dev/null 2>&1) || status=$?
  fi
  echo "$status"
}
cases=(
  "no-parameters|true|NONE"
  "empty-number|true|EMPTY"
  "bad-number|true|12/456789"
  "no-parameter-file|rm host/INFO97.PRM|123456789"
  "no-last-year-dir|rm -r 96|123456789"
  "cut-last-year-file|head -c 100 96/12345678.9J6 >cut && mv cut 96/12345678.9J6|123456789"
  "empty-last-year-file|: >96/12345678.9J6|123456789"
  "not-converted-over|rm 96/12345678.9J6 && cp host/DATA/MODEL1__._J7 97/12345678.9J7|123456789"
  "no-message-file|rm host/FJ7TEMSG.IFX && head -c 100 96/12345678.9J6 >cut && mv cut 96/12345678.9J6|123456789"
  "no-this-year-dir|rm -r 97|123456789"
  "no-model|rm host/DATA/MODEL1__._J7|123456789"
  # A client file that is a link (a Unix link, which Wine shows as the file itself): one to a file
  # of another directory is another office's client, one within the directory the client's own.
  "link-out-of-directory|mkdir other && mv 96/12345678.9J6 other/ && ln -s ../other/12345678.9J6 96/12345678.9J6|123456789"
  "link-within-directory|mv 96/12345678.9J6 96/KEPT.BIN && ln -s KEPT.BIN 96/12345678.9J6|123456789"
  "batch-link-out-of-directory|mkdir other && mv 96/12345678.9J6 other/ && ln -s ../other/12345678.9J6 96/12345678.9J6|BATCH"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r name make number <<<"$entry"
  on_linux=$(case_status linux "$name" "$make" "$number")
  on_windows=$(case_status windows "$name" "$make" "$number")
  if [ "$on_linux" != "$on_windows" ]; then
    echo "check-windows.sh: $name ends with $on_windows on Windows, $on_linux on Linux" >&2
    differ=1
  fi
  echo "  $name: exit status $on_linux on both" >&2
done

# An office, and the user's temporary folder, in directories named with letters beyond ASCII (as
# a preparer's own name may be): qv97batch.exe finds them as the host names them and converts
# every client as on Linux. Wine takes the names from the UTF-8 locale.
accented="$work/Impôts-Hélène"
mkdir -p "$accented/Temp"
cp -r "$work/office" "$accented/office"
status=0
(cd "$accented/office/host" && LC_ALL=C.UTF-8 QV97_WINDIR="$(win "$accented/office/windows")" \
  wine cmd /c "set TEMP=$(win "$accented/Temp")&& set TMP=$(win "$accented/Temp")&& \
$(win "$windows/bin/qv97batch.exe") --quiet $(win "$accented/office/host/") \
$(win "$accented/office/96/") $(win "$accented/office/97/")" </dev/null >/dev/null 2>&1) ||
  status=$?
if [ "$status" != 0 ] || [ "$(ls "$work/linux/97")" != "$(ls "$accented/office/97")" ]; then
  echo "check-windows.sh: qv97batch.exe in $accented ended with $status" \
    "and made $(ls "$accented/office/97" | wc -l) files" >&2
  differ=1
fi
for file in "$work"/linux/97/*; do
  name=${file##*/}
  if ! shown "$accented/office/97/$name" >"$work/other.json" 2>/dev/null ||
    ! cmp -s <(shown "$file") "$work/other.json"; then
    echo "check-windows.sh: $name converted in $accented differs from the Linux one" >&2
    differ=1
  fi
done

[ "$differ" = 0 ] || exit 1
echo "Windows build: $compared clients converted by qv97conv.exe and qv97batch.exe as on Linux;" \
  "${#cases[@]} bad-input cases end with the same exit status; an office named beyond ASCII too"
