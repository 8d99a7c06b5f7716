# Helpers for end-to-end tests that drive the real tessellor on a private X server with real
# input only. Source it from a bash script that runs with `set -euo pipefail`:
#
#   source "$(dirname "$0")/lib.sh"
#   e2e_init                      # work folder $E2E_TMP, clean-up on exit
#   start_xvfb
#   start_app "$1"                # the tessellor binary; sets APP_PID
#   wid=$(wait_for_window '^Tessellor$')
#   focus_dialog '^データ保存$'    # a dialog made active before anything is typed into it
#   open_menu alt+f               # waits for the popup to show
#   key Return                    # one xdotool key name per argument
#   type_path "$E2E_TMP/map.png"
#   screenshot "$E2E_TMP/shot.png"
#   answer_yes "$wid"             # Yes to the program's question box (quit without saving ...)
#   start_window_manager          # openbox, for a test of windows in their frames
#   load_map "$wid" "$E2E_TMP/map.png"   # File > load through the open dialog, until it shows
#   open_file "$E2E_TMP/map.png"  # the name into the open dialog, again if it stays open
#   set_chip_size "$wid" 2 2      # chip width and height through Settings > preferences
#   save_all_data "$wid" "$E2E_TMP/gui/map.png"  # the tool button, its dialog and its report
#   hold_app; key ...; release_app # input that waits until the program takes it, all at once
#   wait_for_idle                 # until the program uses no processor time (a run has ended)
#   wait_for_exit                 # sets APP_STATUS to the program's exit status
#
# Every wait is bounded; a timeout fails the test with a message and keeps the last screenshot in
# $E2E_ARTIFACTS (when set) for a look at what the window showed.

# The windows have Japanese titles: xdotool matches them only in a UTF-8 locale, whatever the
# machine's own is.
export LC_ALL=C.UTF-8

E2E_TIMEOUT=${E2E_TIMEOUT:-60}      # seconds for any single wait: generous, as it ends at what it waits for
E2E_KEY_PAUSE=${E2E_KEY_PAUSE:-0.3} # seconds after each key, for menus and dialogs to open
XVFB_SCREEN=${XVFB_SCREEN:-1280x900x24}
XVFB_PID=
WM_PID=
APP_PID=

e2e_log() {
    echo "[e2e $(date +%H:%M:%S)] $*" >&2
}

e2e_fail() {
    e2e_log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ] && [ -n "$XVFB_PID" ]; then
        screenshot "$E2E_TMP/failure.png" 2>/dev/null || true
    fi
    exit 1
}

e2e_require() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || e2e_fail "$tool is not installed (scripts/install-deps.sh installs it)"
    done
}

# Makes the work folder and arranges for cleanup on every way out of the script.
e2e_init() {
    e2e_require Xvfb xdotool import convert
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/tessellor-e2e.XXXXXX")
    export E2E_TMP
    trap cleanup EXIT
    trap 'exit 130' INT TERM
}

