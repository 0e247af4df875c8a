#include "Form1.h"

using namespace Qt::StringLiterals;

Form1::Form1()
    : SkinnedWindow({.caption = u"Brisano 1.0"_s,
                     .clientWidth = 9000,
                     .clientHeight = 6000,
                     .background = u":/art/form1.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::HideThenMove,
                     .taskbarEntry = true})
{
}
