#pragma once

#include "core/diff/ByteSpool.h"

#include "core/text/LineDiff.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

class DiffSource;

// Writes the difference between two versions of a file as a unified diff
// with three lines of context, as `patch -p0` and `git apply` read it: the
// path on both header lines, lines split at LF and compared byte for byte
// (CR included), and "\ No newline at end of file" after a last line that
// has no LF. Memory stays bounded whatever the files' size: the lines are
// compared by hash in windows of the two files that move along together,
// and a hunk's lines wait in a spool until its header can be written. Where
// the windows cannot line up, a change is shown larger than it is, never
// wrongly.
class UnifiedDiff
{
public:
    UnifiedDiff(std::FILE* out, bool colour) : m_out(out), m_colour(colour) {}

    // Writes the hunks that turn before into after; nothing when they are
    // alike. False when either could not be read or the output failed: the
    // hunks written so far stand.
    bool write(const std::string& path, DiffSource& before, DiffSource& after);

    // How many lines of each file are compared at once: the most, and the
    // fewest, where changes are dense; beyond kMostDifferences lines removed
    // and added in a window, the comparison gives up on finding the fewest.
    static constexpr std::size_t kWindowLines = 1024;
    static constexpr std::size_t kFewestWindowLines = 256;
    static constexpr std::size_t kMostDifferences = 256;

private:
    struct Line
    {
        std::uint64_t offset = 0;
        std::uint64_t length = 0; // with its LF, if it has one
        brisano::LineKey key;
        bool ended = false; // by a LF
    };
    class LineReader;
    // The bytes of a source near the last ones read: the lines a hunk shows
    // come in file order, and most are short.
    struct ReadCache
    {
        std::uint64_t start = 0;
        std::string bytes;
        long long read(DiffSource& source, std::uint64_t offset, char* into, std::size_t count);
    };

    void same(const Line& line);
    void changed(brisano::LineEdit edit, const Line& line);
    void finish();
    void openHunk();
    void closeHunk(std::size_t trailing);
    void putLine(char sign, const char* colour, const Line& line, DiffSource& source);

    std::FILE* m_out = nullptr;
    bool m_colour = false;
    std::string m_path;
    DiffSource* m_before = nullptr;
    DiffSource* m_after = nullptr;
    bool m_failed = false;
    bool m_headerWritten = false;
    std::uint64_t m_beforeLine = 0; // lines of each file passed so far
    std::uint64_t m_afterLine = 0;
    std::deque<Line> m_lead;  // the last Same lines before the next hunk, at most three
    bool m_inHunk = false;
    std::vector<Line> m_trail; // Same lines since the hunk's last change
    std::uint64_t m_hunkBefore = 0;
    std::uint64_t m_hunkAfter = 0;
    std::uint64_t m_hunkBeforeCount = 0;
    std::uint64_t m_hunkAfterCount = 0;
    ByteSpool m_body;
    std::string m_piece;
    ReadCache m_beforeCache;
    ReadCache m_afterCache;
};
