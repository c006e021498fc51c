/*
 * Keeps three section values and their sum, which is worked out again after every change so that
 * readers never add it up themselves. MoveToward uses the total to decide whether an amount
 * reaches a target outright, and otherwise spreads it over the sections. Saving stores the
 * sections alone and loading rebuilds the total, while the sync log covers both.
 */
#include "game/strategy/model/TripleSum.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/LockstepMath.h"
#include "engine/net/SyncLog.h"

TripleSum::TripleSum(float section0, float section1, float section2)
{
    m_SectionHealth[0] = section0;
    m_SectionHealth[1] = section1;
    m_SectionHealth[2] = section2;
    UpdateTotal();
}

void TripleSum::Set(int32_t index, float value)
{
    // An index out of range changes nothing.
    if (index < 0 || index >= kSectionCount)
        return;
    m_SectionHealth[index] = value;
    UpdateTotal();
}

void TripleSum::UpdateTotal()
{
    m_TotalHealth = m_SectionHealth[0] + m_SectionHealth[1] + m_SectionHealth[2];
}

float TripleSum::MoveToward(const TripleSum& target, float amount)
{
    const float gap = target.m_TotalHealth - m_TotalHealth;
    // The surplus is handed back: amount 10 on a gap of 4 returns 6.
    if (amount >= gap) {
        m_TotalHealth = target.m_TotalHealth;
        for (int32_t i = 0; i < kSectionCount; ++i)
            m_SectionHealth[i] = target.m_SectionHealth[i];
        return amount - gap;
    }

    float remaining = amount;
    int32_t reachedBefore = 0;
    bool done = false;
    // From 0, 0, 0 toward 1, 4, 4 with amount 6, the first share is 2 and gives 1, 2, 2 with 1
    // left. The second pass splits that over the two open sections, 0.5 each, and ends at 1, 2.5,
    // 2.5.
    for (int32_t pass = 0; pass < 3 && !done; ++pass) {
        // Every section at its target means the whole gap is closed, which the
        // amount could not pay for; only rounding can bring us here.
        if (reachedBefore >= kSectionCount)
            break;
        const float share = remaining / static_cast<float>(kSectionCount - reachedBefore);
        int32_t reached = 0;
        for (int32_t i = 0; i < kSectionCount; ++i) {
            const float sectionGap = target.m_SectionHealth[i] - m_SectionHealth[i];
            if (sectionGap == 0.0f) {
                ++reached;
            } else if (sectionGap <= share) {
                // A section above its target is lowered to it; the excess goes
                // back into the remaining amount.
                m_SectionHealth[i] = target.m_SectionHealth[i];
                remaining -= sectionGap;
                ++reached;
            } else {
                m_SectionHealth[i] += share;
                remaining -= share;
            }
            UpdateTotal();
            if (remaining <= 0.0f) {
                done = true;
                break;
            }
        }
        reachedBefore = reached;
    }
    return remaining;
}

uint32_t TripleSum::SyncLog() const
{
    uint32_t sum = ::SyncLog::LogPointer(lockstep::Bits(m_TotalHealth), "m_TotalHealth");
    for (float value : m_SectionHealth)
        sum += ::SyncLog::LogPointer(lockstep::Bits(value), "m_SectionHealth[i]");
    return sum;
}

template <class F> void TripleSum::Fields(F& f)
{
    for (float& value : m_SectionHealth)
        f.Float(nullptr, value);
    // The total is derived from the sections.
    f.LoadOnly([&] { UpdateTotal(); });
}

DEFINE_FIELD_SAVE_LOAD(TripleSum)