# Ends the program and the X server if they still run, and keeps the screenshots when asked to.
cleanup() {
    local status=$?
    if [ -n "$APP_PID" ] && kill -0 "$APP_PID" 2>/dev/null; then
        kill "$APP_PID" 2>/dev/null || true
        wait "$APP_PID" 2>/dev/null || true
    fi
    if [ -n "$WM_PID" ] && kill -0 "$WM_PID" 2>/dev/null; then
        kill "$WM_PID" 2>/dev/null || true
        wait "$WM_PID" 2>/dev/null || true
    fi
    if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
    if [ -n "${E2E_TMP:-}" ] && [ -d "$E2E_TMP" ]; then
        if [ -n "${E2E_ARTIFACTS:-}" ]; then
            mkdir -p "$E2E_ARTIFACTS"
            cp "$E2E_TMP"/*.png "$E2E_TMP"/*.log "$E2E_ARTIFACTS"/ 2>/dev/null || true
        fi
        rm -rf "$E2E_TMP"
    fi
    return $status
}

# Starts Xvfb on a free display (it picks the number itself) and exports DISPLAY. -noreset: an X
# server resets itself when its last client leaves, and a program started again right then (a test
# that runs it twice) cannot connect.
start_xvfb() {
    local displayFile="$E2E_TMP/display" waited=0
    Xvfb -displayfd 3 -screen 0 "$XVFB_SCREEN" -nolisten tcp -noreset \
        3>"$displayFile" >"$E2E_TMP/xvfb.log" 2>&1 &
    XVFB_PID=$!
    until [ -s "$displayFile" ] && grep -q '^[0-9]' "$displayFile"; do
        kill -0 "$XVFB_PID" 2>/dev/null || e2e_fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
        sleep 0.1
        waited=$((waited + 1))
        [ "$waited" -lt $((E2E_TIMEOUT * 10)) ] || e2e_fail "Xvfb did not report its display"
    done
    export DISPLAY=":$(head -n1 "$displayFile")"
    e2e_log "Xvfb on $DISPLAY"
}

# Starts openbox on the X server, a window manager that puts a frame with a title bar around each
# window as a desktop's does, and waits until it runs. Tests without it see bare windows.
start_window_manager() {
    e2e_require openbox xprop
    openbox --sm-disable >"$E2E_TMP/wm.log" 2>&1 &
    WM_PID=$!
    window_manager_runs() {
        kill -0 "$WM_PID" 2>/dev/null || e2e_fail "openbox did not start: $(cat "$E2E_TMP/wm.log")"
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
    }
    wait_until "$E2E_TIMEOUT" "the window manager" window_manager_runs
    e2e_log "openbox runs (pid $WM_PID)"
}

# Window geometry on the screen as WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, read with
# xwininfo: under a window manager xdotool adds the frame's offset to the position once more.
absolute_geometry() {
    local info
    info=$(xwininfo -id "$1")
    WINDOW_X=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    WINDOW_Y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    WINDOW_WIDTH=$(sed -n 's/^ *Width: *//p' <<<"$info")
    WINDOW_HEIGHT=$(sed -n 's/^ *Height: *//p' <<<"$info")
}

# The frame a window manager put around a window: FRAME_LEFT, FRAME_RIGHT, FRAME_TOP,
# FRAME_BOTTOM (all 0 while there is none).
frame_extents() {
    local extents
    extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    IFS=, read -r FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM <<<"${extents:-0,0,0,0}"
}

# Starts the program on the X server; its output goes to $E2E_TMP/app.log.
start_app() {
    env -u QT_QPA_PLATFORM QT_QPA_PLATFORM=xcb "$@" >"$E2E_TMP/app.log" 2>&1 &
    APP_PID=$!
    e2e_log "started $1 (pid $APP_PID)"
}

