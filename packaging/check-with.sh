#!/bin/sh
# Runs a validator from an optional Debian package. Exit status 77 tells CTest
# that the check was skipped because the validator is not installed.
if ! command -v "$1" >/dev/null 2>&1; then
    echo "$1 is not installed; skipped"
    exit 77
fi
exec "$@"
