#pragma once
// The slavers' script, encounter kind 9: in each SlaversRefuel system a
// tanker of the non-player side refuels, guarded by assault ships that grow
// in number as the game goes on. The designs come from the section names of
// Data/encounters.txt (SLAVERSREFUEL_TANKER_* and SLAVERSREFUEL_ASSAULT_*).
// At the end of turn 1, 50 and 100 (levels 0, 1 and 2) every guard fleet in
// a system no outsider has reached yet is brought up to a drawn number of
// assault ships.
#include "game/encounters/strategy/SystemEncounterScript.h"

#include <cstdint>
#include <vector>

class SlaversRefuelScript : public SystemEncounterScript {
public:
    // A reinforcement level: from its turn on, a fleet holds min to max
    // assault ships.
    struct Level {
        int32_t m_Turn;
        int32_t m_MinAssaultShips;
        int32_t m_MaxAssaultShips;
    };
    static constexpr Level kLevels[] = {{1, 1, 1}, {50, 2, 3}, {100, 2, 5}};

    SlaversRefuelScript();

    // Event 20: Reinforce.
    void OnTurnEnds() override;
    // The tanker design, then the assault design, each made when all three
    // of its section names are set.
    void PrepareDesigns(StrategyPlayer* npc) override;
    // A fleet with one tanker of a drawn tanker design; without tanker
    // designs the fleet stands empty and still guards.
    StarFleet* CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system) override;

    // Runs once when the turn reaches a new level.
    void Reinforce(StrategyServer& game);
    // The level of the turn; -1 before turn 1.
    static int32_t LevelOfTurn(int32_t turn);

    // "NAsg" with the assignments, "CDiff" (the level), "NTD" with "TDID" per
    // tanker design, "NAD" with "ADID" per assault design. A record without
    // "CDiff" (an older one) holds the assignments only.
    void Save(IDataStream& stream) override;
    void Load(IDataStream& stream) override;

    int32_t GetLevel() const { return m_Level; }
    const std::vector<ShipDesign*>& GetAssaultDesigns() const { return m_AssaultDesigns; }

private:
    ShipDesign* MakeDesign(StrategyPlayer* npc, const char* nameLabelText, const std::string& command,
                           const std::string& mission, const std::string& engine);
    bool IsAssaultDesign(const ShipDesign* design) const;

    std::vector<ShipDesign*> m_AssaultDesigns;
    int32_t m_Level = -1;
};

// The design names' texts.
void RegisterSlaversRefuelScriptLabels();
