#include "platform/system/QuitSignals.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

std::atomic<int> s_QuitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");

const int kQuitSignals[] = {SIGINT, SIGTERM};

void QuitSignalHandler(int signalNumber)
{
    int expected = 0;
    if (s_QuitSignal.compare_exchange_strong(expected, signalNumber))
        return;
    // Asked twice: the shutdown is not getting anywhere, end as the signal would.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

} // namespace

bool InstallQuitSignals()
{
    struct sigaction action = {};
    action.sa_handler = QuitSignalHandler;
    sigemptyset(&action.sa_mask);
    // System calls go on; the frame loop looks at the flag in its own time.
    action.sa_flags = SA_RESTART;
    bool ok = true;
    for (int signalNumber : kQuitSignals)
        ok = sigaction(signalNumber, &action, nullptr) == 0 && ok;
    return ok;
}

void RemoveQuitSignals()
{
    for (int signalNumber : kQuitSignals)
        signal(signalNumber, SIG_DFL);
}

int GetQuitSignal()
{
    return s_QuitSignal.load();
}

void ClearQuitSignal()
{
    s_QuitSignal.store(0);
}

} // namespace platform
