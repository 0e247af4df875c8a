#pragma once

#include "SkinnedWindow.h"

// The about window "Om Brisano 1.0".
class Form4 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form4();
};
