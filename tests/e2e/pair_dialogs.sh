#!/usr/bin/env bash
# The typical request on the real program in Xvfb, worked only with the
# pointer and typing, through the pair dialogs: "Lägg till" under the pair
# lists, OK refused while a box is empty, the pair added; a second pair typed
# and cancelled; the first pair corrected through "Ändra"; a path typed into
# the path box and added; "Ersätt"; the notice. The file then holds the
# replaced text. The notice cannot be dragged, the about window can, and every
# "?" brings the one about window forward.
#
# usage: pair_dialogs.sh BRISANO E2E_PROBE SKIN_GRAB FORM5_PICTURE SHOTS_DIR
BRISANO=$1 PROBE=$2 GRAB=$3 FORM5=$4 SHOTS=$5
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

# Hot-spot centres and background points (client pixels) beyond layout.sh's.
WORD_LIST_ROW0="376 127"          # first row of the word list, further right than layout.sh's
PAIR_WORD_END="250 49"         # right of the word box's text: the cursor goes to its end
PAIR_REPLACEMENT_END="250 109" # the same in the replacement box
ABOUT_BACKGROUND="20 100"
NOTICE_BACKGROUND="20 20"

# The path is typed, so it keeps to ASCII: under load, letters that the test
# keymap only gains at run time (å, ä, ö) can go missing on their way to the
# program. The Swedish text lives in the file instead.
site="$E2E_WORK/webbplats"
mkdir -p "$site"
page="$site/om-foreningen.html"
printf 'Välkommen till gamla.se!\r\nLänk: <a href="https://gamla.se/">gamla.se</a>\r\n' >"$page"
expected=$(printf 'Välkommen till nya.se!\r\nLänk: <a href="https://nya.se/">nya.se</a>\r\n' | od -An -tx1 -v | tr -d ' \n')

# Presses the left button at a point of a window, moves the pointer by the
# steps given and lets go; each step waits for the pointer to arrive.
drag_in() { # WINDOW X Y DX1 DY1 [DX2 DY2 ...]
    local wx wy
    read -r wx wy < <(position "$1")
    local px=$((wx + $2)) py=$((wy + $3))
    shift 3
    xdotool mousemove "$px" "$py"
    sleep 0.05
    xdotool mousedown 1
    while [ $# -ge 2 ]; do
        px=$((px + $1))
        py=$((py + $2))
        shift 2
        xdotool mousemove "$px" "$py"
        sleep 0.05
    done
    xdotool mouseup 1
}

# Something that must not happen: polled for a second, which is plenty for a
# program that handles the click at once.
never() { ! wait_until 1 "$@"; }
not_at() { ! at_position "$@"; }
about_windows() { xdotool search --onlyvisible --name '^Om Brisano 1.0$' 2>/dev/null | wc -l; }
more_than_one_about() { [ "$(about_windows)" -gt 1 ]; }

step "start"
start_main 15

step "new pair: OK refused while the replacement box is empty"
dialog=$(open_new_pair)
click_in "$dialog" $PAIR_WORD
type_text "gamla.se"
click_in "$dialog" $PAIR_OK
never no_window "Nytt ord" || fail "OK closed the dialog with an empty replacement box"

step "new pair: added"
# A misspelt replacement, put right through "Ändra" below.
click_in "$dialog" $PAIR_REPLACEMENT
type_text "nya.s"
click_in "$dialog" $PAIR_OK
wait_until 10 no_window "Nytt ord" || fail "OK did not close the new-pair dialog"

step "new pair: cancelled"
click_in "$main" $MAIN_ADD_PAIR
dialog=$(await_window "Nytt ord")
type_pair "$dialog" "Välkommen" "Hej"
click_closes "$dialog" $PAIR_CANCEL "Nytt ord" Avbryt

step "about window from the new-pair dialog, dragged"
click_in "$main" $MAIN_ADD_PAIR
dialog=$(await_window "Nytt ord")
click_in "$dialog" $PAIR_ABOUT
about=$(await_window_at "Om Brisano 1.0" $ABOUT_X $ABOUT_Y "about window")
has_window "Nytt ord" || fail "the new-pair dialog closed with the about window's opening"
drag_in "$about" $ABOUT_BACKGROUND 10 5 30 20 20 15
wait_until 10 at_position "$about" $((ABOUT_X + 60)) $((ABOUT_Y + 40)) ||
    fail "dragged by 60,40 the about window is at $(position "$about")"
# The main window's "?" brings the same window forward where it now is.
click_in "$main" $MAIN_ABOUT
never more_than_one_about || fail "a second about window"
never not_at "$about" $((ABOUT_X + 60)) $((ABOUT_Y + 40)) || fail "the about window moved to $(position "$about")"
click_closes "$about" $ABOUT_OK "Om Brisano 1.0" OK
click_closes "$dialog" $PAIR_CANCEL "Nytt ord" Avbryt

step "edit pair: the replacement corrected"
edit=$(open_edit_pair)
# The boxes hold the selected pair: typing at the end of each completes it.
click_in "$edit" $PAIR_REPLACEMENT_END
type_text "e"
click_closes "$edit" $EDIT_OK "Ändra" OK

step "file"
add_file "$page"

step "run"
notice=$(open_notice)
[ "$(hex_of "$page")" = "$expected" ] || fail "the file holds: $(od -c "$page" | head -5)"

step "the notice stays put"
drag_in "$notice" $NOTICE_BACKGROUND 10 5 30 20 20 15
never not_at "$notice" $NOTICE_X $NOTICE_Y || fail "a drag moved the notice to $(position "$notice")"
close_notice "$notice"

step "end"
click_in "$main" $MAIN_END
wait_until 15 sh -c "! kill -0 $APP_PID" || fail "the program did not end"
echo "ok"
