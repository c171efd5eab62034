#!/usr/bin/env bash
# Sets up, builds, checks the layout of every C++ file against .clang-format and runs
# every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
find converter checker bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
    xargs -0 clang-format --dry-run -Werror
QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
