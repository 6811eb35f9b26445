#!/usr/bin/env bash
# Installs what is missing, builds Vellumark and runs the benchmarks: the Google Benchmark
# programs, then the whole-process comparison with ImageMagick. The large pictures they read are
# made in a temporary folder when they run. Arguments go to the Google Benchmark programs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

# Only the comparison needs these: ImageMagick to compare with, GNU time for peak memory.
VELLUMARK_PACKAGES+=(imagemagick time)
install_missing_packages
build_tree build

bin="$VELLUMARK_ROOT/build/bin"
echo "Machine: $(nproc) cores"
for program in bench_picture_load bench_colour_transform bench_plane_conversion bench_preview \
    bench_layout bench_job; do
  "$bin/$program" "$@"
done
"$VELLUMARK_ROOT/bench/whole_process.sh" "$bin" 5
