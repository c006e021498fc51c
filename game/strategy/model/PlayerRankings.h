#pragma once
// How the players of a running game compare: six statistics per player, a rank
// in each (1 the best; tied players all take the worst place of their group)
// and an overall rank from the sum of the six. The end-of-game screen and the
// game summary read them; the rankings log prints them to the console.
//
// Every operation works on the game it is given; without one (no strategy game
// running) each returns false and produces nothing.
#include <cstdint>
#include <utility>
#include <vector>

class IStrategySim;
class StrategyPlayer;

// The statistics in their fixed order; StatToString names them.
enum RankingStat : int32_t {
    RANKSTAT_INCOME = 0,     // colony income, trade income and interest of the budget
    RANKSTAT_COLONIES = 1,   // colonies owned
    RANKSTAT_TECHS = 2,      // techs researched
    RANKSTAT_POPULATION = 3, // population of the colonies
    RANKSTAT_OUTPUT = 4,     // total output of the colonies
    RANKSTAT_SHIPS = 5,      // ships in the player's fleets
    RANKSTAT_COUNT = 6,
};

struct PlayerStatistics {
    int32_t m_PlayerId = 0;
    int64_t m_Values[RANKSTAT_COUNT] = {};
};

struct PlayerRanking {
    int32_t m_PlayerId = 0;
    int32_t m_Ranks[RANKSTAT_COUNT] = {};
    int32_t m_Overall = 0;
};

// The rank of the player among (player id, value) pairs, highest value first:
// its place counting from 1, moved down past every later pair with the same
// value, so values 10, 8, 8, 5 rank 1, 3, 3, 4. -1 when the player is not listed.
int32_t RankPlayerByValue(const std::vector<std::pair<int32_t, int64_t>>& values, int32_t playerId);

// Over every fleet of the game that the player owns: [0] ships whose design
// lacks ability 0x400, [1] those that have it, [2..4] and [5..7] the same by
// ship class. Returns the player's ship count ([0] + [1]).
int32_t CountPlayerShips(const IStrategySim& game, const StrategyPlayer& player, int32_t out[8]);

// The statistics of the player with that network id; false when there is no
// game or the id names no player of it.
bool ComputePlayerStatistics(const IStrategySim* game, PlayerStatistics& out, int32_t playerId);
// One record per player in player order, skipping the non-player player; an
// eliminated player gets its id and zeros. False (and stops) when one fails.
bool CollectPlayerStatistics(const IStrategySim* game, std::vector<PlayerStatistics>& out);
// One ranking per collected player, in the same order; false, leaving out
// empty, when there is no game or collecting fails.
bool ComputePlayerRankings(const IStrategySim* game, std::vector<PlayerRanking>& out);
// The same, also handing back the statistics the rankings came from.
bool ComputePlayerRankings(const IStrategySim* game, std::vector<PlayerRanking>& out,
                           std::vector<PlayerStatistics>& outStatistics);
// Prints the rankings statistic by statistic when the console verbosity is at
// least 2; names and indexes come from the game's players.
void LogPlayerRankings(const IStrategySim* game, const std::vector<PlayerRanking>& rankings,
                       const std::vector<PlayerStatistics>& statistics);
