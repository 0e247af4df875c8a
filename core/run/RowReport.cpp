/*
 * Maps each row outcome to a short fixed phrase through one switch, keeping no state.
 */
#include "core/run/RowReport.h"

namespace brisano {

// The view is of a string literal, so it stays valid for the whole program.
std::string_view toString(RowOutcome outcome)
{
    switch (outcome) {
    case RowOutcome::Rewritten: return "rewritten";
    case RowOutcome::RewrittenNoMatch: return "rewritten, no pair matched";
    case RowOutcome::NotFound: return "not found";
    case RowOutcome::NotReadable: return "not readable";
    case RowOutcome::ReadOnly: return "read-only";
    case RowOutcome::NotText: return "not text";
    case RowOutcome::TooLarge: return "too large";
    case RowOutcome::Encoding: return "encoding";
    case RowOutcome::WriteFailed: return "write failed";
    case RowOutcome::ChangedDuringRun: return "changed during the run";
    case RowOutcome::RewrittenUnconfirmed: return "rewritten, not confirmed on disk";
    case RowOutcome::SameFileAsRow: return "same file as an earlier row";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "unknown";
}

} // namespace brisano
