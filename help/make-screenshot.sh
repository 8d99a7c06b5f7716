#!/usr/bin/env bash
# Takes help/images/mainWindow.png: the window after converting a small sample map, under Xvfb.
# Run again when the window changes.
#
#   help/make-screenshot.sh BUILD_DIR/tessellor
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/lib.sh"
app=$(realpath "$1")
e2e_init

# A 480 x 320 sample map of 16 x 16 tiles (grass, flowers, sand, water, trees, a path), written as
# a PPM by plain Python and turned into PNG.
python3 - "$E2E_TMP/map.ppm" <<'EOF'
import math, sys
W, H, T = 30, 20, 16
def tile(kind, tx, ty):
    px = []
    for y in range(T):
        row = []
        for x in range(T):
            # Patterns over the whole map, so that the chips differ from place to place.
            gx, gy = tx * T + x, ty * T + y
            if kind == "water":
                c = (52, 112, 196) if (gx + 2 * gy) % 9 else (120, 170, 230)
            elif kind == "sand":
                c = (226, 204, 140) if (gx * 7 + gy * 3) % 11 else (200, 178, 112)
            elif kind == "path":
                c = (170, 140, 96) if (x + y) % 7 else (150, 120, 80)
            else:
                c = (84, 164, 72) if (gx * 5 + gy * 3) % 13 else (64, 140, 56)
                if kind == "flower" and (x - 8) ** 2 + (y - 8) ** 2 < 5:
                    c = (236, 90, 120) if (x + y) % 2 else (250, 220, 80)
                if kind == "tree":
                    if (x - 8) ** 2 + (y - 6) ** 2 < 30:
                        c = (30, 100, 44) if (x + y) % 3 else (44, 124, 56)
                    elif 6 <= x <= 9 and y >= 10 and y <= 14:
                        c = (110, 72, 40)
            row.append(c)
        px.append(row)
    return px
def kind_at(tx, ty):
    d = math.hypot((tx - 20) / 7.0, (ty - 8) / 5.0)
    if d < 1.0:
        return "water"
    if d < 1.3:
        return "sand"
    if ty == 14 or (tx == 9 and ty > 3):
        return "path"
    if (tx * 7 + ty * 5) % 17 == 0 or (tx < 6 and ty < 6 and (tx + ty) % 3 == 0):
        return "tree"
    if (tx * 3 + ty * 11) % 23 == 0:
        return "flower"
    return "grass"
tiles = [[tile(kind_at(tx, ty), tx, ty) for tx in range(W)] for ty in range(H)]
with open(sys.argv[1], "wb") as f:
    f.write(b"P6 %d %d 255\n" % (W * T, H * T))
    for ty in range(H):
        for y in range(T):
            f.write(bytes(v for tx in range(W) for c in tiles[ty][tx][y] for v in c))
EOF
convert "$E2E_TMP/map.ppm" "$E2E_TMP/sample-map.png"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
load_map "$main" "$E2E_TMP/sample-map.png"
# Edit > start data conversion; the shot waits for the run's end in status panel 0.
panel0=$(panel0_of "$main")
region_shot "$panel0" "$E2E_TMP/panel0-before.png"
open_menu alt+e
key Return
wait_for_change "$panel0" "$E2E_TMP/panel0-before.png" "the run's end in status panel 0"
wait_for_idle "the run to end"
focus_window "$main"
window_geometry "$main"
mkdir -p "$here/images"
import -window root -crop "${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}" +repage \
    "$here/images/mainWindow.png"
e2e_log "wrote $here/images/mainWindow.png"
