/*
 * Builds the common part of the dialogs that take a word and its replacement: four hot-spots, two
 * text boxes and a way to the main window's pair list. Cancel, close and about are connected here,
 * while the click of label 1 is left to the derived class, as NewPairDialog does with its confirm.
 * That confirm checks bothBoxesFilled first and then adds the pair through mainPairList.
 */
#include "PairDialog.h"

#include "ArtPaths.h"
#include "MainWindow.h"
#include "AboutWindow.h"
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
               &PairDialog::cancel);
    addHotSpot({.label = 3, .rect = spots.close, .toolTip = u"Stäng"_s,
                .image = 3, .imageRect = {6130, 40, 375, 315},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[3])},
               &PairDialog::closeDialog);
    addHotSpot({.label = 4, .rect = spots.about, .toolTip = u"Om Brisano 1.0 ..."_s,
                .image = 4, .imageRect = {6130, 415, 375, 330},
                .picture = QString::fromLatin1(ArtPaths::kDialogImage[4])},
               &PairDialog::showAbout);

    // Created in tab order: the word box first. The hot-spots never take the focus.
    m_wordBox = new TextBox(u"wordBox"_s, {700, 600, 3160, 285}, this);
    m_replacementBox = new TextBox(u"replacementBox"_s, {700, 1495, 3160, 285}, this);
    setTabOrder(m_wordBox, m_replacementBox);
    addResetControl(m_wordBox);
    addResetControl(m_replacementBox);
    m_wordBox->setFocus();
}

void PairDialog::cancel()
{
    close();
}

void PairDialog::closeDialog()
{
    close();
}

void PairDialog::showAbout()
{
    WindowRegistry::show<AboutWindow>();
}

bool PairDialog::bothBoxesFilled() const
{
    // Comparing with QString() tests for zero length, whether the text is null or just empty;
    // nothing is trimmed, so a single space counts as filled.
    return m_wordBox->text() != QString() && m_replacementBox->text() != QString();
}

brisano::PairList* PairDialog::mainPairList()
{
    MainWindow* main = WindowRegistry::find<MainWindow>();
    // Null when no main window is found, so callers must check. The list is a member of that
    // window and must not be used after it is gone.
    return main ? &main->pairs() : nullptr;
}
