#!/usr/bin/env bash
# The whole job from the window: load a map, set 16 x 16 chips and C source output in the
# settings dialog with keys, convert, save all data under a typed name, close the report with
# Return; the files written must equal, byte for byte, those of the command-line tool with the
# same settings.
#
#   test_e2e_save.sh TESSELLOR TESSELLOR_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
cli=$2
e2e_init

# 160 x 96 pixels: 10 x 6 cells of 16 x 16 from a repeated 32 x 32 tile, two of them painted over,
# so that some chips repeat and some do not.
convert -seed 5 -size 32x32 plasma:fractal "$E2E_TMP/tile.png"
convert -size 160x96 tile:"$E2E_TMP/tile.png" -fill '#FF0000' -draw 'rectangle 16,16 31,31' \
    -fill '#0000FF' -draw 'rectangle 100,40 140,70' PNG24:"$E2E_TMP/map.png"
mkdir "$E2E_TMP/gui" "$E2E_TMP/cli"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
load_map "$main" "$E2E_TMP/map.png"

# Settings > preferences: chips of 16 x 16, and on from the chip height box through the two check
# boxes into the binary / C source pair.
type_chip_size "$main" 16 16
key Tab Tab Tab Right # CheckBox1, CheckBox2, RadioButton1, then RadioButton2 (C source)
screenshot "$E2E_TMP/settings.png"
key Tab Tab space # RadioButton3, then OK
close_settings "$main"

# Edit > start data conversion.
focus_window "$main"
key Escape
open_menu alt+e
key Return

# Save all data, as soon as the run lets its tool button be pressed.
save_all_data "$main" "$E2E_TMP/gui/map.png"

# Leave through File > exit.
focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"

# A picture name: the picture there and the C source map array beside it.
"$cli" -q --chip 16x16 --c-source -o "$E2E_TMP/cli/map.png" "$E2E_TMP/map.png"
for name in map.png map.c; do
    [ -f "$E2E_TMP/gui/$name" ] || e2e_fail "the window did not write $name"
    cmp "$E2E_TMP/gui/$name" "$E2E_TMP/cli/$name" ||
        e2e_fail "$name from the window differs from the command-line tool's"
done
[ "$(ls "$E2E_TMP/gui" | wc -l)" -eq 2 ] || e2e_fail "the window wrote more than two files"
head -n 2 "$E2E_TMP/gui/map.c" | grep -aq 'BYTE mapData\[6\]\[10\]' ||
    e2e_fail "map.c does not declare a 6 x 10 grid of 16 x 16 chips: $(head -n 2 "$E2E_TMP/gui/map.c")"

e2e_log "PASS"
