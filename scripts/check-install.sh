#!/usr/bin/env bash
# Installs a build of the guide panel into a scratch prefix and builds hosts from the installed
# tree alone: the examples through the CMake package and the C example through pkg-config, and
# a test host that uses every control of the panel; then runs them all offscreen.
#   bash scripts/check-install.sh BUILD_DIR [WORK_DIR]
# QV97_HOST_FLAGS, QV97_HOST_LINK_FLAGS: compiler and linker flags for the hosts (the build's
# sanitizers, when it has them). CC and CXX name the compilers.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
work=${2:-$(mktemp -d)}
flags=${QV97_HOST_FLAGS:-}
link_flags=${QV97_HOST_LINK_FLAGS:-}
warnings="-Wall -Wextra -Wpedantic -Werror"
rm -rf "$work"
mkdir -p "$work/run" "$work/logs"
prefix=$work/prefix
logs=$work/logs
trap 'echo "check-install: failed; the logs are in $logs" >&2; tail -n 20 "$logs"/* >&2' ERR

cmake --install "$build" --prefix "$prefix" > "$logs/install.log"

# No installed library or program carries a run path into the build, or any absolute path.
for file in "$prefix"/lib*/*.so "$prefix"/bin/*; do
  runpath=$(readelf -d "$file" | sed -n 's/.*(R\(UN\)\{0,1\}PATH).*\[\(.*\)\]/\2/p')
  for entry in ${runpath//:/ }; do
    case "$entry" in
      '$ORIGIN'*) ;;
      *) echo "$file: run path $entry is not relative to \$ORIGIN" >&2; exit 1 ;;
    esac
  done
done

# Each library is installed under its versioned SONAME and exports exactly the C functions its
# headers declare, each under the interface's version node; STEPL97 takes from the window layer
# only such functions.
lib=$(ls -d "$prefix"/lib*/ | head -n 1)
include=$prefix/include/stepl97
check_exports() { # LIBRARY SONAME NODE DECLARED-NAMES...
  local library=$1 soname=$2 node=$3; shift 3
  readelf -d "$library" | grep -q "SONAME.*\[$soname\]" ||
    { echo "$library: SONAME is not $soname" >&2; exit 1; }
  local exported declared
  exported=$(nm -D --defined-only "$library" | awk '$2 != "A" {print $2, $3}' | sort)
  declared=$(printf "T %s@@$node\n" "$@" | sort)
  if [ "$exported" != "$declared" ]; then
    echo "$library exports other symbols than its headers declare:" >&2
    diff <(echo "$declared") <(echo "$exported") >&2 || true
    exit 1
  fi
}
mapfile -t window_functions < <(cat "$include/window.h" "$include"/window_qt.h 2>/dev/null |
  grep -oE '^[A-Za-z_0-9]+[ *]+Qvw[A-Za-z0-9]+\(' | grep -oE 'Qvw[A-Za-z0-9]+\($' | tr -d '(')
mapfile -t panel_functions < <(grep -oE '^STEPL97_API .* STEPL97_CALL [A-Z]+\(' "$include/stepl97.h" |
  grep -oE '[A-Z]+\($' | tr -d '(')
[ "${#panel_functions[@]}" -eq 9 ] || { echo "stepl97.h declares ${#panel_functions[@]} exports, not 9" >&2; exit 1; }
check_exports "$lib/libSTEPL97.so.1" libSTEPL97.so.1 STEPL97_1.0 "${panel_functions[@]}"
check_exports "$lib/libqv97_window.so.1" libqv97_window.so.1 QVW_1.0 "${window_functions[@]}"
window_exports=$(nm -D --defined-only "$lib/libqv97_window.so.1" | awk '$2 == "T" {print $3}')
for used in $(nm -D --undefined-only "$lib/libSTEPL97.so.1" | awk '{print $2}' | grep '@QVW'); do
  grep -qx "${used/@QVW/@@QVW}" <<< "$window_exports" ||
    { echo "libSTEPL97 uses $used, which the window layer does not export" >&2; exit 1; }
done

# The CMake way: find_package(STEPL97).
for project in examples tests/guidepanel/install; do
  log=$logs/${project//\//-}
  cmake -S "$source/$project" -B "$work/$project" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_C_FLAGS="$flags $warnings" -DCMAKE_CXX_FLAGS="$flags $warnings" \
        -DCMAKE_EXE_LINKER_FLAGS="$link_flags" > "$log.log" 2>&1
  cmake --build "$work/$project" >> "$log.log" 2>&1
done

# The pkg-config way, for the C example.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046,SC2086
${CC:-cc} -std=c11 $flags $warnings $(pkg-config --cflags stepl97) \
  "$source/examples/c_host.c" "$source/examples/interview.c" \
  $link_flags $(pkg-config --libs stepl97) -Wl,-rpath,"$(pkg-config --variable=libdir stepl97)" \
  -o "$work/c_host_pkgconfig"
# shellcheck disable=SC2046,SC2086
${CC:-cc} -std=c99 $flags $warnings $(pkg-config --cflags stepl97) \
  "$source/tests/guidepanel/install/version_host.c" \
  $link_flags $(pkg-config --libs stepl97) -Wl,-rpath,"$(pkg-config --variable=libdir stepl97)" \
  -o "$work/version_host"

# Run them where a titles file made by the installed tool lies, without a display.
cd "$work/run"
"$prefix/bin/qv97_make_intrva" "$prefix/share/guidehost/intrva_titles.txt" IntrvA.r
export QT_QPA_PLATFORM=offscreen
for host in "$work/examples/c_host" "$work/c_host_pkgconfig"; do
  "$host" > "$logs/$(basename "$host").log" 2>&1
  grep -q "^posted CMD_GUIDEEND" "$logs/$(basename "$host").log"
done
# A code page the library cannot read the titles in: no panel, and the host hears why.
status=0
QV97_OEM_CODEPAGE=12345 "$work/examples/c_host" > "$logs/c_host_codepage.log" 2>&1 || status=$?
[ "$status" -eq 1 ]
grep -q "^STEPL97: QV97_OEM_CODEPAGE=12345 is not a code page this system can convert" \
  "$logs/c_host_codepage.log"
grep -q "^c_host: no guide panel (error 0x20970008)" "$logs/c_host_codepage.log"
"$work/version_host" > "$logs/version_host.log" 2>&1
"$work/examples/qt_host" qt_host.png > "$logs/qt_host.log" 2>&1
test -s qt_host.png
"$work/tests/guidepanel/install/installed_host" installed_host.png > "$logs/installed_host.log" 2>&1
echo "hosts built from the installed tree in $work: all ran"
