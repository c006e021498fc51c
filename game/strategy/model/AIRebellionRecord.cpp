#include "game/strategy/model/AIRebellionRecord.h"

#include "engine/core/FieldWalk.h"

#include <algorithm>

bool AIRebellionRecord::BindPlayer(StrategyPlayer* player)
{
    if (!m_pPlayer)
        m_pPlayer = player;
    return player && m_pPlayer == player;
}

void AIRebellionRecord::Advance(int32_t amount)
{
    const int64_t stage = static_cast<int64_t>(m_Stage) + amount;
    m_Stage = static_cast<int32_t>(std::clamp<int64_t>(stage, 0, kFinalStage));
}

void AIRebellionRecord::SetStage(int32_t stage)
{
    m_Stage = std::clamp(stage, 0, kFinalStage);
}

template <class F> void AIRebellionRecord::Fields(F& f)
{
    f.Int("AIStg", m_Stage);
    // A stage out of range from older or damaged data is brought back in.
    f.LoadOnly([&] { m_Stage = std::clamp(m_Stage, 0, kFinalStage); });
}

DEFINE_FIELD_SAVE_LOAD(AIRebellionRecord)
