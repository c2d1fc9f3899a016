#!/usr/bin/env bash
# Renders the PNG sizes of the application icon and of the cardfile's
# file-type icon from their SVGs. The PNGs are kept in git so that building
# and packaging never need the converter; run this after changing an SVG
# (needs rsvg-convert, Debian package librsvg2-bin). The symbolic icon, which
# panels recolour, is an SVG alone.
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons/hicolor"

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make-icons.sh: rsvg-convert is missing; apt-get install librsvg2-bin" >&2
    exit 2
fi

# The sizes that packaging/CMakeLists.txt installs (ZELK_ICON_SIZES).
sizes=(16 22 24 32 48 64 128 256)
for icon in apps/org.example.zelk mimetypes/application-x-zelk-cardfile; do
    context=${icon%%/*}
    name=${icon#*/}
    for size in "${sizes[@]}"; do
        mkdir -p "${size}x${size}/$context"
        rsvg-convert --width "$size" --height "$size" --format png \
            --output "${size}x${size}/$context/$name.png" "scalable/$context/$name.svg"
    done
done
