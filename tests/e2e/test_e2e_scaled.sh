#!/usr/bin/env bash
# At 200 % scaling (QT_SCALE_FACTOR=2) on a 1600 x 1000 screen, under a window manager that frames
# windows with a title bar (openbox): the main window opens whole, its frame and its status bar on
# the screen, and the status bar reads the program's state as it goes ("未変換" after a load, the
# run's end and the chip count after a conversion); the open dialog and the settings dialog fit
# the screen too.
#
#   test_e2e_scaled.sh TESSELLOR
set -euo pipefail
app=${1:?usage: $0 path/to/tessellor}
source "$(dirname "$0")/lib.sh"

XVFB_SCREEN=1600x1000x24
screen_width=1600
screen_height=1000
scale=2

e2e_init
start_xvfb
start_window_manager
convert -size 160x96 pattern:checkerboard "$E2E_TMP/map.png"

export QT_SCALE_FACTOR=$scale
start_app "$app"
main=$(wait_for_window '^Tessellor$')

# The window, frame and all, inside the screen. The frame is known once the window manager has
# put it around the window; the window settles after that.
whole_on_screen() {
    local id=$1
    absolute_geometry "$id"
    frame_extents "$id"
    [ "$FRAME_TOP" -gt 0 ] &&
        [ $((WINDOW_X - FRAME_LEFT)) -ge 0 ] && [ $((WINDOW_Y - FRAME_TOP)) -ge 0 ] &&
        [ $((WINDOW_X + WINDOW_WIDTH + FRAME_RIGHT)) -le "$screen_width" ] &&
        [ $((WINDOW_Y + WINDOW_HEIGHT + FRAME_BOTTOM)) -le "$screen_height" ]
}
wait_until "$E2E_TIMEOUT" "the main window, framed, whole on the screen" whole_on_screen "$main"
focus_window "$main"
wait_for_still "${screen_width}x${screen_height}+0+0" "the main window to settle"
whole_on_screen "$main" || e2e_fail "the main window moved off the screen"
e2e_log "main window: ${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}, frame top $FRAME_TOP"

# The status bar is 19 pixels high, 38 at this scale; its panels 100, 200 and 150 wide (200, 400,
# 300). The insides of panel 0 (the state), of the progress bar over panel 1, and of panel 2 (the
# chip count), a few pixels in from their frames.
bottom=$((WINDOW_Y + WINDOW_HEIGHT))
status_top=$((bottom - 19 * scale))
panel0="$((100 * scale - 12))x$((13 * scale))+$((WINDOW_X + 6))+$((status_top + 4 * scale))"
bar="$((200 * scale - 12))x$((13 * scale))+$((WINDOW_X + 100 * scale + 6))+$((status_top + 4 * scale))"
panel2="$((150 * scale - 12))x$((13 * scale))+$((WINDOW_X + 300 * scale + 6))+$((status_top + 4 * scale))"

# Dark pixels (text) in a region of the screen.
ink() {
    region_shot "$1" "$E2E_TMP/ink.png"
    convert "$E2E_TMP/ink.png" -colorspace gray -threshold 40% -negate \
        -format '%[fx:round(mean * w * h)]' info:
}
screenshot "$E2E_TMP/start.png"
[ "$(ink "$panel0")" -eq 0 ] || e2e_fail "status panel 0 shows text right after start"
# The progress bar's empty groove fills most of its inside: the status bar is there to be seen.
groove=$(count_colours "$E2E_TMP/start.png" "$bar" '#FFFFFF' '#F0F0F0' '#EFEFEF' '#FCFCFC')
[ "$groove" -gt $((200 * scale * 13 * scale / 2)) ] ||
    e2e_fail "the progress bar is not on the screen ($groove light pixels in $bar)"

# File > load: the open dialog fits the screen too.
open_menu alt+f
key Return
dialog=$(wait_for_window '^開く$')
wait_until "$E2E_TIMEOUT" "the open dialog whole on the screen" whole_on_screen "$dialog"
e2e_log "open dialog: ${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}"
open_file "$E2E_TMP/map.png"

# The load ends in "未変換" in panel 0.
region_shot "$panel0" "$E2E_TMP/panel0-start.png"
loaded() { [ "$(ink "$panel0")" -gt 20 ]; }
wait_until "$E2E_TIMEOUT" "status panel 0 to show the loaded picture's state" loaded
region_shot "$panel0" "$E2E_TMP/panel0-loaded.png"
[ "$(ink "$panel2")" -eq 0 ] || e2e_fail "status panel 2 shows a chip count before converting"

# The settings dialog fits; it has no Cancel: the window manager closes it (Alt+F4 in openbox).
focus_window "$main"
key Escape
open_menu alt+s
key Return
settings=$(wait_for_window '^環境設定$')
wait_until "$E2E_TIMEOUT" "the settings dialog whole on the screen" whole_on_screen "$settings"
e2e_log "settings dialog: ${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}"
screenshot "$E2E_TMP/settings.png"
focus_window "$settings"
key alt+F4
wait_for_no_window '^環境設定$'

# Edit > start: panel 0 changes from "未変換" to the run's end, and panel 2 shows the chip count.
focus_window "$main"
key Escape
open_menu alt+e
key Return
converted() {
    region_shot "$panel0" "$E2E_TMP/panel0-now.png"
    ! cmp -s "$E2E_TMP/panel0-loaded.png" "$E2E_TMP/panel0-now.png" &&
        [ "$(ink "$panel2")" -gt 20 ]
}
wait_until "$E2E_TIMEOUT" "the run's end and the chip count in the status bar" converted
wait_for_idle "the run to end"
screenshot "$E2E_TMP/converted.png"
[ "$(ink "$panel0")" -gt 20 ] || e2e_fail "status panel 0 shows no text after the run"
whole_on_screen "$main" || e2e_fail "the main window moved off the screen during the run"
e2e_log "status bar: panel 0 $(ink "$panel0") and panel 2 $(ink "$panel2") text pixels"

# File > exit; the results were not saved, so it asks; Yes quits with status 0.
focus_window "$main"
open_menu alt+f
key Up Return
answer_yes "$main"
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "PASS"
