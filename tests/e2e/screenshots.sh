#!/usr/bin/env bash
# Pictures of every window for the README, taken from the real program in
# Xvfb and driven like the end-to-end runs: the main window with two pairs
# and a filled file list (three files typed, the rest handed over by a second
# start with files on its command line), the new-pair dialog with text typed in, the edit-pair
# dialog with the selected pair, the about window and the completion notice.
#
# usage: tests/e2e/screenshots.sh BUILD_DIR [OUT_DIR]   (default OUT_DIR: docs/screenshots)
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: screenshots.sh BUILD_DIR [OUT_DIR]}" && pwd)
out=${2:-$here/../../docs/screenshots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
BRISANO=$build/bin/brisano PROBE=$build/bin/e2e_probe ART=$here/../../art SHOTS=$build/tests/e2e/shots/screenshots
source "$here/harness.sh"
BRISANO_LAYOUT_SHELL=${BRISANO_LAYOUT_SHELL:-$build/window-layout.sh}
source "$here/layout.sh"

# A short folder, so that the listed paths fit the file list.
site=$(mktemp -d /tmp/webb.XXXX)
trap 'rm -rf "$site"; e2e_cleanup' EXIT
pages=(index.html kontakt.html om-oss.html nyheter.html press.html jobb.html karta.html
       faq.html villkor.html priser.html blogg.html hjalp.html tjanster.html)
for page in "${pages[@]}"; do
    printf '<p>Välkommen till gamla.se</p>\r\n' >"$site/$page"
done

window_shot() { # WINDOW NAME WIDTH HEIGHT
    local x y
    read -r x y < <(position "$1")
    xdotool mousemove 1020 760 # no lit face, no tooltip
    QT_QPA_PLATFORM=xcb timeout 20 "$PROBE" shot "$out/$2.png" "$x" "$y" "$3" "$4" || fail "no picture of $2"
    echo "wrote $out/$2.png"
}

step "start"
start_main 15 openbox

step "main window"
add_pair_via_dialog "gamla.se" "nya.se"
add_pair_via_dialog "Gamla Bolaget AB" "Nya Bolaget AB"
for page in "${pages[@]:0:3}"; do
    add_file "$site/$page"
done
rest=("${pages[@]:3}")
QT_QPA_PLATFORM=xcb timeout 20 "$BRISANO" "${rest[@]/#/$site/}" || fail "the second start did not hand over"
row_listed() { ! all_white $(list1_row "$1"); }
wait_until 10 row_listed $((${#pages[@]} - 1)) || fail "the handed-over files are not listed"
click_in "$main" $WORD_LIST_ROW0
wait_until 10 shows_background "$main" "$main_background" "${MAIN_BOXES[@]}" || fail "the main window is not drawn"
window_shot "$main" main-window 600 400

step "new-pair dialog"
click_in "$main" $MAIN_ADD_PAIR
dialog=$(await_window "Nytt ord")
type_pair "$dialog" "Telefon: 08-123 45" "Telefon: 08-987 65"
wait_until 10 shows_background "$dialog" "$newPair_background" "${PAIR_BOXES[@]}" || fail "the new-pair dialog is not drawn"
window_shot "$dialog" new-pair-dialog 439 152
click_closes "$dialog" $(hot_spot newPair cancelButton) "Nytt ord" Avbryt

step "edit-pair dialog"
raise_main
click_in "$main" $MAIN_EDIT
dialog=$(await_window "Ändra")
wait_until 10 shows_background "$dialog" "$editPair_background" "${PAIR_BOXES[@]}" || fail "the edit-pair dialog is not drawn"
window_shot "$dialog" edit-pair-dialog 439 152
click_closes "$dialog" $(hot_spot editPair closeButton) "Ändra" Stäng

step "about window"
click_in "$main" $MAIN_ABOUT
about=$(await_window "Om Brisano 1.0")
wait_until 10 shows_background "$about" "$about_background" || fail "the about window is not drawn"
window_shot "$about" about-window 439 152
click_closes "$about" $(hot_spot about okButton) "Om Brisano 1.0" OK

step "completion notice"
click_in "$main" $MAIN_REPLACE
notice=$(await_window "Ersättningen är klar!")
wait_until 10 shows_background "$notice" "$notice_background" || fail "the notice is not drawn"
window_shot "$notice" completion-notice 277 123
click_in "$notice" $NOTICE_OK

step "end"
click_in "$main" $MAIN_END
await_exit 15
echo "ok"
