#!/usr/bin/env bash
# Runs a Windows program with windows under Wine on an X display of its own (xvfb-run), in a Wine
# prefix kept for windowed runs beside the run's one: a Wine server outlives its programs and
# stays bound to the display it first met, so each windowed run waits for its server to end
# before its display goes, and the windowed runs take turns.
# Usage: run_on_display.sh PROGRAM [ARGUMENTS...]   (its exit status is the program's)
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}-windows-gui"
export WINEDEBUG=${WINEDEBUG:--all}
mkdir -p "$WINEPREFIX"
exec 9>"$WINEPREFIX.lock"
flock 9
# shellcheck disable=SC2016 # expanded by the inner shell
xvfb-run -a bash -c 'status=0; wine "$@" || status=$?; wineserver -w; exit $status' run "$@"
