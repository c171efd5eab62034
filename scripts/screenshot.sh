#!/usr/bin/env bash
# Takes screenshots of the converter on a virtual display, with settings of its own
# (the user's are not touched): the About text of a first start, then the main window.
#   scripts/screenshot.sh [output folder]      (default: build/screenshots)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
program=${VELTRAN:-build/bin/Veltran}
out=${1:-build/screenshots}
mkdir -p "$out"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

shoot() { # shoot NAME: starts the program, photographs the screen, ends the program
    xvfb-run -a -s "-screen 0 800x600x24" env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        bash -c "\"$program\" & sleep 3; import -window root \"$out/$1.png\"; kill \$!"
}

shoot about
mkdir -p "$home/.config/Veltran"
printf '[Parameter]\nFirstRunMe=1\n' >"$home/.config/Veltran/Veltran.conf"
shoot main
echo "Screenshots: $out/about.png $out/main.png"
