#include "Form3.h"

using namespace Qt::StringLiterals;

Form3::Form3()
    : SkinnedWindow({.caption = u"Ändra"_s,
                     .clientWidth = 6585,
                     .clientHeight = 2280,
                     .background = u":/art/form3.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .screenPosition = QPoint(6480, 6285)})
{
}
