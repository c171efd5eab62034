#!/usr/bin/env bash
# Builds the project and runs one benchmark against its real peer.
#   scripts/bench.sh engine [MB]          the conversion engine beside iconv (corpora of MB, default 50)
#   scripts/bench.sh batch [PAGES [PARENT]]  a site of PAGES pages (default 10,000) converted in
#                                         place, beside cp -r, cp -r + sync -f and an iconv loop
#   scripts/bench.sh checker [PARENT]     the checker's scan beside the syscall floor (a C program)
#                                         and find | xargs head -c3, 100,000 files
#   scripts/bench.sh filelist [COUNT]     adding a folder of COUNT files to the converter's list,
#                                         beside find (default 100,000)
#   scripts/bench.sh close [ROUNDS]       closing each window (Alt+F4) to the end of its process,
#                                         beside xmessage, on a virtual display with a window manager
#   scripts/bench.sh phrases [MB]         veltran-cli --phrases beside OpenCC 1.4.2's opencc command
#                                         (built from its package) and Debian's, outputs
#                                         compared (corpus of MB, default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

# One function per benchmark; each builds only its own target after setup.
bench_engine() {
    cmake --build build --target engine-bench
    build/bin/engine-bench "$@"
}

bench_batch() {
    cmake --build build --target batch-bench
    build/bin/batch-bench "$@"
}

bench_checker() {
    cmake --build build --target quarrin_scan_bench
    build/bin/quarrin_scan_bench "$@"
}

bench_filelist() {
    cmake --build build --target file_list_bench
    QT_QPA_PLATFORM=offscreen build/bin/file_list_bench "$@"
}

bench_close() {
    cmake --build build --target Veltran Quarrin
    bench/desktop/close-time.sh build/bin "$@"
}

bench_phrases() {
    cmake --build build --target phrase-bench veltran-cli
    # OpenCC 1.4.2's own command, built from the package the build takes its dictionaries from.
    OPENCC_PEER="$(bench/phrases/build-opencc.sh build/opencc-peer)" \
        OPENCC_PEER_CONFIGS="$PWD/build/share/veltran/opencc" build/bin/phrase-bench "$@"
}

usage() {
    echo "usage: scripts/bench.sh engine [MB] | batch [PAGES [PARENT_DIR]] | checker [PARENT_DIR] |" \
        "filelist [COUNT] | close [ROUNDS] | phrases [MB]" >&2
    exit 2
}

mode="${1:-}"
[[ -n "$mode" ]] || usage
shift
case "$mode" in
    engine) runner=bench_engine ;;
    batch) runner=bench_batch ;;
    checker) runner=bench_checker ;;
    filelist) runner=bench_filelist ;;
    close) runner=bench_close ;;
    phrases) runner=bench_phrases ;;
    *) usage ;;
esac

case "$mode" in
    close) scripts/setup.sh run ;;
    phrases) scripts/setup.sh bench ;;
    *) scripts/setup.sh ;;
esac
"$runner" "$@"
