#!/usr/bin/env bash
# clang-tidy on the sources only the Windows build compiles (the Win32 back ends, the Win32
# panel and its window layer), with the limits of .clang-tidy, read through the compile database
# of a MinGW-w64 build: clang parses them for the MinGW target with the cross compiler's own C++
# headers. The Linux run of clang-tidy covers every other source.
# Usage: tidy-windows.sh WINDOWS_BUILD_DIR   (an x86_64 build made by build-windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
compiler=x86_64-w64-mingw32-g++-posix
args=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-Wno-unknown-warning-option
      -extra-arg=-nostdinc++)
while read -r dir; do
  args+=("-extra-arg=-isystem$dir")
done < <(echo | "$compiler" -E -x c++ - -v 2>&1 |
           sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ /.*c++')
mapfile -t units < <(git ls-files 'src/*win32*.cpp' 'src/**/win32/*.cpp' | sort -u)
echo "== clang-tidy on the ${#units[@]} Windows-only sources =="
run-clang-tidy -p "$build" -j "${QV97_BUILD_JOBS:-$(nproc)}" -quiet -header-filter='/(apps|src)/' \
  "${args[@]}" "${units[@]}" >"$build/clang-tidy.log" 2>&1 || {
  grep -E 'warning:|error:' "$build/clang-tidy.log" | sort -u
  exit 1
}
