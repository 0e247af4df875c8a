#include "cli/StopSignals.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace {

// The first stop signal that came, or 0.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

// Whether stderr shows a progress line that the notice must clear first;
// decided before any signal, as the handler may ask nothing of the system.
bool clearLineFirst = false;

struct sigaction previousInterrupt{};
struct sigaction previousTerminate{};

extern "C" void onStopSignal(int signal)
{
    // A second one means the user will not wait for the file at hand. Each
    // file is replaced by a rename, so a file holds its old content or its
    // new one whenever the program ends; it ends as a kill would end it.
    if (stopSignal.exchange(signal) != 0)
        _exit(128 + signal);
    // write() is safe in a handler, stdio is not.
    static constexpr char clearLine[] = "\r\033[K";
    static constexpr char notice[] = "brisano: stopping after the file at hand; press Ctrl+C again to end at once\n";
    if (clearLineFirst)
        (void)!::write(STDERR_FILENO, clearLine, sizeof clearLine - 1);
    (void)!::write(STDERR_FILENO, notice, sizeof notice - 1);
}

} // namespace

StopSignals::StopSignals()
{
    stopSignal.store(0);
    clearLineFirst = ::isatty(STDERR_FILENO) != 0;
    struct sigaction action{};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
}

StopSignals::~StopSignals()
{
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
}

bool StopSignals::stopRequested() const
{
    return stopSignal.load() != 0;
}

int StopSignals::signalReceived() const
{
    return stopSignal.load();
}
