#pragma once

#include "gui/windows/PairDialog.h"

// The new-pair dialog "Nytt ord": appends a pair to the pair list. It always
// opens with both boxes empty.
class NewPairDialog : public PairDialog
{
    Q_OBJECT

public:
    NewPairDialog();

    // OK: with both boxes filled, appends the pair as the last row of both
    // lists, empties the boxes and closes.
    void confirm();
};
