# Where things are on the 1024 x 768 test screen, in client-area pixels of
# their windows, shared by the scenarios. The rectangles come from the
# window layout table (layout/WindowLayout.h), written for the shell at build
# time into the file BRISANO_LAYOUT_SHELL names: for each window (main,
# newPair, editPair, about, notice) its caption, background, size, position,
# and each button's and box's rectangle by name, e.g. $main_addPairButton.
source "${BRISANO_LAYOUT_SHELL:?set BRISANO_LAYOUT_SHELL to window-layout.sh of the build}"

SCREEN_WIDTH=1024 SCREEN_HEIGHT=768

# The middle of a rectangle "X Y WIDTH HEIGHT": "X Y".
centre() {
    local x y w h
    read -r x y w h <<<"$1"
    echo "$((x + w / 2)) $((y + h / 2))"
}

# Where a window opens: its fixed point, or centred on the screen.
window_origin() { # WINDOW
    local position size w h
    position=${1}_position size=${1}_size
    if [ -n "${!position}" ]; then
        echo "${!position}"
    else
        read -r w h <<<"${!size}"
        echo "$(((SCREEN_WIDTH - w) / 2)) $(((SCREEN_HEIGHT - h) / 2))"
    fi
}

# A window's buttons as hover rows, one each:
#   NAME  POINTER_X POINTER_Y  IMAGE_X IMAGE_Y WIDTH HEIGHT  PICTURE
# The pointer rests near the bottom of the hot-spot, so that its tooltip
# (shown below the pointer) falls outside the lit face.
hover_rows() { # WINDOW
    local -n rows=${1}_buttons
    local row name x y w h highlight ix iy iw ih picture
    for row in "${rows[@]}"; do
        read -r name x y w h highlight ix iy iw ih picture <<<"$row"
        echo "$name $((x + w / 2)) $((y + h - 3)) $ix $iy $iw $ih $picture"
    done
}

# A window's boxes as masks for the picture comparisons: rectangles of the
# background that hold no picture on the screen.
box_masks() { # WINDOW
    local -n names=${1}_boxes
    local name rect
    for name in "${names[@]}"; do
        rect=${1}_$name
        echo "-x"
        echo "${!rect// /,}"
    done
}

read -r MAIN_X MAIN_Y < <(window_origin main)
read -r NOTICE_X NOTICE_Y < <(window_origin notice)
read -r ABOUT_X ABOUT_Y < <(window_origin about)
read -r NEW_PAIR_X NEW_PAIR_Y < <(window_origin newPair)
read -r EDIT_PAIR_X EDIT_PAIR_Y < <(window_origin editPair)

# Click points: the middle of each hot-spot or box.
MAIN_ADD_PAIR=$(centre "$main_addPairButton")
MAIN_ADD_FILE=$(centre "$main_addFileButton")
MAIN_CLEAR_FILES=$(centre "$main_clearFilesButton")
MAIN_END=$(centre "$main_quitButton")
MAIN_REPLACE=$(centre "$main_replaceButton")
MAIN_ABOUT=$(centre "$main_aboutButton")
MAIN_CLOSE=$(centre "$main_closeButton")
MAIN_MINIMIZE=$(centre "$main_minimizeButton")
MAIN_EDIT=$(centre "$main_editPairButton")
MAIN_PATH_BOX=$(centre "$main_pathBox")
NOTICE_OK=$(centre "$notice_okButton")
PAIR_WORD=$(centre "$newPair_wordBox")
PAIR_REPLACEMENT=$(centre "$newPair_replacementBox")
PAIR_OK=$(centre "$newPair_okButton")
PAIR_CANCEL=$(centre "$newPair_cancelButton")
PAIR_ABOUT=$(centre "$newPair_aboutButton")
EDIT_OK=$(centre "$editPair_okButton")
ABOUT_OK=$(centre "$about_okButton")

MAIN_GRIP="10 10"          # a background point (the left strip)
PAIR_GRIP="20 140"         # background points of the dialogs and the about window
ABOUT_GRIP="20 140"
NOTICE_GRIP="20 110"

# A box of the main window on the screen, shrunk by INSET pixels on every side.
main_box_on_screen() { # RECT [INSET]
    local x y w h inset=${2:-0}
    read -r x y w h <<<"$1"
    echo "$((MAIN_X + x + inset)) $((MAIN_Y + y + inset)) $((w - 2 * inset)) $((h - 2 * inset))"
}

# Row r of the file list: its rectangle on the screen, inside the list's frame.
list1_row() {
    local x y w h
    read -r x y w h <<<"$main_fileList"
    echo "$((MAIN_X + x + 1)) $((MAIN_Y + y + 1 + 13 * $1)) $((w - 2)) 13"
}
# The first row of the word list.
read -r WORD_LIST_ROW0 < <(read -r x y w h <<<"$main_wordList" && echo "$((x + 10)) $((y + 6))")

add_file() { # PATH: typed into the path box and added with "Lägg till"
    click_in "$main" $MAIN_PATH_BOX
    type_text "$1"
    click_in "$main" $MAIN_ADD_FILE
}

mapfile -t MAIN_BOXES < <(box_masks main)
mapfile -t PAIR_BOXES < <(box_masks newPair)

mapfile -t MAIN_HOVERS < <(hover_rows main)
mapfile -t NEW_PAIR_HOVERS < <(hover_rows newPair)
mapfile -t EDIT_PAIR_HOVERS < <(hover_rows editPair)
mapfile -t ABOUT_HOVERS < <(hover_rows about)
mapfile -t NOTICE_HOVERS < <(hover_rows notice)

# The pointer point of the hover row of a button: "X Y".
hot_spot() { # WINDOW BUTTON
    local row name x y rest
    row=$(hover_rows "$1" | grep "^$2 ") || return 1
    read -r name x y rest <<<"$row"
    echo "$x $y"
}

# Starts the X server (with openbox when asked) and the program, and waits
# for the main window, centred; its id goes to main.
start_main() { # SECONDS [openbox]
    start_x "${2:-}"
    start_app
    main=$(await_window "$main_caption" "$1")
    wait_until 10 at_position "$main" $MAIN_X $MAIN_Y || fail "main window at $(position "$main"), not centred"
}

# The windows opened from the main window as a user opens them, each waited
# for at its fixed point; each prints the window's id.
open_new_pair() {
    click_in "$main" $MAIN_ADD_PAIR
    await_window_at "$newPair_caption" $NEW_PAIR_X $NEW_PAIR_Y "new-pair dialog"
}
open_edit_pair() { # the first pair of the list
    click_in "$main" $WORD_LIST_ROW0
    click_in "$main" $MAIN_EDIT
    await_window_at "$editPair_caption" $EDIT_PAIR_X $EDIT_PAIR_Y "edit-pair dialog"
}
open_about() {
    click_in "$main" $MAIN_ABOUT
    await_window_at "$about_caption" $ABOUT_X $ABOUT_Y "about window"
}
open_notice() { # after "Ersätt", centred
    click_in "$main" $MAIN_REPLACE
    await_window_at "$notice_caption" $NOTICE_X $NOTICE_Y "notice"
}
close_notice() { click_closes "$1" $NOTICE_OK "$notice_caption" OK; }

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
