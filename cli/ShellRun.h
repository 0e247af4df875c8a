#pragma once

#include "core/run/RowReport.h"
#include "core/run/RunRequest.h"
#include "core/run/RunObserver.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace brisano {
class UndoStore;
}
class ProgressLine;
class DiffWriter;
class StopSignals;

// A run from the shell, with no window: reads the pair file, runs the same
// core as the window, and tells the outcome on stdout and stderr. Returns the
// program's exit status: 0 every file rewritten, 1 some left untouched, 2 the
// pair file could not be used (no file touched then), 128 plus the signal's
// number when a stop signal left files unreached (130 for Ctrl+C). A file
// rewritten whose flush to disk failed counts as rewritten, and gives 1 as well.
class ShellRun : private brisano::RunObserver
{
public:
    static constexpr int allRewritten = 0;
    static constexpr int someUntouched = 1;
    static constexpr int unusable = 2;

    ShellRun();
    ~ShellRun() override;
    ShellRun(const ShellRun&) = delete;
    ShellRun& operator=(const ShellRun&) = delete;

    // For a dry run: the changes as a unified diff on stdout, coloured or
    // not; everything else the run tells then goes to stderr.
    void showDiff(bool colour);
    int run(const std::string& pairFile, const std::vector<std::string>& paths, bool dryRun);

private:
    void rowFinished(const brisano::RowReport& report) override;
    bool stopRequested() override;

    void reportLeftUntouched(const std::string& path, const std::string& reason);
    void printDryRunCounts(const brisano::RowReport& report);
    void printDiff(const brisano::RowReport& report);
    // Where the lines about files and the summary go: stdout, unless it
    // carries the diff.
    std::FILE* tellingStream() const;
    void reportNotUndoable(const brisano::UndoStore& undo);
    void printSummary();
    void printAboveProgress(std::FILE* stream, const std::string& line);
    void print(std::FILE* stream, const std::string& line);

    std::unique_ptr<StopSignals> m_stopSignals;
    std::unique_ptr<ProgressLine> m_progress; // only on a terminal
    std::unique_ptr<DiffWriter> m_diff;        // when the diff is asked for
    std::vector<std::string> m_paths;         // as given, to name an earlier row by
    std::vector<std::uintmax_t> m_sizes;      // of each file when the run starts
    std::vector<bool> m_reached;
    bool m_dryRun = false;
    std::size_t m_rewritten = 0;
    std::size_t m_untouched = 0;
    std::size_t m_notUndoable = 0;
    std::size_t m_unconfirmed = 0; // rewritten, flush to disk failed
    const std::vector<brisano::ReplacementPair>* m_pairs = nullptr;
};
