/*
 * Describes the new-pair window to SkinnedWindow: caption, size, pictures and screen position,
 * with the background rule left at its default.
 */
#include "Form2.h"

using namespace Qt::StringLiterals;

Form2::Form2()
    : SkinnedWindow({.caption = u"Nytt ord"_s,
                     .clientWidth = 6585,
                     .clientHeight = 2280,
                     .background = u":/art/form2.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .screenPosition = QPoint(6435, 6285)})
{
}
