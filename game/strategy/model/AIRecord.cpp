/*
 * Keeps one AI stage within 0 to kFinalStage, whether it is stepped, set or loaded.
 */
#include "game/strategy/model/AIRecord.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"

#include <algorithm>

bool AIRecord::BindPlayer(StrategyPlayer* player)
{
    if (!m_pPlayer)
        m_pPlayer = player;
    // Binding the same player again also succeeds; null or a different player gets false.
    return player && m_pPlayer == player;
}

void AIRecord::Advance(int32_t amount)
{
    // Summed in 64 bits, so a large step cannot overflow before the clamp.
    const int64_t stage = static_cast<int64_t>(m_Stage) + amount;
    m_Stage = static_cast<int32_t>(std::clamp<int64_t>(stage, 0, kFinalStage));
}

void AIRecord::SetStage(int32_t stage)
{
    m_Stage = std::clamp(stage, 0, kFinalStage);
}

void AIRecord::Save(IDataStream& stream)
{
    stream.WriteInt("AIStg", m_Stage);
}

void AIRecord::Load(IDataStream& stream)
{
    int32_t stage = m_Stage;
    StreamReadInt32(stream, "AIStg", &stage);
    m_Stage = std::clamp(stage, 0, kFinalStage);
}
