#!/usr/bin/env bash
# Console tiles from the window: load a full-colour map whose colours need two sub-palettes, choose
# gba in the settings dialog's console group with keys, convert, save all data under a typed name;
# the sheet, the map array, the tiles (.chr) and the palette (.pal) must equal, byte for byte,
# those of the command-line tool with the same settings, and the report must list all four.
#
#   test_e2e_console.sh TESSELLOR TESSELLOR_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
cli=$2
e2e_init

# 64 x 32 pixels: two halves of 32 x 32, each of 15 colours of its own, so that no sub-palette
# holds the colours of both.
convert -seed 3 -size 32x32 plasma:red-yellow -dither None -colors 15 PNG24:"$E2E_TMP/left.png"
convert -seed 4 -size 32x32 plasma:blue-green -dither None -colors 15 PNG24:"$E2E_TMP/right.png"
convert "$E2E_TMP/left.png" "$E2E_TMP/right.png" +append +repage PNG24:"$E2E_TMP/map.png"
mkdir "$E2E_TMP/gui" "$E2E_TMP/cli"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
load_map "$main" "$E2E_TMP/map.png"

# Settings > preferences: the dialog opens in the chips-across box; the console box is fourteen
# Tabs on (after the design's controls), and Down chooses gba, the first console. OK is six
# Shift+Tabs back from it (the blank colour and its check box, the flips, the picture format, the
# minimum size box).
focus_window "$main"
open_menu alt+s
key Return
focus_window "$(wait_for_window '^環境設定$')"
key Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Tab Down
screenshot "$E2E_TMP/settings.png"
key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
close_settings "$main"

# Edit > start data conversion.
focus_window "$main"
key Escape
open_menu alt+e
key Return

save_all_data "$main" "$E2E_TMP/gui/map.png"

focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"

"$cli" -q --entry gba -o "$E2E_TMP/cli/map.png" --tiles "$E2E_TMP/cli-tiles.chr" \
    --verify "$E2E_TMP/map.png"
for name in map.png map.bin map.chr map.pal; do
    [ -f "$E2E_TMP/gui/$name" ] || e2e_fail "the window did not write $name"
    cmp "$E2E_TMP/gui/$name" "$E2E_TMP/cli/$name" ||
        e2e_fail "$name from the window differs from the command-line tool's"
done
[ "$(ls "$E2E_TMP/gui" | wc -l)" -eq 4 ] || e2e_fail "the window wrote other files: $(ls "$E2E_TMP/gui")"
# Two sub-palettes of 16 colours in the JASC-PAL palette.
[ "$(sed -n 3p "$E2E_TMP/gui/map.pal" | tr -d '\r')" = 32 ] ||
    e2e_fail "map.pal does not hold two sub-palettes: $(head -n 3 "$E2E_TMP/gui/map.pal")"

e2e_log "PASS"
