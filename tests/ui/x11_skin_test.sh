#!/usr/bin/env bash
# The demonstration window in a real X server, once without and once with a
# window manager: the background is drawn pixel for pixel, a drag on the
# background moves the window by exactly the pointer's travel, a drag that
# starts on a hot-spot moves nothing, a lit hover picture lies pixel for pixel
# over its face, secondary windows have no taskbar entry and exist once.
#
# usage: x11_skin_test.sh SKIN_DEMO SKIN_GRAB
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../xvfb.sh"

demo=$1
grab=$2
work=$(mktemp -d)
pids=()

cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    pids=()
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL ($mode): $*" >&2
    [ -f "$work/demo.out" ] && sed 's/^/  demo: /' "$work/demo.out" >&2
    exit 1
}

count_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | wc -l; }

printed() { grep -qx "$1" "$work/demo.out"; }

same_on_screen() { # X Y PICTURE [PX PY W H]
    QT_QPA_PLATFORM=xcb timeout 20 "$grab" "$@"
}

run_mode() {
    mode=$1
    rm -f "$work/demo.out"

    start_xvfb "$work/xvfb.log" || fail "Xvfb did not start"
    pids+=("$XVFB_PID")

    if [ "$mode" = openbox ]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        pids+=($!)
        # The first program to use fonts on a fresh system builds the font
        # cache first, which can take a while.
        wait_until 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
            fail "openbox did not start: $(cat "$work/openbox.log")"
    fi

    QT_QPA_PLATFORM=xcb "$demo" "$work/pictures" >"$work/demo.out" 2>"$work/demo.err" &
    local demo_pid=$!
    pids+=("$demo_pid")
    wait_until 20 printed ready || fail "demo did not start"
    wait_until 20 window_named "Brisano demo" || fail "no main window"
    local main
    main=$(window_named "Brisano demo")

    # Opens centred on the 1024 x 768 screen, showing its background unscaled.
    wait_until 10 at_position "$main" 212 184 || fail "main window at $(position "$main"), not centred"
    # (The strip below the boxes holds only invisible hot-spots.)
    wait_until 10 same_on_screen 212 $((184 + 352)) "$work/pictures/main.png" 0 352 600 48 ||
        fail "background not shown pixel for pixel"

    local x y
    read -r x y < <(position "$main")

    # A drag on the background, each step waited for: the window keeps the
    # pointer exactly where it took hold of the window.
    xdotool mousemove $((x + 10)) $((y + 10)) mousedown 1
    local dx=0 dy=0 step
    for step in "7 3" "40 30" "53 47" "-20 5"; do
        read -r sx sy <<<"$step"
        dx=$((dx + sx))
        dy=$((dy + sy))
        xdotool mousemove $((x + 10 + dx)) $((y + 10 + dy))
        wait_until 10 at_position "$main" $((x + dx)) $((y + dy)) ||
            fail "after pointer travel $dx,$dy the window is at $(position "$main"), not $((x + dx)) $((y + dy))"
    done
    xdotool mouseup 1
    x=$((x + dx))
    y=$((y + dy))

    # After the release the window stays where it is: the pointer moves on
    # to the "Bläddra..." hot-spot, and its lit face appears in place.
    xdotool mousemove $((x + 369)) $((y + 76))
    wait_until 10 same_on_screen $((x + 320)) $((y + 60)) "$work/pictures/main_image2.png" ||
        fail "hover picture 2 not on screen at its face"
    at_position "$main" "$x" "$y" || fail "window went on moving after the release"

    # Back on the background, the face shows the background picture again.
    xdotool mousemove $((x + 280)) $((y + 90))
    wait_until 10 same_on_screen $((x + 320)) $((y + 60)) "$work/pictures/main.png" 320 60 102 34 ||
        fail "hover picture 2 not put out over the background"

    # A drag that starts on a hot-spot moves nothing; released back on it, it clicks.
    xdotool mousemove $((x + 369)) $((y + 76)) mousedown 1
    xdotool mousemove $((x + 280)) $((y + 90))
    xdotool mousemove $((x + 200)) $((y + 200))
    xdotool mousemove $((x + 369)) $((y + 76)) mouseup 1
    wait_until 10 printed "clicked main Label2" || fail "no click on Label2"
    at_position "$main" "$x" "$y" || fail "a drag from a hot-spot moved the window"

    # The about window: no taskbar or pager entry, at its fixed point, only once.
    xdotool mousemove $((x + 583)) $((y + 62)) click 1
    wait_until 10 window_named "Om Brisano demo" || fail "about window did not open"
    local about
    about=$(window_named "Om Brisano demo")
    wait_until 10 at_position "$about" 518 76 || fail "about window at $(position "$about")"
    xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "about window has a taskbar entry"
    xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER || fail "about window has a pager entry"
    if xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
        fail "main window has no taskbar entry"
    fi
    xdotool mousemove $((x + 583)) $((y + 62)) click 1
    wait_until 10 test "$(grep -c 'clicked main Label5' "$work/demo.out")" -eq 2 || fail "second click on Label5 lost"
    [ "$(count_named "Om Brisano demo")" -eq 1 ] || fail "a second about window appeared"

    # "Avsluta" ends the program with every window.
    xdotool mousemove $((x + 372)) $((y + 377)) click 1
    wait_until 15 sh -c "! kill -0 $demo_pid" || fail "demo did not end"
    wait "$demo_pid" || fail "demo ended with an error"

    cleanup
    work=$(mktemp -d)
    echo "ok ($mode)"
}

run_mode none
run_mode openbox
