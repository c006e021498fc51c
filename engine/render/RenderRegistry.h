#pragma once
// The process-wide registry of loading progress: a loading fraction, a step
// count and total, and the loading screen that shows them. Created during
// start-up and deleted at shutdown.
#include <memory>

class RenderRegistry {
public:
    // False only when it cannot be allocated.
    static bool Create();
    static void Destroy();
    static RenderRegistry* Get();

    float GetFraction() const { return m_Fraction; }
    // Adds to the fraction, limited to 1.
    void AddFraction(float amount);
    void SetSteps(int total);
    // Adds steps, limited to the total.
    void AddSteps(int count);
    int GetStep() const { return m_Step; }
    int GetStepTotal() const { return m_StepTotal; }

private:
    float m_Fraction = 0.0f;
    int m_Step = 0;
    int m_StepTotal = 0;
};
