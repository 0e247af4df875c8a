#!/usr/bin/env bash
# The real program starting under a window manager: the main window alone,
# centred on the screen, showing its background picture pixel for pixel,
# with all three lists and the path box empty; "Avsluta" ends it with 0.
#
# usage: start.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

step "start"
start_main 30 openbox # a loaded machine starts programs slowly

step "background"
wait_until 10 shows_background "$main" "$main_background" "${MAIN_BOXES[@]}" ||
    fail "the main window is not its background picture, pixel for pixel"

step "empty lists and path box"
# Inside each list's one-pixel border, and the whole path box.
all_white $(main_box_on_screen "$main_fileList" 1) || fail "the file list is not empty"
all_white $(main_box_on_screen "$main_wordList" 1) || fail "the word list is not empty"
all_white $(main_box_on_screen "$main_replacementList" 1) || fail "the replacement list is not empty"
all_white $(main_box_on_screen "$main_pathBox") || fail "the path box is not empty"
shot "start"

step "only the main window, with a taskbar entry"
for title in "Nytt ord" "Ändra" "Om Brisano 1.0" "Ersättningen är klar!"; do
    no_window "$title" || fail "\"$title\" is open at start"
done
if xprop -id "$main" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR; then
    fail "the main window has no taskbar entry"
fi

step "end"
quit_with $MAIN_END
echo "ok"
