#pragma once

#include "core/run/RowReport.h"
#include "core/run/RunReplacement.h"

#include <QMetaType>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

// One replacement run on a thread of its own: it has its own copy of the
// pairs and the paths and knows no widgets. The run thread only notes how
// far it has got; the window thread looks once a frame and hears of it then,
// so thousands of small files cost the window a refresh per frame, not an
// event and a repaint per file. The window thread keeps the lists and shows
// the progress.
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
    // Both on the window thread. Rows are indexes into the request's paths.
    // progressed: at most once a frame while the run works, and once more
    // before finished, whenever the run got further since the last one: the
    // latest row whose file was started, and whether any file's pairs have
    // all been applied.
    void progressed(std::size_t startedRow, bool pairsApplied);
    // With progressed, when connected before start(): the reports of the rows
    // finished since the last one, in row order.
    void rowsFinished(const std::vector<brisano::RowReport>& reports);
    // After the last progressed: every report, one per row reached; rows
    // after a stop have none.
    void finished(const std::vector<brisano::RowReport>& reports);

private:
    class Relay;

    void work(); // on the worker thread
    void showProgress();

    static constexpr std::size_t kNoRow = static_cast<std::size_t>(-1);
    // About the screen's refresh: a frame of progress no one sees is wasted.
    static constexpr int kFrameMs = 16;

    const brisano::RunRequest m_request;
    const brisano::RunSettings m_settings;
    std::atomic<bool> m_stop = false;
    // Written by the run thread, read by the window thread.
    std::atomic<std::size_t> m_startedRow = kNoRow;
    std::atomic<bool> m_pairsApplied = false;
    // The rows' reports are kept for the next frame only when someone listens.
    bool m_relaysRows = false;
    std::mutex m_finishedLock;
    std::vector<brisano::RowReport> m_finishedRows; // under m_finishedLock
    // The window thread's own: what it was last told.
    std::size_t m_shownRow = kNoRow;
    bool m_shownPairsApplied = false;
    QTimer m_frame;
    std::unique_ptr<QThread> m_thread;
};

Q_DECLARE_METATYPE(brisano::RowReport)
