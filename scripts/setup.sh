#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds everything into ./build.
#   scripts/setup.sh         packages for building and testing
#   scripts/setup.sh run     the same, plus fonts and a virtual display for the windows
#   scripts/setup.sh bench   the same, plus the peers the benchmarks run against
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    libicu-dev libopencc-dev libopencc-data
    libgtest-dev libgmock-dev
)
run_packages=(fonts-noto-cjk xvfb xauth imagemagick xdg-utils)
# The opencc command: the phrase benchmark's peer, and the maker of the phrase fixtures.
bench_packages=(opencc)

wanted=("${build_packages[@]}")
if [[ "${1:-}" == run ]]; then
    wanted+=("${run_packages[@]}")
elif [[ "${1:-}" == bench ]]; then
    wanted+=("${bench_packages[@]}")
fi

missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [[ $(id -u) -ne 0 ]]; then sudo=sudo; fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
