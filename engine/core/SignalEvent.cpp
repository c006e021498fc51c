/*
 * Guards the flags of all events with one shared mutex, so a waiting thread can test a whole array
 * in one locked pass. Set raises a flag and wakes the waiters, which scan their own arrays again
 * and sleep on if nothing there is signalled.
 */
#include "engine/core/SignalEvent.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// One lock for every event: the events are few and rarely signalled, and one
// condition variable lets a thread wait on several of them at once.
std::mutex s_EventMutex;
std::condition_variable s_EventCondition;
} // namespace

void SignalEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(s_EventMutex);
        m_bSignalled = true;
    }
    // Waiters on different events share the condition, so waking just one could pick a thread
    // whose events are all clear and leave the right one asleep.
    s_EventCondition.notify_all();
}

bool SignalEvent::TryWait()
{
    std::lock_guard<std::mutex> lock(s_EventMutex);
    bool was = m_bSignalled;
    m_bSignalled = false;
    return was;
}

void SignalEvent::Wait()
{
    SignalEvent* self = this;
    WaitForAnyEvent(&self, 1);
}

int WaitForAnyEvent(SignalEvent* const* events, size_t count)
{
    if (!events || count == 0)
        return -1;
    std::unique_lock<std::mutex> lock(s_EventMutex);
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            // Null slots are skipped but keep their index: with {null, set} the result is 1.
            if (events[i] && events[i]->m_bSignalled) {
                events[i]->m_bSignalled = false;
                return int(i);
            }
        }
        s_EventCondition.wait(lock);
    }
}

int WaitForAnyEventFor(SignalEvent* const* events, size_t count, unsigned milliseconds)
{
    if (!events || count == 0)
        return -1;
    // Fixed once, so wake-ups for other events do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    std::unique_lock<std::mutex> lock(s_EventMutex);
    for (;;) {
        for (size_t i = 0; i < count; ++i) {
            if (events[i] && events[i]->m_bSignalled) {
                events[i]->m_bSignalled = false;
                return int(i);
            }
        }
        if (s_EventCondition.wait_until(lock, deadline) == std::cv_status::timeout) {
            // An event may have been set between the timeout and retaking the lock, so the array
            // is scanned once more.
            for (size_t i = 0; i < count; ++i) {
                if (events[i] && events[i]->m_bSignalled) {
                    events[i]->m_bSignalled = false;
                    return int(i);
                }
            }
            return kWaitTimeout;
        }
    }
}
