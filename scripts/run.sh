#!/usr/bin/env bash
# Builds Orvalentique from a fresh clone (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DORVALENTIQUE_BENCHMARKS=OFF
cmake --build build
exec build/Orvalentique.app/Contents/MacOS/orvalentique
