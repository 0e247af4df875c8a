/*
 * Draws a fixed picture window whose two buttons both just close it, so neither choice reports
 * anything back.
 */
#include "gui/windows/AboutWindow.h"

using namespace Qt::StringLiterals;

AboutWindow::AboutWindow()
    : SkinnedWindow(SkinSpec::of(layout::kAbout, BackgroundRule::MoveThenHide))
{
    onClick(u"closeButton"_s, &AboutWindow::closeWindow);
    onClick(u"okButton"_s, &AboutWindow::confirm);
}

void AboutWindow::closeWindow()
{
    close();
}

void AboutWindow::confirm()
{
    close();
}
