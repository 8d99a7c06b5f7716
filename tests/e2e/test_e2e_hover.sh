#!/usr/bin/env bash
# End to end: after a conversion, the pointer over a cell of the map preview names it in the status
# bar and outlines its chip's slot on the chip sheet preview; over a slot it outlines every cell
# that uses the chip. The status panel reads the same for the same cell from anywhere inside it,
# differs for another cell, and the window looks as before once the pointer has left.
# Usage: test_e2e_hover.sh path/to/tessellor
set -euo pipefail
app=${1:?usage: $0 path/to/tessellor}
source "$(dirname "$0")/lib.sh"

e2e_init
start_xvfb

# 8 x 8 cells of 8 x 8 pixels: cell (0, 0) gold (chip 0); every other cell (c, r) in colour
# (c + r) mod 3 of three, so chip 1 is the colour of cell (1, 0), chip 2 of (2, 0), chip 3 of (3, 0).
palette=("32 64 128" "64 160 32" "160 32 64")
colours=("#204080" "#40A020" "#A02040")
{
    echo "P3 64 64 255"
    for ((y = 0; y < 64; y++)); do
        for ((x = 0; x < 64; x++)); do
            if ((x < 8 && y < 8)); then echo "240 192 0"; else echo "${palette[(x / 8 + y / 8) % 3]}"; fi
        done
    done
} >"$E2E_TMP/map.ppm"
convert "$E2E_TMP/map.ppm" "$E2E_TMP/map.png"

start_app "$app" "$E2E_TMP/map.png"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
# The two previews whole, inside their panes below the group boxes' captions.
top=$((WINDOW_Y + 62))
height=$((WINDOW_HEIGHT - 100))
left_pane="470x${height}+$((WINDOW_X + 2))+${top}"
right_pane="330x${height}+$((WINDOW_X + 487))+${top}"
# The hover panel lies over the status bar's right part.
status="380x15+$((WINDOW_X + 452))+$((WINDOW_Y + WINDOW_HEIGHT - 16))"

