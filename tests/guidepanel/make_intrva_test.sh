#!/usr/bin/env bash
# qv97_make_intrva on lists it must refuse: each case, the line it names and its exit status.
set -uo pipefail
tool=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS=detect_leaks=0
failed=0
expect() { # WHAT STATUS MESSAGE [ENV...] ; the list on standard input
  local what=$1 status=$2 message=$3; shift 3
  cat > "$work/list.txt"
  env "$@" "$tool" "$work/list.txt" "$work/IntrvA.r" 2> "$work/err"
  local got=$?
  if [ "$got" -ne "$status" ] || ! grep -qF -- "$message" "$work/err"; then
    echo "$what: status $got, said: $(cat "$work/err") (wanted $status and \"$message\")" >&2
    failed=1
  fi
}
printf '1 | First\n2 | Second\n' | expect "a good list" 0 ""
printf '1 | First\n# comment\n1 | Again\n' | expect "a number twice" 1 "list.txt:3: question 1 is given twice (first on line 1)"
printf '1 | Caf\xe9\n' | expect "Latin-1, not UTF-8" 1 "list.txt:1: the title is not UTF-8"
printf '1 | Price in \xe2\x82\xac\n' | expect "the euro sign" 1 "list.txt:1: the title holds a character that code page 850 lacks"
printf '1 | \xc5\x92uvre\n' | expect "OE ligature" 1 "list.txt:1: the title holds a character"
printf '1 | \xd0\x94\n' | expect "Cyrillic" 1 "list.txt:1: the title holds a character"
printf '1 | R\xc3\xa9sidence au Qu\xc3\xa9bec\n' | expect "accents of code page 850" 0 ""
exit $failed
