#!/usr/bin/env bash
# Builds the project and runs one benchmark against its real peer.
#   scripts/bench.sh engine [MB]   the conversion engine beside iconv (corpus of MB, default 50)
set -euo pipefail
cd "$(dirname "$0")/.."

# One function per benchmark; each builds only its own target after setup.
bench_engine() {
    cmake --build build --target engine-bench
    build/bin/engine-bench "$@"
}

usage() {
    echo "usage: scripts/bench.sh engine [MB]" >&2
    exit 2
}

mode="${1:-}"
[[ -n "$mode" ]] || usage
shift
case "$mode" in
    engine) runner=bench_engine ;;
    *) usage ;;
esac

scripts/setup.sh
"$runner" "$@"
