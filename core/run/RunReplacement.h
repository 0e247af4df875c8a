#pragma once

#include "core/run/RowReport.h"
#include "core/run/RunRequest.h"

#include <chrono>
#include <cstddef>
#include <vector>

namespace brisano {

class ContentSink;
class FileList;
struct FileSystemCalls;
class PairList;
class RunObserver;
class UndoRecorder;

struct RunSettings
{
    // Largest text a file may have, before or after any pair; a larger one
    // is refused as too large. 0: no limit.
    std::size_t maxTextBytes = 0;
    // Files up to this size are worked on whole in memory (never more than
    // defaultTextLimit() allows); larger ones, and texts that outgrow it, go
    // through in pieces of streamPieceBytes, so memory stays bounded.
    std::size_t inMemoryBytes = std::size_t{16} << 20;
    // With few pairs, files over this size go through in pieces as well:
    // each piece stays in the processor's cache from reading to writing, and
    // writing starts before the file is read to its end. With many pairs, a
    // whole file lets one scan pass over every pair whose word is absent.
    std::size_t inMemoryFewPairsBytes = std::size_t{1} << 20;
    std::size_t streamPieceBytes = std::size_t{1} << 20;
    // How much work inside a file goes by between two stillWorking() calls.
    std::size_t progressStepBytes = std::size_t{32} << 20;
    // New files are flushed and renamed in groups; a group is committed once
    // it holds this many files, this many bytes or is this old, whichever
    // comes first, so little finished work waits unflushed; or once it holds
    // groupBytesWhenIdle while no group commits. It commits while the next
    // group is worked on; a row is reported once its file is final.
    std::size_t groupFiles = 256;
    std::size_t groupBytes = std::size_t{64} << 20;
    std::chrono::milliseconds groupTime{1000};
    std::size_t groupBytesWhenIdle = std::size_t{16} << 20;
    // The system calls the run makes on files; nullptr for the real ones.
    const FileSystemCalls* fileCalls = nullptr;
    // Told of every file the run replaces, so the run can be undone (an
    // UndoStore); null: no undo.
    UndoRecorder* undo = nullptr;
    // Everything but the writing: files are read, checked and worked on, and
    // the reports tell what a real run would do, but no file is written (so
    // a failure to write cannot show).
    bool dryRun = false;
    // In a dry run, hears each file's new content as it is made; null: the
    // content is dropped.
    ContentSink* dryRunContent = nullptr;
};

// Applies every pair of the request, in order, to every file of the request,
// in order, and writes each file back under its own path. Knows no lists: it
// may run on any thread, telling observer of its progress. Never stops at a
// failing row; returns one report per row it reached (every row, unless the
// observer asked it to stop).
std::vector<RowReport> runReplacement(const RunRequest& request, RunObserver* observer = nullptr,
                                      const RunSettings& settings = {});

// The run over the lists as they are now, on the calling thread, selecting
// rows as it goes as the windows show it (RunSelections).
std::vector<RowReport> runReplacement(FileList& files, PairList& pairs, RunObserver* observer = nullptr,
                                      const RunSettings& settings = {});

} // namespace brisano
