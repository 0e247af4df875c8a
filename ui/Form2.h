#pragma once

#include "SkinnedWindow.h"

// The new-pair dialog "Nytt ord": appends a pair to the pair list.
class Form2 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form2();
};
