#include "cli/ShellRun.h"
#include "cli/ShellWords.h"

#include "core/undo/UndoStore.h"

#include "cli/ProgressLine.h"
#include "core/diff/DiffWriter.h"
#include "cli/StopSignals.h"

#include "core/pairfile/PairFile.h"
#include "core/run/RunReplacement.h"
#include "core/run/RunRequest.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

using brisano::RowOutcome;
using brisano::RowReport;

namespace {

// "1 file", "2 files".
std::string countOf(std::size_t count, const char* one, const char* many)
{
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string englishReason(const RowReport& report, const std::vector<brisano::ReplacementPair>& pairs)
{
    std::string reason;
    switch (report.outcome) {
    case RowOutcome::Rewritten:
    case RowOutcome::RewrittenNoMatch: return {};
    case RowOutcome::NotFound: reason = "no such file"; break;
    case RowOutcome::NotReadable: reason = "cannot be read (not a regular file, or no permission)"; break;
    case RowOutcome::ReadOnly: reason = "read-only"; break;
    case RowOutcome::NotText: reason = "not a text file (NUL byte or UTF-16/UTF-32 byte-order mark)"; break;
    case RowOutcome::TooLarge: reason = "too large for the memory a run may use"; break;
    case RowOutcome::Encoding:
        if (report.failedPair < pairs.size()) {
            const brisano::ReplacementPair& pair = pairs[report.failedPair];
            reason = "pair " + std::to_string(report.failedPair + 1) + " (\"" + pair.word + "\" -> \""
                + pair.replacement + "\") cannot be written in the file's encoding (Windows-1252)";
        } else {
            reason = "a replacement cannot be written in the file's encoding (Windows-1252)";
        }
        break;
    case RowOutcome::WriteFailed: reason = "could not be written; the old content stays"; break;
    case RowOutcome::ChangedDuringRun:
        reason = "another program changed it during the run; its version stays";
        break;
    case RowOutcome::RewrittenUnconfirmed: reason = "rewritten, but the flush to disk failed"; break;
    case RowOutcome::SameFileAsRow: reason = "same file as an earlier row"; break;
    }
    if (!report.error.empty())
        reason += " (" + report.error + ")";
    return reason;
}

std::uintmax_t sizeOf(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

} // namespace

ShellRun::ShellRun() = default;
ShellRun::~ShellRun() = default;

void ShellRun::showDiff(bool colour)
{
    m_diff = std::make_unique<DiffWriter>(stdout, colour);
}

std::FILE* ShellRun::tellingStream() const
{
    return m_diff ? stderr : stdout;
}

int ShellRun::run(const std::string& pairFile, const std::vector<std::string>& paths, bool dryRun)
{
    const brisano::PairFileResult pairs = brisano::PairFile::read(pairFile);
    if (!pairs.ok()) {
        std::fprintf(stderr, "%s\n", pairFileProblemText(pairFile, pairs).c_str());
        return unusable;
    }

    m_pairs = &pairs.pairs;
    m_dryRun = dryRun;
    m_paths = paths;
    m_reached.assign(paths.size(), false);
    if (isatty(STDERR_FILENO)) {
        // The sizes serve the progress line alone: a run into a pipe or a
        // file asks nothing of the files before it reads them.
        std::uintmax_t totalBytes = 0;
        for (const std::string& path : paths) {
            m_sizes.push_back(sizeOf(path));
            totalBytes += m_sizes.back();
        }
        m_progress = std::make_unique<ProgressLine>(stderr, paths.size(), totalBytes);
        m_progress->draw();
    }

    brisano::RunSettings settings;
    settings.dryRun = dryRun;
    if (dryRun)
        settings.dryRunContent = m_diff.get();
    // A real run can be undone, as one from the window. A dry run leaves the
    // last run's undo as it is.
    brisano::UndoStore undo;
    if (!dryRun)
        settings.undo = &undo;
    m_stopSignals = std::make_unique<StopSignals>();
    brisano::runReplacement(brisano::RunRequest{pairs.pairs, paths}, this, settings);
    const int stopSignal = m_stopSignals->signalReceived();
    m_stopSignals.reset();

    bool stopped = false;
    for (std::size_t row = 0; row < paths.size(); ++row) {
        if (!m_reached[row]) {
            reportLeftUntouched(paths[row], "not reached: the run was stopped");
            stopped = true;
        }
    }
    if (!dryRun)
        reportNotUndoable(undo);
    if (m_progress)
        m_progress->clear();
    printSummary();
    // As the shell tells of a program a signal ended, so a script can tell
    // a stopped run from one that went through.
    if (stopped && stopSignal != 0)
        return 128 + stopSignal;
    return m_untouched == 0 && m_unconfirmed == 0 ? allRewritten : someUntouched;
}

void ShellRun::reportNotUndoable(const brisano::UndoStore& undo)
{
    m_notUndoable = undo.notUndoable().size();
    if (undo.undoOff() != brisano::UndoOff::No) {
        std::string line = "brisano: this run cannot be undone: " + std::string(undoOffWords(undo.undoOff()));
        if (!undo.undoOffError().empty())
            line += " (" + undo.undoOffError() + ")";
        printAboveProgress(stderr, line);
    }
    for (const std::string& path : undo.notUndoable())
        printAboveProgress(stderr, path + ": rewritten, but cannot be undone");
}

void ShellRun::rowFinished(const RowReport& report)
{
    const std::size_t row = report.row;
    if (row < m_reached.size())
        m_reached[row] = true;
    if (m_diff && !brisano::rewritten(report.outcome))
        m_diff->drop();
    if (report.outcome == RowOutcome::SameFileAsRow) {
        // Neither rewritten again nor a failure: said where the other rows are.
        const std::size_t earlier = report.sameAsRow;
        const std::string what
            = earlier < m_paths.size() ? "same file as " + m_paths[earlier] : englishReason(report, *m_pairs);
        printAboveProgress(tellingStream(), report.path + ": " + what);
    } else if (brisano::leftUntouched(report.outcome)) {
        reportLeftUntouched(report.path, englishReason(report, *m_pairs));
    } else {
        ++m_rewritten;
        if (m_dryRun && m_diff)
            printDiff(report);
        else if (m_dryRun)
            printDryRunCounts(report);
        // The file holds the new content, but the disk did not confirm it:
        // said as a failure is, and the exit status tells of it.
        if (report.outcome == RowOutcome::RewrittenUnconfirmed) {
            ++m_unconfirmed;
            printAboveProgress(stderr, report.path + ": " + englishReason(report, *m_pairs));
        }
    }
    if (m_progress) {
        m_progress->fileDone(row < m_sizes.size() ? m_sizes[row] : 0);
        m_progress->draw();
    }
}

bool ShellRun::stopRequested()
{
    return m_stopSignals && m_stopSignals->stopRequested();
}

void ShellRun::reportLeftUntouched(const std::string& path, const std::string& reason)
{
    ++m_untouched;
    // A dry run lists what it would refuse with what it would do, on stdout.
    printAboveProgress(m_dryRun ? tellingStream() : stderr, path + ": " + reason);
}

void ShellRun::printDiff(const RowReport& report)
{
    if (m_progress)
        m_progress->clear();
    const bool written = !std::ferror(stdout) && m_diff->writeDiff(report.path);
    std::fflush(stdout);
    if (m_progress)
        m_progress->draw();
    // Once stdout has failed (its reader is gone), nothing more is said of it.
    if (!written && !std::ferror(stdout)) {
        --m_rewritten;
        reportLeftUntouched(report.path, "its diff could not be made (the file could not be read again)");
    }
}

void ShellRun::printDryRunCounts(const RowReport& report)
{
    std::string counts;
    for (const brisano::PairCount& made : report.pairCounts) {
        counts += counts.empty() ? " " : ", ";
        counts += "pair " + std::to_string(made.pair + 1) + " x" + std::to_string(made.count);
    }
    if (!counts.empty())
        printAboveProgress(stdout, report.path + ":" + counts);
}

void ShellRun::printSummary()
{
    std::string summary;
    if (m_dryRun) {
        summary = countOf(m_rewritten, "file", "files") + " would be rewritten, " + std::to_string(m_untouched)
            + " would be left untouched";
    } else {
        summary = countOf(m_rewritten, "file", "files") + " rewritten";
        if (m_notUndoable != 0)
            summary += " (" + std::to_string(m_notUndoable) + " cannot be undone)";
        summary += ", " + std::to_string(m_untouched) + " left untouched";
    }
    print(tellingStream(), summary);
}

void ShellRun::printAboveProgress(std::FILE* stream, const std::string& line)
{
    if (m_progress)
        m_progress->clear();
    print(stream, line);
    if (m_progress)
        m_progress->draw();
}

void ShellRun::print(std::FILE* stream, const std::string& line)
{
    // Once a stream has failed (a pipe whose reader is gone, a full disk),
    // nothing more goes to it; the run itself goes on to its end.
    if (std::ferror(stream))
        return;
    std::fprintf(stream, "%s\n", line.c_str());
    std::fflush(stream);
}
