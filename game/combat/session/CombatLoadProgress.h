#pragma once
// The battle's loading-progress sink: the set-up steps of the battle's
// construction report through it, one step per launch ship and fractions for
// the rest. It counts in the process-wide LoadingProgress, whose total it sets
// to the number of launch ships, and shows the battle's loading screen as the
// progress display while it lives.
//
// The screen belongs to the caller (the combat view makes it from a
// CombatLoadScreenInfo). Without one, as in a headless battle, the sink is
// ready at once; with one, the constructor steps the screen until it says it
// is ready (its fade-in), sleeping 5 ms between steps. Main thread only.
#include "engine/render/LoadingProgress.h"

#include <cstdint>
#include <functional>

class CombatLaunchParams;

class CombatLoadProgress {
public:
    // Steps the screen once; true when the battle may go on loading.
    using ReadyStep = std::function<bool()>;
    static constexpr int32_t kWaitMilliseconds = 5;
    // A screen that never gets ready does not hold the battle longer than this.
    static constexpr int32_t kMaxWaitSteps = 2000;

    // Progress starts at 0 steps of (launch ships) and fraction 0; the
    // display, when given, becomes the progress display. The wait gives up
    // after maxWaitSteps steps of the screen (logged).
    CombatLoadProgress(const CombatLaunchParams& launch, ILoadingDisplay* display = nullptr,
                       const ReadyStep& readyStep = ReadyStep(), int32_t maxWaitSteps = kMaxWaitSteps);
    // Stops being the progress display (when still it).
    virtual ~CombatLoadProgress();
    CombatLoadProgress(const CombatLoadProgress&) = delete;
    CombatLoadProgress& operator=(const CombatLoadProgress&) = delete;

    // Adds to the fraction, at most 1.0, and redraws.
    virtual void AddFraction(float amount);
    // Adds steps, at most the total, and redraws.
    virtual void AddSteps(int32_t count);

    int32_t GetSteps() const { return m_Steps; }
    int32_t GetTotal() const { return m_Total; }
    float GetFraction() const { return m_Fraction; }
    // How many times the screen was stepped before it was ready.
    int32_t GetWaitSteps() const { return m_WaitSteps; }

private:
    ILoadingDisplay* m_pDisplay = nullptr; // not owned
    int32_t m_Total = 0;
    int32_t m_Steps = 0;
    float m_Fraction = 0.0f;
    int32_t m_WaitSteps = 0;
};
