#pragma once
// The End of flesh scenario: the players start in compact territories on
// one side of a galaxy split in two, rich and with the AI technologies
// researched, while the rebel computer players take random systems anywhere;
// every player's objective is to destroy the computer players. The game ends
// by the server's ordinary rules of defeat. Keeps no state.
#include "engine/core/Math.h"
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>
#include <vector>

class StrategyServer;

class SVSOEndFlesh : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/EndFlesh.txt";
    static constexpr float kSplitFraction = 0.5f;
    static constexpr float kGap = 7.5f;
    static constexpr int32_t kSystemsPerPlayer = 10;
    // The players spread over an arc from 0 to this many degrees, at this
    // many times the galaxy's radius.
    static constexpr double kArcDegrees = 180.0;
    static constexpr double kArcRadiusFactor = 10.0;
    static constexpr int32_t kPlayerSavings = 2000000;
    static constexpr int32_t kRebelSavings = 1000000;
    static constexpr int32_t kRebelSystems = 2;
    static constexpr const char* kAITech = "CCC_AI";

    SVSOEndFlesh();

    void OnPlayersCreated() override;
    void OnGalaxyBuilt() override;
    void OnNewGameStarted() override;
    void OnTurnEnds() override;

    // A split galaxy of the key file's shape and size; each player's ten
    // systems are the free positions of the right group nearest to its
    // point on the arc (the first is its home).
    bool BuildMap(MapGenParams& out) override;
    // The arc's point of player index i of count players, for a galaxy of
    // radius r whose right group starts at minX. One player's lies at angle 0.
    static Vec3 ArcTarget(int32_t index, int32_t count, float radius, float minX);
    void EquipPlayers(StrategyServer& server);
    void UpdateObjectives(StrategyServer& server);
};
void RegisterEndFleshLabels();
