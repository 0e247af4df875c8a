#!/usr/bin/env bash
# Dragging windows by their background under a window manager: the main
# window, both pair dialogs and the about window follow the pointer by
# exactly its travel and stay where they were let go; the dialogs and the
# about window still open at their fixed points, and the completion notice
# opens centred and does not move at all.
#
# usage: drag.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

# After a drag: the window has stayed put and shows its picture there.
settled() { # WINDOW X Y PICTURE [-x MASK]...
    local win=$1 x=$2 y=$3
    shift 3
    wait_until 10 shows_background "$win" "$@" || fail "the moved window does not show its picture"
    at_position "$win" "$x" "$y" || fail "the window went on moving after the release: $(position "$win")"
}

step "start"
start_x openbox
start_app
main=$(await_window "Brisano 1.0" 30) # a loaded machine starts programs slowly
wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"

step "main window"
moved=$(drag_window "$main" $MAIN_GRIP)
settled "$main" $moved form1.jpg "${MAIN_BOXES[@]}"

step "new-pair dialog"
click_in "$main" $MAIN_ADD_PAIR
dialog=$(await_window "Nytt ord")
wait_until 10 at_position "$dialog" $NEW_PAIR_X $NEW_PAIR_Y || fail "new-pair dialog at $(position "$dialog")"
moved=$(drag_window "$dialog" $PAIR_GRIP)
settled "$dialog" $moved form2.jpg "${PAIR_BOXES[@]}"
# Still at work where it was let go: it adds the pair.
click_in "$dialog" $PAIR_WORD
type_text "gamla.se"
click_in "$dialog" $PAIR_REPLACEMENT
type_text "nya.se"
click_in "$dialog" $PAIR_OK
wait_until 10 no_window "Nytt ord" || fail "the new-pair dialog did not close on OK"

step "edit-pair dialog"
click_in "$main" $LSTORD_ROW0
click_in "$main" $MAIN_EDIT
dialog=$(await_window "Ändra")
wait_until 10 at_position "$dialog" $EDIT_PAIR_X $EDIT_PAIR_Y || fail "edit-pair dialog at $(position "$dialog")"
moved=$(drag_window "$dialog" $PAIR_GRIP left)
settled "$dialog" $moved form3.jpg "${PAIR_BOXES[@]}"
read -r label px py _ <<<"${EDIT_PAIR_HOVERS[2]}" # "Stäng"
click_in "$dialog" "$px" "$py"
wait_until 10 no_window "Ändra" || fail "\"Stäng\" did not close the edit-pair dialog"

step "about window"
click_in "$main" $MAIN_ABOUT
about=$(await_window "Om Brisano 1.0")
wait_until 10 at_position "$about" $ABOUT_X $ABOUT_Y || fail "about window at $(position "$about")"
moved=$(drag_window "$about" $ABOUT_GRIP left)
settled "$about" $moved form4.jpg
shot "dragged"
read -r label px py _ <<<"${ABOUT_HOVERS[1]}" # OK
click_in "$about" "$px" "$py"
wait_until 10 no_window "Om Brisano 1.0" || fail "OK did not close the about window"

step "completion notice"
click_in "$main" $MAIN_REPLACE
notice=$(await_window "Ersättningen är klar!")
wait_until 10 at_position "$notice" $NOTICE_X $NOTICE_Y || fail "notice at $(position "$notice"), not centred"
drag_window_unmoved "$notice" $NOTICE_GRIP "${NOTICE_HOVERS[0]}"
click_in "$notice" $NOTICE_OK
wait_until 10 no_window "Ersättningen är klar!" || fail "OK did not close the notice"

step "end"
click_in "$main" $MAIN_END
await_exit 15
[ "$APP_STATUS" -eq 0 ] || fail "the program ended with $APP_STATUS"
echo "ok"
