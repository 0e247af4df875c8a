#!/usr/bin/env bash
# Every hot-spot of every window under a window manager: with the pointer
# over it, exactly its hover picture is on the screen at its rectangle; with
# the pointer moved on to the window's background, the background picture is
# back there. Main window, new-pair and edit-pair dialogs, about window and
# completion notice, each opened the way a user opens it.
#
# usage: hover.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

step "start"
start_x openbox
start_app
main=$(await_window "Brisano 1.0" 30) # a loaded machine starts programs slowly
wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"

step "main window"
check_hovers "$main" form1.jpg $MAIN_GRIP "${MAIN_HOVERS[@]}"

step "new-pair dialog"
click_in "$main" $MAIN_ADD_PAIR
dialog=$(await_window "Nytt ord")
wait_until 10 at_position "$dialog" $NEW_PAIR_X $NEW_PAIR_Y || fail "new-pair dialog at $(position "$dialog")"
check_hovers "$dialog" form2.jpg $PAIR_GRIP "${NEW_PAIR_HOVERS[@]}"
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
check_hovers "$dialog" form3.jpg $PAIR_GRIP "${EDIT_PAIR_HOVERS[@]}"
read -r label px py _ <<<"${EDIT_PAIR_HOVERS[2]}" # "Stäng"
click_in "$dialog" "$px" "$py"
wait_until 10 no_window "Ändra" || fail "\"Stäng\" did not close the edit-pair dialog"

step "about window"
click_in "$main" $MAIN_ABOUT
about=$(await_window "Om Brisano 1.0")
wait_until 10 at_position "$about" $ABOUT_X $ABOUT_Y || fail "about window at $(position "$about")"
check_hovers "$about" form4.jpg $ABOUT_GRIP "${ABOUT_HOVERS[@]}"
read -r label px py _ <<<"${ABOUT_HOVERS[1]}" # OK
click_in "$about" "$px" "$py"
wait_until 10 no_window "Om Brisano 1.0" || fail "OK did not close the about window"

step "completion notice"
click_in "$main" $MAIN_REPLACE
notice=$(await_window "Ersättningen är klar!")
wait_until 10 at_position "$notice" $NOTICE_X $NOTICE_Y || fail "notice at $(position "$notice"), not centred"
check_hovers "$notice" form5.jpg $NOTICE_GRIP "${NOTICE_HOVERS[@]}"
click_in "$notice" $NOTICE_OK
wait_until 10 no_window "Ersättningen är klar!" || fail "OK did not close the notice"

step "end"
click_in "$main" $MAIN_END
await_exit 15
[ "$APP_STATUS" -eq 0 ] || fail "the program ended with $APP_STATUS"
echo "ok"
