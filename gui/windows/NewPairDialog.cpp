#include "gui/windows/NewPairDialog.h"

#include "gui/controls/TextBox.h"

#include "core/lists/PairList.h"

using namespace Qt::StringLiterals;

NewPairDialog::NewPairDialog()
    : PairDialog(layout::kNewPair)
{
    onClick(u"okButton"_s, &NewPairDialog::confirm);
}

void NewPairDialog::confirm()
{
    if (!bothBoxesFilled())
        return;
    if (brisano::PairList* pairs = mainPairList()) {
        // Full lists take no more rows. Closing now would throw the typed
        // pair away as if it had been added, so the dialog stays open with it.
        if (!pairs->addPair(wordBox()->text().toStdString(), replacementBox()->text().toStdString()))
            return;
    }
    wordBox()->clear();
    replacementBox()->clear();
    close();
}
