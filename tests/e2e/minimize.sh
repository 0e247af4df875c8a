#!/usr/bin/env bash
# "Minimera" under a window manager: the main window leaves the screen and is
# marked hidden while an open new-pair dialog stays on the screen unchanged;
# restored through the window manager, the main window comes back at the place
# it was moved to, drawn as before.
#
# usage: minimize.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

hidden() { xprop -id "$1" _NET_WM_STATE | grep -q _NET_WM_STATE_HIDDEN; }

step "start"
start_main 30 openbox # a loaded machine starts programs slowly
place=$(drag_window "$main" $MAIN_GRIP)

step "a dialog open"
dialog=$(open_new_pair)

step "minimize"
raise_main
click_in "$main" $MAIN_MINIMIZE
wait_until 10 no_window "Brisano 1.0" || fail "the main window is still on the screen"
wait_until 10 hidden "$main" || fail "the main window is not marked hidden"
has_window "Nytt ord" || fail "the new-pair dialog left the screen with the main window"
at_position "$dialog" $NEW_PAIR_X $NEW_PAIR_Y || fail "the new-pair dialog moved to $(position "$dialog")"
wait_until 10 shows_background "$dialog" "$newPair_background" "${PAIR_BOXES[@]}" ||
    fail "the new-pair dialog is not fully on the screen"
shot "minimized"

step "restore"
xdotool windowactivate "$main" 2>/dev/null || true
wait_until 10 has_window "Brisano 1.0" || fail "the window manager did not restore the main window"
wait_until 10 at_position "$main" $place || fail "restored at $(position "$main"), not at $place"
raise_main
wait_until 10 shows_background "$main" "$main_background" "${MAIN_BOXES[@]}" ||
    fail "the restored main window is not its picture"
hidden "$main" && fail "the restored main window is still marked hidden"
has_window "Nytt ord" || fail "the new-pair dialog went away"

step "end"
quit_with $MAIN_END
echo "ok"
