#pragma once
// The parts of a new game's launch that follow from the set-up alone: the
// galaxy generator's settings and the teams that become alliances. The launch
// (StrategyServer::LaunchNewGame) uses them; they draw nothing.
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <vector>

class GameSettings;

// The generator's settings for playerCount players: the settings' shape,
// systems and distance, one position per maximum player (at most 14), and
// for each of the first min(maximum, players) positions min(initial colonies,
// systems / those positions) starting systems; the other positions get none.
MapGenSettings MakeLaunchMapSettings(const GameSettings& settings, int32_t playerCount, uint32_t seed);

// The alliances the teams make: playerTeams holds each created player's team
// index, by player index; an index outside 0 to teamCount - 1 joins no team.
// One alliance per team with members, in team order, with the team's index
// as its id; a team of one is an alliance too.
std::vector<AllianceState> MakeLaunchTeams(int32_t teamCount, const std::vector<int32_t>& playerTeams);
