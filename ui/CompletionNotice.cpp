#include "CompletionNotice.h"

#include "OutlinedText.h"
#include "RunFailureText.h"

using namespace Qt::StringLiterals;

CompletionNotice::CompletionNotice()
    : SkinnedWindow({.caption = u"Ersättningen är klar!"_s,
                     .clientWidth = 4155,
                     .clientHeight = 1845,
                     .background = u":/art/form5.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::HideOnly})
{
    // The free band between the message and the OK face, centred under the message.
    m_failedLine = new OutlinedText(this);
    m_failedLine->setObjectName(u"failedLine"_s);
    m_failedLine->setGeometry(35, 46, 203, 32);
    m_failedLine->hide();

    addHotSpot({.label = 4, .rect = {2040, 1245, 1545, 495}, .toolTip = {}, .image = 1,
                .imageRect = {2040, 1240, 1530, 510}, .picture = u":/art/form5_image1.gif"_s,
                .accessibleName = u"OK"_s},
               &CompletionNotice::confirm);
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
