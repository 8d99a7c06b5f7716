#!/usr/bin/env bash
# F1 and the about box in the middle of a conversion: the help page goes to the desktop's opener,
# the about box holds the run while it is open and its links go to the opener too; once closed,
# the run goes on to its end and the map array it leaves matches the command-line tool's. The keys
# are sent while the program is held, so that they arrive during the run however fast it is.
#
#   test_e2e_about.sh TESSELLOR TESSELLOR_CLI
set -euo pipefail
source "$(dirname "$0")/lib.sh"

app=$1
cli=$2
e2e_init

# A stand-in for xdg-open, which Qt asks to open help pages, web and mail links: it only notes
# what it was given.
mkdir -p "$E2E_TMP/bin"
cat >"$E2E_TMP/bin/xdg-open" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$E2E_TMP/opened.log"
EOF
chmod +x "$E2E_TMP/bin/xdg-open"
export PATH="$E2E_TMP/bin:$PATH"
touch "$E2E_TMP/opened.log"

# 128 x 128 cells of 2 x 2 chips, 1,024 of them distinct.
convert -seed 7 -size 64x64 plasma:fractal "$E2E_TMP/tile.png"
convert -size 256x256 tile:"$E2E_TMP/tile.png" PNG24:"$E2E_TMP/map.png"

start_xvfb
start_app "$app"
main=$(wait_for_window '^Tessellor$')
focus_window "$main"
window_geometry "$main"
status_bar="$((WINDOW_WIDTH))x18+$((WINDOW_X))+$((WINDOW_Y + WINDOW_HEIGHT - 19))"
left_pane="440x$((WINDOW_HEIGHT - 110))+$((WINDOW_X + 20))+$((WINDOW_Y + 70))"
region_shot "$left_pane" "$E2E_TMP/empty-left.png"

status_shot() {
    import -window root -crop "$status_bar" +repage "$1"
}
opened() {
    grep -q -- "$1" "$E2E_TMP/opened.log"
}

load_map "$main" "$E2E_TMP/map.png"
set_chip_size "$main" 2 2
status_shot "$E2E_TMP/idle.png"

# Start the conversion, F1, and the about box from the Help menu, sent while the program is held:
# the window takes the keys after the start in its event pump, right after the run's first cell.
# F1 hands the help page beside the executable to the opener and returns at once; the about box
# holds the run while it is shown.
focus_window "$main"
hold_app
key alt+e Return F1 alt+h Down Return
release_app
about=$(wait_for_window '^バージョン情報$')
wait_until "$E2E_TIMEOUT" "the help page to be opened" opened "file://.*/help/Tessellor.html"
e2e_log "help: $(grep help "$E2E_TMP/opened.log")"
# Held: the program falls idle with the about box open, in the middle of the run.
wait_for_idle "the run to hold while the about box is open"
wait_for_still "$status_bar" "the status bar to settle"
status_shot "$E2E_TMP/held1.png"
# The status bar was live: mid-run it shows neither the idle state nor (checked below) the end.
cmp -s "$E2E_TMP/idle.png" "$E2E_TMP/held1.png" &&
    e2e_fail "the status bar did not change while converting"
screenshot "$E2E_TMP/about.png"

# Its two links go to the opener as a web address and a mailto: URL.
window_geometry "$about"
xdotool mousemove $((WINDOW_X + 20)) $((WINDOW_Y + 172)) click 1
wait_until "$E2E_TIMEOUT" "the web link to be opened" opened "^https\?://"
xdotool mousemove $((WINDOW_X + 20)) $((WINDOW_Y + 191)) click 1
wait_until "$E2E_TIMEOUT" "the mail link to be opened" opened "^mailto:.*?subject=Orrerybox2%20Support%28"
e2e_log "links: $(grep -v help "$E2E_TMP/opened.log" | tr '\n' ' ')"
# Still held after all that: the status bar is as it was.
wait_for_idle "the program to fall idle after the links"
status_shot "$E2E_TMP/held2.png"
cmp -s "$E2E_TMP/held1.png" "$E2E_TMP/held2.png" ||
    e2e_fail "the conversion went on while the about box was open"

# OK (the default button) closes it, and the run resumes.
focus_window "$about"
key Return
wait_for_no_window '^バージョン情報$'

# The File menu comes back when the run has ended; save the map array then.
focus_window "$main"
save_dialog_open() {
    xdotool search --onlyvisible --name '^マップデータ保存$' >/dev/null 2>&1 && return 0
    focus_window "$main"
    xdotool key --clearmodifiers ctrl+shift+s
    window_appears '^マップデータ保存$'
}
wait_until 120 "the conversion to end" save_dialog_open
status_shot "$E2E_TMP/finished.png"
cmp -s "$E2E_TMP/held1.png" "$E2E_TMP/finished.png" &&
    e2e_fail "the conversion had already ended when the about box opened"

focus_dialog '^マップデータ保存$' >/dev/null
type_path "$E2E_TMP/gui.bin"
key Return
report=$(wait_for_window '^出力結果$')
focus_window "$report"
key Return
wait_for_no_window '^出力結果$'

"$cli" -q --chip 2x2 --map "$E2E_TMP/cli.bin" "$E2E_TMP/map.png"
cmp "$E2E_TMP/gui.bin" "$E2E_TMP/cli.bin" ||
    e2e_fail "the map array after the interrupted run differs from the command-line tool's"
# 1,024 chips: two-byte entries.
[ "$(stat -c %s "$E2E_TMP/gui.bin")" -eq $((128 * 128 * 2)) ] ||
    e2e_fail "the map array has $(stat -c %s "$E2E_TMP/gui.bin") bytes, not 128 x 128 x 2"

e2e_log "PASS"
