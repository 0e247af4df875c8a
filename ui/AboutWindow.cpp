/*
 * Sets up the about window and its two click areas. Each hot spot ties a rectangle, a tooltip and
 * a picture with its own, slightly different rectangle to a method, and both methods end in
 * close(). The window keeps no state of its own.
 */
#include "AboutWindow.h"

#include "ArtPaths.h"

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow()
    : SkinnedWindow({.caption = u"Om Brisano 1.0"_s,
                     .clientWidth = 6585,
                     .clientHeight = 2280,
                     .background = u":/art/form4.jpg"_s,
                     .icon = u":/art/brisano.ico"_s,
                     .backgroundRule = BackgroundRule::MoveThenHide,
                     .screenPosition = QPoint(7770, 1140)})
{
    addHotSpot({.label = 3, .rect = {6130, 0, 375, 375}, .toolTip = u"Stäng"_s,
                .image = 3, .imageRect = {6130, 40, 375, 315},
                .picture = QString::fromLatin1(ArtPaths::kAboutImage3)},
               &AboutWindow::closeWindow);
    // The click area starts at 4440 and is 1545 wide, the picture at 4420 and 1530, so moving the
    // button means changing both rectangles.
    addHotSpot({.label = 4, .rect = {4440, 1680, 1545, 495}, .toolTip = u"OK"_s,
                .image = 4, .imageRect = {4420, 1680, 1530, 510},
                .picture = QString::fromLatin1(ArtPaths::kAboutImage4)},
               &AboutWindow::confirm);
}

void AboutWindow::closeWindow()
{
    close();
}

void AboutWindow::confirm()
{
    close();
}
