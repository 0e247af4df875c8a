#pragma once

#include "gui/skin/SkinnedWindow.h"

class OutlinedText;

// The completion notice "Ersättningen är klar!", shown after every run.
class CompletionNotice : public SkinnedWindow
{
    Q_OBJECT

public:
    CompletionNotice();

    // How many rows of the last run could not be changed, and how many it
    // did not reach because it was stopped; both 0 show the notice exactly
    // as drawn.
    // And how many files it rewrote that cannot be undone.
    void setCounts(int failed, int notReached = 0, int notUndoable = 0);
    // The lines under the message; empty when there is nothing to tell.
    QString failedLine() const;
    QString notReachedLine() const;
    QString notUndoableLine() const;

    void confirm();

private:
    OutlinedText* m_failedLine = nullptr;
    OutlinedText* m_notReachedLine = nullptr;
    OutlinedText* m_notUndoableLine = nullptr;
};
