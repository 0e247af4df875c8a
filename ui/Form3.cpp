#include "Form3.h"

#include "TextBox.h"

#include "core/PairList.h"

using namespace Qt::StringLiterals;

Form3::Form3()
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
    connect(hotSpot(1), &HotSpot::clicked, this, &Form3::Label1_Click);
    Form_Load();
}

void Form3::Form_Load()
{
    const brisano::PairList* pairs = mainPairList();
    if (!pairs)
        return;
    txtOrd()->setText(QString::fromStdString(pairs->selOrd()));
    txtReplace()->setText(QString::fromStdString(pairs->selReplace()));
}

void Form3::Label1_Click()
{
    if (!bothBoxesFilled())
        return;
    // The selection is read now, not when the dialog opened: the main window
    // stays usable meanwhile. A list without a selected row keeps its rows.
    if (brisano::PairList* pairs = mainPairList())
        pairs->OverwriteSelectedPair(txtOrd()->text().toStdString(), txtReplace()->text().toStdString());
    close();
}
