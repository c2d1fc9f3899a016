#!/usr/bin/env bash
# Installs what is missing, builds Zelk and starts it, with an optional cardfile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# What installing and building say goes to standard error: standard output
# carries the program's own words alone (./run.sh --version | head -n1).
"$here/scripts/install-deps.sh" >&2
# Only the program: the tests are built by test.sh.
"$here/scripts/build.sh" zelk >&2
# The caller's working directory stays, so a relative cardfile path works.
exec "$here/build/zelk" "$@"
