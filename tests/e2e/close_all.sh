#!/usr/bin/env bash
# "Stäng" with every other window open (both pair dialogs, the about window
# and the completion notice) ends the whole program at once: it exits with
# status 0 and no window of it is left.
#
# usage: close_all.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

step "start"
start_main 30 openbox # a loaded machine starts programs slowly

step "open every window"
add_pair_via_dialog "gamla.se" "nya.se"
click_in "$main" $WORD_LIST_ROW0
click_in "$main" $MAIN_EDIT
await_window "Ändra" >/dev/null
raise_main
click_in "$main" $MAIN_ADD_PAIR
await_window "Nytt ord" >/dev/null
click_in "$main" $MAIN_ABOUT
await_window "Om Brisano 1.0" >/dev/null
raise_main
click_in "$main" $MAIN_REPLACE
await_window "Ersättningen är klar!" >/dev/null
for title in "Brisano 1.0" "Nytt ord" "Ändra" "Om Brisano 1.0" "Ersättningen är klar!"; do
    has_window "$title" || fail "\"$title\" is not open"
done
shot "all_open"

step "Stäng"
raise_main
quit_with $MAIN_CLOSE
any_program_window && fail "a window of the program is left"
echo "ok"
