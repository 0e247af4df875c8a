#!/usr/bin/env bash
# The real program in Xvfb: a run over a good file shows the notice centred and
# exactly as drawn; a run over a missing and a read-only file shows how many
# files could not be changed and marks those rows of the file list.
#
# usage: failed_rows.sh BRISANO E2E_PROBE SKIN_GRAB FORM5_PICTURE SHOTS_DIR
BRISANO=$1 PROBE=$2 GRAB=$3 FORM5=$4 SHOTS=$5
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

# The paths are typed, so they keep to ASCII: under load, letters that the
# test keymap only gains at run time (å, ä, ö) can go missing on their way
# to the program.
files="$E2E_WORK/malfiler"
mkdir -p "$files"
good="$files/bra fil.txt"
locked="$files/last.txt"
missing="$files/saknas.txt"
printf 'gamla.se' >"$good" # a run adds the final CR LF
printf 'gamla.se\r\n' >"$locked"
chmod 0444 "$locked"

step "start"
start_main 15

step "a run without failure"
add_file "$good"
notice=$(open_notice)
wait_until 10 env QT_QPA_PLATFORM=xcb "$GRAB" $NOTICE_X $NOTICE_Y "$FORM5" ||
    fail "the notice after a run without failure is not exactly its picture"
# Rewritten (gaining its final CR LF): the typed path was the file's.
[ "$(hex_of "$good")" = "67616d6c612e73650d0a" ] || fail "the good file was not rewritten: $(hex_of "$good")"
close_notice "$notice"

step "a run over a missing and a read-only file"
click_in "$main" $MAIN_CLEAR_FILES
printf 'gamla.se' >"$good"
add_file "$missing"
add_file "$locked"
add_file "$good"
notice=$(open_notice)
# The count line: amber letters in the band between the message and the OK face.
wait_until 10 more_than 40 count_colour $((NOTICE_X + 35)) $((NOTICE_Y + 46)) 203 32 FFAE00 40 ||
    fail "no count line on the notice"
# The two rows that could not be changed are red; the good one is not.
wait_until 10 more_than 10 count_red $(list1_row 0) || fail "the missing file's row is not marked"
wait_until 10 more_than 10 count_red $(list1_row 1) || fail "the read-only file's row is not marked"
at_most 0 count_red $(list1_row 2) || fail "the good file's row is marked"
shot "failed_rows"
[ "$(hex_of "$locked")" = "67616d6c612e73650d0a" ] || fail "the read-only file changed"
[ ! -e "$missing" ] || fail "the run made the missing file"
[ "$(hex_of "$good")" = "67616d6c612e73650d0a" ] || fail "the good file was not rewritten: $(hex_of "$good")"

step "end"
click_in "$main" $MAIN_END
wait_until 15 sh -c "! kill -0 $APP_PID" || fail "the program did not end"
echo "ok"
