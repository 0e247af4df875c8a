#include "gui/run/RunWorker.h"

#include "core/run/RunObserver.h"

#include <QMetaMethod>

// Notes the core's callbacks where the window thread looks for them; the
// core stays free of Qt.
class RunWorker::Relay final : public brisano::RunObserver
{
public:
    explicit Relay(RunWorker& worker) : m_worker(worker) {}

    void fileStarted(std::size_t row) override { m_worker.m_startedRow.store(row, std::memory_order_relaxed); }
    void pairsApplied(std::size_t) override { m_worker.m_pairsApplied.store(true, std::memory_order_relaxed); }
    void rowFinished(const brisano::RowReport& report) override
    {
        if (!m_worker.m_relaysRows)
            return;
        const std::lock_guard lock(m_worker.m_finishedLock);
        m_worker.m_finishedRows.push_back(report);
    }
    bool stopRequested() override { return m_worker.m_stop.load(std::memory_order_relaxed); }

private:
    RunWorker& m_worker;
};

RunWorker::RunWorker(brisano::RunRequest request, brisano::RunSettings settings)
    : m_request(std::move(request))
    , m_settings(settings)
{
    qRegisterMetaType<brisano::RowReport>();
    qRegisterMetaType<std::vector<brisano::RowReport>>();
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &RunWorker::showProgress);
    // The worker object itself stays on the window thread, so finished,
    // emitted on the run's thread, reaches every receiver queued, in the order
    // of connection. This one is made first: the last progress is shown
    // before anyone hears the run has ended. What the run thread noted before
    // it emitted is seen here, as the queued event carries it across.
    connect(this, &RunWorker::finished, this, [this] {
        m_frame.stop();
        showProgress();
    });
    m_thread.reset(QThread::create([this] { work(); }));
    m_thread->setObjectName(QStringLiteral("replacement run"));
}

RunWorker::~RunWorker()
{
    requestStop();
    m_thread->wait();
}

void RunWorker::start()
{
    // Read by the run thread, which starts after this.
    m_relaysRows = isSignalConnected(QMetaMethod::fromSignal(&RunWorker::rowsFinished));
    m_frame.start();
    m_thread->start();
}

void RunWorker::showProgress()
{
    if (m_relaysRows) {
        std::vector<brisano::RowReport> finishedRows;
        {
            const std::lock_guard lock(m_finishedLock);
            finishedRows.swap(m_finishedRows);
        }
        if (!finishedRows.empty())
            emit rowsFinished(finishedRows);
    }
    // Both only ever go forward, and a frame may show one a step ahead of the
    // other; the next frame, or the last one, shows where the run got to.
    const std::size_t row = m_startedRow.load(std::memory_order_relaxed);
    const bool pairsApplied = m_pairsApplied.load(std::memory_order_relaxed);
    if (row == kNoRow || (row == m_shownRow && pairsApplied == m_shownPairsApplied))
        return;
    m_shownRow = row;
    m_shownPairsApplied = pairsApplied;
    emit progressed(row, pairsApplied);
}

void RunWorker::work()
{
    Relay relay(*this);
    std::vector<brisano::RowReport> reports = brisano::runReplacement(m_request, &relay, m_settings);
    emit finished(reports);
}
