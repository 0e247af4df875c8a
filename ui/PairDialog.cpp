#include "PairDialog.h"

#include "ArtPaths.h"
#include "Form1.h"
#include "Form4.h"
#include "TextBox.h"
#include "WindowRegistry.h"

using namespace Qt::StringLiterals;

PairDialog::PairDialog(const SkinSpec& skin, const PairDialogSpots& spots)
    : SkinnedWindow(skin)
{
    // The lit faces are the same pictures in both dialogs, at the same places.
    addHotSpot({.label = 1, .rect = spots.ok, .toolTip = u"OK"_s,
                .image = 1, .imageRect = {4280, 490, 1530, 510},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[1])});
    addHotSpot({.label = 2, .rect = spots.cancel, .toolTip = u"Avbryt"_s,
                .image = 2, .imageRect = {4280, 1385, 1530, 510},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[2])},
               &PairDialog::Label2_Click);
    addHotSpot({.label = 3, .rect = spots.close, .toolTip = u"Stäng"_s,
                .image = 3, .imageRect = {6130, 40, 375, 315},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[3])},
               &PairDialog::Label3_Click);
    addHotSpot({.label = 4, .rect = spots.about, .toolTip = u"Om Brisano 1.0 ..."_s,
                .image = 4, .imageRect = {6130, 415, 375, 330},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[4])},
               &PairDialog::Label4_Click);

    // Created in tab order: the word box first. The hot-spots never take the focus.
    m_txtOrd = new TextBox(u"txtOrd"_s, {700, 600, 3160, 285}, this);
    m_txtReplace = new TextBox(u"txtReplace"_s, {700, 1495, 3160, 285}, this);
    setTabOrder(m_txtOrd, m_txtReplace);
    addResetControl(m_txtOrd);
    addResetControl(m_txtReplace);
    m_txtOrd->setFocus();
}

void PairDialog::Label2_Click()
{
    close();
}

void PairDialog::Label3_Click()
{
    close();
}

void PairDialog::Label4_Click()
{
    WindowRegistry::show<Form4>();
}

bool PairDialog::bothBoxesFilled() const
{
    return m_txtOrd->text() != QString() && m_txtReplace->text() != QString();
}

brisano::PairList* PairDialog::mainPairList()
{
    Form1* main = WindowRegistry::find<Form1>();
    return main ? &main->pairs() : nullptr;
}
