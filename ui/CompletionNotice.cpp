/*
 * Adds two optional lines to the notice: how many files failed and how many were not reached. Both
 * start hidden; setCounts() sets their texts, shows those with a count above zero and divides the
 * band between them. The two getters read the result back from the widgets, so there is no second
 * copy of the counts to keep in step.
 */
#include "CompletionNotice.h"

#include "OutlinedText.h"
#include "RunFailureText.h"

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

    onClick(u"okButton"_s, &CompletionNotice::confirm);
}

void CompletionNotice::setCounts(int failed, int notReached)
{
    m_failedLine->setText(failed > 0 ? RunFailureText::countLine(failed) : QString());
    m_failedLine->setVisible(failed > 0);
    m_notReachedLine->setText(notReached > 0 ? RunFailureText::notReachedLine(notReached) : QString());
    m_notReachedLine->setVisible(notReached > 0);
    // One line fills the free band; two share it.
    const QRect band(35, 46, 203, 32);
    // With both counts above zero, the lines get 16 pixels each, at y 46 and y 62. Otherwise both
    // are given the whole band, which cannot clash because at most one is visible.
    if (failed > 0 && notReached > 0) {
        m_failedLine->setGeometry(band.x(), band.y(), band.width(), band.height() / 2);
        m_notReachedLine->setGeometry(band.x(), band.y() + band.height() / 2, band.width(), band.height() / 2);
    } else {
        m_failedLine->setGeometry(band);
        m_notReachedLine->setGeometry(band);
    }
}

QString CompletionNotice::failedLine() const
{
    // isHidden() asks whether this line was hidden itself; isVisible() would also be false
    // whenever the notice window is not on screen.
    return m_failedLine->isHidden() ? QString() : m_failedLine->text();
}

QString CompletionNotice::notReachedLine() const
{
    return m_notReachedLine->isHidden() ? QString() : m_notReachedLine->text();
}

void CompletionNotice::confirm()
{
    close();
}
