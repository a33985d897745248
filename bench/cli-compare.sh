#!/usr/bin/env bash
# The command-line tool's goals, each as a ratio to its anchor program timed in the same
# hyperfine run, on one 4000 x 3000 photo:
#
#   [RUNS=10] nice -n 19 bench/cli-compare.sh [--check] [ONLY-REGEX]
#
#   effects on a 24-bit bitmap   <= 0.33 of vips doing the same
#   flip, negative, gray         <= 2.0  of cp copying the bitmap
#   GIF to bitmap                <= 0.7  of gif2rgb decoding the GIF
#   JPEG to bitmap, bitmap to JPEG <= 0.5 of djpeg, of cjpeg
#
# Every run writes a new file (hyperfine --prepare removes the last one): replacing a file
# makes ours wait for the disk (the replacement is synced before the rename), which no anchor
# does. The ratio is of the medians. --check exits 1 when a row misses its goal. Needs:
# hyperfine, libvips-tools, giflib-tools, libjpeg-turbo-progs, imagemagick (for the test
# photo), and the default build. Results: build/cli-compare.md.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
if [ "${1:-}" = --check ]; then check=1; shift; fi
only=${1:-}

root=$PWD
cli=$root/build/tools/quillo-paint-cli
gifmaker=$root/build/bench/gif_files
[ -x "$cli" ] && [ -x "$gifmaker" ] || { echo "Build first: cmake --build --preset default" >&2; exit 1; }
for tool in hyperfine vips gif2rgb djpeg cjpeg python3 /usr/bin/convert; do
  command -v "$tool" >/dev/null || { echo "Missing: $tool" >&2; exit 1; }
done

work=$root/build/cli-compare
mkdir -p "$work"
cd "$work"
if [ ! -f photo.jpg ]; then
  echo "Making a 4000 x 3000 test photo..."
  /usr/bin/convert -size 4000x3000 -seed 1 plasma:fractal -blur 0x1 -quality 92 photo.jpg
fi
[ -f photo.bmp ] || /usr/bin/convert photo.jpg -type TrueColor BMP3:photo.bmp
[ -f photo.gif ] || "$gifmaker" photo photo.gif
printf '3 3\n0.393 0.769 0.189\n0.349 0.686 0.168\n0.272 0.534 0.131\n' >sepia.mat

# name | goal | ours | anchor
rows=(
  "rotate 90|0.33|effect photo.bmp out.bmp rotate 90|vips rot photo.bmp out.bmp d90"
  "rotate 30|0.33|effect photo.bmp out.bmp rotate 30|vips rotate photo.bmp out.bmp 30"
  "flip (vips)|0.33|effect photo.bmp out.bmp flip|vips flip photo.bmp out.bmp vertical"
  "mirror (vips)|0.33|effect photo.bmp out.bmp mirror|vips flip photo.bmp out.bmp horizontal"
  "negative (vips)|0.33|effect photo.bmp out.bmp negative|vips invert photo.bmp out.bmp"
  "mosaic 3|0.33|effect photo.bmp out.bmp mosaic 3|vips shrink photo.bmp small.v 4 4 && vips zoom small.v out.bmp 4 4"
  "blur 3|0.33|effect photo.bmp out.bmp blur 3|vips gaussblur photo.bmp out.bmp 1.2"
  "gray (vips)|0.33|effect photo.bmp out.bmp gray|vips colourspace photo.bmp out.bmp b-w"
  "sepia|0.33|effect photo.bmp out.bmp sepia|vips recomb photo.bmp out.bmp sepia.mat"
  "color 50 0 0|0.33|effect photo.bmp out.bmp color 50 0 0|vips linear photo.bmp out.bmp '1 1 1' '50 0 0'"
  "stretch 2000 1500|0.33|effect photo.bmp out.bmp stretch 2000 1500|vips resize photo.bmp out.bmp 0.5 --kernel nearest"
  "flip (cp)|2.0|effect photo.bmp out.bmp flip|cp photo.bmp out.bmp"
  "negative (cp)|2.0|effect photo.bmp out.bmp negative|cp photo.bmp out.bmp"
  "gray (cp)|2.0|effect photo.bmp out.bmp gray|cp photo.bmp out.bmp"
  "GIF|0.7|convert photo.gif out.bmp|gif2rgb -1 -o out.rgb photo.gif"
  "JPEG in|0.5|convert photo.jpg out.bmp|djpeg -bmp -outfile out.bmp photo.jpg"
  "JPEG out|0.5|convert photo.bmp out.jpg|cjpeg -quality 75 -outfile out.jpg photo.bmp"
)

report=$root/build/cli-compare.md
{
  echo "| row | ours (ms) | anchor (ms) | ratio | goal | |"
  echo "|---|---|---|---|---|---|"
} >"$report"
missed=0
for row in "${rows[@]}"; do
  IFS='|' read -r name goal ours anchor <<<"$row"
  [[ -z "$only" || "$name" =~ $only ]] || continue
  hyperfine --warmup 1 --runs "${RUNS:-10}" --style none --prepare 'rm -f out.* small.v' \
    --export-json part.json -n ours "$cli $ours" -n anchor "$anchor" >/dev/null
  line=$(python3 - "$name" "$goal" <<'PY'
import json, sys
name, goal = sys.argv[1], float(sys.argv[2])
results = {r["command"]: r["median"] for r in json.load(open("part.json"))["results"]}
ours, anchor = results["ours"], results["anchor"]
ratio = ours / anchor
mark = "ok" if ratio <= goal else "MISSED"
print(f"| {name} | {ours * 1000:.0f} | {anchor * 1000:.0f} | {ratio:.2f} | {goal:.2f} | {mark} |")
PY
)
  echo "$line"
  echo "$line" >>"$report"
  [[ "$line" == *MISSED* ]] && missed=1
done
rm -f out.* small.v part.json
echo "Results in $report"
if ((check && missed)); then exit 1; fi
exit 0
