#!/usr/bin/env bash
# Installs what is missing, builds Vellumark and runs the benchmarks. The large pictures they
# read are made in a temporary folder when they run.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_tree build
"$VELLUMARK_ROOT/build/bin/bench_picture_load" "$@"
