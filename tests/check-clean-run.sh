#!/bin/sh
# Runs first and last in every CTest run, so that a test that leaves a file
# behind is found, even when the tests run in parallel:
#
#   check-clean-run.sh begin SOURCE SCRATCH TEMP     before any test
#   check-clean-run.sh checkout SOURCE SCRATCH TEMP  after all: the checkout as before
#   check-clean-run.sh scratch SOURCE SCRATCH TEMP   after all: nothing left behind
#
# Every test runs in SCRATCH/work (in the build folder) with its temporary
# folder (TMPDIR) in TEMP, a folder of this build's own in the system's
# temporary folder, so that what it leaves in either is seen. TEMP lies
# where /tmp does, for tests whose child runs as nobody; the last check
# removes it, so that the system's temporary folder keeps nothing of the run.
# The checkout is compared by git's status, build folders (ignored by git,
# and the one of SCRATCH) left out; exit status 77: skipped, because SOURCE
# is not a git checkout.
set -u
step=$1
source=$2
scratch=$3
temp=$4

# The checkout's status: every file added, changed or removed, untracked
# files one by one.
status() {
    git -C "$source" --no-optional-locks status --porcelain --untracked-files=all |
        grep -v -F -e " $buildInSource" | LC_ALL=C sort
}
inGit() {
    command -v git >/dev/null 2>&1 &&
        [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source" && pwd -P)" ]
}
# The build folder as git names it, when it lies inside the checkout.
buildInSource=$(cd "$scratch/.." 2>/dev/null && pwd -P)
case $buildInSource in
"$(cd "$source" && pwd -P)"/*) buildInSource=${buildInSource#"$(cd "$source" && pwd -P)"/}/ ;;
*) buildInSource=/nowhere/ ;;
esac

case $step in
begin)
    rm -rf "$scratch" "$temp"
    mkdir -p "$scratch/work" "$scratch/runtime" || exit 1
    chmod 700 "$scratch/runtime"
    # Open to all, as /tmp is, with the sticky bit.
    mkdir -m 1777 "$temp" || exit 1
    if inGit; then
        status >"$scratch/checkout-before" || exit 1
    fi
    ;;
checkout)
    if ! inGit; then
        echo "$source is not a git checkout: whether the tests added files to it is not checked; skipped"
        exit 77
    fi
    if [ ! -f "$scratch/checkout-before" ]; then
        echo "FAIL: the checkout's status before the tests was not taken"
        exit 1
    fi
    status >"$scratch/checkout-after" || exit 1
    added=$(LC_ALL=C comm -13 "$scratch/checkout-before" "$scratch/checkout-after")
    if [ -n "$added" ]; then
        echo "FAIL: the tests added or changed these files in the checkout:"
        printf '%s\n' "$added"
        exit 1
    fi
    echo "the tests added nothing to the checkout"
    ;;
scratch)
    left=$(find "$temp" "$scratch/work" -mindepth 1 -maxdepth 1 2>/dev/null)
    rm -rf "$temp"
    if [ -n "$left" ]; then
        echo "FAIL: the tests left these behind in their temporary and working folders:"
        printf '%s\n' "$left"
        exit 1
    fi
    echo "the tests left nothing behind"
    ;;
*)
    echo "usage: check-clean-run.sh begin|checkout|scratch SOURCE SCRATCH TEMP"
    exit 2
    ;;
esac
