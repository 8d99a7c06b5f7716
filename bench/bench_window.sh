#!/usr/bin/env bash
# What the live display costs: the main window's conversion of the benchmark map on a private X
# server, beside the same conversion with a host that shows nothing, with peak memory of each; and
# how soon the progress bar shows a PNG of that size loading after the open dialog has closed.
#   bench/bench_window.sh [BUILD_DIR] [SIZE...]     (default: build 4096; try 4096 16384)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
shift || true
sizes=("${@:-4096}")
bench=$build/bench/bench_window
[ -x "$bench" ] || { echo "build bench_window first: cmake --build $build --target bench_window" >&2; exit 1; }
source "$here/../tests/e2e/lib.sh"
e2e_require /usr/bin/time
e2e_init
start_xvfb

peak() { # the peak resident memory in MiB that /usr/bin/time -v wrote to a file
    awk -F': ' '/Maximum resident set size/ {printf "%.0f", $2 / 1024}' "$1"
}
for size in "${sizes[@]}"; do
    map=$E2E_TMP/map$size.bmp
    "$bench" generate "$size" "$map"
    echo "map ${size}x${size}: $(du -m "$map" | cut -f1) MiB on disk, $((size * size * 4 / 1048576)) MiB as a picture"
    for mode in headless window zoomed; do
        /usr/bin/time -v -o "$E2E_TMP/time.txt" env QT_QPA_PLATFORM=xcb "$bench" "$mode" "$map"
        echo "          peak memory $(peak "$E2E_TMP/time.txt") MiB"
    done
    rm -f "$map"
    # The same map as a PNG, chosen in the open dialog: the load runs in the background, and the
    # progress bar must show it at once.
    png=$E2E_TMP/map$size.png
    "$bench" generate "$size" "$png"
    env QT_QPA_PLATFORM=xcb "$bench" open "$png"
    rm -f "$png"
done
