#!/usr/bin/env bash
# Renders the SVG sources into the PNGs that icons.qrc embeds, so the program needs no SVG plugin.
# Needs ImageMagick's convert with an SVG delegate (Debian: imagemagick and librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for glyph in open gear globe gear-stop save gear-keep; do
    convert -background none "$glyph.svg" -define png:color-type=6 "$glyph.png"
done
for size in 16 32 48 64 128 256; do
    convert -background none tessellor.svg -resize "${size}x${size}" -define png:color-type=6 \
        "tessellor-$size.png"
done
