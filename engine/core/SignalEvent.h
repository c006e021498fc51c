#pragma once
// An auto-reset event: Set leaves it signalled until one wait consumes the
// signal. The application holds two of them for the streaming sound thread
// (an update and a quit event), which waits on either.
#include <cstddef>

class SignalEvent {
public:
    SignalEvent() = default;
    SignalEvent(const SignalEvent&) = delete;
    SignalEvent& operator=(const SignalEvent&) = delete;

    void Set();
    // Consumes the signal when there is one.
    bool TryWait();
    void Wait();

private:
    friend int WaitForAnyEvent(SignalEvent* const* events, size_t count);
    friend int WaitForAnyEventFor(SignalEvent* const* events, size_t count, unsigned milliseconds);
    bool m_bSignalled = false;
};

// Waits without limit until one of the events is signalled, consumes that
// signal and returns its index (the lowest when several are set); -1 for no events.
int WaitForAnyEvent(SignalEvent* const* events, size_t count);
// The same, giving up after the milliseconds with kWaitTimeout.
constexpr int kWaitTimeout = -2;
int WaitForAnyEventFor(SignalEvent* const* events, size_t count, unsigned milliseconds);
