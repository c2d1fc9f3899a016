#!/usr/bin/env bash
# Renders the application icon's PNG sizes from its SVG. The PNGs are kept in
# git so that building and packaging never need the converter; run this after
# changing the SVG (needs rsvg-convert, Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons/hicolor"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make-icons.sh: rsvg-convert is missing; apt-get install librsvg2-bin" >&2
    exit 2
fi

svg=scalable/apps/org.example.zelk.svg
for size in 16 32 48 64 128 256; do
    mkdir -p "${size}x${size}/apps"
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "${size}x${size}/apps/org.example.zelk.png" "$svg"
done
