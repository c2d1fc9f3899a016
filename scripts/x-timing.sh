#!/usr/bin/env bash
# Times the card list from outside the program, under a real X server: with a
# generated deck of CARDS cards (default a million), Ctrl+L, Esc and a typed
# letter, beside Esc and the letter alone. Every run starts zelk afresh on the
# deck with empty settings, clicks into the card editor, sends the keys with
# xdotool and stops the clock when the window title shows the modified mark
# that the letter sets. Prints each run and the difference of the medians.
#
#   scripts/x-timing.sh [CARDS] [RUNS]
#
# Needs Xvfb and xdotool (apt install xvfb xdotool); builds zelk and
# zelk-bench in build-release/.
set -euo pipefail
cd "$(dirname "$0")/.."

cards=${1:-1000000}
runs=${2:-3}
build=${ZELK_BUILD:-build-release}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "x-timing: $tool is missing (apt install xvfb xdotool)" >&2; exit 2; }
done
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target zelk zelk-bench --parallel "$(nproc)" >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/zelk-x-timing.XXXXXX")
display=:$((90 + RANDOM % 100))
xvfb_pid=
zelk_pid=
cleanup() {
    [ -n "$zelk_pid" ] && kill "$zelk_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

deck=$work/deck.zlk
QT_QPA_PLATFORM=offscreen "$build/bench/zelk-bench" --write-deck "$cards" "$deck" 2>/dev/null
echo "deck: $cards cards, $(( $(stat -c %s "$deck") / 1000000 )) MB"

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done 2>/dev/null || sleep 2

now_ms() { date +%s%3N; }

# One run: starts zelk, waits until the deck is shown and the program idle,
# then sends the keys and waits for the modified mark. Prints milliseconds.
time_keys() {
    local home=$work/home-$RANDOM$RANDOM
    mkdir -p "$home"
    XDG_CONFIG_HOME=$home/config XDG_STATE_HOME=$home/state XDG_DATA_HOME=$home/data \
        QT_QPA_PLATFORM=xcb "$build/zelk" "$deck" >/dev/null 2>&1 &
    zelk_pid=$!
    local window=
    for _ in $(seq 600); do
        window=$(xdotool search --pid "$zelk_pid" --name 'deck\.zlk' 2>/dev/null | head -n1) || true
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || { echo "x-timing: zelk showed no window" >&2; exit 1; }
    # Whatever the start-up left queued is done before the clock starts.
    sleep 2
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    local geometry width height
    geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    width=${geometry%x*}
    height=${geometry#*x}
    xdotool mousemove --window "$window" $((width / 2)) $((height / 2)) click 1
    sleep 1
    local start end
    start=$(now_ms)
    xdotool key --delay 0 "$@"
    until xdotool getwindowname "$window" | grep -q '\*$'; do
        sleep 0.005
        if [ $(( $(now_ms) - start )) -gt 60000 ]; then
            echo "x-timing: no modified mark after 60 s" >&2
            exit 1
        fi
    done
    end=$(now_ms)
    kill "$zelk_pid"
    wait "$zelk_pid" 2>/dev/null || true
    zelk_pid=
    echo $((end - start))
}

median() { sort -n | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }'; }

listed=()
plain=()
for run in $(seq "$runs"); do
    listed+=("$(time_keys ctrl+l Escape a)")
    plain+=("$(time_keys Escape a)")
    echo "run $run: Ctrl+L, Esc, a: ${listed[-1]} ms   Esc, a: ${plain[-1]} ms"
done
listed_median=$(printf '%s\n' "${listed[@]}" | median)
plain_median=$(printf '%s\n' "${plain[@]}" | median)
echo "median: Ctrl+L, Esc, a: $listed_median ms   Esc, a: $plain_median ms   the listing adds $((listed_median - plain_median)) ms"
