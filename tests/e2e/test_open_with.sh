#!/usr/bin/env bash
# End to end: a file manager's "Open with" hands pictures to tessellor on its command line. The
# last readable picture shows in the left preview; a file of another type is passed over.
# Usage: test_open_with.sh path/to/tessellor
set -euo pipefail
app=${1:?usage: $0 path/to/tessellor}
source "$(dirname "$0")/lib.sh"

e2e_init
start_xvfb

convert -size 64x48 xc:'#FF0000' "$E2E_TMP/red.png"
convert -size 64x48 xc:'#0000FF' "$E2E_TMP/blue.bmp"
echo "not a picture" >"$E2E_TMP/notes.txt"

start_app "$app" "$E2E_TMP/red.png" "$E2E_TMP/blue.bmp" "$E2E_TMP/notes.txt"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
left_pane="440x$((WINDOW_HEIGHT - 110))+$((WINDOW_X + 20))+$((WINDOW_Y + 70))"

shows_blue() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(count_colours "$E2E_TMP/shot.png" "$left_pane" '#0000FF')" -gt 50000 ]
}
wait_until 10 "the last picture in the left preview" shows_blue
[ "$(count_colours "$E2E_TMP/shot.png" "$left_pane" '#FF0000')" -eq 0 ] ||
    e2e_fail "an earlier picture still shows"

open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "passed"
