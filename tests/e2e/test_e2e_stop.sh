#!/usr/bin/env bash
# The start/stop command's real input: the Edit menu given twice stops the run it started, which
# keeps what it made (the status bar reads "変換中断" and the chip sheet saved afterwards holds the
# run's one chip); a double click on the tool button starts a run that the second click does not
# stop, so that run ends by itself and leaves the command-line tool's chip sheet. The input is sent
# while the program is held, so that it arrives during the run however fast the run is; what a
# stop does in the middle of a long run is the widget tests' part.
#
#   test_e2e_stop.sh TESSELLOR TESSELLOR_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
cli=$2
e2e_init

# 128 x 128 cells of 2 x 2 chips, 1,024 of them distinct.
convert -seed 11 -size 64x64 plasma:fractal "$E2E_TMP/tile.png"
convert -size 256x256 tile:"$E2E_TMP/tile.png" PNG24:"$E2E_TMP/map.png"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
panel0=$(panel0_of "$main")

panel_shot() {
    region_shot "$panel0" "$1"
}
# Saves the chip sheet (File > save chip data, Ctrl+S) under a name and closes the report.
save_sheet() {
    focus_window "$main"
    key ctrl+s
    focus_dialog '^マップチップ保存$' >/dev/null
    type_path "$1"
    key Return
    local report
    report=$(wait_for_window '^出力結果$')
    focus_window "$report"
    key Return
    wait_for_no_window '^出力結果$'
    [ -f "$1" ] || e2e_fail "the chip sheet $1 was not written"
}

load_map "$main" "$E2E_TMP/map.png"
set_chip_size "$main" 2 2
panel_shot "$E2E_TMP/idle.png"

# Start from the Edit menu and stop from it again, both sent while the program is held: the stop
# reaches the run at its first look at the events, right after its first cell.
focus_window "$main"
hold_app
key alt+e Return alt+e Return
release_app
stopped() {
    panel_shot "$E2E_TMP/stopped.png"
    ! cmp -s "$E2E_TMP/idle.png" "$E2E_TMP/stopped.png"
}
wait_until 60 "the stopped run's state in panel 0" stopped
wait_for_idle "the stopped run to return" 120
wait_for_still "$panel0" "panel 0 to settle"
panel_shot "$E2E_TMP/stopped.png"
screenshot "$E2E_TMP/after-stop.png"

# The one chip the run made stays for saving: slot 0 holds it, every other slot of the 64 x 128
# sheet is silver.
save_sheet "$E2E_TMP/stopped-sheet.png"
silver=$(count_colours "$E2E_TMP/stopped-sheet.png" 64x128+0+0 '#C0C0C0')
[ "$silver" -eq $((64 * 128 - 4)) ] ||
    e2e_fail "the sheet after the stop is not one chip and silver ($silver silver pixels)"
chip_silver=$(count_colours "$E2E_TMP/stopped-sheet.png" 2x2+0+0 '#C0C0C0')
[ "$chip_silver" -eq 0 ] || e2e_fail "slot 0 of the sheet after the stop holds no chip"

# A double click on the start/stop tool button (the third one), also sent while the program is
# held: the second click comes right after the first and is not taken for a stop.
hold_app
xdotool mousemove $((WINDOW_X + 75)) $((WINDOW_Y + 38)) click --repeat 2 --delay 80 1
release_app
# Busy while it runs (panel 0 reads "変換中" then): idle again, the run has ended.
wait_for_idle "the double-clicked run to end by itself" 180
wait_for_still "$panel0" "panel 0 to settle"
panel_shot "$E2E_TMP/ended.png"
cmp -s "$E2E_TMP/stopped.png" "$E2E_TMP/ended.png" &&
    e2e_fail "panel 0 reads the same after the double-clicked run as after the stop"

# "変換中断" and "変換終了" begin alike and differ in their last two characters.
ink_right() {
    convert "$1" -trim -format '%[fx:w > 1 ? page.x + w : 0]' info: 2>/dev/null
}
stopped_right=$(ink_right "$E2E_TMP/stopped.png")
[ "$stopped_right" -gt 10 ] || e2e_fail "panel 0 showed no text after the stop"
prefix="$((stopped_right / 2))x13+0+0"
differing=$(compare -metric AE "$E2E_TMP/stopped.png[$prefix]" "$E2E_TMP/ended.png[$prefix]" null: 2>&1 || true)
[ "$differing" = 0 ] ||
    e2e_fail "panel 0 does not begin alike after the stop and the finished run ($differing pixels differ)"

# The finished run made the whole sheet, as the command-line tool does.
save_sheet "$E2E_TMP/gui-sheet.png"
"$cli" -q --chip 2x2 --sheet "$E2E_TMP/cli-sheet.png" "$E2E_TMP/map.png"
cmp "$E2E_TMP/gui-sheet.png" "$E2E_TMP/cli-sheet.png" ||
    e2e_fail "the chip sheet of the double-clicked run differs from the command-line tool's"

# The finished run's map array was not saved: quitting asks, and Yes quits.
focus_window "$main"
open_menu alt+f
key Up Return
answer_yes "$main"
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "PASS"
