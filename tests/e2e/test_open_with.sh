#!/usr/bin/env bash
# End to end: a file manager's "Open with" hands pictures to tessellor on its command line. The
# last readable picture shows in the left preview; a file of another type is passed over. With an
# unreadable file among them, the error box names it, and then the window shows the picture read
# before it, the one the start command converts, and not a later one. A name that is not UTF-8
# opens too.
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
wait_until "$E2E_TIMEOUT" "the last picture in the left preview" shows_blue
[ "$(count_colours "$E2E_TMP/shot.png" "$left_pane" '#FF0000')" -eq 0 ] ||
    e2e_fail "an earlier picture still shows"

open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"

# red.png, an unreadable bad.png, blue.bmp: the error box, under the program's name.
printf '\x89PNG\r\n\x1a\n truncated' >"$E2E_TMP/bad.png"
start_app "$app" "$E2E_TMP/red.png" "$E2E_TMP/bad.png" "$E2E_TMP/blue.bmp"
shows_red() {
    screenshot "$E2E_TMP/shot.png"
    [ "$(count_colours "$E2E_TMP/shot.png" "$left_pane" '#FF0000')" -gt 50000 ]
}
error_box() { # the id of the small window titled like the main window
    local id
    for id in $(xdotool search --onlyvisible --name '^Tessellor$' 2>/dev/null); do
        window_geometry "$id"
        [ "$WINDOW_HEIGHT" -ge 300 ] || { echo "$id"; return 0; }
    done
    return 1
}
no_error_box() { ! error_box >/dev/null; }
wait_until "$E2E_TIMEOUT" "the error box" error_box
# The picture is in place behind the box, so the window never shows another one; OK closes it.
wait_until "$E2E_TIMEOUT" "red.png in the left preview" shows_red
screenshot "$E2E_TMP/error-box.png"
focus_window "$(error_box)"
key Return
wait_until "$E2E_TIMEOUT" "the error box to close" no_error_box
screenshot "$E2E_TMP/after-error.png"
[ "$(count_colours "$E2E_TMP/after-error.png" "$left_pane" '#FF0000')" -gt 50000 ] ||
    e2e_fail "the picture read before the unreadable one is not shown"
[ "$(count_colours "$E2E_TMP/after-error.png" "$left_pane" '#0000FF')" -eq 0 ] ||
    e2e_fail "a picture after the unreadable one was loaded"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit

# A name that is not UTF-8 (a Latin-1 "café") opens as any other name does.
latin1="$E2E_TMP/caf"$'\xe9'".png"
cp "$E2E_TMP/red.png" "$latin1"
start_app "$app" "$latin1"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
wait_until "$E2E_TIMEOUT" "the picture with a Latin-1 name in the left preview" shows_red
no_error_box || e2e_fail "the picture with a Latin-1 name was not loaded"
open_menu alt+f
key Up Return
wait_for_exit
e2e_log "passed"
