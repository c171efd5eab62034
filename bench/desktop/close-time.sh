#!/usr/bin/env bash
# Time from a close request (Alt+F4 through a window manager) to the end of the process, for
# both programs beside xmessage, a plain X program closed the same way: the peer shows what
# the display and the window manager cost by themselves. Runs on its own virtual display.
#   bench/desktop/close-time.sh BUILD_BIN_DIR [ROUNDS]
set -euo pipefail
bin=$1
rounds=${2:-5}
home=$(mktemp -d)
trap 'kill "$wm" "$xvfb" 2>/dev/null || true; rm -rf "$home"' EXIT

display=:$((100 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
openbox >/dev/null 2>&1 &
wm=$!
sleep 1

# Settings of its own: no first-start About box, the user's settings untouched.
mkdir -p "$home/.config/Veltran"
printf '[Parameter]\nFirstRunMe=1\n' >"$home/.config/Veltran/Veltran.conf"

# close_ms TITLE COMMAND...: starts it, waits for its window, closes it, prints the milliseconds.
close_ms() {
    local title=$1
    shift
    HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home "$@" >/dev/null 2>&1 &
    local pid=$! window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -1) || true
        [[ -n "$window" ]] && break
        sleep 0.1
    done
    [[ -n "$window" ]] || { echo "no window for $*" >&2; kill "$pid"; return 1; }
    sleep 0.5
    xdotool windowactivate --sync "$window" >/dev/null 2>&1
    local start end
    start=$(date +%s%N)
    xdotool key alt+F4
    wait "$pid" || true
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

report() { # report NAME TITLE COMMAND...
    local name=$1 times=()
    shift
    for _ in $(seq "$rounds"); do times+=("$(close_ms "$@")"); done
    local sorted
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    printf '%-10s close to exit: median %4d ms, max %4d ms  (%s)\n' "$name" \
        "$(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted")" "$(tail -1 <<<"$sorted")" "${times[*]}"
}

report xmessage '^closing-time peer$' xmessage -title "closing-time peer" "closing-time peer"
report Veltran '^GB/BIG/UTF-8' "$bin/Veltran"
report Quarrin '^Quarrin v' "$bin/Quarrin"
