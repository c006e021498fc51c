#include "game/strategy/galaxy/StarMapNode.h"

#include "game/strategy/galaxy/StarFleet.h"

#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

bool TestMask(uint32_t mask, const StrategyPlayer* player)
{
    if (!player)
        return false;
    const int32_t index = player->GetPlayerIndex();
    return index >= 0 && index < 32 && (mask & (1u << index)) != 0;
}

} // namespace

bool StarMapNode::TestPlayerMaskA(const StrategyPlayer* player) const
{
    return TestMask(m_MaskA, player);
}

bool StarMapNode::TestPlayerMaskB(const StrategyPlayer* player) const
{
    return TestMask(m_MaskB, player);
}

bool StarMapNode::TestPlayerMaskC(const StrategyPlayer* player) const
{
    return TestMask(m_MaskC, player);
}

bool StarMapNode::TestPlayerMaskBorC(const StrategyPlayer* player) const
{
    return TestPlayerMaskB(player) || TestPlayerMaskC(player);
}

StarFleet* StarMapNode::FindFreighterFleet(const StrategyPlayer* player) const
{
    const int32_t count = GetFleetCount();
    for (int32_t i = 0; i < count; ++i) {
        StarFleet* fleet = GetFleetItem(i);
        if (fleet && fleet->m_pOwner == player && (fleet->m_Abilities & StarFleet::kFreighterAbility) != 0)
            return fleet;
    }
    return nullptr;
}
