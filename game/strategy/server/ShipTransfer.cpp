// Ships handed from one owner to another by the rules (a monitor taken over by
// the player whose project finished it).
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <memory>

namespace {

constexpr int32_t kTransferToNewFleet = 4;

} // namespace

StarFleet* StrategyServer::TransferShips(StrategyPlayer* player, StarShip* const* ships, int32_t count,
                                         int32_t mode)
{
    if (!player || !ships || count <= 0 || !ships[0])
        return nullptr;
    if (mode != kTransferToNewFleet) {
        LogWarningLevel(2, "StrategyServer::TransferShips: transfer mode %d is not known.\n", mode);
        return nullptr;
    }
    auto* source = dynamic_cast<StarFleet*>(ships[0]->m_pFleet);
    if (!source)
        return nullptr;
    StarMapNode* place = source->GetLocation();
    StarFleet* fleet = CreateFleet(NextObjectID(), player, source->m_Position, nullptr);
    if (!fleet)
        return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        StarShip* ship = ships[i];
        auto* from = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
        if (!from || from == fleet)
            continue;
        std::unique_ptr<StarShip> moved = from->RemoveShip(ship);
        if (!moved)
            continue;
        moved->m_pOwner = player;
        fleet->AddShip(std::move(moved));
        // The giving side keeps no empty fleet behind.
        if (from->GetShipCount() == 0)
            DeleteFleet(from, false, 0);
    }
    if (fleet->GetShipCount() == 0) {
        DeleteFleet(fleet, false, 0);
        return nullptr;
    }
    if (auto* system = dynamic_cast<StarSystem*>(place))
        system->AddFleet(fleet);
    else
        fleet->SetLocation(place);
    return fleet;
}
