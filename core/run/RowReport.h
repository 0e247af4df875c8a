#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// What a replacement run did with one row of the file list.
enum class RowOutcome {
    Rewritten,        // written back, at least one pair matched
    RewrittenNoMatch, // written back (line ends made CR LF), no pair matched
    NotFound,         // no file at that path (also an empty row)
    NotReadable,      // a folder, another non-regular file, or no read permission
    ReadOnly,         // the user may not write it, or it has no write bit at all
    NotText,          // holds a NUL byte or starts with a UTF-16/UTF-32 byte-order mark
    TooLarge,         // the text would not fit in the memory a run allows itself
    Encoding,         // a pair cannot be written in the file's encoding
    WriteFailed,      // writing the new content failed; the old content stays
    ChangedDuringRun, // another program changed or replaced the file meanwhile; its version stays
    // The new content took the file's place, but the flush after the rename
    // failed: it is not confirmed on disk. Never worked on again.
    RewrittenUnconfirmed,
    // The file (same device and inode) was named by an earlier row
    // (sameAsRow) and rewritten there; this row left it as that one made it.
    SameFileAsRow,
};

// True for the outcomes whose file holds the new content written by this row.
constexpr bool rewritten(RowOutcome outcome)
{
    return outcome == RowOutcome::Rewritten || outcome == RowOutcome::RewrittenNoMatch ||
           outcome == RowOutcome::RewrittenUnconfirmed;
}

// True for the outcomes that left the file exactly as it was: the rows the
// run could not change. A row naming a file an earlier row rewrote is none.
constexpr bool leftUntouched(RowOutcome outcome)
{
    return !rewritten(outcome) && outcome != RowOutcome::SameFileAsRow;
}

std::string_view toString(RowOutcome outcome);

// How often one pair replaced in a file.
struct PairCount
{
    std::size_t pair = 0; // its index in the run's pairs
    std::size_t count = 0;

    bool operator==(const PairCount&) const = default;
};

// No row: a report's sameAsRow when it names no earlier row.
inline constexpr std::size_t kNoRunRow = SIZE_MAX;

struct RowReport
{
    std::size_t row = kNoRunRow; // its index in RunRequest::paths
    std::string path;
    RowOutcome outcome = RowOutcome::NotFound;
    std::string error; // the system's error text, when the system gave one
    // For SameFileAsRow: the row that rewrote the file; kNoRunRow otherwise.
    std::size_t sameAsRow = kNoRunRow;
    // For a file rewritten: the pairs that replaced anything, in pair order,
    // each counted on the text the pairs before it left. Only those: a run of
    // thousands of pairs over thousands of files keeps a report for each.
    std::vector<PairCount> pairCounts;
    // For Encoding: the index in the run's pairs of the first pair that
    // cannot be written in the file's encoding; SIZE_MAX when not known.
    std::size_t failedPair = SIZE_MAX;
};

} // namespace brisano
