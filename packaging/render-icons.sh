#!/usr/bin/env bash
# Renders the program's icon (qelta70.svg) into the PNG sizes the package installs
# (icons/qelta70-SIZE.png). The PNGs are kept in the repository, so that building needs no
# SVG renderer; run this after changing the SVG (needs rsvg-convert: apt-get install
# librsvg2-bin).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
mkdir -p "$here/icons"
for size in 48 128 256; do
    rsvg-convert --width "$size" --height "$size" "$here/qelta70.svg" \
        --output "$here/icons/qelta70-$size.png"
done
