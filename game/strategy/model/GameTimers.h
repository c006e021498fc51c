#pragma once
// The game's time limits in seconds: a strategy turn, a battle, the answer to
// an encounter query, and the extra time added to that answer. The largest
// float means no limit.
#include "engine/core/ISerializable.h"

#include <cfloat>

class GameTimers : public ISerializable {
public:
    static constexpr float kNoLimit = FLT_MAX;

    // "TSTL", "TCTL", "TQTL", "TQTLE". Games saved before the query limits
    // existed load silently with the defaults.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    float m_StrategyTurnLimit = kNoLimit;
    float m_CombatLimit = 240.0f;
    float m_QueryLimit = kNoLimit;
    float m_QueryExtraTime = 10.0f;
};
