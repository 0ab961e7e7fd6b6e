#!/usr/bin/env bash
# Runs a Windows program with windows under Wine on an X display of its own (xvfb-run), in a Wine
# prefix kept for windowed runs beside the run's one: a Wine server outlives its programs and
# stays bound to the display it first met, so each windowed run waits for its server to end
# before its display goes, and the windowed runs take turns.
# Usage: run_on_display.sh PROGRAM [ARGUMENTS...]   (its exit status is the program's)
#        run_on_display.sh --command COMMAND [ARGUMENTS...]   (a command of this machine, that
#        starts its Windows programs with wine itself, on the same display)
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}-windows-gui"
export WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX.lock"
flock 9
run=(wine)
if [ "${1:-}" = --command ]; then
  shift
  run=()
fi
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a -s "-screen 0 1024x768x24" \
  bash -c 'status=0; "$@" || status=$?; wineserver -w; exit $status' run "${run[@]}" "$@"
