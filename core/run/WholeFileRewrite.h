#pragma once

#include "core/text/PairApplier.h"
#include "core/run/TargetFile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace brisano {

class ReadAhead;
class RunPairs;
class WorkTicker;

// Room for the text of a file of at most maxFileBytes: the written file adds
// a final CR LF.
inline std::size_t textRoom(std::size_t maxFileBytes)
{
    return maxFileBytes > 2 ? maxFileBytes - 2 : 0;
}

// Reads the open file whole into bytes[0, size), at most maxBytes of it, and
// checks that it is text; utf8 tells whether it is valid UTF-8. What the run
// and the reading ahead of it both do before a file's lines are ended
// (takeLineText).
std::optional<FileFailure> readTextBytes(TargetFile& file, std::size_t maxBytes, std::string& bytes, std::size_t& size,
                                         bool& utf8, WorkTicker* ticker);

// A file read whole into memory and put through every pair: it is checked to
// be text, taken as UTF-8 where it is valid UTF-8 and as Windows-1252
// otherwise, its lines ended in CR LF. Keeps its buffers from file to file.
class WholeFileRewrite
{
public:
    struct Limits
    {
        // Largest text a file may have, before or after any pair.
        std::size_t maxTextBytes = 0;
        // Largest file, or text after any pair, worked on in memory.
        std::size_t inMemoryBytes = 0;
    };

    // Reads the open file from its start and applies every pair; on success
    // text() holds the new text, less its final CR LF, and counts the
    // replacements per pair. tooBigForMemory tells that the file or its
    // text outgrew inMemoryBytes but not maxTextBytes: it may be streamed.
    // The text of the file read ahead as row, when given and still the
    // file's, stands for reading it.
    std::optional<FileFailure> rewrite(TargetFile& file, RunPairs& pairs, const Limits& limits, bool& tooBigForMemory,
                                       std::vector<std::size_t>& counts, WorkTicker* ticker,
                                       ReadAhead* ahead = nullptr, std::size_t row = 0);
    // The new text of the last rewrite that succeeded.
    std::string& text();

private:
    std::optional<FileFailure> readText(TargetFile& file, RunPairs& pairs, const Limits& limits,
                                        bool& tooBigForMemory, bool& utf8, WorkTicker* ticker);

    std::string m_fileBytes;
    std::string m_text;
    PairApplier::Presence m_presence; // found as the file was read ahead
    PairApplier* m_applier = nullptr;
};

} // namespace brisano
