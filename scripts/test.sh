#!/usr/bin/env bash
# Set-up and tests: installs the packages, builds with warnings as errors under
# AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build=${QV97_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV97_WERROR=ON -DQV97_SANITIZE=ON
cmake --build "$build" -j"${QV97_BUILD_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen
export QV97_UI=console
ctest --test-dir "$build" --output-on-failure -j"${QV97_BUILD_JOBS:-$(nproc)}"
