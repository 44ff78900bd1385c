#!/usr/bin/env bash
# Runs each fuzz target for a while from its seed corpus; fails at the first crash, hang or
# sanitizer report, which libFuzzer leaves as crash-*/timeout-* in the build's fuzz folder.
#   tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH]     (default 45)
# BUILD_DIR is configured with clang and -DORVALENTIQUE_FUZZ=ON (see README.md).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH]}" && pwd)
seconds=${2:-45}

# target and its seeds: hand-made settings records; the bundle's pictures
declare -A seeds=(
  [PrefRecordFuzzer]="$repo/tests/fuzz/corpus/pref"
  [PictDecoderFuzzer]="$repo/resources"
)
for fuzzer in PrefRecordFuzzer PictDecoderFuzzer; do
  work=$build/fuzz/$fuzzer
  mkdir -p "$work/corpus"
  echo "-- $fuzzer for ${seconds} s"
  # The corpus it grows stays in the build folder, so that a longer run goes on from there.
  (cd "$work" && "$build/tests/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$work/corpus" "${seeds[$fuzzer]}" >"$work/last-run.log" 2>&1) || {
    tail -n 40 "$work/last-run.log"
    echo "FAIL: $fuzzer found a fault; the input is in $work (see last-run.log)" >&2
    exit 1
  }
  grep -E "^stat::number_of_executed_units|^Done" "$work/last-run.log" || true
done
