#pragma once
// The Tournament scenario: a symmetric match on a "Tournament" galaxy, one
// system per player, every unclaimed system made equally attractive to the
// species all players are meant to be. It acts only while the game is set
// up and keeps no state.
#include "game/encounters/scenarios/SVScenarioObject.h"

class StrategyServer;

class SVSOTournament : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/Tournament.txt";
    // Unowned systems get 6 plus a draw from 0 to kSizeSpread.
    static constexpr int32_t kBaseSize = 6;
    static constexpr uint32_t kSizeSpread = 2;

    SVSOTournament();

    // Event 5: BuildMap to the game set-up; event 6: LevelSystems. Returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    // Shape 6 whatever the key file says, its numbers of systems and players,
    // one start system for each player.
    bool BuildMap(MapGenParams& out) override;
    // The first player's species and ideal suitability s set the target (s -
    // 2 above 10, else s + 2; 10 without players); every unowned system gets
    // a size from 6 to 8 and the target suitability. A player of another
    // species is only logged.
    void LevelSystems(StrategyServer& server);
    static float TargetSuitability(float idealSuitability);
};
