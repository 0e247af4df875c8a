# Where things are on the 1024 x 768 test screen, in client-area pixels of
# their windows (hot-spot centres), shared by the scenarios.
MAIN_X=212 MAIN_Y=184      # the main window, centred
NOTICE_X=373 NOTICE_Y=322  # the completion notice, centred
MAIN_ADD_PAIR="372 290"    # Label1
MAIN_ADD_FILE="489 76"     # Label3
MAIN_CLEAR_FILES="201 377" # Label9
MAIN_END="372 377"         # Label12
MAIN_REPLACE="490 377"     # Label13
MAIN_PATH_BOX="430 37"     # Text1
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
