#!/usr/bin/env bash
# Sets up, builds and runs every test; then builds the tests again with AddressSanitizer
# and UndefinedBehaviorSanitizer (in build-asan) and runs the whole suite under them.
#   scripts/test.sh          both
#   scripts/test.sh plain    the plain build only
#   scripts/test.sh asan     the sanitizer build only (after scripts/setup.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
what="${1:-all}"

if [[ "$what" != asan ]]; then
    scripts/setup.sh
    QT_QPA_PLATFORM=offscreen ctest --test-dir build --output-on-failure -j2
fi

if [[ "$what" != plain ]]; then
    # Benchmarks measure the plain build; the sanitizer build leaves them out.
    sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" \
        -DBUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$sanitizers" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
    cmake --build build-asan
    # Leaks are reported when a test program ends; any report fails that test.
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    QT_QPA_PLATFORM=offscreen ctest --test-dir build-asan --output-on-failure -j2
fi
