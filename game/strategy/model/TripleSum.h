#pragma once
// A strategy ship's health: the three section values (mission, command,
// engine) and their total, which is always section 0 + section 1 + section 2,
// recomputed in that order after every change. A ship holds its current health
// in one and its design the maximum.
#include "engine/core/ISerializable.h"

#include <cstdint>

class TripleSum : public ISerializable {
public:
    static constexpr int32_t kSectionCount = 3;

    TripleSum() = default;
    TripleSum(float section0, float section1, float section2);

    float GetTotal() const { return m_TotalHealth; }
    // 0 for an index outside 0-2. Inline: the automatic battles ask every
    // ship's sections many times a phase.
    float Get(int32_t index) const
    {
        return index >= 0 && index < kSectionCount ? m_SectionHealth[index] : 0.0f;
    }
    // Stores the section value and recomputes the total; other indexes are ignored.
    void Set(int32_t index, float value);

    // Moves the health toward the target by at most amount (sections above
    // their target are lowered to it and give their excess back) and returns
    // what is left of the amount.
    float MoveToward(const TripleSum& target, float amount);

    // The total and the three sections to the current sync log as 32-bit words;
    // returns their wrapping sum.
    uint32_t SyncLog() const;

    // Three unlabelled floats, sections 0, 1, 2; the total is not stored.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    float m_TotalHealth = 0.0f;
    float m_SectionHealth[kSectionCount] = {0.0f, 0.0f, 0.0f};

private:
    void UpdateTotal();
};
