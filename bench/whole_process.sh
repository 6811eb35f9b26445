#!/usr/bin/env bash
# Times the whole picture pipeline (open, colour transform, grids and preview, toner planes) on a
# generated 6000 x 4000 photo-like PNG beside ImageMagick converting the same file with the same
# two profiles, several runs each; prints the median wall time and peak memory of both.
# Usage: bench/whole_process.sh BIN_DIR [RUNS]
set -euo pipefail

bin="${1:?usage: whole_process.sh BIN_DIR [RUNS]}"
runs="${2:-3}"
convert_program=/usr/bin/convert  # ImageMagick itself, not a wrapper earlier on the PATH
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$bin/bench_pipeline" --make-photo "$work/photo.png"

# run NAME COMMAND...: one timed run; appends "seconds kilobytes" to $work/NAME.
run() {
  local name="$1"
  shift
  /usr/bin/time -f '%e %M' -o "$work/time.txt" "$@" >/dev/null
  cat "$work/time.txt" >>"$work/$name"
}

median() {  # median of column $2 of file $1
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

for ((i = 0; i < runs; i++)); do
  run vellumark "$bin/bench_pipeline" "$work/photo.png"
  run imagemagick "$convert_program" "$work/photo.png" -profile "$bin/sRGB.icm" \
    -profile "$bin/RAR711A2.VER" "$work/out.tif"
done

echo "6000 x 4000 photo-like PNG, $(($(stat -c %s "$work/photo.png") / 1000000)) MB; $runs runs each; $(nproc) cores"
for name in vellumark imagemagick; do
  printf '%-12s median %6.2f s   peak memory %5d MB\n' "$name" "$(median "$work/$name" 1)" \
    "$(($(median "$work/$name" 2) / 1024))"
done
