#include "gui/run/RunWorker.h"

#include "core/run/RunObserver.h"

// Turns the core's callbacks into the worker's signals; the core stays free
// of Qt.
class RunWorker::Relay final : public brisano::RunObserver
{
public:
    explicit Relay(RunWorker& worker) : m_worker(worker) {}

    void fileStarted(std::size_t row) override { emit m_worker.fileStarted(row); }
    void pairsApplied(std::size_t row) override { emit m_worker.pairsApplied(row); }
    void rowFinished(const brisano::RowReport& report) override { emit m_worker.rowFinished(report); }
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
    // The worker object itself stays on the window thread, so its signals,
    // emitted on the run's thread, reach the window's slots queued.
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
    m_thread->start();
}

void RunWorker::work()
{
    Relay relay(*this);
    std::vector<brisano::RowReport> reports = brisano::runReplacement(m_request, &relay, m_settings);
    emit finished(reports);
}
