#pragma once

#include "PairDialog.h"

// The edit-pair dialog "Ändra": opens with the pair selected last and writes
// its boxes over the pair selected when OK is pressed.
class Form3 : public PairDialog
{
    Q_OBJECT

public:
    Form3();

    // OK: with both boxes filled, rewrites the selected row of each list and
    // closes. The pair selected last (selOrd, selReplace) keeps its old texts.
    void Label1_Click();

private:
    // Runs once, when the dialog is created: the boxes take the pair selected last.
    void Form_Load();
};