# Prints "X Y W H" on the screen of the pixels of one colour inside a region of the last screenshot.
bbox() {
    local region=$1 colour=$2 box
    box=$(convert "$E2E_TMP/shot.png" -crop "$region" +repage -fill white +opaque "$colour" \
        -fill black -opaque "$colour" -format %@ info:)
    local ox=${region#*+}
    local oy=${ox#*+}
    ox=${ox%+*}
    [[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || e2e_fail "no $colour in $region"
    echo "$((ox + BASH_REMATCH[3])) $((oy + BASH_REMATCH[4])) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}
shows_map() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(count_colours "$E2E_TMP/shot.png" "$left_pane" '#F0C000')" -gt 500 ]
}
wait_until "$E2E_TIMEOUT" "the map in the left preview" shows_map

open_menu alt+e
key Return
shows_chips() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(count_colours "$E2E_TMP/shot.png" "$right_pane" '#F0C000')" -gt 20 ] &&
        [ "$(count_colours "$E2E_TMP/shot.png" "$right_pane" "${colours[@]}")" -gt 60 ]
}
wait_until "$E2E_TIMEOUT" "the chips in the right preview" shows_chips
# Out of the way of both previews, then the look of the window as designed.
xdotool mousemove $((WINDOW_X + 5)) $((WINDOW_Y + 5))
sleep "$E2E_KEY_PAUSE"
screenshot "$E2E_TMP/designed.png"
cp "$E2E_TMP/designed.png" "$E2E_TMP/shot.png"
region_shot "$status" "$E2E_TMP/status-none.png"

# Where things are: cell (0, 0) on the map, and the slot of chip 1 (the only place of its colour
# on the sheet).
read -r mx my mw mh < <(bbox "$left_pane" '#F0C000')
cell=$mw # screen pixels a cell
read -r sx sy sw sh < <(bbox "$right_pane" "${colours[1]}")
e2e_log "cell (0,0) at $mx,$my, $cell px; slot 1 at $sx,$sy, ${sw}x$sh"

magenta_in() { # region: outline pixels in the last screenshot
    count_colours "$E2E_TMP/shot.png" "$1" '#FF00FF'
}
# Cell (4, 0) uses chip 1: the status panel shows text and slot 1 is outlined.
hover_cell() {
    xdotool mousemove $((mx + $1 * cell + $3)) $((my + $2 * cell + $3))
}
hover_cell 4 0 $((cell / 2))
status_changed() {
    region_shot "$status" "$E2E_TMP/status-now.png"
    ! cmp -s "$E2E_TMP/status-none.png" "$E2E_TMP/status-now.png"
}
wait_until "$E2E_TIMEOUT" "the cell in the status bar" status_changed
outlined() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(magenta_in "$right_pane")" -gt 0 ]
}
wait_until "$E2E_TIMEOUT" "the slot outlined" outlined
cp "$E2E_TMP/shot.png" "$E2E_TMP/hover-cell.png"
read -r ox oy ow oh < <(bbox "$right_pane" '#FF00FF')
e2e_log "outline at $ox,$oy ${ow}x$oh"
((ox >= sx - 1 && ox <= sx + 1 && oy >= sy - 1 && oy <= sy + 1 && ow >= sw && ow <= sw + 2)) ||
    e2e_fail "the outline at $ox,$oy ${ow}x$oh is not slot 1 at $sx,$sy ${sw}x$sh"
cp "$E2E_TMP/status-now.png" "$E2E_TMP/status-4-0.png"

# A cell of another chip reads otherwise; back in the first cell, at another point of it, the
# panel reads as it did there (seen change back from the other cell's text, not after a pause).
hover_cell 5 0 $((cell / 2))
other_text() {
    region_shot "$status" "$E2E_TMP/status-now.png"
    ! cmp -s "$E2E_TMP/status-4-0.png" "$E2E_TMP/status-now.png" &&
        ! cmp -s "$E2E_TMP/status-none.png" "$E2E_TMP/status-now.png"
}
wait_until "$E2E_TIMEOUT" "another cell in the status bar" other_text
hover_cell 4 0 3
same_text() {
    region_shot "$status" "$E2E_TMP/status-now.png"
    cmp -s "$E2E_TMP/status-4-0.png" "$E2E_TMP/status-now.png"
}
wait_until "$E2E_TIMEOUT" "the same cell to read the same from another point of it" same_text

# Over slot 1: every cell of colour 1 is tinted on the map, no other.
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2))
# Cell (1, 0) uses chip 1 and was never under the pointer: tinted only once the slot is hovered.
map_outlined() {
    screenshot "$E2E_TMP/shot.png"
    local px
    px=$(convert "$E2E_TMP/shot.png" -format "%[hex:p{$((mx + cell + cell / 2)),$((my + cell / 2))}]" info:)
    [ "$(magenta_in "$left_pane")" -gt 0 ] && [ "${px:0:6}" != "${colours[1]#\#}" ]
}
wait_until "$E2E_TIMEOUT" "the cells of chip 1 outlined" map_outlined
cp "$E2E_TMP/shot.png" "$E2E_TMP/hover-slot.png"
for ((r = 0; r < 8; r++)); do
    for ((c = 0; c < 8; c++)); do
        px=$(convert "$E2E_TMP/shot.png" -format "%[hex:p{$((mx + c * cell + cell / 2)),$((my + r * cell + cell / 2))}]" info:)
        uses=$(((c + r) % 3 == 1 && (c + r) > 0))
        plain=$( ((c == 0 && r == 0)) && echo F0C000 || echo "${colours[(c + r) % 3]#\#}")
        if ((uses)); then
            [ "${px:0:6}" != "$plain" ] || e2e_fail "cell ($c, $r) uses chip 1 but is not tinted"
        else
            [ "${px:0:6}" = "$plain" ] || e2e_fail "cell ($c, $r) is tinted ($px) but does not use chip 1"
        fi
    done
done

# Pointer gone: the window looks as designed again.
xdotool mousemove $((WINDOW_X + 5)) $((WINDOW_Y + 5))
as_designed() {
    screenshot "$E2E_TMP/shot.png"
    cmp -s <(convert "$E2E_TMP/shot.png" -crop "${WINDOW_WIDTH}x$((WINDOW_HEIGHT - 30))+$WINDOW_X+$((WINDOW_Y + 30))" rgb:-) \
        <(convert "$E2E_TMP/designed.png" -crop "${WINDOW_WIDTH}x$((WINDOW_HEIGHT - 30))+$WINDOW_X+$((WINDOW_Y + 30))" rgb:-)
}
wait_until "$E2E_TIMEOUT" "the designed look once the pointer left" as_designed

open_menu alt+f
key Up Return
answer_yes "$main"
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "passed"
