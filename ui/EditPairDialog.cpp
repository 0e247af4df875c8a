/*
 * Lets the user change a pair already in the main window's list. The boxes are filled once, in the
 * constructor, from the pair chosen last; confirm() writes them back over whichever pair is
 * selected at that moment. Both go through mainPairList(), which may give null.
 */
#include "EditPairDialog.h"

#include "TextBox.h"

#include "core/PairList.h"

using namespace Qt::StringLiterals;

EditPairDialog::EditPairDialog()
    : PairDialog({.caption = u"Ändra"_s,
                  .clientWidth = 6585,
                  .clientHeight = 2280,
                  .background = u":/art/form3.jpg"_s,
                  .icon = u":/art/brisano.ico"_s,
                  .screenPosition = QPoint(6480, 6285)},
                 {.ok = {4335, 495, 1470, 495},
                  .cancel = {4320, 1395, 1470, 495},
                  .close = {6130, 0, 375, 375},
                  .about = {6130, 420, 375, 375}})
{
    connect(hotSpot(1), &HotSpot::clicked, this, &EditPairDialog::confirm);
    fillFromLastChosenPair();
}

void EditPairDialog::fillFromLastChosenPair()
{
    // Without a list the boxes are simply left as they are.
    const brisano::PairList* pairs = mainPairList();
    if (!pairs)
        return;
    wordBox()->setText(QString::fromStdString(pairs->lastChosenWord()));
    replacementBox()->setText(QString::fromStdString(pairs->lastChosenReplacement()));
}

void EditPairDialog::confirm()
{
    // The dialog stays open, with nothing written, until both boxes are filled.
    if (!bothBoxesFilled())
        return;
    // The selection is read now, not when the dialog opened: the main window
    // stays usable meanwhile. A list without a selected row keeps its rows.
    if (brisano::PairList* pairs = mainPairList())
        pairs->overwriteSelectedPair(wordBox()->text().toStdString(), replacementBox()->text().toStdString());
    close();
}
