#pragma once
// The Civil war scenario: humanity split into the loyalists, who hold the
// capital Earth, and the rebels, who must hold at least four systems for a
// count-down of 150 turns or take Earth; three more empires share the
// galaxy. The object builds the galaxy in five regions, turns the rebels'
// home into an ordinary system, keeps the factions apart, lets a faction's
// lone fleets overthrow the other's systems, keeps the objectives and the
// loyalists' alarm and ends the game.
//
// The factions and the capital are read from the game every time: the
// loyalists are the first Human player that is not the "_NPC" player, the
// rebels the second, the capital the first system named as COMMON_EARTH
// says. Its one flag (the capital ruined by a battle) is not saved.
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>

class CombatResultRecord;
class IStrategyClient;
class StarSystem;
class StrategyPlayer;
class StrategyServer;
class TurnEncounter;

class SVSOCivilWar : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/CivilWar.txt";
    static constexpr int32_t kCountdownTurns = 150;
    static constexpr int32_t kRebelSystemsNeeded = 4;
    static constexpr int32_t kAlarmTurns = 10;
    static constexpr float kCapitalGoalFactor = 5.0f;

    // A region of the galaxy: its player index, how many systems that player
    // starts with and its box as fractions of the galaxy's bounding box.
    struct Region {
        int32_t m_Player;
        int32_t m_Count;
        float m_Lower[3];
        float m_Upper[3];
    };
    static constexpr int32_t kRegionCount = 5;
    static const Region kRegions[kRegionCount];

    SVSOCivilWar();

    // Events 5, 6, 8, 10, 11, 16 and 20; returns 0.
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override;
    bool BuildMap(MapGenParams& out) override;

    bool IsCapitalRuined() const { return m_bCapitalRuined; }

    static StrategyPlayer* FindLoyalists(const StrategyServer& server);
    static StrategyPlayer* FindRebels(const StrategyServer& server);
    static StarSystem* FindCapital(const StrategyServer& server);
    // 150 without rebels or while they own fewer than four systems; else 150
    // less the turns since the earliest acquisition among their systems,
    // held within 0 to 150.
    static int32_t TurnsLeft(const StrategyServer& server);
    static bool IsRebelVictory(const StrategyServer& server);

    void SetUpPlayers(StrategyServer& server);
    void CheckCapitalBattle(StrategyServer& server, TurnEncounter* encounter, CombatResultRecord* result);
    void OnAIClientCreated(StrategyServer& server, IStrategyClient* client);
    void OnAIClientSynchronised(StrategyServer& server, IStrategyClient* client);
    void UpdateObjectives(StrategyServer& server);
    void OverthrowSystems(StrategyServer& server);
    // True when it ended the game.
    bool CheckGameEnd(StrategyServer& server);

private:
    bool m_bCapitalRuined = false;
};

void RegisterCivilWarLabels();
