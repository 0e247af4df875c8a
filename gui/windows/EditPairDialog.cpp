#include "gui/windows/EditPairDialog.h"

#include "gui/controls/TextBox.h"

#include "core/lists/PairList.h"

using namespace Qt::StringLiterals;

EditPairDialog::EditPairDialog()
    : PairDialog(layout::kEditPair)
{
    onClick(u"okButton"_s, &EditPairDialog::confirm);
    fillFromLastChosenPair();
}

void EditPairDialog::fillFromLastChosenPair()
{
    const brisano::PairList* pairs = mainPairList();
    if (!pairs)
        return;
    wordBox()->setText(QString::fromStdString(pairs->lastChosenWord()));
    replacementBox()->setText(QString::fromStdString(pairs->lastChosenReplacement()));
}

void EditPairDialog::confirm()
{
    if (!bothBoxesFilled())
        return;
    // The selection is read now, not when the dialog opened: the main window
    // stays usable meanwhile. A list without a selected row keeps its rows.
    if (brisano::PairList* pairs = mainPairList())
        pairs->overwriteSelectedPair(wordBox()->text().toStdString(), replacementBox()->text().toStdString());
    close();
}
