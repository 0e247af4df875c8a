# End-to-end harness, sourced by the scenario scripts. It starts its own X
# server on a free display (and openbox when asked), runs the real program,
# finds windows by name, drives the pointer and keyboard with xdotool, waits
# by polling against deadlines, and keeps a screenshot of every failing step
# in the folder it names. Everything it starts is stopped on exit.
#
# The scenario sets: BRISANO (program), PROBE (e2e_probe), SHOTS (folder).
set -euo pipefail

E2E_WORK=$(mktemp -d)
E2E_PIDS=()
E2E_STEP="start"
mkdir -p "$SHOTS"

e2e_cleanup() {
    local pid
    for pid in "${E2E_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${E2E_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    E2E_PIDS=()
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
    exit 1
}

skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# Polls a command until it succeeds or the deadline (seconds) passes.
wait_until() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || return 1
        sleep 0.05
    done
}

start_x() { # [openbox]
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$E2E_WORK/display" 2>"$E2E_WORK/xvfb.log" &
    E2E_PIDS+=($!)
    wait_until 15 test -s "$E2E_WORK/display" || fail "Xvfb did not start"
    export DISPLAY=":$(head -n1 "$E2E_WORK/display")"
    add_swedish_letters
    if [ "${1:-}" = openbox ]; then
        openbox --sm-disable >"$E2E_WORK/openbox.log" 2>&1 &
        E2E_PIDS+=($!)
        wait_until 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
            fail "openbox did not start"
    fi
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
start_app() {
    QT_QPA_PLATFORM=xcb "$BRISANO" >"$E2E_WORK/app.out" 2>"$E2E_WORK/app.err" &
    APP_PID=$!
    E2E_PIDS+=("$APP_PID")
}

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
has_window() { [ -n "$(window_named "$1")" ]; }
no_window() { [ -z "$(window_named "$1")" ]; }

# Waits for a window and prints its id.
await_window() { # NAME SECONDS
    wait_until "${2:-15}" has_window "$1" || fail "no window \"$1\""
    window_named "$1"
}

position() { # window id -> "X Y"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}
at_position() { [ "$(position "$1")" = "$2 $3" ]; }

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
