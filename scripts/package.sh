#!/usr/bin/env bash
# Sets up, builds and packs both programs, their tools and desktop files into one Debian
# package: build/veltran_<version>_<arch>.deb. Install it with
#   sudo apt install ./build/veltran_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh package
(cd build && cpack -G DEB)
ls -1 build/veltran_*.deb
