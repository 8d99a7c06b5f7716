#!/usr/bin/env bash
# End to end: Qt's own dialogs speak Japanese in the real program (the open dialog's title is Qt's
# Japanese "開く"), and the open dialog previews the picture selected in its file list.
# Usage: test_e2e_dialogs.sh path/to/tessellor
set -euo pipefail
app=${1:?usage: $0 path/to/tessellor}
source "$(dirname "$0")/lib.sh"

e2e_init
start_xvfb

# A folder with one picture of a colour found nowhere else on the screen.
mkdir -p "$E2E_TMP/pictures"
convert -size 64x48 xc:'#FF00FF' "$E2E_TMP/pictures/magenta.png"

start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"

# File (Alt+F), its first item. The title is Qt's own text for an open dialog, translated.
open_menu alt+f
key Return
dialog=$(wait_for_window '^開く$')
focus_window "$dialog"

# The dialog's cancel button, as Qt draws it in Japanese ("キャンセル" with its icon), found in a
# screenshot of the dialog; the reference was cut from a screenshot of this same dialog.
window_geometry "$dialog"
wait_for_still "${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}" "the open dialog to be drawn"
screenshot "$E2E_TMP/dialog.png"
convert "$E2E_TMP/dialog.png" -crop "${WINDOW_WIDTH}x${WINDOW_HEIGHT}+${WINDOW_X}+${WINDOW_Y}" +repage \
    "$E2E_TMP/dialog-only.png"
match=$(compare -metric AE -fuzz 10% -subimage-search "$E2E_TMP/dialog-only.png" \
    "$(dirname "$0")/reference/cancel-ja.png" null: 2>&1 || true)
e2e_log "cancel button: $match"
[ "${match%% *}" -le 40 ] 2>/dev/null || e2e_fail "no Japanese cancel button in the open dialog ($match)"

type_path "$E2E_TMP/pictures/"
key Return
screenshot "$E2E_TMP/folder.png"
[ "$(count_colours "$E2E_TMP/folder.png" 1280x900+0+0 '#FF00FF')" -eq 0 ] ||
    e2e_fail "a preview shows before any file is selected"

# From the name field back to the file list, and its first file: the preview follows.
key shift+Tab Home
previewed() {
    screenshot "$E2E_TMP/selected.png"
    [ "$(count_colours "$E2E_TMP/selected.png" 1280x900+0+0 '#FF00FF')" -gt 1000 ]
}
wait_until "$E2E_TIMEOUT" "the selected picture's preview" previewed
e2e_log "preview: $(count_colours "$E2E_TMP/selected.png" 1280x900+0+0 '#FF00FF') pixels"

# Escape closes the dialog without loading; the program exits normally.
key Escape
wait_for_no_window '^開く$'
focus_window "$main"
open_menu alt+f
key Up Return
wait_for_exit
[ "$APP_STATUS" -eq 0 ] || e2e_fail "tessellor exited with status $APP_STATUS"
e2e_log "passed"
