/*
 * The constructor swaps in a handler that only sets a flag, stopRequested polls that flag, and the
 * destructor puts the saved handlers back.
 */
#include "StopSignals.h"

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

struct sigaction previousInterrupt{};
struct sigaction previousTerminate{};

extern "C" void onStopSignal(int)
{
    stopFlag.store(true);
}

} // namespace

StopSignals::StopSignals()
{
    // Cleared before the handlers go in; the other order could wipe out a signal that has just
    // arrived.
    stopFlag.store(false);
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
    return stopFlag.load();
}
