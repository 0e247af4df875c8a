# Where things are on the 1024 x 768 test screen, in client-area pixels of
# their windows (hot-spot centres), shared by the scenarios.
MAIN_X=212 MAIN_Y=184      # the main window, centred
NOTICE_X=373 NOTICE_Y=322  # the completion notice, centred
MAIN_ADD_PAIR="372 290"    # Label1
MAIN_ADD_FILE="489 76"     # Label3
MAIN_CLEAR_FILES="201 377" # Label9
MAIN_END="372 377"         # Label12
MAIN_REPLACE="490 377"     # Label13
MAIN_PATH_BOX="430 37"     # the path box
NOTICE_OK="187 99"         # Label4
PAIR_WORD="152 49"         # txtOrd of the new-pair dialog
PAIR_REPLACEMENT="152 109" # txtReplace
PAIR_OK="336 49"           # Label1

# Row r of the file list: its rectangle on the screen.
list1_row() { echo "$((MAIN_X + 49)) $((MAIN_Y + 25 + 13 * $1)) 199 13"; }

add_file() { # PATH: typed into the path box and added with "Lägg till"
    click_in "$main" $MAIN_PATH_BOX
    type_text "$1"
    click_in "$main" $MAIN_ADD_FILE
}
MAIN_ABOUT="583 62"        # Label5
MAIN_CLOSE="582 13"        # Label6
MAIN_MINIMIZE="582 38"     # Label7
MAIN_EDIT="490 290"        # Label4
MAIN_GRIP="10 10"          # a background point (the left strip)
PAIR_GRIP="20 140"         # background points of the dialogs and the about window
ABOUT_GRIP="20 140"
NOTICE_GRIP="20 110"
ABOUT_X=518 ABOUT_Y=76     # the about window's fixed point
NEW_PAIR_X=429 NEW_PAIR_Y=419
EDIT_PAIR_X=432 EDIT_PAIR_Y=419
WORD_LIST_ROW0="330 126"      # the first row of the word list

# The four boxes of the main window and the two of the pair dialogs, as
# rectangles of their pictures that hold no picture on the screen.
MAIN_BOXES=(-x 48,24,201,327 -x 320,120,113,145 -x 440,120,113,145 -x 325,28,211,19)
PAIR_BOXES=(-x 47,40,211,19 -x 47,100,211,19)

# Hot-spots and their hover images, one row each:
#   LABEL  POINTER_X POINTER_Y  IMAGE_X IMAGE_Y WIDTH HEIGHT  PICTURE
# The pointer rests near the bottom of the hot-spot, so that its tooltip
# (shown below the pointer) falls outside the lit face.
MAIN_HOVERS=(
    "Label1 372 304 320 274 102 34 form1_image1.gif"
    "Label2 369 90 320 60 102 34 form1_image2.gif"
    "Label3 489 90 439 60 102 34 form1_image3.gif"
    "Label4 490 304 439 274 102 34 form1_image4.gif"
    "Label5 583 69 572 51 23 22 form1_image5.gif"
    "Label6 582 20 571 2 24 21 form1_image6.gif"
    "Label7 582 45 571 26 24 22 form1_image7.gif"
    "Label8 92 391 41 360 102 34 form1_image8.gif"
    "Label9 201 391 150 360 102 34 form1_image9.gif"
    "Label10 371 342 320 312 102 33 form1_image10.gif"
    "Label11 490 342 439 312 102 34 form1_image11.gif"
    "Label12 372 391 321 360 101 35 form1_image12.gif"
    "Label13 490 391 439 360 102 34 form1_image13.gif"
)
NEW_PAIR_HOVERS=(
    "Label1 336 63 285 33 102 34 dialog_image1.gif"
    "Label2 336 123 285 92 102 34 dialog_image2.gif"
    "Label3 421 22 409 3 25 21 dialog_image3.gif"
    "Label4 421 50 409 28 25 22 dialog_image4.gif"
)
EDIT_PAIR_HOVERS=(
    "Label1 338 63 285 33 102 34 dialog_image1.gif"
    "Label2 337 123 285 92 102 34 dialog_image2.gif"
    "Label3 421 22 409 3 25 21 dialog_image3.gif"
    "Label4 421 50 409 28 25 22 dialog_image4.gif"
)
ABOUT_HOVERS=(
    "Label3 421 22 409 3 25 21 dialog_image3.gif"
    "Label4 347 142 295 112 102 34 form4_image4.gif"
)
NOTICE_HOVERS=(
    "Label4 187 113 136 83 102 34 form5_image1.gif"
)

# The pointer point of a hot-spot row ("LABEL X Y ..."): "X Y".
hot_spot() { # ROW
    local label x y rest
    read -r label x y rest <<<"$1"
    echo "$x $y"
}

# Starts the X server (with openbox when asked) and the program, and waits
# for the main window, centred; its id goes to main.
start_main() { # SECONDS [openbox]
    start_x "${2:-}"
    start_app
    main=$(await_window "Brisano 1.0" "$1")
    wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"
}

# The windows opened from the main window as a user opens them, each waited
# for at its fixed point; each prints the window's id.
open_new_pair() {
    click_in "$main" $MAIN_ADD_PAIR
    await_window_at "Nytt ord" $NEW_PAIR_X $NEW_PAIR_Y "new-pair dialog"
}
open_edit_pair() { # the first pair of the list
    click_in "$main" $WORD_LIST_ROW0
    click_in "$main" $MAIN_EDIT
    await_window_at "Ändra" $EDIT_PAIR_X $EDIT_PAIR_Y "edit-pair dialog"
}
open_about() {
    click_in "$main" $MAIN_ABOUT
    await_window_at "Om Brisano 1.0" $ABOUT_X $ABOUT_Y "about window"
}
open_notice() { # after "Ersätt", centred
    click_in "$main" $MAIN_REPLACE
    await_window_at "Ersättningen är klar!" $NOTICE_X $NOTICE_Y "notice"
}
close_notice() { click_closes "$1" $NOTICE_OK "Ersättningen är klar!" OK; }

# Types a pair into the boxes of a pair dialog.
type_pair() { # DIALOG WORD REPLACEMENT
    click_in "$1" $PAIR_WORD
    type_text "$2"
    click_in "$1" $PAIR_REPLACEMENT
    type_text "$3"
}
# The same and OK: the new-pair dialog closes.
enter_pair() { # DIALOG WORD REPLACEMENT
    type_pair "$@"
    click_in "$1" $PAIR_OK
    wait_until 10 no_window "Nytt ord" || fail "the new-pair dialog did not close on OK"
}

# A pair through the new-pair dialog: "Lägg till", both boxes, OK.
add_pair_via_dialog() { # WORD REPLACEMENT
    click_in "$main" $MAIN_ADD_PAIR
    local dialog
    dialog=$(await_window "Nytt ord")
    enter_pair "$dialog" "$1" "$2"
}

# A click on the main window ends the program, with status 0.
quit_with() { # X Y
    click_in "$main" "$1" "$2"
    await_exit 15
    [ "$APP_STATUS" -eq 0 ] || fail "the program ended with $APP_STATUS"
}

# The topmost window of the window manager's stack is WINDOW.
on_top() { # WINDOW
    local top
    top=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*, //; s/.*# //')
    [ "$((top))" -eq "$(($1))" ]
}

# A click on the main window's background brings it in front (openbox).
raise_main() {
    click_in "$main" $MAIN_GRIP
    wait_until 10 on_top "$main" || fail "a click on the main window did not bring it in front"
}
