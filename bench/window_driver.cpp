// Runs the same replacement run as bench_core, but through the real main window:
// every path of <list.txt> goes into the file list, every pair of <pairs.txt>
// (word line, replacement line, ...) into the pair list, then a left click on the
// "Ersätt" face reaches the window as a pointer event, the way a user's does.
// Prints the seconds from that click until the completion notice shows; exits 1
// unless the notice tells that every row was rewritten. On stderr, one line of
// what the window thread did meanwhile: its CPU seconds, the events it was
// handed, and how many of them were queued calls and paints.
//
// usage: bench_window <list.txt> <pairs.txt>          (needs an X server)
#include "gui/windows/CompletionNotice.h"
#include "gui/windows/MainWindow.h"
#include "gui/controls/RowListBox.h"
#include "gui/skin/WindowRegistry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr const char* kReplaceButton = "replaceButton"; // the "Ersätt" face

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Stops the clock on the first Show of the notice: the moment the user sees it.
// Until then it counts the events the window thread is handed.
class NoticeWatch : public QObject
{
public:
    NoticeWatch(QElapsedTimer& clock, QEventLoop& loop) : m_clock(clock), m_loop(loop) {}

    qint64 elapsedNs() const { return m_elapsedNs; }
    CompletionNotice* notice() const { return m_notice; }
    long events() const { return m_events; }
    long queuedCalls() const { return m_queuedCalls; }
    long paints() const { return m_paints; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_elapsedNs < 0) {
            ++m_events;
            if (event->type() == QEvent::MetaCall)
                ++m_queuedCalls;
            else if (event->type() == QEvent::Paint)
                ++m_paints;
        }
        if (event->type() == QEvent::Show && m_elapsedNs < 0) {
            if (auto* notice = qobject_cast<CompletionNotice*>(watched)) {
                m_elapsedNs = m_clock.nsecsElapsed();
                m_notice = notice;
                // Let the notice finish showing. A loop of our own: quitting the
                // application would close, and so destroy, every window first.
                QTimer::singleShot(0, &m_loop, &QEventLoop::quit);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer& m_clock;
    QEventLoop& m_loop;
    qint64 m_elapsedNs = -1;
    CompletionNotice* m_notice = nullptr;
    long m_events = 0;
    long m_queuedCalls = 0;
    long m_paints = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc != 3) {
        std::cerr << "usage: bench_window <list.txt> <pairs.txt>\n";
        return 2;
    }
    MainWindow* window = WindowRegistry::show<MainWindow>();

    std::ifstream list(argv[1], std::ios::binary);
    for (std::string path; std::getline(list, path);) {
        if (!window->files().addFileFromBox(path)) {
            std::cerr << "bench_window: the file list is full\n";
            return 2;
        }
    }
    std::ifstream pairText(argv[2], std::ios::binary);
    for (std::string word, replacement; std::getline(pairText, word) && std::getline(pairText, replacement);) {
        if (!window->pairs().addPair(word, replacement)) {
            std::cerr << "bench_window: the pair list is full\n";
            return 2;
        }
    }
    if (!QTest::qWaitForWindowExposed(window, 30000)) {
        std::cerr << "bench_window: the main window never showed\n";
        return 2;
    }
    // Filling the lists leaves repaints queued; they belong to the set-up, not the run.
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    QEventLoop loop;
    NoticeWatch watch(clock, loop);
    app.installEventFilter(&watch);
    const HotSpot* replace = window->hotSpot(QString::fromLatin1(kReplaceButton));
    const QPoint point = replace->mapTo(window, replace->rect().center());
    const double cpuBefore = threadCpuSeconds();
    clock.start();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, point);
    if (watch.elapsedNs() < 0)
        loop.exec();
    app.removeEventFilter(&watch);
    std::fprintf(stderr, "window thread: %.3f s CPU, %ld events, %ld queued calls, %ld paints\n",
                 threadCpuSeconds() - cpuBefore, watch.events(), watch.queuedCalls(), watch.paints());

    const CompletionNotice* notice = watch.notice();
    if (!notice) {
        std::cerr << "bench_window: no completion notice\n";
        return 1;
    }
    std::printf("%.6f\n", static_cast<double>(watch.elapsedNs()) / 1e9);

    int failed = 0;
    const auto* fileList = window->findChild<RowListBox*>(QStringLiteral("fileList"));
    for (int row = 0; fileList && row < fileList->count(); ++row) {
        if (fileList->isMarked(row)) {
            std::cerr << fileList->item(row)->text().toStdString() << ": "
                      << fileList->item(row)->toolTip().toStdString() << '\n';
            failed = 1;
        }
    }
    for (const QString& line : {notice->failedLine(), notice->notReachedLine()}) {
        if (!line.isEmpty()) {
            std::cerr << "bench_window: " << line.toStdString() << '\n';
            failed = 1;
        }
    }
    WindowRegistry::endProgram();
    return failed;
}
