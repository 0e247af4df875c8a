/*
 * Hands SkinnedWindow the about window's caption, size, pictures and fixed screen position, and
 * picks the MoveThenHide background rule.
 */
#include "Form4.h"

using namespace Qt::StringLiterals;

Form4::Form4()
    : SkinnedWindow({.caption = u"Om Brisano 1.0"_s,
                     .clientWidth = 6585,
                     .clientHeight = 2280,
                     .background = u":/art/form4.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::MoveThenHide,
                     .screenPosition = QPoint(7770, 1140)})
{
}
