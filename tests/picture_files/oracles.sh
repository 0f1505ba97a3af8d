#!/usr/bin/env bash
# oracles.sh PROGRAM...: ImageMagick and pngcheck judge the pictures that the command-line program reads and writes.
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

fail() {
    echo "FAILED: $1"
    exit 1
}
same() { compare -metric AE "$1" "$2" null: 2>differences || fail "$1 and $2 differ in $(cat differences) pixels"; }

convert -seed 7 -size 37x21 plasma: -depth 8 source.ppm
convert source.ppm -monochrome -compress none BMP3:1.bmp
convert source.ppm -colors 16 -type palette -compress none BMP3:4.bmp
convert source.ppm -colors 200 -type palette -compress none BMP3:8.bmp
convert source.ppm -colors 200 -type palette -compress RLE BMP3:runs.bmp
convert source.ppm -type truecolor BMP3:24.bmp
convert source.ppm -colors 200 -type palette -compress none BMP2:core.bmp
kinds=(1 4 8 runs 24 core)

{
    # Each is saved, loaded again and drawn pixel for pixel; a tenth of a pixel keeps its sides off a boundary.
    for kind in "${kinds[@]}"; do
        echo "($kind.bmp) aImport ($kind.orv) aSave aDelete ($kind.orv) aLoad"
        echo "aAll /origin [0.001 -0.001 0] aSet aAll /width 41.1 96 div aSet aAll /height 25.1 96 div aSet"
        echo "($kind-drawn.bmp) 0 aAll aBmpExport aAll aDelete"
    done
    echo "[0 0] 1 aCircle dup /colorno 1 aSet aInsert (fitted.bmp) 0 aAll 200 100 aBmpExportWH"
    echo "(8.bmp) aImport pop [-2 -1] [2 1] aLine aInsert /pix_options_array [333 201 0] def"
    echo "(drawing.bmp) aExport (drawing.png) aExport"
} | "$@" script - 2>&1 | cat

for kind in "${kinds[@]}"; do
    convert "$kind-drawn.bmp" -crop 37x21+6+6 +repage "$kind-back.ppm"
    same "$kind.bmp" "$kind-back.ppm"
done

same drawing.bmp drawing.png
[ "$(identify -format %k drawing.png)" -gt 20 ] || fail "the drawing lacks its bitmap"
pngcheck -v drawing.png >report || fail "$(cat report)"
grep -q '333 x 201 image, 24-bit RGB, non-interlaced' report && grep -q tIME report && ! grep -q gAMA report ||
    fail "$(cat report)"

# 192 pixels and two margins of 4 are fitted into 100.
IFS='x+' read -r width height left top <<<"$(identify -format '%@\n' fitted.bmp)"
((width >= 95 && width <= 98 && (width - height) ** 2 <= 1)) || fail "the circle is $width by $height"
(((2 * left + width - 200) ** 2 <= 4 && (2 * top + height - 100) ** 2 <= 4)) || fail "the circle is at $left, $top"
