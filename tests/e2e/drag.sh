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
start_main 30 openbox # a loaded machine starts programs slowly

step "main window"
moved=$(drag_window "$main" $MAIN_GRIP)
settled "$main" $moved "$main_background" "${MAIN_BOXES[@]}"

step "new-pair dialog"
dialog=$(open_new_pair)
moved=$(drag_window "$dialog" $PAIR_GRIP)
settled "$dialog" $moved "$newPair_background" "${PAIR_BOXES[@]}"
# Still at work where it was let go: it adds the pair.
enter_pair "$dialog" "gamla.se" "nya.se"

step "edit-pair dialog"
dialog=$(open_edit_pair)
moved=$(drag_window "$dialog" $PAIR_GRIP left)
settled "$dialog" $moved "$editPair_background" "${PAIR_BOXES[@]}"
click_closes "$dialog" $(hot_spot editPair closeButton) "Ändra" "\"Stäng\""

step "about window"
about=$(open_about)
moved=$(drag_window "$about" $ABOUT_GRIP left)
settled "$about" $moved "$about_background"
shot "dragged"
click_closes "$about" $(hot_spot about okButton) "Om Brisano 1.0" OK

step "completion notice"
notice=$(open_notice)
drag_window_unmoved "$notice" $NOTICE_GRIP "${NOTICE_HOVERS[0]}"
close_notice "$notice"

step "end"
quit_with $MAIN_END
echo "ok"
