#!/usr/bin/env bash
# Builds Zelk and every test with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-asan/ (configured once, then incremental) and runs the test suite.
# Any memory error, leak or undefined behaviour fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan

scripts/install-deps.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
    # -O1 keeps the instrumented tests quick without hiding stack frames;
    # Debug keeps the assertions on.
    werror=OFF
    [ -n "${CI:-}" ] && werror=ON
    cmake -S . -B "$build" -DZELK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DZELK_WERROR="$werror"
fi
cmake --build "$build" --parallel "$(nproc)"

export ASAN_OPTIONS=detect_leaks=1
# Only for what system libraries keep, as the file says; Zelk's own leaks fail.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
