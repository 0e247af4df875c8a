#pragma once

#include "core/run/RowReport.h"
#include "core/text/ReplacementPair.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A line of a file as a preview shows it: its bytes as in the file, less
// the line end, cut short when very long.
struct ChangedLine
{
    std::uint64_t number = 0; // from 1, in its own version of the file
    std::string bytes;
    bool cut = false; // longer than the preview keeps
};

// Lines next to each other that the run changes: the old ones as they are
// on disk, the new ones as the run would write them.
struct ChangeBlock
{
    std::vector<ChangedLine> oldLines;
    std::vector<ChangedLine> newLines;
};

// What the run would make of one file, as far as a preview shows it.
struct FileChanges
{
    brisano::RowReport report;
    std::vector<ChangeBlock> blocks;
    // More lines change than the preview keeps: only the first are here.
    bool more = false;
    // The file or its new content could not be read again to compare.
    bool failed = false;
};

// How much of a file's changes a preview keeps, so that a file of any size
// costs bounded memory.
struct ChangeLimits
{
    std::size_t mostLines = 2000;    // old and new lines together
    std::size_t lineBytes = 4096;    // of each line
};

// Runs the pairs over the one file as a dry run (nothing is written) and
// compares its new content with the file as it is, the way the shell's
// diff does, keeping the changed lines within limits.
FileChanges changesOf(const std::vector<brisano::ReplacementPair>& pairs, const std::string& path,
                      const ChangeLimits& limits = {});
