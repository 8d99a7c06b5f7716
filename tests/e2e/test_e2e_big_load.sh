#!/usr/bin/env bash
# A big picture loads in the background: while it decodes, a menu opens and closes and the left
# preview keeps what it showed before; then the picture shows, and the program exits normally.
#
#   test_e2e_big_load.sh TESSELLOR
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
e2e_init

# 11264 x 11264 pixels, about as big as ImageMagick's default limits let it write: a decode of a
# second or more, and 500 MiB of pixels.
convert -seed 3 -size 64x64 plasma:fractal "$E2E_TMP/tile.png"
convert -size 11264x11264 tile:"$E2E_TMP/tile.png" PNG24:"$E2E_TMP/big.png"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
# Inside the left preview, where the square picture will be, away from any menu's popup.
inside="200x80+$((WINDOW_X + 20))+$((WINDOW_Y + 380))"
region_shot "$inside" "$E2E_TMP/before.png"

open_menu alt+f
key Return
focus_dialog '^開く$' >/dev/null
type_path "$E2E_TMP/big.png"
key Return
# As soon as the dialog has gone the program is held, the picture still decoding (500 MiB of
# pixels, against the few milliseconds this takes to notice), and the Help menu's key is sent to
# the main window. Let go, the window opens the menu at once, and it is held again the moment the
# popup shows, to look: the preview is as it was (a load that held the window would open the menu
# only once the picture is there).
while xdotool search --onlyvisible --name '^開く$' >/dev/null 2>&1; do
    sleep 0.02
done
hold_app
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key alt+h
release_app
deadline=$((SECONDS + E2E_TIMEOUT))
until xdotool search --onlyvisible --name '^tessellor$' >/dev/null 2>&1; do
    [ "$SECONDS" -le "$deadline" ] || e2e_fail "the Help menu did not open during the load"
    sleep 0.02
done
hold_app
region_shot "$inside" "$E2E_TMP/with-menu.png"
screenshot "$E2E_TMP/menu-during-load.png"
release_app
cmp -s "$E2E_TMP/before.png" "$E2E_TMP/with-menu.png" ||
    e2e_fail "the picture was already shown when the menu opened: the load was not under way"
focus_window "$main"
key Escape

wait_for_change "$inside" "$E2E_TMP/before.png" "the big picture in the left preview" 120
screenshot "$E2E_TMP/loaded.png"

# Nothing converted, so nothing to lose: File > exit closes at once.
focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "PASS"
