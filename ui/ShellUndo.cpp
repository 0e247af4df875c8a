/*
 * Undoes the last replacement run from the command line and returns the exit code. Restored files
 * and the closing tally go to standard output, while refusals and files that could not be restored
 * go to standard error.
 */
#include "ShellUndo.h"

#include "core/UndoStore.h"

#include <cstdio>
#include <string>

int ShellUndo::run()
{
    brisano::UndoStore store;
    const brisano::UndoResult result = store.undoLastRun();
    switch (result.status) {
    case brisano::UndoResult::Status::NothingToUndo:
        std::fputs("brisano: there is no run to undo\n", stderr);
        return 1;
    case brisano::UndoResult::Status::Busy:
        std::fputs("brisano: another run or undo is at work; try again later\n", stderr);
        return 1;
    case brisano::UndoResult::Status::Undone:
        break;
    }
    std::size_t restored = 0;
    for (const brisano::UndoFileReport& file : result.files) {
        if (file.outcome == brisano::UndoOutcome::Restored) {
            ++restored;
            std::printf("%s: restored\n", file.path.c_str());
            continue;
        }
        std::string reason(brisano::toString(file.outcome));
        if (!file.error.empty())
            reason += " (" + file.error + ")";
        std::fprintf(stderr, "%s: %s\n", file.path.c_str(), reason.c_str());
    }
    // Cannot wrap below zero, since restored grows at most once per file. With 3 files and 1
    // restored the tally reads "1 file restored, 2 left as they were", and the exit code is 1.
    const std::size_t left = result.files.size() - restored;
    std::printf("%zu %s restored, %zu left as %s\n", restored, restored == 1 ? "file" : "files", left,
                left == 1 ? "it was" : "they were");
    return left == 0 ? 0 : 1;
}
