#pragma once

#include "core/text/ReplacementPair.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace brisano {

// Why a pair file was refused.
enum class PairFileProblem {
    None,
    Unreadable,    // could not be opened or read (line 0)
    NotRegular,    // a device, pipe, socket: what may never end (line 0)
    TooLarge,      // larger than PairFile::maxBytes (line 0)
    UnknownEncoding, // neither UTF-8 nor Windows-1252 text
    EmptyWord,     // a record whose first field (the text to find) is empty
    OneField,      // a record without a replacement
    TooManyFields, // a record with three fields or more
    UnclosedQuote, // a quoted field still open at the end of the file
    StrayQuote,    // a quote inside an unquoted field, or text after a closing quote
};

// The problems that concern the file as a whole rather than a line of it.
constexpr bool concernsWholeFile(PairFileProblem problem)
{
    return problem == PairFileProblem::Unreadable || problem == PairFileProblem::NotRegular
        || problem == PairFileProblem::TooLarge;
}

struct PairFileResult
{
    std::vector<ReplacementPair> pairs; // empty whenever there is a problem
    PairFileProblem problem = PairFileProblem::None;
    // 1-based line of the file: where the faulty record starts (also for an
    // unclosed quote), or where the bad byte or stray quote is.
    std::size_t line = 0;
    std::string systemError; // the system's text, for Unreadable
    // ';' or '\t' when no separator fits but a record read with commas is
    // one cell holding that character: the file seems to be separated by it,
    // and problem and line are what reading it so found. 0 otherwise.
    char seemsSeparatedBy = 0;

    bool ok() const { return problem == PairFileProblem::None; }
};

// Pair lists as RFC 4180 CSV, one record per pair: the text to find, then its
// replacement. No header row. Reading takes UTF-8 (with or without a
// byte-order mark) and, where the bytes are not UTF-8 and bear no mark,
// Windows-1252, as a spreadsheet's plain CSV export is; LF or CR LF line ends
// (a lone CR also ends a line); skips blank lines, and allows the last record
// to go without a line end. The separator is whichever of comma, semicolon and
// tab, in that order of preference, gives every record exactly two fields;
// where none does, the file is refused with what reading it with commas found.
// Fields are kept as written: an unquoted field is not trimmed, and a quoted
// one keeps its separators, doubled quotes (as one) and CR, LF exactly.
class PairFile
{
public:
    // A pair file is read whole into memory; no list a person keeps comes
    // near this, and a file beyond it is refused rather than read.
    static constexpr std::size_t maxBytes = std::size_t{64} << 20;

    static PairFileResult parse(std::string_view bytes);
    // Only a regular file of at most maxBytes is read.
    static PairFileResult read(const std::filesystem::path& path);

    // Comma-separated UTF-8 that parse() turns back into exactly these pairs.
    // Records end in CR LF, no byte-order mark. A field is quoted when it is empty or holds
    // a comma, quote, CR or LF, starts or ends with a space or tab (other
    // programs tend to trim those), or starts with the byte-order mark's
    // bytes (which would otherwise be read as the mark).
    static std::string format(const std::vector<ReplacementPair>& pairs);
};

} // namespace brisano
