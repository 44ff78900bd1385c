#!/usr/bin/env bash
# Builds and runs every test from a fresh clone, installing what the tests need:
#   1. the unit tests, on Qt's offscreen platform;
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. every benchmark, briefly, so that they keep working;
#   4. a short run of the fuzz targets (the settings reader, the PICT decoder), built with clang;
#   5. the end-to-end tests, which run the built program on a virtual X desktop;
#   6. the installation and the Debian package: where the files go, the desktop entry, the package.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh --tests
jobs=$(nproc)

echo "== unit tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

echo "== unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVALENTIQUE_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitizer/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd build-sanitize && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

echo "== benchmarks, briefly"
QT_QPA_PLATFORM=offscreen build/bench/orvalentique_bench --benchmark_min_time=0.01

echo "== fuzzing the settings reader and the PICT decoder, briefly"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DORVALENTIQUE_FUZZ=ON -DBUILD_TESTING=OFF -DORVALENTIQUE_BENCHMARKS=OFF
cmake --build build-fuzz -j "$jobs" --target PrefRecordFuzzer PictDecoderFuzzer
tests/fuzz/run.sh build-fuzz 45

if compgen -G "tests/e2e/*.sh" > /dev/null; then
  echo "== end-to-end tests"
  tests/e2e/run-all.sh build
fi

echo "== installation and Debian package"
tests/packaging/check.sh build

