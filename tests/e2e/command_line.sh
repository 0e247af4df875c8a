#!/usr/bin/env bash
# Files named on the command line: the program starts with them in its file
# list (a relative name taken from the folder it was started in), and a second
# start with another file hands it to the running window and ends, leaving
# one program; so does a start with pairs, while a start with a broken pair
# file says so, ends with 2 and hands nothing over. "Ersätt" then rewrites all
# three files with the handed pair, which shows that the rows name them and
# that the pair reached the window.
#
# usage: command_line.sh BRISANO E2E_PROBE ART_DIR SHOTS_DIR
BRISANO=$1 PROBE=$2 ART=$3 SHOTS=$4
here=$(dirname "$0")
source "$here/harness.sh"
source "$here/layout.sh"

files="$E2E_WORK/webbsidor"
mkdir -p "$files"
for name in "första sidan.html" kontakt.txt tredje.html; do
    printf 'hej' >"$files/$name"
done

row_shown() { ! all_white $(list1_row "$1"); }
main_windows() { xdotool search --name '^Brisano 1\.0$' 2>/dev/null | wc -l; }

step "start with two files"
start_x openbox
cd "$files"
start_app "första sidan.html" "$files/kontakt.txt"
main=$(await_window "Brisano 1.0" 30)
wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"
wait_until 10 row_shown 1 || fail "the second file is not listed"
row_shown 0 || fail "the first file is not listed"
all_white $(list1_row 2) || fail "a third row is listed"

step "a second start hands its file over and ends"
QT_QPA_PLATFORM=xcb timeout 20 "$BRISANO" tredje.html >"$E2E_WORK/second.out" 2>&1 ||
    fail "the second start ended with $?: $(cat "$E2E_WORK/second.out")"
wait_until 10 row_shown 2 || fail "the handed-over file is not listed"
[ "$(main_windows)" -eq 1 ] || fail "$(main_windows) main windows"
shot "command_line"

step "a second start with a broken pair file says so and hands nothing over"
printf 'ensamt fält\n' >"$E2E_WORK/trasig.csv"
status=0
QT_QPA_PLATFORM=xcb timeout 20 "$BRISANO" --pairs "$E2E_WORK/trasig.csv" >"$E2E_WORK/broken.out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "the start with a broken pair file ended with $status"
grep -q "trasig.csv" "$E2E_WORK/broken.out" || fail "no word of the broken file: $(cat "$E2E_WORK/broken.out")"

step "a second start with pairs hands them over and ends"
printf 'hej,hallå\n' >"$E2E_WORK/par.csv"
QT_QPA_PLATFORM=xcb timeout 20 "$BRISANO" --pairs "$E2E_WORK/par.csv" >"$E2E_WORK/pairs.out" 2>&1 ||
    fail "the start with pairs ended with $?: $(cat "$E2E_WORK/pairs.out")"
[ "$(main_windows)" -eq 1 ] || fail "$(main_windows) main windows after the pairs"

step "the rows name the files, and the pair is the one handed over"
notice=$(open_notice)
close_notice "$notice"
for name in "första sidan.html" kontakt.txt tredje.html; do
    [ "$(hex_of "$files/$name")" = 68616c6cc3a50d0a ] || fail "$name holds $(hex_of "$files/$name")"
done

step "end"
quit_with $MAIN_END
echo "ok"
