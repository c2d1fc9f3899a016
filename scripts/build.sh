#!/usr/bin/env bash
# Configures (once) and builds Zelk incrementally in build/: every target, or
# only the targets named (scripts/build.sh zelk).
set -euo pipefail
cd "$(dirname "$0")/.."
# CI (which sets CI) lets no warning through.
werror=OFF
[ -n "${CI:-}" ] && werror=ON
if [ ! -f build/CMakeCache.txt ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZELK_WERROR="$werror"
fi
targets=()
for target in "$@"; do
    targets+=(--target "$target")
done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
