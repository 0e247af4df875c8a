/*
 * Builds what the pair dialogs share: it ties the cancel, close and about buttons to their
 * commands, then makes both text boxes from the layout entry it was given. A derived dialog's OK
 * asks bothBoxesFilled() first and then fetches the list through mainPairList().
 */
#include "gui/windows/PairDialog.h"

#include "gui/windows/MainWindow.h"
#include "gui/windows/AboutWindow.h"
#include "gui/controls/TextBox.h"
#include "gui/skin/WindowRegistry.h"

using namespace Qt::StringLiterals;

PairDialog::PairDialog(const layout::Window& window)
    : SkinnedWindow(SkinSpec::of(window, BackgroundRule::HideThenMove))
{
    onClick(u"cancelButton"_s, &PairDialog::cancel);
    onClick(u"closeButton"_s, &PairDialog::closeDialog);
    onClick(u"aboutButton"_s, &PairDialog::showAbout);

    // Created in tab order: the word box first. The hot-spots never take the focus.
    m_wordBox = addTextBox(window.box("wordBox"));
    m_replacementBox = addTextBox(window.box("replacementBox"));
    setTabOrder(m_wordBox, m_replacementBox);
    m_wordBox->setFocus();
}

TextBox* PairDialog::addTextBox(const layout::Box& box)
{
    auto* text = new TextBox(fromLayout(box.name), box.rect, this);
    addResetControl(text);
    return text;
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

// Qt compares a null and an empty QString as equal, so both stop OK, while a single space passes.
bool PairDialog::bothBoxesFilled() const
{
    return m_wordBox->text() != QString() && m_replacementBox->text() != QString();
}

// The pointer leads into the main window itself, so fetch it for each use and don't keep it.
brisano::PairList* PairDialog::mainPairList()
{
    MainWindow* main = WindowRegistry::find<MainWindow>();
    return main ? &main->pairs() : nullptr;
}
