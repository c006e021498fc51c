/*
 * Turns a game's state into rankings in stages: statistics are collected per player, each
 * statistic is ranked as a list of id and value pairs, and the sums of those ranks are ranked
 * again for the overall place. Statistics and rankings share one order, so the same index means
 * the same player in both. LogPlayerRankings only reads the finished results and looks names up
 * again through the game. No state is kept between calls.
 */
#include "game/strategy/model/PlayerRankings.h"

#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/PlayerHoldings.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <string>

namespace {

using ValueList = std::vector<std::pair<int32_t, int64_t>>;

// The player under its network id: through the game's id map when it keeps
// one, else among its players.
StrategyPlayer* ResolvePlayer(const IStrategySim& game, int32_t playerId)
{
    const uint32_t id = static_cast<uint32_t>(playerId);
    // When there is an id map its answer is final, and the player list is not searched as well.
    // The dynamic_cast gives null if the id belongs to some other kind of object.
    if (const NetworkIDMap* ids = game.GetNetworkIDMap())
        return dynamic_cast<StrategyPlayer*>(ids->Lookup(id));
    for (int32_t i = 0; i < game.GetPlayerCount(); ++i) {
        StrategyPlayer* player = game.GetPlayerAt(i);
        if (player && player->GetID() == id)
            return player;
    }
    return nullptr;
}

// Name and index as the log shows them; "???" and -1 for an unknown player.
std::string PlayerLogName(const IStrategySim& game, int32_t playerId)
{
    const StrategyPlayer* player = ResolvePlayer(game, playerId);
    return player ? player->m_Name : std::string("???");
}

int32_t PlayerLogIndex(const IStrategySim& game, int32_t playerId)
{
    const StrategyPlayer* player = ResolvePlayer(game, playerId);
    return player ? player->GetPlayerIndex() : -1;
}

// Null when the player has no entry; the log then prints 0 for the value.
const PlayerStatistics* FindStatistics(const std::vector<PlayerStatistics>& statistics, int32_t playerId)
{
    for (const PlayerStatistics& entry : statistics)
        if (entry.m_PlayerId == playerId)
            return &entry;
    return nullptr;
}

} // namespace

int32_t RankPlayerByValue(const ValueList& values, int32_t playerId)
{
    // Sorts a copy, because callers use the same list again for the next player.
    ValueList sorted = values;
    // Stable, so equal values keep their order; ties are settled below anyway.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (sorted[i].first != playerId)
            continue;
        int32_t rank = static_cast<int32_t>(i) + 1;
        // Walks to the end of the tied group. For 10, 8, 8, 5 the first 8 starts at place 2 and
        // passes one equal value, giving 3; the second starts at 3 and passes none.
        for (size_t j = i + 1; j < sorted.size() && sorted[j].second == sorted[i].second; ++j)
            ++rank;
        return rank;
    }
    return -1;
}

int32_t CountPlayerShips(const IStrategySim& game, const StrategyPlayer& player, int32_t out[8])
{
    std::vector<StarFleet*> fleets;
    // Entries that yield no StarFleet are skipped here; ownership is checked later, in
    // CountFleetShips.
    for (int32_t i = 0; i < game.GetFleetCount(); ++i)
        if (StarFleet* fleet = GalaxyFleetOf(game.GetFleetAt(i)))
            fleets.push_back(fleet);
    // With no fleets the pointer may be null, which CountFleetShips answers with zeros.
    player.CountFleetShips(fleets.data(), static_cast<int32_t>(fleets.size()), out);
    return out[0] + out[1];
}

bool ComputePlayerStatistics(const IStrategySim* game, PlayerStatistics& out, int32_t playerId)
{
    if (!game)
        return false;
    const StrategyPlayer* player = ResolvePlayer(*game, playerId);
    if (!player) {
        LogWarningLevel(2, "ComputePlayerStatistics: no player has id %d\n", playerId);
        return false;
    }
    // Reset only after the player is found, so a failed call leaves out untouched; the colony loop
    // needs the zeros because it adds up.
    out = PlayerStatistics();
    out.m_PlayerId = playerId;

    PlayerBudget budget;
    player->ComputeBudget(budget, false);
    // Widening the first term makes the whole sum 64-bit, so three large incomes cannot overflow.
    out.m_Values[RANKSTAT_INCOME] =
        static_cast<int64_t>(budget.m_ColonyIncome) + budget.m_TradeIncome + budget.m_Interest;
    for (const IOwnedSystem* colony : player->m_OwnedSystems) {
        if (!colony)
            continue;
        ++out.m_Values[RANKSTAT_COLONIES];
        out.m_Values[RANKSTAT_POPULATION] += colony->GetColonyPopulation();
        out.m_Values[RANKSTAT_OUTPUT] += colony->GetColonyOutput();
    }
    // Without a tech tree the count stays at the 0 set by the reset.
    if (const TechTree* tree = player->GetTechTree())
        out.m_Values[RANKSTAT_TECHS] = tree->CountResearched();
    // Filled because CountPlayerShips requires the array; only the returned total is used.
    int32_t counts[8];
    out.m_Values[RANKSTAT_SHIPS] = CountPlayerShips(*game, *player, counts);
    return true;
}

