#pragma once

#include "SkinnedWindow.h"

class OutlinedText;

// The completion notice "Ersättningen är klar!", shown after every run.
class Form5 : public SkinnedWindow
{
    Q_OBJECT

public:
    Form5();

    // How many rows of the last run could not be changed; 0 shows the notice
    // exactly as drawn.
    void setFailedCount(int count);
    // The line under the message; empty when every row was changed.
    QString failedLine() const;

    void Label4_Click();

private:
    OutlinedText* m_failedLine = nullptr;
};
