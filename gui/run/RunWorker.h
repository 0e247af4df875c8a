#pragma once

#include "core/run/RowReport.h"
#include "core/run/RunReplacement.h"

#include <QMetaType>
#include <QObject>
#include <QThread>

#include <atomic>
#include <cstddef>
#include <memory>
#include <vector>

// One replacement run on a thread of its own: it has its own copy of the
// pairs and the paths, knows no widgets, and tells the window thread what it does through queued
// signals. The window thread keeps the lists and shows the progress.
//
// Created on the window thread; start() begins the run, the destructor stops
// it after the file at hand and waits for it.
class RunWorker : public QObject
{
    Q_OBJECT

public:
    explicit RunWorker(brisano::RunRequest request, brisano::RunSettings settings = {});
    ~RunWorker() override;
    RunWorker(const RunWorker&) = delete;
    RunWorker& operator=(const RunWorker&) = delete;

    void start();
    // From any thread: the run ends after the file at hand, committing what
    // it finished.
    void requestStop() { m_stop.store(true, std::memory_order_relaxed); }
    bool isRunning() const { return m_thread->isRunning(); }
    std::size_t fileCount() const { return m_request.paths.size(); }

signals:
    // All four come through queued connections, in this order for each row.
    // Rows are indexes into the request's paths, as many as it holds.
    void fileStarted(std::size_t row);
    void pairsApplied(std::size_t row);
    void rowFinished(const brisano::RowReport& report);
    // Every report, one per row reached; rows after a stop have none.
    void finished(const std::vector<brisano::RowReport>& reports);

private:
    class Relay;

    void work(); // on the worker thread

    const brisano::RunRequest m_request;
    const brisano::RunSettings m_settings;
    std::atomic<bool> m_stop = false;
    std::unique_ptr<QThread> m_thread;
};

Q_DECLARE_METATYPE(brisano::RowReport)
