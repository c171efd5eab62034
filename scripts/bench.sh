#!/usr/bin/env bash
# Builds the project and runs one benchmark against its real peer.
#   scripts/bench.sh engine [MB]          the conversion engine beside iconv (corpus of MB, default 50)
#   scripts/bench.sh checker [PARENT]     the checker's scan beside find | xargs head -c3, 100,000 files
#   scripts/bench.sh filelist [COUNT]     adding a folder of COUNT files to the converter's list,
#                                         beside find (default 100,000)
#   scripts/bench.sh phrases [MB]         veltran-cli --phrases beside the opencc command, outputs
#                                         compared (corpus of MB, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

# One function per benchmark; each builds only its own target after setup.
bench_engine() {
    cmake --build build --target engine-bench
    build/bin/engine-bench "$@"
}

bench_checker() {
    cmake --build build --target quarrin_scan_bench
    build/bin/quarrin_scan_bench "$@"
}

bench_filelist() {
    cmake --build build --target file_list_bench
    QT_QPA_PLATFORM=offscreen build/bin/file_list_bench "$@"
}

bench_phrases() {
    cmake --build build --target phrase-bench veltran-cli
    build/bin/phrase-bench "$@"
}

usage() {
    echo "usage: scripts/bench.sh engine [MB] | checker [PARENT_DIR] | filelist [COUNT] | phrases [MB]" >&2
    exit 2
}

mode="${1:-}"
[[ -n "$mode" ]] || usage
shift
case "$mode" in
    engine) runner=bench_engine ;;
    checker) runner=bench_checker ;;
    filelist) runner=bench_filelist ;;
    phrases) runner=bench_phrases ;;
    *) usage ;;
esac

if [[ "$mode" == phrases ]]; then
    scripts/setup.sh bench
else
    scripts/setup.sh
fi
"$runner" "$@"
