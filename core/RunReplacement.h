#pragma once

#include "core/RowReport.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace brisano {

class FileList;
struct FileSystemCalls;
class PairList;
class RunObserver;

struct RunSettings
{
    // Largest text a file may have, before or after any pair; a larger one
    // is refused as too large. 0: no limit.
    std::size_t maxTextBytes = 0;
    // Files up to this size are worked on whole in memory (never more than
    // defaultTextLimit() allows); larger ones, and texts that outgrow it, go
    // through in pieces of streamPieceBytes, so memory stays bounded.
    std::size_t inMemoryBytes = std::size_t{16} << 20;
    std::size_t streamPieceBytes = std::size_t{1} << 20;
    // How much work inside a file goes by between two stillWorking() calls.
    std::size_t progressStepBytes = std::size_t{32} << 20;
    // New files are flushed and renamed in groups; a group is committed once
    // it holds this many files, this many bytes or is this old, whichever
    // comes first, so little finished work waits unflushed.
    std::size_t groupFiles = 256;
    std::size_t groupBytes = std::size_t{64} << 20;
    std::chrono::milliseconds groupTime{1000};
    // The system calls the run makes on files; nullptr for the real ones.
    const FileSystemCalls* fileCalls = nullptr;
};

// Applies every pair of pairs, in row order, to every file of files, in row
// order, and writes each file back under its own path. Selects the file's row
// in List1 and each pair's rows in lstOrd and lstReplace as it goes, so the
// pair list's selection sync runs and views follow. Never stops at a failing
// row; returns one report per row of List1 (the count taken at the start).
std::vector<RowReport> RunReplacement(FileList& files, PairList& pairs, RunObserver* observer = nullptr,
                                      const RunSettings& settings = {});

} // namespace brisano
