# End-to-end harness, sourced by the scenario scripts. It starts its own X
# server on a free display (and openbox when asked), runs the real program,
# finds windows by name, drives the pointer and keyboard with xdotool, waits
# by polling against deadlines, and keeps a screenshot of every failing step
# in the folder it names. Everything it starts is stopped on exit.
#
# The scenario sets: BRISANO (program), PROBE (e2e_probe), SHOTS (folder).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

E2E_WORK=$(mktemp -d)
E2E_STEP="start"
mkdir -p "$SHOTS"

e2e_cleanup() {
    stop_started
    chmod -R u+w "$E2E_WORK" 2>/dev/null || true
    rm -rf "$E2E_WORK"
}
trap e2e_cleanup EXIT

step() { E2E_STEP=$*; echo "-- $E2E_STEP"; }

shot() { # NAME: the whole screen into the shots folder
    QT_QPA_PLATFORM=xcb timeout 20 "$PROBE" shot "$SHOTS/$1.png" >/dev/null 2>&1 || true
}

fail() {
    local name
    name=$(echo "$E2E_STEP" | tr -c 'A-Za-z0-9_-' '_')
    shot "FAILED_$name"
    echo "FAIL at step \"$E2E_STEP\": $*" >&2
    echo "screenshot: $SHOTS/FAILED_$name.png" >&2
    [ -f "$E2E_WORK/app.err" ] && sed 's/^/  program: /' "$E2E_WORK/app.err" >&2
    [ -n "$APP_PID" ] && ! kill -0 "$APP_PID" 2>/dev/null && echo "  the program is no longer running" >&2
    [ -s "$E2E_WORK/openbox.log" ] && sed 's/^/  openbox: /' "$E2E_WORK/openbox.log" >&2
    if [ -n "${E2E_XVFB:-}" ] && ! kill -0 "$E2E_XVFB" 2>/dev/null; then
        echo "  the X server is gone (killed from outside?); its log:" >&2
        sed 's/^/  xvfb: /' "$E2E_WORK/xvfb.log" >&2
    fi
    exit 1
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# Starts an X server (and openbox when asked). On this shared machine a fresh
# server now and then cannot be reached by its clients (another test's X
# server starting or stopping at the same moment); such a server is dropped
# and another one started, at most three times.
start_x() { # [openbox]
    local attempt
    for attempt in 1 2 3; do
        start_x_once "${1:-}" && return 0
        echo "-- X server on ${DISPLAY:-?} not usable (attempt $attempt)" >&2
        [ -s "$E2E_WORK/openbox.log" ] && sed 's/^/  openbox: /' "$E2E_WORK/openbox.log" >&2
        stop_pid "${E2E_OPENBOX:-}"
        stop_pid "$E2E_XVFB"
        E2E_OPENBOX=
    done
    fail "no usable X server"
}

start_x_once() { # [openbox]
    rm -f "$E2E_WORK/openbox.log"
    start_xvfb "$E2E_WORK/xvfb.log" || fail "Xvfb did not start"
    E2E_XVFB=$XVFB_PID
    STARTED_PIDS+=("$XVFB_PID")
    add_swedish_letters
    if [ "$1" = openbox ]; then
        # The system's settings, without the edge resistance that would hold
        # a dragged window back near the screen's or another window's edges.
        sed -e 's#<strength>[0-9]*</strength>#<strength>0</strength>#' \
            -e 's#<screen_edge_strength>[0-9]*</screen_edge_strength>#<screen_edge_strength>0</screen_edge_strength>#' \
            /etc/xdg/openbox/rc.xml >"$E2E_WORK/openbox-rc.xml"
        openbox --sm-disable --config-file "$E2E_WORK/openbox-rc.xml" >"$E2E_WORK/openbox.log" 2>&1 &
        E2E_OPENBOX=$!
        STARTED_PIDS+=($!)
        local end=$((SECONDS + 60)) # a fresh system builds its font cache first
        until openbox_up >/dev/null 2>&1; do
            kill -0 "$E2E_OPENBOX" 2>/dev/null && ((SECONDS < end)) || return 1
            sleep 0.05
        done
    fi
    return 0
}

openbox_up() {
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"
}

# Puts å, ä and ö on spare keys before any client starts. Left to xdotool,
# a letter missing from the keymap is mapped on the fly, and a client that has
# not yet seen the new map loses it.
add_swedish_letters() {
    local -a spare
    mapfile -t spare < <(xmodmap -pke | awk 'NF == 3 && $1 == "keycode" && $2 >= 100 { print $2 }' | head -n 3)
    [ "${#spare[@]}" -eq 3 ] || fail "no spare keys for å, ä, ö"
    xmodmap -e "keycode ${spare[0]} = aring Aring" \
        -e "keycode ${spare[1]} = adiaeresis Adiaeresis" \
        -e "keycode ${spare[2]} = odiaeresis Odiaeresis" || fail "xmodmap failed"
}

APP_PID=
# Starts the program (with the arguments given) and waits until it has a
# window or has ended. On a loaded machine a fresh client is now and then
# refused by the X server; the program then ends at once with "could not
# connect to display", and is started again.
start_app() {
    local attempt
    for attempt in 1 2 3; do
        QT_QPA_PLATFORM=xcb "$BRISANO" "$@" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
        APP_PID=$!
        STARTED_PIDS+=("$APP_PID")
        wait_until 15 app_settled || return 0
        kill -0 "$APP_PID" 2>/dev/null && return 0
        grep -q "could not connect to display" "$E2E_WORK/app.err" || return 0
        echo "-- the program could not reach $DISPLAY (attempt $attempt)" >&2
        stop_pid "$APP_PID"
    done
}

app_settled() {
    [ -n "$(xdotool search --pid "$APP_PID" 2>/dev/null)" ] || ! kill -0 "$APP_PID" 2>/dev/null
}

has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# Waits for a window and prints its id.
await_window() { # NAME SECONDS
    wait_until "${2:-15}" has_window "$1" || fail "no window \"$1\""
    window_named "$1"
}

# Waits for a window at its point and prints its id.
await_window_at() { # NAME X Y DESCRIPTION
    local win
    win=$(await_window "$1")
    wait_until 10 at_position "$win" "$2" "$3" || fail "$4 at $(position "$win"), not at $2 $3"
    echo "$win"
}

# A click at a point of a window closes it.
click_closes() { # WINDOW X Y NAME WHAT
    click_in "$1" "$2" "$3"
    wait_until 10 no_window "$4" || fail "$5 did not close \"$4\""
}


# Pointer actions at a point of a window (its client-area pixels).
click_in() { # WINDOW X Y
    local wx wy
    read -r wx wy < <(position "$1")
    xdotool mousemove $((wx + $2)) $((wy + $3))
    sleep 0.05 # the pointer has to arrive before the press (xdotool sends them at once)
    xdotool click 1
}

type_text() { xdotool type --delay 20 -- "$1"; }

# Counts pixels of a colour, or reddish pixels, in a screen rectangle.
count_colour() { QT_QPA_PLATFORM=xcb timeout 20 "$PROBE" count "$@"; }
count_red() { QT_QPA_PLATFORM=xcb timeout 20 "$PROBE" reddish "$@"; }
more_than() { # LIMIT COMMAND...: the command prints a number above LIMIT
    local limit=$1
    shift
    local n
    n=$("$@") || return 1
    [ "$n" -gt "$limit" ]
}
at_most() {
    local limit=$1
    shift
    local n
    n=$("$@") || return 1
    [ "$n" -le "$limit" ]
}

# A file's bytes as hex, for exact comparisons.
hex_of() { od -An -tx1 -v "$1" | tr -d ' \n'; }

# --- Pictures, hover, dragging: the scenario also sets ART (the art folder).

# The screen at X,Y against a picture (or its part), pixel for pixel, leaving
# out masked rectangles: same_on_screen X Y PICTURE [PX PY W H] [-x MX,MY,MW,MH]...
same_on_screen() { QT_QPA_PLATFORM=xcb timeout 20 "$PROBE" same "$@"; }

# A window shows its background picture pixel for pixel (boxes masked out).
shows_background() { # WINDOW PICTURE [-x MASK]...
    local win=$1 picture=$2 wx wy
    shift 2
    read -r wx wy < <(position "$win")
    same_on_screen "$wx" "$wy" "$ART/$picture" "$@"
}

# Every pixel of a screen rectangle is white (an empty list or text box).
all_white() { # X Y W H
    [ "$(count_colour "$1" "$2" "$3" "$4" FFFFFF 0)" -eq $(($3 * $4)) ]
}

# Each hot-spot of a table lights exactly its own face when the pointer is
# over it, and the background picture is back there once the pointer moves
# on to the window's background.
check_hovers() { # WINDOW BACKGROUND GRIP_X GRIP_Y ROW...
    local win=$1 background=$2 gx=$3 gy=$4
    shift 4
    local row label px py ix iy w h picture wx wy
    read -r wx wy < <(position "$win")
    for row in "$@"; do
        read -r label px py ix iy w h picture <<<"$row"
        xdotool mousemove $((wx + px)) $((wy + py))
        wait_until 10 same_on_screen $((wx + ix)) $((wy + iy)) "$ART/$picture" ||
            fail "$label: its hover picture $picture is not shown exactly at $ix,$iy"
        xdotool mousemove $((wx + gx)) $((wy + gy))
        wait_until 10 same_on_screen $((wx + ix)) $((wy + iy)) "$ART/$background" "$ix" "$iy" "$w" "$h" ||
            fail "$label: back on the background, its face is not the background picture again"
    done
}

# Drags a window by a point of its background in four steps, each waited
# for: the window keeps the pointer exactly where it took hold of it. Prints
# the window's new position.
drag_window() { # WINDOW GRIP_X GRIP_Y [left]
    local win=$1 gx=$2 gy=$3 x y sx sy dx=0 dy=0 step sign=1
    [ "${4:-}" = left ] && sign=-1
    read -r x y < <(position "$win")
    xdotool mousemove $((x + gx)) $((y + gy))
    sleep 0.05 # the pointer has to arrive before the press (xdotool sends them at once)
    xdotool mousedown 1
    for step in "7 3" "40 30" "53 -47" "-20 5"; do
        read -r sx sy <<<"$step"
        dx=$((dx + sign * sx))
        dy=$((dy + sy))
        xdotool mousemove $((x + gx + dx)) $((y + gy + dy))
        wait_until 10 at_position "$win" $((x + dx)) $((y + dy)) || {
            xdotool mouseup 1
            fail "after pointer travel $dx,$dy the window is at $(position "$win"), not $((x + dx)) $((y + dy))"
        }
    done
    xdotool mouseup 1
    echo "$((x + dx)) $((y + dy))"
}

# The same drag on a window that must stay put: after the release and one
# hover round trip (every pointer event has been handled) it is where it was.
drag_window_unmoved() { # WINDOW GRIP_X GRIP_Y HOVER_ROW
    local win=$1 gx=$2 gy=$3 x y sx sy dx=0 dy=0 step label px py ix iy w h picture
    read -r x y < <(position "$win")
    xdotool mousemove $((x + gx)) $((y + gy))
    sleep 0.05
    xdotool mousedown 1
    for step in "7 3" "40 30" "53 -47" "-20 5"; do
        read -r sx sy <<<"$step"
        dx=$((dx + sx))
        dy=$((dy + sy))
        xdotool mousemove $((x + gx + dx)) $((y + gy + dy))
    done
    xdotool mouseup 1
    read -r label px py ix iy w h picture <<<"$4"
    xdotool mousemove $((x + px)) $((y + py))
    wait_until 10 same_on_screen $((x + ix)) $((y + iy)) "$ART/$picture" ||
        fail "after the drag, $label does not light at the window's old place"
    at_position "$win" "$x" "$y" || fail "the window moved to $(position "$win")"
}

# Waits for the program to end on its own; its exit status goes to APP_STATUS.
APP_STATUS=
await_exit() { # SECONDS
    wait_until "$1" sh -c "! kill -0 $APP_PID" || fail "the program did not end"
    APP_STATUS=0
    wait "$APP_PID" || APP_STATUS=$?
    stop_pid "$APP_PID"
}

# Any window of the program, visible or not.
any_program_window() {
    xdotool search --name '^(Brisano 1\.0|Nytt ord|Ändra|Om Brisano 1\.0|Ersättningen är klar!)$' 2>/dev/null | grep -q .
}
