#!/usr/bin/env bash
# A stop given from the Edit menu during a long run ends it at once and keeps what it made: the
# status bar reads "変換中断", the chip sheet preview shows the chips found so far, and saving the
# chip sheet afterwards writes them. A double click on the tool button then starts a run that the
# second click does not stop.
#
#   test_e2e_stop.sh TESSELLOR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
e2e_init

# With 2 x 2 chips, 4096 x 4096 cells of 1,024 distinct chips: a run of seconds even at the
# conversion's full speed; the stop comes a fraction of a second after the start.
convert -seed 11 -size 64x64 plasma:fractal "$E2E_TMP/tile.png"
convert -size 8192x8192 tile:"$E2E_TMP/tile.png" "$E2E_TMP/map.png"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
status_y=$((WINDOW_Y + WINDOW_HEIGHT - 19))
# Inside the frame of status panel 0, where its text is.
panel0="94x13+$((WINDOW_X + 2))+$((status_y + 3))"
right_pane="300x$((WINDOW_HEIGHT - 110))+$((WINDOW_X + 500))+$((WINDOW_Y + 70))"

panel_shot() {
    import -window root -crop "$panel0" +repage "$1"
}
# The right edge of the text in a panel picture (0 when there is none).
ink_right() {
    convert "$1" -trim -format '%[fx:w > 1 ? page.x + w : 0]' info: 2>/dev/null
}
# Pixels of the right preview that are not its silver background.
chip_pixels() {
    local total silver
    screenshot "$E2E_TMP/shot.png"
    total=$(convert "$E2E_TMP/shot.png" -crop "$right_pane" +repage -format '%[fx:w * h]' info:)
    silver=$(count_colours "$E2E_TMP/shot.png" "$right_pane" '#C0C0C0')
    echo $((total - silver))
}


load_map "$main" "$E2E_TMP/map.png" 60
# Settings: chips of 2 x 2 pixels.
set_chip_size "$main" 2 2
[ "$(chip_pixels)" -lt 50 ] || e2e_fail "the chip sheet preview shows chips before converting"

# Start from the Edit menu; once panel 0 shows the run, stop it from the same menu.
panel_shot "$E2E_TMP/idle.png"
xdotool key --delay 100 alt+e Return
running() {
    panel_shot "$E2E_TMP/running.png"
    ! cmp -s "$E2E_TMP/idle.png" "$E2E_TMP/running.png"
}
wait_until 10 "the conversion to start" running
xdotool key --delay 100 alt+e Return
stopped() {
    panel_shot "$E2E_TMP/stopped.png"
    ! cmp -s "$E2E_TMP/running.png" "$E2E_TMP/stopped.png"
}
wait_until 5 "the run to end after the stop" stopped
screenshot "$E2E_TMP/after-stop.png"

# "変換中" during the run, "変換中断" after it: the same three characters, and a fourth one. The
# run's own end, "変換終了", differs in the third.
running_right=$(ink_right "$E2E_TMP/running.png")
stopped_right=$(ink_right "$E2E_TMP/stopped.png")
[ "$running_right" -gt 10 ] || e2e_fail "panel 0 showed no text during the run"
prefix="${running_right}x13+0+0"
differing=$(compare -metric AE "$E2E_TMP/running.png[$prefix]" "$E2E_TMP/stopped.png[$prefix]" null: 2>&1 || true)
[ "$differing" = 0 ] ||
    e2e_fail "panel 0 no longer begins with the run's text after the stop ($differing pixels differ)"
[ "$stopped_right" -gt $((running_right + 4)) ] ||
    e2e_fail "panel 0 does not read 変換中断 after the stop (text ends at $stopped_right, was $running_right)"

# The chips found so far stay on the sheet, and the preview shows them.
shown=$(chip_pixels)
[ "$shown" -gt 1000 ] || e2e_fail "the chip sheet preview shows $shown chip pixels after the stop"
e2e_log "after the stop: $shown chip pixels in the right preview"

# Save the chip sheet (File > save chip data, Ctrl+S) and close the report.
focus_window "$main"
key ctrl+s
focus_window "$(wait_for_window '^マップチップ保存$')"
type_path "$E2E_TMP/sheet.png"
key Return
report=$(wait_for_window '^出力結果$')
focus_window "$report"
key Return
wait_for_no_window '^出力結果$'

[ -f "$E2E_TMP/sheet.png" ] || e2e_fail "the chip sheet was not written"
# Every chip of the tile lies in the map's first 64 pixel rows, which the run had long passed: on
# the 64 x 128 sheet of 2 x 2 slots, its 1,024 chips fill the top half.
colours=$(convert "$E2E_TMP/sheet.png" -crop 64x32+0+0 +repage -format %k info:)
[ "$colours" -gt 100 ] || e2e_fail "the saved chip sheet holds no chips ($colours colours)"
e2e_log "saved sheet: $(identify -format '%wx%h' "$E2E_TMP/sheet.png"), $colours colours in its chips"

# A double click on the start/stop tool button (the third one) starts a run and does not stop it:
# the run goes on to its end, "変換終了", neither the running text nor "変換中断".
focus_window "$main"
xdotool mousemove $((WINDOW_X + 75)) $((WINDOW_Y + 38)) click --repeat 2 --delay 80 1
ended() {
    panel_shot "$E2E_TMP/now.png"
    ! cmp -s "$E2E_TMP/running.png" "$E2E_TMP/now.png" &&
        ! cmp -s "$E2E_TMP/stopped.png" "$E2E_TMP/now.png"
}
wait_until 60 "the double-clicked run to end by itself (変換終了)" ended
cp "$E2E_TMP/now.png" "$E2E_TMP/finished.png"

# The finished run's results were not saved: quitting asks, and Yes quits.
focus_window "$main"
open_menu alt+f
key Up Return
answer_yes "$main"
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "PASS"
