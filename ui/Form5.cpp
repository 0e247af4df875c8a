/*
 * Gives SkinnedWindow the completion notice's caption, size and pictures, with the HideOnly rule
 * and no screen position of its own.
 */
#include "Form5.h"

using namespace Qt::StringLiterals;

Form5::Form5()
    : SkinnedWindow({.caption = u"Ersättningen är klar!"_s,
                     .clientWidth = 4155,
                     .clientHeight = 1845,
                     .background = u":/art/form5.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::HideOnly})
{
}

void Form5::setFailedCount(int /*count*/)
{
}
