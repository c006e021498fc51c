/*
 * Counts the loading steps and fraction of one battle and passes them on to the process-wide
 * LoadingProgress when there is one. The constructor resets that counter, hooks up the display and
 * waits for it; the destructor unhooks it again.
 */
#include "game/combat/session/CombatLoadProgress.h"

#include "engine/core/Log.h"
#include "game/combat/session/CombatLaunchParams.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

CombatLoadProgress::CombatLoadProgress(const CombatLaunchParams& launch, ILoadingDisplay* display,
                                       const ReadyStep& readyStep, int32_t maxWaitSteps)
    : m_pDisplay(display), m_Total(static_cast<int32_t>(launch.m_Ships.size()))
{
    if (LoadingProgress* progress = LoadingProgress::Get()) {
        progress->Reset();
        progress->m_Total = m_Total;
        if (m_pDisplay)
            progress->m_pDisplay = m_pDisplay;
    }
    // Nothing to wait for without a screen.
    if (!m_pDisplay || !readyStep)
        return;
    while (!readyStep()) {
        // Counts the steps that answered "not ready". With a limit of 2000 and 5 ms sleeps the
        // wait ends after about 10 seconds, plus the time the steps themselves take.
        if (++m_WaitSteps >= maxWaitSteps) {
            LogWarning(
                "CombatLoadProgress: the loading screen is not ready after %i steps; loading goes on.\n",
                m_WaitSteps);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(kWaitMilliseconds));
    }
}

CombatLoadProgress::~CombatLoadProgress()
{
    LoadingProgress* progress = LoadingProgress::Get();
    // Another sink may have put up its own display since; that one must stay.
    if (progress && m_pDisplay && progress->m_pDisplay == m_pDisplay)
        progress->m_pDisplay = nullptr;
}

void CombatLoadProgress::AddFraction(float amount)
{
    // A NaN would pass through the clamp and stick in m_Fraction for good.
    if (!std::isfinite(amount)) {
        LogWarning("CombatLoadProgress::AddFraction: ignoring a fraction that is not a number.\n");
        return;
    }
    m_Fraction = std::clamp(m_Fraction + amount, 0.0f, 1.0f);
    if (LoadingProgress* progress = LoadingProgress::Get())
        progress->AddFraction(amount);
}

void CombatLoadProgress::AddSteps(int32_t count)
{
    // In 64 bits: a large count must not wrap past the total.
    const int64_t steps = int64_t(m_Steps) + count;
    // With 3 steps of 10 done, adding 20 gives 10, and adding -5 gives 0.
    m_Steps = int32_t(std::clamp<int64_t>(steps, 0, std::max(m_Total, 0)));
    if (LoadingProgress* progress = LoadingProgress::Get())
        progress->AddSteps(count);
}
