#!/usr/bin/env bash
# fuzz.sh [SECONDS]: builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz and runs each for SECONDS (default 30), as many at a
# time as there are cores. Prints each target's executions; fails when any target found a crash,
# leak, timeout or ran out of memory, and names the input that shows it.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

seconds="${1:-30}"
install_missing_packages

tree="$VELLUMARK_ROOT/build-fuzz"
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
CC=clang CXX=clang++ cmake -S "$VELLUMARK_ROOT" -B "$tree" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLUMARK_WERROR=ON -DVELLUMARK_FUZZ=ON "${launcher[@]}" >/dev/null
cmake --build "$tree" --target fuzz_all -j "$(nproc)"

rm -rf "$tree/seeds"
bash "$VELLUMARK_ROOT/fuzz/make_seeds.sh" "$tree/seeds"

# One run: the corpus grows in corpus/<name> (kept between runs), seeds are read only, and a
# failing input is written to findings/<name>/.
run_target() {
  local binary="$1" name="${1##*/fuzz_}"
  local corpus="$tree/corpus/$name" findings="$tree/findings/$name"
  mkdir -p "$corpus" "$findings"
  local seeds=()
  if [ -d "$tree/seeds/$name" ]; then seeds=("$tree/seeds/$name"); fi
  local status=0
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus" "${seeds[@]}" >"$tree/logs/$name.log" 2>&1 ||
    status=$?
  echo "$status" >"$tree/logs/$name.status"
}

rm -rf "$tree/logs" "$tree/findings"
mkdir -p "$tree/logs"
binaries=("$tree"/bin/fuzz_*)
if [ ! -x "${binaries[0]}" ]; then
  echo "no fuzz targets were built" >&2
  exit 1
fi
running=0
for binary in "${binaries[@]}"; do
  if [ "$running" -ge "$(nproc)" ]; then
    wait -n
    running=$((running - 1))
  fi
  run_target "$binary" &
  running=$((running + 1))
done
wait

failed=0
for binary in "${binaries[@]}"; do
  name="${binary##*/fuzz_}"
  status="$(cat "$tree/logs/$name.status")"
  executions="$(awk '/stat::number_of_executed_units:/ { print $2 }' "$tree/logs/$name.log")"
  if [ "$status" -eq 0 ]; then
    printf '%-20s %12s executions in %ss, no findings\n' "$name" "${executions:-?}" "$seconds"
    continue
  fi
  failed=1
  printf '%-20s %12s executions, FAILED (exit %s); log %s\n' "$name" "${executions:-?}" \
    "$status" "$tree/logs/$name.log"
  for finding in "$tree/findings/$name"/*; do
    if [ -e "$finding" ]; then echo "  reproducer: $finding (run: $binary $finding)"; fi
  done
  grep -m 5 -E 'ERROR|SUMMARY|runtime error' "$tree/logs/$name.log" | sed 's/^/  /' || true
done
exit "$failed"
