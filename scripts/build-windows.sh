#!/usr/bin/env bash
# Cross-builds qv97 for Windows from Linux with MinGW-w64: qv97conv.exe, qv97batch.exe, the tools
# and STEPL97.dll, with warnings as errors.
#   scripts/build-windows.sh [x86_64|i686] [build directory] [more cmake options]
# (default: x86_64 into build-windows-x86_64). ctest in the build directory runs the tests with
# Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-x86_64}
case "$arch" in
x86_64 | i686) ;;
*)
  echo "build-windows.sh: the architecture is x86_64 or i686, not '$arch'" >&2
  exit 2
  ;;
esac
build=${2:-build-windows-$arch}
shift $(($# < 2 ? $# : 2))

bash scripts/install-deps.sh
export WINEDEBUG=${WINEDEBUG:--all} # the test discovery runs the test programs with Wine
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${QV97_WINDOWS_BUILD_TYPE:-Release} \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" -DQV97_WERROR=ON "$@" \
  >/dev/null
cmake --build "$build" -j"${QV97_BUILD_JOBS:-$(nproc)}"

# Each program and library needs only Windows' own DLLs.
objdump=$arch-w64-mingw32-objdump
status=0
for file in "$build"/bin/*.exe "$build"/bin/*.dll "$build"/lib/*.dll; do
  [ -e "$file" ] || continue
  while read -r dll; do
    case "${dll,,}" in
    kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | advapi32.dll | shell32.dll | \
      msvcrt.dll | ws2_32.dll | ole32.dll | api-ms-win-*) ;;
    *)
      echo "build-windows.sh: $file needs $dll, which Windows does not have" >&2
      status=1
      ;;
    esac
  done < <("$objdump" -p "$file" | sed -n 's/^\s*DLL Name: //p')
done
exit $status
