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
start_main 30 openbox # a loaded machine starts programs slowly

step "main window"
check_hovers "$main" "$main_background" $MAIN_GRIP "${MAIN_HOVERS[@]}"

step "new-pair dialog"
dialog=$(open_new_pair)
check_hovers "$dialog" "$newPair_background" $PAIR_GRIP "${NEW_PAIR_HOVERS[@]}"
enter_pair "$dialog" "gamla.se" "nya.se"

step "edit-pair dialog"
dialog=$(open_edit_pair)
check_hovers "$dialog" "$editPair_background" $PAIR_GRIP "${EDIT_PAIR_HOVERS[@]}"
click_closes "$dialog" $(hot_spot editPair closeButton) "Ändra" "\"Stäng\""

step "about window"
about=$(open_about)
check_hovers "$about" "$about_background" $ABOUT_GRIP "${ABOUT_HOVERS[@]}"
click_closes "$about" $(hot_spot about okButton) "Om Brisano 1.0" OK

step "completion notice"
notice=$(open_notice)
check_hovers "$notice" "$notice_background" $NOTICE_GRIP "${NOTICE_HOVERS[@]}"
close_notice "$notice"

step "end"
quit_with $MAIN_END
echo "ok"
