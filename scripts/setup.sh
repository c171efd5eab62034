#!/usr/bin/env bash
# Installs the Debian packages the project needs (only those missing), then
# configures and builds everything into ./build.
#   scripts/setup.sh         packages for building and testing
#   scripts/setup.sh run     the same, plus a virtual display for the windows
#   scripts/setup.sh package the same, plus what building the Debian package needs
#   scripts/setup.sh bench   the same, plus the peers the benchmarks run against
set -euo pipefail
cd "$(dirname "$0")/.."

build_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    libicu-dev libopencc-dev libopencc-data nlohmann-json3-dev
    python3-jieba
    libgtest-dev libgmock-dev
    clang-format
    qt6-translations-l10n fonts-noto-cjk
    librsvg2-bin desktop-file-utils appstream
    xdg-utils libglib2.0-bin # the desktop's text editor is found and started through them
    # setfacl and setfattr: the tests give their files access control lists and attributes.
    acl attr
    chromium # the browser test loads converted pages in it, headless
)
# A virtual display; the closing-time benchmark adds a window manager, a peer and a driver.
run_packages=(xvfb xauth imagemagick xdg-utils openbox x11-utils xdotool)
# dpkg-shlibdeps finds the package's library dependencies.
package_packages=(dpkg-dev)
# The opencc command: the phrase benchmark's second peer, and opencc_dict for the phrase
# fixtures; what building OpenCC 1.4.2's own command from its package needs.
bench_packages=(opencc libmarisa-dev rapidjson-dev libtclap-dev)

wanted=("${build_packages[@]}")
# npm fetches OpenCC's release package (scripts/fetch-opencc.sh); any npm will do.
command -v npm >/dev/null || wanted+=(npm)
case "${1:-}" in
    run) wanted+=("${run_packages[@]}") ;;
    package) wanted+=("${package_packages[@]}") ;;
    bench) wanted+=("${bench_packages[@]}") ;;
esac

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

scripts/fetch-opencc.sh >/dev/null
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
