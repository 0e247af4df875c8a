#include "NewPairDialog.h"

#include "TextBox.h"

#include "core/PairList.h"

using namespace Qt::StringLiterals;

NewPairDialog::NewPairDialog()
    : PairDialog({.caption = u"Nytt ord"_s,
                  .clientWidth = 6585,
                  .clientHeight = 2280,
                  .background = u":/art/form2.jpg"_s,
                  .icon = u":/art/brisano.ico"_s,
                  .screenPosition = QPoint(6435, 6285)},
                 {.ok = {4310, 490, 1465, 495},
                  .cancel = {4310, 1400, 1470, 495},
                  .close = {6135, 0, 375, 375},
                  .about = {6130, 420, 375, 375}})
{
    connect(hotSpot(1), &HotSpot::clicked, this, &NewPairDialog::confirm);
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
