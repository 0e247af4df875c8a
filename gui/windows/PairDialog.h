#pragma once

#include "gui/skin/SkinnedWindow.h"

class TextBox;

namespace brisano {
class PairList;
}

// What the new-pair and edit-pair dialogs have in common: the word box and
// the replacement box, the four hot-spots of the layout table, and the
// commands that do not touch the pair list. Each dialog adds its own OK
// (confirm()) and decides how its boxes are filled.
class PairDialog : public SkinnedWindow
{
    Q_OBJECT

public:
    explicit PairDialog(const layout::Window& window);

    TextBox* wordBox() const { return m_wordBox; }
    TextBox* replacementBox() const { return m_replacementBox; }

    // "Avbryt" and "Stäng": close, nothing is written.
    void cancel();
    void closeDialog();
    // "?": the one about window; this dialog stays open.
    void showAbout();

protected:
    // OK's first rule: a box holding exactly the empty string stops it.
    // Blanks count as text and nothing is trimmed.
    bool bothBoxesFilled() const;
    // The pair list of the open main window; none when it is not open, and
    // then a dialog's OK writes nothing.
    static brisano::PairList* mainPairList();

private:
    TextBox* addTextBox(const layout::Box& box);

    TextBox* m_wordBox = nullptr;
    TextBox* m_replacementBox = nullptr;
};
