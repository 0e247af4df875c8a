/*
 * Has UndoStore put back the last run and turns the result into messages and an exit status. A
 * status other than Undone ends here with one line on stderr and 1. After Undone each file gets
 * its own line, restored ones on stdout and the others on stderr, and the totals follow on stdout.
 */
#include "cli/ShellUndo.h"

#include "cli/ShellWords.h"

#include "core/undo/UndoStore.h"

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
    case brisano::UndoResult::Status::Unsafe:
        std::fprintf(stderr,
                     "brisano: %s or its journal is not yours alone (a link, another owner, or writable by "
                     "others); nothing was undone\n",
                     result.stateFolder.c_str());
        return 1;
    case brisano::UndoResult::Status::Unusable:
        std::fprintf(stderr, "brisano: cannot use the state folder %s: %s; nothing was undone\n",
                     result.stateFolder.c_str(), result.error.c_str());
        return 1;
    case brisano::UndoResult::Status::Undone:
        break;
    }
    std::size_t restored = 0;
    std::size_t tryAgain = 0;
    for (const brisano::UndoFileReport& file : result.files) {
        if (file.outcome == brisano::UndoOutcome::Restored) {
            ++restored;
            std::printf("%s: restored\n", file.path.c_str());
            continue;
        }
        std::string reason(undoOutcomeWords(file.outcome));
        if (!file.error.empty())
            reason += " (" + file.error + ")";
        // Failed is the one outcome announced as kept for another try, so tryAgain can be smaller
        // than the number of files left.
        if (file.outcome == brisano::UndoOutcome::Failed) {
            ++tryAgain;
            reason += "; kept for the next --undo";
        }
        std::fprintf(stderr, "%s: %s\n", file.path.c_str(), reason.c_str());
    }
    // With 5 files, 3 restored and 1 failed, left is 2: the failed file counts here as well as in
    // tryAgain.
    const std::size_t left = result.files.size() - restored;
    std::printf("%zu %s restored, %zu left as %s\n", restored, restored == 1 ? "file" : "files", left,
                left == 1 ? "it was" : "they were");
    if (tryAgain > 0)
        std::printf("%zu %s can be tried again with --undo\n", tryAgain, tryAgain == 1 ? "file" : "files");
    // An Undone result with an empty file list also gives 0.
    return left == 0 ? 0 : 1;
}
