#!/usr/bin/env bash
# Installs what is missing, builds Vellumark and makes its Debian package in build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages
build_tree build
cd "$VELLUMARK_ROOT/build"
cpack -G DEB
echo "The package: $(ls "$VELLUMARK_ROOT"/build/vellumark_*.deb)"
