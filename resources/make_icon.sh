#!/usr/bin/env bash
# Draws the program icon (a target: rings and a cross-hair on a blue disc) with ImageMagick and
# writes one .ico with 64, 48, 32, 24 and 16 pixel images, 32-bit with alpha.
#   make_icon.sh <output.ico>
set -euo pipefail
out=${1:?output .ico}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
convert -size 256x256 xc:none \
  -fill '#1E5AA8' -stroke '#0B2F5E' -strokewidth 8 -draw 'circle 128,128 128,8' \
  -fill none -stroke white -strokewidth 14 -draw 'circle 128,128 128,48' \
  -stroke '#FFD23F' -strokewidth 14 -draw 'circle 128,128 128,88' \
  -stroke white -strokewidth 10 -draw 'line 128,20 128,236' -draw 'line 20,128 236,128' \
  -fill '#E8412C' -stroke none -draw 'circle 128,128 128,112' \
  "$work/master.png"
for size in 64 48 32 24 16; do
  convert "$work/master.png" -resize ${size}x${size} -define png:color-type=6 "PNG32:$work/$size.png"
done
# ImageMagick writes images of these sizes as 32-bit DIBs (not PNG-compressed), largest first.
convert "$work/64.png" "$work/48.png" "$work/32.png" "$work/24.png" "$work/16.png" "$out"
