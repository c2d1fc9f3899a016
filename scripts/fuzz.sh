#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (configured once,
# then incremental) and runs each for SECONDS (default 60). Fails on any
# crash, slow input (over 10 s), memory blow-up or leak. The seeds in
# fuzz/corpus/ are only read: what a run adds goes to a scratch folder, which
# is kept, with the failing input, only when something was found.
#
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=build-fuzz
targets=(fuzz_cardfile fuzz_wildcard fuzz_vcard fuzz_journal fuzz_conflictcopies
         fuzz_localhistory fuzz_lineage)
# A slow input is a finding: every reader here is meant to run in linear time.
slowInputSeconds=10
rssLimitMb=2048

scripts/install-deps.sh --fuzz
if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZELK_FUZZ=ON -DZELK_BUILD_TESTS=OFF
fi
cmake --build "$build" --target fuzzers --parallel "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelk-fuzz.XXXXXX")
# The legacy encoding follows the locale; the tests read it under C.UTF-8 too.
export LC_ALL=C.UTF-8
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

failed=()
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    log="$scratch/$target.log"
    echo "== $target: ${seconds} s"
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout="$slowInputSeconds" \
            -rss_limit_mb="$rssLimitMb" -print_final_stats=1 \
            -artifact_prefix="$scratch/$target-" \
            "$scratch/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
        coverage=$(grep -o 'cov: [0-9]* ft: [0-9]* corp: [0-9]*/[^ ]*' "$log" | tail -n 1)
        echo "$target: $executions executions ($rate/s), $coverage"
    else
        failed+=("$target")
        tail -n 60 "$log"
        for artifact in "$scratch/$target"-*; do
            [ -e "$artifact" ] || continue
            echo "-- failing input $artifact:"
            od -A d -t x1z -v "$artifact" | head -n 64
        done
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Findings in: ${failed[*]} (logs and inputs kept in $scratch)" >&2
    exit 1
fi
rm -rf "$scratch"
