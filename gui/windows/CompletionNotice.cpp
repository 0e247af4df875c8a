/*
 * Shows up to three count lines stacked in a fixed band of the notice. The constructor creates
 * them hidden, setCounts() fills, places and shows those with a count above zero, and the getters
 * read the same labels back. Each setCounts() call replaces all three lines, so nothing lingers
 * from an earlier run.
 */
#include "gui/windows/CompletionNotice.h"

#include "gui/controls/OutlinedText.h"
#include "gui/run/RunFailureText.h"

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

CompletionNotice::CompletionNotice()
    : SkinnedWindow(SkinSpec::of(layout::kNotice, BackgroundRule::HideOnly))
{
    // The free band between the message and the OK face, centred under the message.
    m_failedLine = new OutlinedText(this);
    m_failedLine->setObjectName(u"failedLine"_s);
    m_failedLine->hide();
    m_notReachedLine = new OutlinedText(this);
    m_notReachedLine->setObjectName(u"notReachedLine"_s);
    m_notReachedLine->hide();
    m_notUndoableLine = new OutlinedText(this);
    m_notUndoableLine->setObjectName(u"notUndoableLine"_s);
    m_notUndoableLine->hide();

    onClick(u"okButton"_s, &CompletionNotice::confirm);
}

void CompletionNotice::setCounts(int failed, int notReached, int notUndoable)
{
    const std::pair<OutlinedText*, QString> lines[] = {
        {m_failedLine, failed > 0 ? RunFailureText::countLine(failed) : QString()},
        {m_notReachedLine, notReached > 0 ? RunFailureText::notReachedLine(notReached) : QString()},
        {m_notUndoableLine, notUndoable > 0 ? RunFailureText::notUndoableLine(notUndoable) : QString()},
    };
    int shown = 0;
    for (const auto& [line, text] : lines)
        shown += text.isEmpty() ? 0 : 1;
    // One line fills the free band between the message and the OK face; two
    // share it; three take the whole space down to the face.
    const QRect band = shown < 3 ? QRect(35, 46, 203, 32) : QRect(35, 44, 203, 39);
    // With no lines the divisor is 1, avoiding division by zero. Two lines get 16 pixels each, at
    // y 46 and 62; three get 13 each, at 44, 57 and 70.
    const int height = band.height() / std::max(shown, 1);
    int top = band.y();
    for (const auto& [line, text] : lines) {
        line->setText(text);
        line->setVisible(!text.isEmpty());
        // A hidden line takes no slot, so the next one moves up.
        if (text.isEmpty())
            continue;
        line->setGeometry(band.x(), top, band.width(), height);
        top += height;
    }
}

QString CompletionNotice::failedLine() const
{
    // isHidden() reflects the line's own state, so the text is readable even before the notice
    // itself is on screen, when isVisible() would be false.
    return m_failedLine->isHidden() ? QString() : m_failedLine->text();
}

QString CompletionNotice::notUndoableLine() const
{
    return m_notUndoableLine->isHidden() ? QString() : m_notUndoableLine->text();
}

QString CompletionNotice::notReachedLine() const
{
    return m_notReachedLine->isHidden() ? QString() : m_notReachedLine->text();
}

void CompletionNotice::confirm()
{
    close();
}
