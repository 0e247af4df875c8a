#pragma once

#include "gui/skin/SkinnedWindow.h"

// The about window "Om Brisano 1.0": a picture of the program's name and
// version that can be moved and closed. It opens at the same screen point
// whichever "?" opened it.
class AboutWindow : public SkinnedWindow
{
    Q_OBJECT

public:
    AboutWindow();

    void closeWindow(); // "Stäng"
    void confirm(); // "OK"
};
