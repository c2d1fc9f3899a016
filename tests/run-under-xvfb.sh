#!/bin/sh
# Runs a test program under a real X server (Xvfb) on Qt's xcb platform, so
# that the keyboard focus is the window system's own. Skipped (status 77)
# where xvfb-run is missing.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run is missing (Debian package xvfb): skipped"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env QT_QPA_PLATFORM=xcb "$@"
