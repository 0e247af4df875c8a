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
    m_failedLine->setGeometry(35, 46, 203, 32);
    m_failedLine->hide();

    onClick(u"okButton"_s, &CompletionNotice::confirm);
}

void CompletionNotice::setFailedCount(int count)
{
    m_failedLine->setText(count > 0 ? RunFailureText::countLine(count) : QString());
    m_failedLine->setVisible(count > 0);
}

QString CompletionNotice::failedLine() const
{
    return m_failedLine->isHidden() ? QString() : m_failedLine->text();
}

void CompletionNotice::confirm()
{
    close();
}