// After a failure out still holds the players collected before it, so the result has to be checked
// before the list is used.
bool CollectPlayerStatistics(const IStrategySim* game, std::vector<PlayerStatistics>& out)
{
    out.clear();
    if (!game)
        return false;
    for (int32_t i = 0; i < game->GetPlayerCount(); ++i) {
        const StrategyPlayer* player = game->GetPlayerAt(i);
        if (!player || player->IsNPC())
            continue;
        PlayerStatistics entry;
        entry.m_PlayerId = static_cast<int32_t>(player->GetID());
        // The elimination test comes first, so the statistics of an eliminated player are never
        // computed. The id is passed by value, which lets the callee reset entry without losing
        // it.
        if (!player->IsEliminated() && !ComputePlayerStatistics(game, entry, entry.m_PlayerId))
            return false;
        out.push_back(entry);
    }
    return true;
}

bool ComputePlayerRankings(const IStrategySim* game, std::vector<PlayerRanking>& out,
                           std::vector<PlayerStatistics>& outStatistics)
{
    out.clear();
    if (!CollectPlayerStatistics(game, outStatistics))
        return false;

    // Built in a local list and moved to out at the end, so out stays empty if collecting fails.
    std::vector<PlayerRanking> rankings(outStatistics.size());
    for (int32_t stat = 0; stat < RANKSTAT_COUNT; ++stat) {
        ValueList values;
        for (const PlayerStatistics& entry : outStatistics)
            values.emplace_back(entry.m_PlayerId, entry.m_Values[stat]);
        for (size_t i = 0; i < outStatistics.size(); ++i) {
            rankings[i].m_PlayerId = outStatistics[i].m_PlayerId;
            rankings[i].m_Ranks[stat] = RankPlayerByValue(values, outStatistics[i].m_PlayerId);
        }
    }
    // The smallest sum of ranks comes first: rank the negated sums.
    ValueList sums;
    // A player with ranks 1, 1, 2, 3, 1, 2 sums to 10 and is stored as -10, which beats the -14 of
    // a player summing to 14. Equal sums share the worse place, as in the single statistics.
    for (const PlayerRanking& ranking : rankings) {
        int64_t sum = 0;
        for (int32_t rank : ranking.m_Ranks)
            sum += rank;
        sums.emplace_back(ranking.m_PlayerId, -sum);
    }
    // Needs its own loop, because no overall place is known until every sum is in the list.
    for (PlayerRanking& ranking : rankings)
        ranking.m_Overall = RankPlayerByValue(sums, ranking.m_PlayerId);
    out = std::move(rankings);
    return true;
}

// For callers that need only the ranks; the statistics are computed all the same and then dropped.
bool ComputePlayerRankings(const IStrategySim* game, std::vector<PlayerRanking>& out)
{
    std::vector<PlayerStatistics> statistics;
    return ComputePlayerRankings(game, out, statistics);
}

void LogPlayerRankings(const IStrategySim* game, const std::vector<PlayerRanking>& rankings,
                       const std::vector<PlayerStatistics>& statistics)
{
    // Leaves before any sorting or formatting when the console would not show the result.
    if (!game || GetConsoleVerbosity() < 2)
        return;
    LogDebug("\nPlayer Rankings:\n");
    // The longest name is measured first so that the columns line up in every block.
    int32_t nameWidth = 0;
    for (const PlayerRanking& ranking : rankings)
        nameWidth =
            std::max(nameWidth, static_cast<int32_t>(PlayerLogName(*game, ranking.m_PlayerId).size()));

    for (int32_t stat = 0; stat < RANKSTAT_COUNT; ++stat) {
        std::vector<PlayerRanking> sorted = rankings;
        // Tied players keep the order they have in rankings, as the sort is stable.
        std::stable_sort(sorted.begin(), sorted.end(),
                         [stat](const PlayerRanking& a, const PlayerRanking& b) {
                             return a.m_Ranks[stat] < b.m_Ranks[stat];
                         });
        LogDebug("* %s:\n", StatToString(stat));
        std::vector<std::string> values;
        int32_t valueWidth = 0;
        for (const PlayerRanking& ranking : sorted) {
            const PlayerStatistics* entry = FindStatistics(statistics, ranking.m_PlayerId);
            // Filled in sorted order, so values[i] belongs to sorted[i] when the rows are printed.
            values.push_back(FormatGroupedNumber(entry ? entry->m_Values[stat] : 0));
            valueWidth = std::max(valueWidth, static_cast<int32_t>(values.back().size()));
        }
        for (size_t i = 0; i < sorted.size(); ++i) {
            const std::string name = PlayerLogName(*game, sorted[i].m_PlayerId);
            // Each starred pair sets width and precision to the longest entry, so shorter texts
            // are padded and none is cut; names align left and values right.
            LogDebug("*    %d  P%d(%-*.*s) %*.*s\n", sorted[i].m_Ranks[stat],
                     PlayerLogIndex(*game, sorted[i].m_PlayerId), nameWidth, nameWidth, name.c_str(),
                     valueWidth, valueWidth, values[i].c_str());
        }
        LogDebug("*\n");
    }
    LogDebug("\n");
}
