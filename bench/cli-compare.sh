#!/usr/bin/env bash
# Times quillo-paint-cli as a whole process beside the same work done by ImageMagick
# (convert), GraphicsMagick (gm convert) and vips, with hyperfine, on one 4000 x 3000 picture.
#
#   [RUNS=3] bench/cli-compare.sh [bmp|jpeg] [hyperfine options...]
#
# bmp (default): 24-bit bitmap in and out, so the effects themselves dominate; jpeg: JPEG in
# and out (quality 75), where libjpeg-turbo's decoding and encoding dominate for every tool.
# The "convert" row converts between the two formats. The tools do equivalent work, not
# identical pixels (blur is a 4 x 4 box in ours and ImageMagick's, a Gaussian in gm and vips;
# mosaic is a block average). Needs: hyperfine, imagemagick, graphicsmagick, libvips-tools,
# and the default build (cmake --preset default && cmake --build --preset default).
# ONLY=REGEX runs the rows whose names match. Results: build/cli-compare-FORMAT.md.
set -euo pipefail
cd "$(dirname "$0")/.."

format=${1:-bmp}
[ $# -gt 0 ] && shift
case "$format" in bmp|jpeg) ;; *) echo "format must be bmp or jpeg" >&2; exit 2 ;; esac

cli=$PWD/build/tools/quillo-paint-cli
[ -x "$cli" ] || { echo "Build first: cmake --build --preset default" >&2; exit 1; }
im=/usr/bin/convert  # ImageMagick itself, not a wrapper earlier on the PATH
for tool in hyperfine "$im" gm vips; do
  command -v "$tool" >/dev/null || { echo "Missing: $tool" >&2; exit 1; }
done

work=$PWD/build/cli-compare
mkdir -p "$work"
cd "$work"
if [ ! -f photo.jpg ]; then
  echo "Making a 4000 x 3000 test picture..."
  "$im" -size 4000x3000 -seed 1 plasma:fractal -quality 92 photo.jpg
fi
[ -f photo.bmp ] || "$im" photo.jpg -type TrueColor BMP3:photo.bmp

if [ "$format" = bmp ]; then
  in=photo.bmp ext=bmp
  imout() { echo "BMP3:$1"; }
  vout() { echo "$1"; }
else
  in=photo.jpg ext=jpg
  imout() { echo "-quality 75 $1"; }
  vout() { echo "$1[Q=75]"; }
fi
out=out.$ext

# name | ours | ImageMagick arguments | GraphicsMagick arguments | vips command
rows=(
  "convert|convert photo.jpg out.bmp|photo.jpg BMP3:out.bmp|photo.jpg BMP3:out.bmp|vips copy photo.jpg out.bmp"
  "rotate 90|effect $in $out rotate 90|$in -rotate 90 $(imout $out)|$in -rotate 90 $(imout $out)|vips rot $in $(vout $out) d90"
  "rotate 30|effect $in $out rotate 30|$in -background white -rotate 30 $(imout $out)|$in -background white -rotate 30 $(imout $out)|vips rotate $in $(vout $out) 30"
  "flip|effect $in $out flip|$in -flip $(imout $out)|$in -flip $(imout $out)|vips flip $in $(vout $out) vertical"
  "mirror|effect $in $out mirror|$in -flop $(imout $out)|$in -flop $(imout $out)|vips flip $in $(vout $out) horizontal"
  "negative|effect $in $out negative|$in -negate $(imout $out)|$in -negate $(imout $out)|vips invert $in $(vout $out)"
  "mosaic 3|effect $in $out mosaic 3|$in -scale 25% -scale 4000x3000! $(imout $out)|$in -scale 25% -sample 4000x3000! $(imout $out)|vips shrink $in small.v 4 4 && vips zoom small.v $(vout $out) 4 4"
  "blur 3|effect $in $out blur 3|$in -statistic Mean 4x4 $(imout $out)|$in -blur 2x1 $(imout $out)|vips gaussblur $in $(vout $out) 1.2"
  "gray|effect $in $out gray|$in -grayscale Average -type TrueColor $(imout $out)|$in -colorspace GRAY -type TrueColor $(imout $out)|vips colourspace $in $(vout $out) b-w"
  "sepia|effect $in $out sepia|$in -sepia-tone 80% $(imout $out)|$in -modulate 100,30 -fill '#704214' -colorize 20 $(imout $out)|vips recomb $in $(vout $out) sepia.mat"
  "color 50 0 0|effect $in $out color 50 0 0|$in -channel R -evaluate add 50 +channel $(imout $out)|$in -operator Red Add 50 $(imout $out)|vips linear $in $(vout $out) '1 1 1' '50 0 0'"
  "stretch 2000 1500|effect $in $out stretch 2000 1500|$in -sample 2000x1500! $(imout $out)|$in -sample 2000x1500! $(imout $out)|vips resize $in $(vout $out) 0.5 --kernel nearest"
  "fill|fill $in $out 10 10 '#FF0000'|$in -fill red -draw 'color 10,10 floodfill' $(imout $out)|$in -fill red -draw 'color 10,10 floodfill' $(imout $out)|vips copy $in fill.v && vips draw_flood fill.v '255 0 0' 10 10 && vips copy fill.v $(vout $out)"
)
printf '3 3\n0.393 0.769 0.189\n0.349 0.686 0.168\n0.272 0.534 0.131\n' >sepia.mat

report=$PWD/../cli-compare-$format.md
: >"$report"
for row in "${rows[@]}"; do
  IFS='|' read -r name ours imargs gmargs vipscmd <<<"$row"
  # ONLY=REGEX picks rows by name.
  [[ -z "${ONLY:-}" || "$name" =~ $ONLY ]] || continue
  echo "== $name"
  hyperfine --warmup 1 --runs "${RUNS:-3}" --style basic --export-markdown part.md "$@" \
    -n quillo "$cli $ours" \
    -n imagemagick "$im $imargs" \
    -n graphicsmagick "gm convert $gmargs" \
    -n vips "$vipscmd"
  { echo "### $name"; cat part.md; echo; } >>"$report"
done
echo "Results in $report"
