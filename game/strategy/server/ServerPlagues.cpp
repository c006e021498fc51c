// Plague cures on the server: a player who researched a cure loses the
// outbreaks of those types in its colonies and the plague its ships carry.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "game/defs/PlagueTypes.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

bool IsInMask(int32_t type, uint32_t mask)
{
    return type >= 0 && type < 32 && (mask & (1u << type)) != 0;
}

} // namespace

void StrategyServer::CurePlayer(StrategyPlayer* player, uint32_t typesMask)
{
    if (!player || typesMask == 0)
        return;
    for (IOwnedSystem* owned : player->m_OwnedSystems)
        if (auto* system = dynamic_cast<ServerSystem*>(owned))
            system->CurePlagues(typesMask);
    for (const std::unique_ptr<StarFleet>& fleet : m_Fleets) {
        if (!fleet || fleet->m_pOwner != player)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (ship && IsInMask(ship->m_Plague, typesMask))
                ship->m_Plague = -1;
        }
    }
    for (int32_t type = 0; type < PLAGUE_TYPE_COUNT; ++type)
        if (IsInMask(type, typesMask))
            LogDebug("PLAGUE: Player %d(%s) cured of %s.\n", player->GetPlayerIndex(), player->m_Name.c_str(),
                     PlagueTypeName(type));
}
