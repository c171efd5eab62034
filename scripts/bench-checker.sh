#!/usr/bin/env bash
# Builds and runs the checker's benchmark: the scan against find | xargs head -c3 on a
# temporary tree of 100,000 files (removed afterwards).
#   scripts/bench-checker.sh [PARENT_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2 --target quarrin_scan_bench
build/bin/quarrin_scan_bench "$@"
