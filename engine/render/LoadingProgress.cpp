/*
 * Keeps one process-wide step count and announces changes to it. AddSteps and AddFraction both end
 * in Notify, which runs the listeners and then the display before returning to the loader. Get
 * creates the instance on demand, so no start-up order is needed, but it returns null when the
 * allocation fails.
 */
#include "engine/render/LoadingProgress.h"

#include <algorithm>
#include <memory>
#include <new>

namespace {
std::unique_ptr<LoadingProgress> s_pLoadingProgress;
}

bool LoadingProgress::Create()
{
    if (!s_pLoadingProgress)
        s_pLoadingProgress.reset(new (std::nothrow) LoadingProgress());
    return s_pLoadingProgress != nullptr;
}

void LoadingProgress::Destroy()
{
    s_pLoadingProgress.reset();
}

LoadingProgress* LoadingProgress::Get()
{
    if (!s_pLoadingProgress)
        Create();
    return s_pLoadingProgress.get();
}

void LoadingProgress::AddSteps(int32_t count)
{
    // In 64 bits: a large count must not wrap past the total.
    const int64_t done = int64_t(m_Done) + count;
    // With 95 of 100 done, adding 10 stores 100.
    m_Done = int32_t(std::min<int64_t>(done, m_Total));
    Notify();
}

void LoadingProgress::AddFraction(float)
{
    Notify();
}

void LoadingProgress::Notify()
{
    // By index: a callback may add a listener.
    for (size_t i = 0; i < m_Listeners.size(); ++i) {
        // A copy, since push_back inside the callback may reallocate the vector and leave a
        // reference dangling.
        const Listener listener = m_Listeners[i];
        if (listener.m_Callback)
            listener.m_Callback(listener.m_Value);
    }
    if (m_pDisplay)
        m_pDisplay->ShowProgress();
}

float LoadingProgress::GetProgress() const
{
    if (m_Total <= 0)
        return 1.0f;
    // The fields are public and a count may be negative, so the quotient can leave the range: -5
    // of 100 reports 0.
    return std::clamp(float(m_Done) / float(m_Total), 0.0f, 1.0f);
}

int32_t LoadingProgress::AddListener(LoadingListener callback, intptr_t value)
{
    if (!callback)
        return 0;
    for (;;) {
        // Unsigned: the counter wraps instead of overflowing.
        m_LastListenerId = int32_t(uint32_t(m_LastListenerId) + 1u);
        // 0 is the result for a refused callback, so no listener may own it.
        if (m_LastListenerId == 0)
            continue;
        const bool taken = std::any_of(m_Listeners.begin(), m_Listeners.end(),
                                       [this](const Listener& l) { return l.m_Id == m_LastListenerId; });
        if (!taken)
            break;
    }
    m_Listeners.push_back(Listener{m_LastListenerId, callback, value});
    return m_LastListenerId;
}
