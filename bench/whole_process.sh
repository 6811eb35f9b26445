#!/usr/bin/env bash
# Times the whole picture pipeline as a user runs it, `vellumark-print --planes` (open, colour
# transform, grids, the sheet's preview, toner planes written as files) and `vellumark-print
# --job` (the same up to the planes, then the whole print job written as one file), on a
# generated 6000 x 4000 photo-like PNG, beside ImageMagick converting the same file with the
# same two profiles. Several runs each, taken in turn; prints the median wall time and the median peak
# memory of both.
# Usage: bench/whole_process.sh BIN_DIR [RUNS]
set -euo pipefail

bin="${1:?usage: whole_process.sh BIN_DIR [RUNS]}"
runs="${2:-3}"
convert_program=/usr/bin/convert  # ImageMagick itself, not a wrapper earlier on the PATH
time_program=/usr/bin/time        # GNU time, for the peak memory
# Files go to memory when there is room: the disk of a virtual machine flushing the previous
# run's 100 MB would be timed rather than the programs.
if [ "$(df --output=avail -k /dev/shm 2>/dev/null | tail -1)" -gt 2000000 ] 2>/dev/null; then
  work="$(mktemp -d -p /dev/shm)"
else
  work="$(mktemp -d)"
fi
trap 'rm -rf "$work"' EXIT

"$bin/bench_make_photo" "$work/photo.png"

# vellumark-print reads its settings from folders of its own here, as on a fresh installation.
export VELLUMARK_USER_DIR="$work/user" VELLUMARK_SHARED_DIR="$work/shared"
mkdir -p "$VELLUMARK_SHARED_DIR"

# run NAME COMMAND...: one timed run; appends "seconds kilobytes" to $work/NAME. The outputs of
# the run before are removed first, so each run writes new files, as both programs would.
run() {
  local name="$1"
  shift
  rm -rf "$work/planes" "$work/out.tif" "$work/photo.prn"
  "$time_program" -v -o "$work/time.txt" "$@" >/dev/null
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0
                                        for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { print s, kb }' "$work/time.txt" >>"$work/$name"
}

median() {  # median of column $2 of file $1
  sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { print v[int((NR + 1) / 2)] }'
}

vellumark_print=("$bin/vellumark-print" --quiet --planes "$work/planes" "$work/photo.png")
vellumark_job=("$bin/vellumark-print" --quiet --job "$work/photo.prn" "$work/photo.png")
imagemagick=("$convert_program" "$work/photo.png" -profile "$bin/sRGB.icm"
  -profile "$bin/RAR711A2.VER" "$work/out.tif")

# Each program's runs come one after the other, after one run that is not counted: on a virtual
# machine the first touch of memory another program just gave back can cost more than the work.
"${vellumark_print[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do run vellumark-print "${vellumark_print[@]}"; done
"${vellumark_job[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do run vellumark-job "${vellumark_job[@]}"; done
"${imagemagick[@]}" >/dev/null
for ((i = 0; i < runs; i++)); do run imagemagick "${imagemagick[@]}"; done

echo "6000 x 4000 photo-like PNG, $(($(stat -c %s "$work/photo.png") / 1000000)) MB; $runs runs each; $(nproc) cores; files in $(dirname "$work")"
for name in vellumark-print vellumark-job imagemagick; do
  printf '%-16s median %6.2f s   peak memory %5d MB\n' "$name" "$(median "$work/$name" 1)" \
    "$(($(median "$work/$name" 2) / 1024))"
done
ratio="$(awk -v a="$(median "$work/vellumark-print" 1)" -v b="$(median "$work/imagemagick" 1)" \
  'BEGIN { printf "%.2f", a / b }')"
echo "vellumark-print takes $ratio of ImageMagick's time"
ratio="$(awk -v a="$(median "$work/vellumark-job" 1)" -v b="$(median "$work/imagemagick" 1)" \
  'BEGIN { printf "%.2f", a / b }')"
echo "vellumark-print --job takes $ratio of ImageMagick's time"
