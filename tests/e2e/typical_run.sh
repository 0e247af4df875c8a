#!/usr/bin/env bash
# The typical request with the pointer and the keyboard, on the real program
# in Xvfb: two pairs through the new-pair dialog, two files through the path
# box, "Ersätt"; the files hold the replaced text and the notice appears
# centred on the screen.
#
# usage: typical_run.sh BRISANO E2E_PROBE SKIN_GRAB FORM5_PICTURE SHOTS_DIR NEEDS_PAIR_DIALOG
# With NEEDS_PAIR_DIALOG 0 (the dialog is not built yet) a dialog that adds
# nothing skips the test instead of failing it.
BRISANO=$1 PROBE=$2 GRAB=$3 FORM5=$4 SHOTS=$5 NEEDS_PAIR_DIALOG=$6
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

# What is typed keeps to ASCII: xdotool types a letter the keyboard map lacks
# (ä) by remapping a key for a moment, which a busy program may read with the
# old map. The Swedish text lives in the files; typing it into the dialogs is
# checked by the window tests.
files="$E2E_WORK/webbsidor"
mkdir -p "$files"
first="$files/forsta.html"
second="$files/kontakt.txt"
printf 'Välkommen till gamla.se\r\n' >"$first"
printf '<a href="http://gamla.se">gamla.se</a>' >"$second"

add_pair() { # WORD REPLACEMENT
    click_in "$main" $MAIN_ADD_PAIR
    local dialog
    dialog=$(await_window "Nytt ord")
    type_pair "$dialog" "$1" "$2"
    click_in "$dialog" $PAIR_OK
    if ! wait_until 5 no_window "Nytt ord"; then
        [ "$NEEDS_PAIR_DIALOG" = 1 ] && fail "the new-pair dialog did not close on OK"
        skip "the new-pair dialog does not add pairs in this build yet"
    fi
}

step "start"
start_main 15

step "two pairs"
add_pair "gamla.se" "nya.se"
add_pair "till" "hos"

step "two files"
add_file "$first"
add_file "$second"

step "run"
notice=$(open_notice)
wait_until 10 env QT_QPA_PLATFORM=xcb "$GRAB" $NOTICE_X $NOTICE_Y "$FORM5" ||
    fail "the notice is not exactly its picture"
shot "typical_run"
# "Välkommen hos nya.se" CR LF; the second file gains the final CR LF.
[ "$(cat "$first")" = $'Välkommen hos nya.se\r' ] || fail "first file holds: $(od -c "$first" | head -3)"
[ "$(cat "$second")" = $'<a href="http://nya.se">nya.se</a>\r' ] || fail "second file holds: $(od -c "$second" | head -3)"

step "end"
close_notice "$notice"
click_in "$main" $MAIN_END
wait_until 15 sh -c "! kill -0 $APP_PID" || fail "the program did not end"
echo "ok"
