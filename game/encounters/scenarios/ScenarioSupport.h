#pragma once
// What the scenario objects share: their key files, the settings of a
// generated galaxy and the player queries they all make.
#include <cstdint>

struct MapGenSettings;
class ScenarioKeyFile;
class StrategyPlayer;
class StrategyServer;

// The scenario's own key file (a fixed path in Scenarios/), parsed afresh.
void ReadScenarioKeyFile(const char* path, ScenarioKeyFile& out);
// Cleared settings with the shape, the key file's numbers of systems and
// players and the seed; no start systems. A key file naming more players
// than the table of start systems holds is cut to it, with a log line that
// names the scenario.
MapGenSettings ScenarioMapSettings(const char* scenario, int32_t shape, const ScenarioKeyFile& keyFile,
                                   uint32_t seed);
// A player of the game that is not the non-player side's "_NPC" player.
bool IsScenarioPlayer(const StrategyServer& server, const StrategyPlayer* player);
