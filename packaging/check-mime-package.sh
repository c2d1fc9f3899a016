#!/bin/sh
# Compiles the MIME package with update-mime-database in a scratch folder, as
# installing it does, and fails on any complaint or when the glob or either
# magic rule does not reach the compiled database. Exit status 77: skipped,
# shared-mime-info is not installed.
set -eu
package=$1
if ! command -v update-mime-database >/dev/null 2>&1; then
    echo "update-mime-database is not installed; skipped"
    exit 77
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/mime/packages"
cp "$package" "$scratch/mime/packages/"

# With the scratch folder on the search path the tool has no reason to
# print anything; whatever it does print is a complaint about the package.
XDG_DATA_HOME="$scratch" XDG_DATA_DIRS="$scratch" \
    update-mime-database "$scratch/mime" >"$scratch/out" 2>&1 || {
    cat "$scratch/out"
    exit 1
}
if [ -s "$scratch/out" ]; then
    cat "$scratch/out"
    exit 1
fi

fail() {
    echo "$1"
    exit 1
}
grep -qx '50:application/x-zelk-cardfile:\*\.zlk' "$scratch/mime/globs2" \
    || fail "the glob *.zlk is missing from the compiled database"
# The compiled rules read ">OFFSET=" followed by the 25-byte marker.
[ "$(grep -a -c '^>0=.*Zelk UTF-8 Format' "$scratch/mime/magic")" -eq 1 ] \
    || fail "the marker at offset 0 is missing from the compiled database"
[ "$(grep -a -c '^>3=.*Zelk UTF-8 Format' "$scratch/mime/magic")" -eq 1 ] \
    || fail "the marker behind a byte-order mark is missing from the compiled database"
grep -qx 'application/x-zelk-cardfile' "$scratch/mime/types" \
    || fail "the type is missing from the compiled database"
echo "MIME package compiles cleanly"
