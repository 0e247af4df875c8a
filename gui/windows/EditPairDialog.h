#pragma once

#include "gui/windows/PairDialog.h"

// The edit-pair dialog "Ändra": opens with the pair selected last and writes
// its boxes over the pair selected when OK is pressed.
class EditPairDialog : public PairDialog
{
    Q_OBJECT

public:
    EditPairDialog();

    // OK: with both boxes filled, rewrites the selected row of each list and
    // closes. The pair selected last (the last chosen word, the last chosen replacement) keeps its old texts.
    void confirm();

private:
    // Runs once, when the dialog is created: the boxes take the pair selected last.
    void fillFromLastChosenPair();
};
