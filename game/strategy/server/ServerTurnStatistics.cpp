// The players' statistics of a turn, which feed the statistics and rankings
// screens, and the ship upkeep each player pays.
#include "game/strategy/server/StrategyServer.h"

#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/PlayerRankings.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <vector>

// Keeps each player's figures for a turn and the upkeep of its ships. ResetTurnStatistics runs
// from BeginTurn and zeroes what the turn adds up, such as battles and kills. The encounter steps
// then raise those counters, and SnapshotPlayerStatistics closes the turn by writing the standing
// figures and adding the result to m_StatsHistory. UpdateUpkeepTotals runs shortly before that
// snapshot and depends on the fleets' owners being settled.
void StrategyServer::ResetTurnStatistics()
{
    for (const auto& player : m_Players) {
        PlayerStats* stats = player->GetTurnStatistics();
        if (!stats)
            continue;
        stats->m_Turn = static_cast<uint16_t>(m_Frame);
        stats->m_Income = 0;
        stats->m_TradeIncome = 0;
        stats->m_Battles = 0;
        // Savings, colonies, population, techs and the ships standing stay as
        // the last snapshot left them; the losses and kills start again.
        for (int32_t shipClass = 0; shipClass < PlayerStats::kClassCount; ++shipClass)
            for (int32_t counter : {PlayerStats::COUNTER_SHIPS_LOST, PlayerStats::COUNTER_SHIPS_KILLED,
                                    PlayerStats::COUNTER_SATS_LOST, PlayerStats::COUNTER_SATS_KILLED})
                stats->ClassCounter(counter, shipClass) = 0;
        // Swapping with an empty temporary also gives the memory back; clear would keep the
        // capacity.
        std::vector<SystemChangeRecord>().swap(stats->m_SystemsAcquired);
        std::vector<SystemChangeRecord>().swap(stats->m_SystemsLost);
    }
}

void StrategyServer::SnapshotPlayerStatistics()
{
    for (const auto& player : m_Players) {
        PlayerStats* stats = player->GetTurnStatistics();
        if (!stats)
            continue;
        stats->m_Savings = player->GetSavings();
        // Income is the change in savings, not a sum of receipts, so it can be negative: savings
        // going from 5000 to 4200 give -800.
        stats->m_Income = player->GetSavings() - player->m_PreviousSavings;
        stats->m_Colonies = static_cast<uint16_t>(player->m_OwnedSystems.size());
        stats->m_Techs =
            static_cast<uint16_t>(player->GetTechTree() ? player->GetTechTree()->CountResearched() : 0);
        // Summed in 64 bits, as the total over many colonies can outgrow 32.
        int64_t population = 0;
        for (const IOwnedSystem* system : player->m_OwnedSystems)
            if (system)
                population += system->GetColonyPopulation();
        stats->m_Population = population;
        // [2..4] ships and [5..7] satellites (ability 0x400) by class.
        int32_t ships[8] = {};
        CountPlayerShips(*this, *player, ships);
        // Class 1, for example, reads ships[3] for its ships and ships[6] for its satellites.
        // Slots 0 and 1 are not used here.
        for (int32_t shipClass = 0; shipClass < PlayerStats::kClassCount; ++shipClass) {
            stats->ClassCounter(PlayerStats::COUNTER_SHIPS, shipClass) =
                static_cast<uint16_t>(ships[2 + shipClass]);
            stats->ClassCounter(PlayerStats::COUNTER_SATELLITES, shipClass) =
                static_cast<uint16_t>(ships[5 + shipClass]);
        }
    }
    // The history is filled in a loop of its own, once the figures of all players are complete.
    for (const auto& player : m_Players)
        m_StatsHistory.Add(player->GetPlayerIndex(), m_Frame, player->GetTurnStatistics());
}

void StrategyServer::UpdateUpkeepTotals()
{
    // One pass over the fleets adds up all owners at once, by player index. Fleets without an
    // owner and ships without a design add nothing.
    int32_t totals[kMaxPlayers] = {};
    for (const auto& fleet : m_Fleets) {
        const int32_t owner = fleet->m_pOwner ? fleet->m_pOwner->GetPlayerIndex() : -1;
        if (owner < 0 || owner >= kMaxPlayers)
            continue;
        for (const auto& ship : fleet->m_Ships)
            if (ship->m_pDesign)
                totals[owner] += ship->m_pDesign->GetRebelScaledValue();
    }
    // Written for players without ships as well, so their upkeep drops to 0 and last turn's figure
    // doesn't stay.
    for (const auto& player : m_Players) {
        const int32_t index = player->GetPlayerIndex();
        if (index >= 0 && index < kMaxPlayers)
            player->m_Maintenance = totals[index];
    }
    for (const auto& player : m_Players)
        player->m_ShipRecords.RecountInService(this, player.get());
}