# Prints the id of a visible window whose title matches the extended regular expression, once
# there is one. The newest match wins, so a dialog is found over an older window of its name.
wait_for_window() {
    local pattern=$1 timeout=${2:-$E2E_TIMEOUT} deadline id
    deadline=$((SECONDS + timeout))
    while [ "$SECONDS" -le "$deadline" ]; do
        if [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null; then
            e2e_fail "the program ended while waiting for a window \"$pattern\": $(tail -n 20 "$E2E_TMP/app.log")"
        fi
        id=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.2
    done
    e2e_fail "no window \"$pattern\" within ${timeout}s"
}

# Waits until no visible window matches the pattern any more.
wait_for_no_window() {
    local pattern=$1 timeout=${2:-$E2E_TIMEOUT} deadline
    deadline=$((SECONDS + timeout))
    while xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1; do
        [ "$SECONDS" -le "$deadline" ] || e2e_fail "window \"$pattern\" still open after ${timeout}s"
        sleep 0.2
    done
}

# Gives a window the keyboard focus and puts the pointer over it (there is no window manager).
focus_window() {
    local id=$1
    xdotool windowfocus --sync "$id" 2>/dev/null || xdotool windowfocus "$id"
    local x y
    eval "$(xdotool getwindowgeometry --shell "$id")"
    x=$((X + 5)) y=$((Y + 5))
    xdotool mousemove "$x" "$y"
    sleep "$E2E_KEY_PAUSE" # Qt activates the window on its own FocusIn, a moment later
}

# Waits for a dialog (title pattern), gives it the focus and waits until the program has fallen
# idle, so that Qt has made it the active window before anything is typed into it: a loaded machine
# can take longer than focus_window's pause, and a file dialog that is not yet active puts the bare
# name of the file a typed path selects into its name box (losing the folder). Prints its id.
focus_dialog() {
    local pattern=$1 id
    id=$(wait_for_window "$pattern")
    focus_window "$id"
    wait_for_idle "the window \"$pattern\" to take the focus"
    echo "$id"
}

# Presses keys one after the other (xdotool names: alt+f, Return, Up, ctrl+s ...).
key() {
    local k
    for k in "$@"; do
        xdotool key "$k"
        sleep "$E2E_KEY_PAUSE"
    done
}

# Opens a menu by its access key (alt+f ...) and waits until its popup is on the screen; presses
# the key again if the first press was lost (the program was not yet active). A slow program is not
# taken for a lost key: the key is pressed again only once the program has fallen idle without
# showing the popup, since a second press would close a popup that was merely late.
open_menu() {
    local access=$1 try
    menu_shown() {
        # Qt's popups are unnamed by the program: they carry the application's name.
        xdotool search --onlyvisible --name '^tessellor$' >/dev/null 2>&1
    }
    for try in 1 2 3; do
        xdotool key "$access"
        if window_appears '^tessellor$' 3; then
            sleep "$E2E_KEY_PAUSE"
            return 0
        fi
        wait_for_idle "the program to take the menu key"
        if menu_shown; then
            sleep "$E2E_KEY_PAUSE"
            return 0
        fi
        e2e_log "menu $access did not open, pressing it again"
    done
    e2e_fail "menu $access did not open"
}

# Holds the program (SIGSTOP) so that input sent meanwhile waits in its queue, and lets it go on
# (SIGCONT): it then takes that input in the order sent, at its first look at its events. A test
# that must act in the middle of a conversion sends the start and what acts during the run while
# the program is held, so the run cannot end before the input arrives, however fast it is.
hold_app() {
    kill -STOP "$APP_PID"
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until [ "$(awk '{print $3}' "/proc/$APP_PID/stat" 2>/dev/null)" = T ]; do
        [ "$SECONDS" -le "$deadline" ] || e2e_fail "the program did not stop for holding"
        sleep 0.05
    done
}
release_app() {
    kill -CONT "$APP_PID"
}

# Answers Yes to a question box of the program (titled "Tessellor" like the main window, whose id
# is the argument), such as the one that quitting with unsaved results asks.
answer_yes() {
    local main=$1 deadline id
    deadline=$((SECONDS + E2E_TIMEOUT))
    while :; do
        id=$(xdotool search --onlyvisible --name '^Tessellor$' 2>/dev/null | grep -vx "$main" | tail -n1 || true)
        [ -z "$id" ] || break
        [ "$SECONDS" -le "$deadline" ] || e2e_fail "no question box within ${E2E_TIMEOUT}s"
        sleep 0.2
    done
    focus_window "$id"
    key alt+y
}

# Types a text as it stands, for example a full path into a file dialog's name field.
type_path() {
    xdotool type --delay 10 -- "$1"
    sleep "$E2E_KEY_PAUSE"
}

screenshot() {
    import -window root "$1"
}

# A picture of a region (WxH+X+Y) of the screen.
region_shot() {
    import -window root -crop "$1" +repage "$2"
}

# Waits until a region of the screen no longer looks as in a picture taken of it earlier with
# region_shot, for example the left preview while a picture loads.
wait_for_change() {
    local region=$1 before=$2 what=$3 timeout=${4:-$E2E_TIMEOUT}
    changed() {
        region_shot "$region" "$E2E_TMP/region-now.png"
        ! cmp -s "$before" "$E2E_TMP/region-now.png"
    }
    wait_until "$timeout" "$what" changed
}

# Window geometry as shell variables WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT.
window_geometry() {
    local X Y WIDTH HEIGHT WINDOW SCREEN
    eval "$(xdotool getwindowgeometry --shell "$1")"
    WINDOW_X=$X WINDOW_Y=$Y WINDOW_WIDTH=$WIDTH WINDOW_HEIGHT=$HEIGHT
}

# Prints how many pixels of a region (WxH+X+Y) of a picture have one of the given colours
# ("#rrggbb", exact).
count_colours() {
    local file=$1 region=$2
    shift 2
    local histogram total=0 colour n
    histogram=$(convert "$file" -crop "$region" +repage -depth 8 -format %c histogram:info:-)
    for colour in "$@"; do
        n=$(printf '%s\n' "$histogram" | grep -i " ${colour}\b" | awk -F: '{s += $1} END {print s + 0}')
        total=$((total + n))
    done
    echo "$total"
}

# Runs a command until it succeeds, once a second at most, for up to timeout seconds.
wait_until() {
    local timeout=$1 what=$2
    shift 2
    local deadline=$((SECONDS + timeout))
    until "$@"; do
        [ "$SECONDS" -le "$deadline" ] || e2e_fail "timed out after ${timeout}s waiting for $what"
        sleep 0.5
    done
}

# True when a visible window whose title matches the pattern shows within seconds (default 1);
# unlike wait_for_window, a miss is no failure, for a test that tries something until it works.
window_appears() {
    local pattern=$1 deadline=$((SECONDS + ${2:-1}))
    while :; do
        xdotool search --onlyvisible --name "$pattern" >/dev/null 2>&1 && return 0
        [ "$SECONDS" -le "$deadline" ] || return 1
        sleep 0.1
    done
}

# Looks at the program started by start_app every 0.2 s: 0 once it has used next to no processor
# time for three looks in a row (a run or a load has ended, or a modal box holds it); 1 as soon as
# the command given after the timeout (if any) fails; 2 after timeout seconds; 3 if it has ended.
idle_looks() {
    local timeout=$1 deadline last= now state quiet=0
    shift
    deadline=$((SECONDS + timeout))
    while [ "$quiet" -lt 3 ]; do
        if [ $# -gt 0 ] && ! "$@"; then
            return 1
        fi
        [ "$SECONDS" -le "$deadline" ] || return 2
        # utime + stime, in clock ticks; one tick of a timer or a repaint still counts as idle. A
        # main thread that is runnable (R) has work waiting for a processor, as on a loaded
        # machine, however little time it got.
        read -r state now < <(awk '{print $3, $14 + $15}' "/proc/$APP_PID/stat" 2>/dev/null) ||
            return 3
        if [ -n "$last" ] && [ $((now - last)) -le 1 ] && [ "$state" != R ]; then
            quiet=$((quiet + 1))
        else
            quiet=0
        fi
        last=$now
        sleep 0.2
    done
}

# Waits until the program has fallen idle (idle_looks).
wait_for_idle() {
    local what=${1:-the program to fall idle} timeout=${2:-$E2E_TIMEOUT} status=0
    idle_looks "$timeout" || status=$?
    case $status in
        2) e2e_fail "timed out after ${timeout}s waiting for $what" ;;
        3) e2e_fail "the program ended while waiting for $what" ;;
    esac
}

