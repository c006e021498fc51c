// The small steps of the turn driver that belong to no larger rule: the
// per-turn marks of the star systems, the trade routes after the orders, the
// repair ships' refill, the computer players' agendas, the visit marks and the
// players' own per-turn updates. Systems, fleets, ships and players go in
// stored order; nothing here draws a random number.
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/StrategyServer.h"

void StrategyServer::ClearSystemTurnMarks()
{
    for (int32_t i = 0; i < GetSystemCount(); ++i)
        if (ServerSystem* system = GetServerSystem(i))
            system->ClearTurnMarks();
}

void StrategyServer::RunTradeSectorTurnUpdates()
{
    // Abandoned colonies and new owners of this turn's orders change which
    // routes can carry trade before the freighters move.
    if (!m_pTradeSectors)
        return;
    m_pTradeSectors->UpdateRoutes();
    m_pTradeSectors->ActivateRoutes();
}

void StrategyServer::RefuelAutoRefuelFleets()
{
    for (const auto& fleet : m_Fleets) {
        if (!fleet->HasFlags(StarFleet::FLAG_AUTO_REFUEL))
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            StarShip* ship = fleet->GetShip(i);
            if (ship && ship->HasFlags(StarFleet::kRepairAbility))
                ship->RefillSupply(StarShip::SUPPLY_REPAIR);
        }
    }
}

void StrategyServer::AdvanceAIAgendas(int32_t phase)
{
    for (const auto& player : m_Players)
        AdvanceAgenda(player->m_pAgenda, phase);
}

void StrategyServer::MarkVisitedSystems()
{
    for (const auto& fleet : m_Fleets) {
        if (!fleet->HasFlags(StarFleet::FLAG_MONITOR))
            continue;
        if (auto* system = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
            system->SetVisited(fleet->m_pOwner, true);
    }
}

void StrategyServer::RunPlayerTurnUpdates()
{
    for (const auto& player : m_Players)
        player->UpdateDebtLimits();
}

void StrategyServer::RunPlayerEndOfTurnResets()
{
    for (const auto& player : m_Players)
        player->CancelStartedProjects();
}
