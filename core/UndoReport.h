#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// What undoing the last run did with one of its files.
enum class UndoOutcome {
    Restored,      // holds its content, mode, owner, ACL and attributes from before the run
    ChangedSince,  // changed after the run (inode, size or modification time): left as it is
    Gone,          // no file at that path any more: nothing was made
    KeptLost,      // the kept version is missing: the file was left as it is
    Failed,        // putting it back failed; the file still holds the run's version
};

std::string_view toString(UndoOutcome outcome);
// The Swedish sentence shown to the user for outcome.
std::string_view userText(UndoOutcome outcome);

struct UndoFileReport
{
    std::string path;
    UndoOutcome outcome = UndoOutcome::Failed;
    std::string error; // the system's error text, when the system gave one
};

struct UndoResult
{
    enum class Status {
        Undone,        // the last run was undone; files says how each file went
        NothingToUndo, // no run to undo, or it was undone already
        Busy,          // another copy of the program is running or undoing now
    };
    Status status = Status::NothingToUndo;
    std::vector<UndoFileReport> files;
};

std::string_view userText(UndoResult::Status status);

} // namespace brisano
