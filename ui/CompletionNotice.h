#pragma once

#include "SkinnedWindow.h"

class OutlinedText;

// The completion notice "Ersättningen är klar!", shown after every run.
class CompletionNotice : public SkinnedWindow
{
    Q_OBJECT

public:
    CompletionNotice();

    // How many rows of the last run could not be changed; 0 shows the notice
    // exactly as drawn.
    void setFailedCount(int count);
    // The line under the message; empty when every row was changed.
    QString failedLine() const;

    void confirm();

private:
    OutlinedText* m_failedLine = nullptr;
};
