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
# The demo windows have the program's layout: the same points apply.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/layout.sh"

demo=$1
grab=$2
work=$(mktemp -d)

cleanup() {
    stop_started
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
    STARTED_PIDS+=("$XVFB_PID")

    if [ "$mode" = openbox ]; then
        openbox --sm-disable >"$work/openbox.log" 2>&1 &
        STARTED_PIDS+=($!)
        # The first program to use fonts on a fresh system builds the font
        # cache first, which can take a while.
        wait_until 60 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' ||
            fail "openbox did not start: $(cat "$work/openbox.log")"
    fi

    QT_QPA_PLATFORM=xcb "$demo" "$work/pictures" >"$work/demo.out" 2>"$work/demo.err" &
    local demo_pid=$!
    STARTED_PIDS+=("$demo_pid")
    wait_until 20 printed ready || fail "demo did not start"
    wait_until 20 window_named "Brisano demo" || fail "no main window"
    local main
    main=$(window_named "Brisano demo")

    # Opens centred on the 1024 x 768 screen, showing its background unscaled.
    wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"
    # (The strip below the boxes holds only invisible hot-spots.)
    wait_until 10 same_on_screen $MAIN_X $((MAIN_Y + 352)) "$work/pictures/main.png" 0 352 600 48 ||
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
    local bx by fx fy fw fh
    read -r bx by < <(centre "$main_browseButton")
    read -r fx fy fw fh <<<"$(hover_rows main | awk '$1 == "browseButton" { print $4, $5, $6, $7 }')"
    xdotool mousemove $((x + bx)) $((y + by))
    wait_until 10 same_on_screen $((x + fx)) $((y + fy)) "$work/pictures/main_browseHighlight.png" ||
        fail "the browse highlight is not on screen at its face"
    at_position "$main" "$x" "$y" || fail "window went on moving after the release"

    # Back on the background, the face shows the background picture again.
    xdotool mousemove $((x + 280)) $((y + 90))
    wait_until 10 same_on_screen $((x + fx)) $((y + fy)) "$work/pictures/main.png" $fx $fy $fw $fh ||
        fail "the browse highlight is not put out over the background"

    # A drag that starts on a hot-spot moves nothing; released back on it, it clicks.
    xdotool mousemove $((x + bx)) $((y + by)) mousedown 1
    xdotool mousemove $((x + 280)) $((y + 90))
    xdotool mousemove $((x + 200)) $((y + 200))
    xdotool mousemove $((x + bx)) $((y + by)) mouseup 1
    wait_until 10 printed "clicked main browseButton" || fail "no click on browseButton"
    at_position "$main" "$x" "$y" || fail "a drag from a hot-spot moved the window"

    # The about window: no taskbar or pager entry, at its fixed point, only once.
    local ax ay
    read -r ax ay <<<"$MAIN_ABOUT"
    xdotool mousemove $((x + ax)) $((y + ay)) click 1
    wait_until 10 window_named "Om Brisano demo" || fail "about window did not open"
    local about
    about=$(window_named "Om Brisano demo")
    wait_until 10 at_position "$about" $ABOUT_X $ABOUT_Y || fail "about window at $(position "$about")"
    xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "about window has a taskbar entry"
    xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_PAGER || fail "about window has a pager entry"
    if xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
        fail "main window has no taskbar entry"
    fi
    # Past the double-click interval, or the two clicks would count as one.
    xdotool sleep 0.6 mousemove $((x + ax)) $((y + ay)) click 1
    wait_until 10 test "$(grep -c 'clicked main aboutButton' "$work/demo.out")" -eq 2 || fail "second click on aboutButton lost"
    [ "$(count_named "Om Brisano demo")" -eq 1 ] || fail "a second about window appeared"

    # "Avsluta" ends the program with every window.
    local qx qy
    read -r qx qy <<<"$MAIN_END"
    xdotool mousemove $((x + qx)) $((y + qy)) click 1
    wait_until 15 sh -c "! kill -0 $demo_pid" || fail "demo did not end"
    wait "$demo_pid" || fail "demo ended with an error"

    cleanup
    work=$(mktemp -d)
    echo "ok ($mode)"
}

run_mode none
run_mode openbox
