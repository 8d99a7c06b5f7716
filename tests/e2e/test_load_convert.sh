#!/usr/bin/env bash
# End to end: the real tessellor on a private X server, driven by keys only. Loads a map through
# File > load (typing its full path into the file dialog), starts the conversion from the Edit
# menu, checks in screenshots that the left preview shows the map and the right one the chips,
# and leaves through File > exit (answering its question about the unsaved results) with status 0.
# Usage: test_load_convert.sh path/to/tessellor
set -euo pipefail
app=${1:?usage: $0 path/to/tessellor}
source "$(dirname "$0")/lib.sh"

e2e_init
start_xvfb

# A 64 x 64 map of 8 x 8 chips: the left half of chip (c, r) in colour c, the right half in
# colour r, so all 64 chips differ and each shows two of eight colours found nowhere else.
palette=("255 0 0" "0 255 0" "0 0 255" "255 255 0" "255 0 255" "0 255 255" "255 128 0" "128 0 255")
colours=("#FF0000" "#00FF00" "#0000FF" "#FFFF00" "#FF00FF" "#00FFFF" "#FF8000" "#8000FF")
{
    echo "P3 64 64 255"
    for ((y = 0; y < 64; y++)); do
        for ((x = 0; x < 64; x++)); do
            if ((x % 8 < 4)); then echo "${palette[x / 8]}"; else echo "${palette[y / 8]}"; fi
        done
    done
} >"$E2E_TMP/map.ppm"
convert "$E2E_TMP/map.ppm" "$E2E_TMP/map.png"

start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
# The two previews, inside their panes below the tool bar and above the status bar.
top=$((WINDOW_Y + 70))
height=$((WINDOW_HEIGHT - 110))
left_pane="440x${height}+$((WINDOW_X + 20))+${top}"
right_pane="300x${height}+$((WINDOW_X + 500))+${top}"

map_colours_in() { # region: pixels of the map's colours in the last screenshot
    count_colours "$E2E_TMP/shot.png" "$1" "${colours[@]}"
}
shows_map_left() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(map_colours_in "$left_pane")" -gt 100000 ]
}
shows_chips_right() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(map_colours_in "$right_pane")" -gt 2000 ]
}

# File (Alt+F), its first item: load map picture; then the full path and Return in Qt's dialog.
open_menu alt+f
key Return
open_file "$E2E_TMP/map.png"
wait_until "$E2E_TIMEOUT" "the map in the left preview" shows_map_left
cp "$E2E_TMP/shot.png" "$E2E_TMP/loaded.png"
chips_before=$(map_colours_in "$right_pane")
[ "$chips_before" -eq 0 ] || e2e_fail "the right preview shows map colours before converting"

# Edit (Alt+E), its only item: start data conversion.
focus_window "$main"
open_menu alt+e
key Return
wait_until "$E2E_TIMEOUT" "chips in the right preview" shows_chips_right
cp "$E2E_TMP/shot.png" "$E2E_TMP/converted.png"
e2e_log "right preview: $(map_colours_in "$right_pane") chip pixels"

# File, last item: exit. Nothing was saved, so it asks first; Yes quits without saving, and the
# program must end by itself, with status 0.
open_menu alt+f
key Up Return
answer_yes "$main"
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "passed"
