/*
 * Changes and serializes the rebellion state of one player, with Start as the guarded way out of
 * idle and SetState as the clamp that loading also goes through.
 */
#include "game/strategy/model/AIRebellionRecord.h"

#include "engine/core/FieldWalk.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>

bool AIRebellionRecord::Start(const StrategyPlayer* player)
{
    if (m_State != STATE_IDLE || !player)
        return false;
    m_State = STATE_TRIGGERED;
    m_PlayerId = player->GetID();
    return true;
}

void AIRebellionRecord::SetState(int32_t state)
{
    m_State = std::clamp(state, static_cast<int32_t>(STATE_IDLE), static_cast<int32_t>(STATE_ENDED));
}

template <class F> void AIRebellionRecord::Fields(F& f)
{
    // Saves made before the record held more than its state.
    f.Legacy().Int("AIStg", m_State);
    f.Optional().Int("St", m_State);
    f.Optional().Int("Plr", m_PlayerId);
    f.Optional().Int("Reb", m_RebelId);
    f.Optional().List("NSys", m_SystemIds, kMaxSystems, [](F& each, uint32_t& id) { each.Int("Sys", id); });
    // Runs after both state keys, so it checks whichever one was read: a stored 9 becomes 5
    // (ended), a stored -2 becomes 0 (idle).
    f.LoadOnly([&] { SetState(m_State); });
}

DEFINE_FIELD_SAVE_LOAD(AIRebellionRecord)
