#!/usr/bin/env bash
# Two maps on one chip sheet from the window: load map 1, convert, load map 2, convert keeping the
# chip sheet, save the chip sheet and map 2's array; both must equal, byte for byte, the files the
# command-line tool writes for the two pictures together.
#
#   test_e2e_shared.sh TESSELLOR TESSELLOR_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
cli=$2
e2e_init

# Two 64 x 48 maps cut from one plasma picture, overlapping by half: they share chips, and each
# has chips of its own.
convert -seed 11 -size 96x48 plasma:fractal "$E2E_TMP/world.png"
convert "$E2E_TMP/world.png" -crop 64x48+0+0 +repage PNG24:"$E2E_TMP/map1.png"
convert "$E2E_TMP/world.png" -crop 64x48+32+0 +repage PNG24:"$E2E_TMP/map2.png"
mkdir "$E2E_TMP/gui" "$E2E_TMP/cli"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')

panel0=$(panel0_of "$main")

# Runs the Edit menu item reached with `downs` Down keys and waits for the run to end: panel 0
# changes from "not converted" to the run's end, and the program falls idle.
convert_with() {
    local downs=$1 keys=()
    for ((i = 0; i < downs; ++i)); do keys+=(Down); done
    region_shot "$panel0" "$E2E_TMP/panel0-before.png"
    focus_window "$main"
    open_menu alt+e
    key "${keys[@]}" Return
    wait_for_change "$panel0" "$E2E_TMP/panel0-before.png" "the run's state in status panel 0"
    wait_for_idle "the run to end"
}

# Saves through a File menu item reached with `downs` Down keys, then closes the report.
save_with() {
    local downs=$1 title=$2 path=$3 keys=()
    for ((i = 0; i < downs; ++i)); do keys+=(Down); done
    focus_window "$main"
    open_menu alt+f
    key "${keys[@]}" Return
    focus_dialog "^$title\$" >/dev/null
    type_path "$path"
    key Return
    local report
    report=$(wait_for_window '^出力結果$')
    focus_window "$report"
    key Return
    wait_for_no_window '^出力結果$'
}

load_map "$main" "$E2E_TMP/map1.png"
# Edit > start data conversion.
convert_with 0
screenshot "$E2E_TMP/map1-converted.png"

# Map 1's array is not needed: the window asks before the load drops it.
load_map "$main" "$E2E_TMP/map2.png" "$E2E_TIMEOUT" asks
# Edit > convert, keeping the chip sheet: the item after start / stop.
convert_with 1
screenshot "$E2E_TMP/shared.png"

# File: load, load chip sheet, save chip data, save placement data.
save_with 2 'マップチップ保存' "$E2E_TMP/gui/sheet.png"
save_with 3 'マップデータ保存' "$E2E_TMP/gui/map2.bin"

focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"

"$cli" -q --sheet "$E2E_TMP/cli/sheet.png" --map "$E2E_TMP/cli" "$E2E_TMP/map1.png" "$E2E_TMP/map2.png"
cmp "$E2E_TMP/gui/sheet.png" "$E2E_TMP/cli/sheet.png" ||
    e2e_fail "the shared chip sheet from the window differs from the command-line tool's"
cmp "$E2E_TMP/gui/map2.bin" "$E2E_TMP/cli/map2.bin" ||
    e2e_fail "map 2's array from the window differs from the command-line tool's"
# Map 2 alone would start its numbering at 0; shared, it must use map 1's chips.
"$cli" -q --map "$E2E_TMP/alone.bin" "$E2E_TMP/map2.png"
if cmp -s "$E2E_TMP/alone.bin" "$E2E_TMP/gui/map2.bin"; then
    e2e_fail "map 2's array is the one it gets alone: the chip sheet was not kept"
fi

e2e_log "PASS"
