/*
 * Turns the engine's enum values into English phrases, and joins a pair file's problem with its
 * path and line. The switches have no default, so a compiler can warn of an enumerator without
 * words; a value that matches no case reaches the return below the switch. The phrases are views
 * of string literals, so callers may keep them as long as they like.
 */
#include "cli/ShellWords.h"

namespace {

std::string_view problemWords(brisano::PairFileProblem problem)
{
    using brisano::PairFileProblem;
    switch (problem) {
    case PairFileProblem::None: return "no problem";
    case PairFileProblem::Unreadable: return "cannot be read";
    case PairFileProblem::NotRegular: return "not a regular file";
    case PairFileProblem::TooLarge: return "larger than the 64 MiB a pair file may hold";
    case PairFileProblem::UnknownEncoding: return "neither UTF-8 nor Windows-1252 text";
    case PairFileProblem::EmptyWord: return "empty text to find";
    case PairFileProblem::OneField: return "one field where two are needed";
    case PairFileProblem::TooManyFields: return "more than two fields";
    case PairFileProblem::UnclosedQuote: return "quote never closed";
    case PairFileProblem::StrayQuote: return "misplaced quote";
    }
    return "unknown problem";
}

} // namespace

std::string pairFileProblemText(std::string_view path, const brisano::PairFileResult& result)
{
    std::string text(path);
    const std::string words(problemWords(result.problem));
    // Tested before the whole-file case because this problem is shown with the system's error text
    // as well.
    if (result.problem == brisano::PairFileProblem::Unreadable)
        return text + ": " + words + " (" + result.systemError + ")";
    if (brisano::concernsWholeFile(result.problem))
        return text + ": " + words;
    text += ":" + std::to_string(result.line) + ": " + words;
    if (result.seemsSeparatedBy == ';')
        text += " (the file seems to be separated by semicolons)";
    else if (result.seemsSeparatedBy == '\t')
        text += " (the file seems to be separated by tabs)";
    return text;
}

std::string_view undoOutcomeWords(brisano::UndoOutcome outcome)
{
    using brisano::UndoOutcome;
    switch (outcome) {
    case UndoOutcome::Restored: return "restored";
    case UndoOutcome::ChangedSince: return "changed since the run";
    case UndoOutcome::Gone: return "gone";
    case UndoOutcome::KeptLost: return "kept version lost";
    case UndoOutcome::Failed: return "failed";
    }
    return "unknown";
}

std::string_view undoOffWords(brisano::UndoOff reason)
{
    using brisano::UndoOff;
    switch (reason) {
    case UndoOff::No: return "";
    case UndoOff::Busy: return "another run or undo was at work";
    case UndoOff::Unsafe: return "the state folder is not the user's own or others may change it";
    case UndoOff::Unusable: return "the state folder cannot be written";
    }
    // The same empty text as for No, so a caller must test the reason itself, as ShellRun does,
    // and not the words.
    return "";
}
