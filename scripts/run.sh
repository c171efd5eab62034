#!/usr/bin/env bash
# Sets up, builds and starts a program: the converter by default.
#   scripts/run.sh            Veltran, the converter's window
#   scripts/run.sh quarrin    Quarrin, the checker's window
set -euo pipefail
cd "$(dirname "$0")/.."
case "${1:-veltran}" in
    veltran) program=build/bin/Veltran ;;
    quarrin) program=build/bin/Quarrin ;;
    *) echo "usage: scripts/run.sh [veltran|quarrin]" >&2; exit 2 ;;
esac
scripts/setup.sh run
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "No display found: starting on a virtual one (xvfb-run)." >&2
    exec xvfb-run -a "$program"
fi
exec "$program"
