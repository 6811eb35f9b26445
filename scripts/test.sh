#!/usr/bin/env bash
# Installs what is missing, builds Vellumark and runs every test: once as built, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then runs each fuzz target for a short while.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

install_missing_packages

export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

echo "== Tests"
build_tree build
ctest --test-dir "$VELLUMARK_ROOT/build" --output-on-failure -j "$jobs"

echo "== Tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DVELLUMARK_SANITIZE=ON -DVELLUMARK_BENCHMARKS=OFF
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$VELLUMARK_ROOT/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$VELLUMARK_ROOT/build-asan" --output-on-failure -j "$jobs"

echo "== Fuzzing"
"$VELLUMARK_ROOT/scripts/fuzz.sh" 30