# Waits until two pictures of a region taken one right after the other are the same: what is
# drawn there has settled (a text cursor may still blink, hence the two close together).
wait_for_still() {
    local region=$1 what=$2 timeout=${3:-$E2E_TIMEOUT}
    still() {
        region_shot "$region" "$E2E_TMP/still-1.png"
        region_shot "$region" "$E2E_TMP/still-2.png"
        cmp -s "$E2E_TMP/still-1.png" "$E2E_TMP/still-2.png"
    }
    wait_until "$timeout" "$what" still
}

# The regions of the main window (its id the argument) the tests look at: the left preview,
# where the map picture is shown, and the inside of status panel 0, where the run's state is.
left_pane_of() {
    window_geometry "$1"
    echo "440x$((WINDOW_HEIGHT - 110))+$((WINDOW_X + 20))+$((WINDOW_Y + 70))"
}
panel0_of() {
    window_geometry "$1"
    echo "94x13+$((WINDOW_X + 2))+$((WINDOW_Y + WINDOW_HEIGHT - 16))"
}

# Opens path through the open dialog ("開く", already on its way): types the name and presses
# Return. On a loaded machine the folder listing can arrive between the name and the Return, and
# its completion pop-up then takes the Return; or the name reaches the dialog before it is active
# and Qt's "file not found" box shows. When the dialog is still open once the program has fallen
# idle, a box over it is closed, the name box gets the focus again (alt+n, "ファイル名(&N)"), its
# text is replaced and Return is pressed again.
open_file() {
    local path=$1 dialog try status box
    dialog=$(focus_dialog '^開く$')
    type_path "$path"
    key Return
    for try in 1 2; do
        status=0
        idle_looks "$E2E_TIMEOUT" open_dialog_shown || status=$?
        [ "$status" -ne 1 ] || return 0 # closed
        # Still open with the program idle; a timeout or an ended program: the wait below says.
        [ "$status" -eq 0 ] && open_dialog_shown || break
        echo "[e2e $(date +%T)] the open dialog is still open: giving it the name again" >&2
        screenshot "$E2E_TMP/open-dialog-still-open-$try.png" 2>/dev/null || true
        # Qt's message boxes over the dialog take its title.
        for box in $(xdotool search --onlyvisible --name '^開く$' 2>/dev/null); do
            [ "$box" = "$dialog" ] && continue
            focus_window "$box"
            key Return
        done
        wait_for_idle "the open dialog's message box to close"
        focus_window "$dialog"
        wait_for_idle "the open dialog to take the focus"
        key alt+n ctrl+a
        type_path "$path"
        key Return
    done
    wait_for_no_window '^開く$'
}

