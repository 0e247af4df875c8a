# Sourced by the tests that need an X server: starting one, and the polling
# and window helpers they share.
#
# start_xvfb LOG starts Xvfb on a display number picked at random from a high
# range and waits until it answers; it sets DISPLAY and XVFB_PID. Letting Xvfb
# take the lowest free number is not safe on a busy machine: a server that
# another run stops at that moment removes the socket file of its display on
# the way out, which can be the socket of a server just started on the same
# number.
#
# The server runs with -noreset. By default Xvfb resets itself when its last
# client leaves, and a client that connects during the reset is dropped: the
# readiness probe here is such a last client, and the window manager or the
# program started right after it would fail to open the display.
start_xvfb() {
    local log=$1 n attempt end
    for attempt in 1 2 3 4 5 6 7 8 9 10; do
        n=$((200 + RANDOM % 700))
        if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
            continue
        fi
        Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset 2>"$log" &
        XVFB_PID=$!
        end=$((SECONDS + 15))
        until DISPLAY=":$n" xprop -root >/dev/null 2>&1; do
            if ! kill -0 "$XVFB_PID" 2>/dev/null || ((SECONDS >= end)); then
                break
            fi
            sleep 0.05
        done
        # The server that answers must be ours: one started on the same
        # number at the same moment takes the lock, and ours gives up.
        if DISPLAY=":$n" xprop -root >/dev/null 2>&1 &&
            [ "$(tr -d ' \n' <"/tmp/.X$n-lock" 2>/dev/null)" = "$XVFB_PID" ]; then
            export DISPLAY=":$n"
            return 0
        fi
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    done
    return 1
}

# The processes a test started, each stopped by its own id: stop_pid one,
# stop_started all of them (on exit).
STARTED_PIDS=()
stop_started() {
    local pid
    for pid in "${STARTED_PIDS[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${STARTED_PIDS[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    STARTED_PIDS=()
}
stop_pid() { # PID
    [ -n "$1" ] || return 0
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
    local pid rest=()
    for pid in "${STARTED_PIDS[@]}"; do
        [ "$pid" = "$1" ] || rest+=("$pid")
    done
    STARTED_PIDS=("${rest[@]}")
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

window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

position() { # window id -> "X Y"
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$1")"
    echo "$X $Y"
}
at_position() { [ "$(position "$1")" = "$2 $3" ]; }
