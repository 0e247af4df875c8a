#pragma once

#include <cstddef>

namespace brisano {

struct RowReport;

// Hears from a replacement run while it works, on the run's own thread.
// Rows are indexes into RunRequest::paths, as many as it holds.
class RunObserver
{
public:
    virtual ~RunObserver() = default;
    // The run starts on the row's file.
    virtual void fileStarted(std::size_t /*row*/) {}
    // Every pair has been worked through for the row's file (also when the
    // file was refused after it could be opened).
    virtual void pairsApplied(std::size_t /*row*/) {}
    // The row is final: its file holds its new content for good, or was left
    // as it was. Reports come in row order.
    virtual void rowFinished(const RowReport& /*report*/) {}
    // Comes between files and about every RunSettings::progressStepBytes of
    // work inside a file.
    virtual void stillWorking() {}
    // Asked between files: true stops the run after the file at hand. What
    // it finished is committed; rows it did not reach get no report.
    virtual bool stopRequested() { return false; }
};

} // namespace brisano