open_dialog_shown() {
    xdotool search --onlyvisible --name '^開く$' >/dev/null 2>&1
}

# Loads a map picture through File > load (the open dialog) into the main window and waits until
# the left preview shows it: the picture loads in the background, and a start given before it is
# there would stop the load instead. Ends with Escape in the main window: without a window manager
# the first key after a dialog closes can go astray. With "asks", the window first asks whether to
# drop the unsaved map array of the picture before, and the answer is yes.
#   load_map MAIN PATH [TIMEOUT [asks]]
load_map() {
    local main=$1 path=$2 timeout=${3:-$E2E_TIMEOUT} asks=${4:-} pane
    pane=$(left_pane_of "$main")
    focus_window "$main"
    region_shot "$pane" "$E2E_TMP/left-before.png"
    open_menu alt+f
    key Return
    open_file "$path"
    [ "$asks" != asks ] || answer_yes "$main"
    wait_for_change "$pane" "$E2E_TMP/left-before.png" "$(basename "$path") in the left preview" \
        "$timeout"
    focus_window "$main"
    key Escape
}

# Save all data through its tool button, the second one of the tool bar just below the menu bar
# (it has no menu item): clicked until its dialog opens, as it is disabled while a conversion runs.
# Types the name, then closes the report the save shows, keeping a screenshot of it (report.png).
#   save_all_data MAIN PATH
save_all_data() {
    local main=$1 path=$2 report
    wait_until "$E2E_TIMEOUT" "the save all data dialog" click_save_all_until_open "$main"
    focus_dialog '^データ保存$' >/dev/null
    type_path "$path"
    key Return
    report=$(wait_for_window '^出力結果$')
    focus_window "$report"
    screenshot "$E2E_TMP/report.png"
    key Return
    wait_for_no_window '^出力結果$'
}

click_save_all_until_open() {
    xdotool search --onlyvisible --name '^データ保存$' >/dev/null 2>&1 && return 0
    window_geometry "$1"
    xdotool mousemove $((WINDOW_X + 38)) $((WINDOW_Y + 38)) click 1
    window_appears '^データ保存$'
}

# Opens Settings > preferences from the main window and types the chip size: the dialog opens in
# the chips-across box, and Tab goes on through chips down, chip width and chip height. The dialog
# stays open, in the chip height box, for more settings; once the test has pressed its OK,
# close_settings waits for it to go. set_chip_size does all three: OK is five Tabs on from the
# chip height (the two check boxes, the two radio pairs).
#   type_chip_size MAIN WIDTH HEIGHT ... close_settings MAIN;  set_chip_size MAIN WIDTH HEIGHT
type_chip_size() {
    focus_window "$1"
    open_menu alt+s
    key Return
    focus_dialog '^環境設定$' >/dev/null
    key Tab Tab ctrl+a
    type_path "$2"
    key Tab ctrl+a
    type_path "$3"
}
close_settings() {
    wait_for_no_window '^環境設定$'
    focus_window "$1"
    key Escape
}
set_chip_size() {
    type_chip_size "$1" "$2" "$3"
    key Tab Tab Tab Tab Tab space
    close_settings "$1"
}

# Waits for the program started by start_app to end and sets APP_STATUS to its exit status. Not
# for $(...): only this shell can collect its child's status.
wait_for_exit() {
    local timeout=${1:-$E2E_TIMEOUT} deadline
    deadline=$((SECONDS + timeout))
    while kill -0 "$APP_PID" 2>/dev/null; do
        [ "$SECONDS" -le "$deadline" ] || e2e_fail "the program did not end within ${timeout}s"
        sleep 0.2
    done
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    APP_PID=
}
