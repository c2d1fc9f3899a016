#!/usr/bin/env bash
# Installs what is missing, builds Zelk and starts it, with an optional cardfile.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
"$here/scripts/install-deps.sh"
# Only the program: the tests are built by test.sh.
"$here/scripts/build.sh" zelk
# The caller's working directory stays, so a relative cardfile path works.
exec "$here/build/zelk" "$@"
