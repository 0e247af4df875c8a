#pragma once

#include "SkinnedWindow.h"

// The edit-pair dialog "Ändra": rewrites the selected pair.
class Form3 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form3();
};
