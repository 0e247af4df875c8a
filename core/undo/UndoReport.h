#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// What undoing the last run did with one of its files.
enum class UndoOutcome {
    Restored,      // holds its content, mode, owner, ACL and attributes from before the run
    ChangedSince,  // changed after the run (inode, size, modification or change time): left as it is
    Gone,          // no file at that path any more: nothing was made
    KeptLost,      // the kept version is missing: the file was left as it is
    Failed,        // putting it back failed; the file still holds the run's version, and
                   // its kept version stays for the next undo to try again
};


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
        Unsafe,        // the state folder or its journal may have been changed by
                       // someone else (a link, not the user's, writable by others):
                       // nothing was touched
        Unusable,      // the state folder cannot be made, read or written (error says why)
    };
    Status status = Status::NothingToUndo;
    std::vector<UndoFileReport> files;
    std::string stateFolder;
    std::string error; // the system's error text for Unusable
};

// Why a whole run is recorded without a way back: its every file is then in
// notUndoable().
enum class UndoOff {
    No,        // the run is recorded; single files may still be left out
    Busy,      // another copy of the program runs or undoes meanwhile
    Unsafe,    // the state folder is a link, not the user's or writable by others
    Unusable,  // the state folder cannot be made or written
};

} // namespace brisano
