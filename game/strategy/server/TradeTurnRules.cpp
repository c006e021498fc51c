// The trade sector rules in the server's turn. The steps themselves belong to
// the trade sector list; the server runs them in their fixed order, so every
// machine draws the same numbers from the one random source.
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

void StrategyServer::ApplyTradeRules()
{
    TradeSectorList* trade = m_pTradeSectors.get();
    if (!trade)
        return;
    trade->UpdateSecurity(true);
    // Reads the previous trading masks that the security update just set.
    trade->ReassignIdleFreighters();
    trade->SplitFreightersAndPatrols();
    trade->UpdateRoutes();
    trade->CheckFreighterNeeds();
    trade->DetectRaiders();
}

void StrategyServer::StartTradeRules(bool atLaunch)
{
    TradeSectorList* trade = m_pTradeSectors.get();
    if (!trade)
        return;
    trade->UpdateSecurity(false);
    if (atLaunch)
        trade->CheckFreighterNeeds();
}

void StrategyServer::SetUpTradeSectors(float systemDistance)
{
    TradeSectorList* trade = m_pTradeSectors.get();
    if (!trade)
        return;
    trade->Build(systemDistance + g_TradeSectorSize);
    // Each sector's centre starts at its grid cell's key, where the layout
    // left it, and moves off the systems within the cell.
    std::vector<TradeGridCell> cells;
    for (TradeSector* sector : trade->m_Sectors)
        if (sector)
            cells.push_back({sector->m_Centre, sector});
    trade->PlaceSectorCentres(cells);
    trade->UpdateRoutes();
}

void StrategyServer::RollRaidEncounters(std::vector<std::unique_ptr<TurnEncounter>>* encounters)
{
    if (m_pTradeSectors)
        m_pTradeSectors->RollRaidEncounters(encounters);
}
