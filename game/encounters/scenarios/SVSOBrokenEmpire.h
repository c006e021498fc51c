#pragma once
// The Broken empire scenario: the Rededo empire has fallen apart into
// computer-run factions that hold its core worlds, a Varu player waits at the
// rim, and the playable Rededo players, starting at the edge, compete to
// reunite the factions (as team-mates or by destroying them) and to help
// defeat the Varu. The game ends once every faction is accounted for; the
// playable players with the highest score win.
//
// Roles are read from the players every time: playable players carry the
// playable flag of their slot; factions are the other Rededo players that
// are neither the "_NPC" player nor rebels; the Varu player is the first
// Varu that is neither. The credits of the playable players are saved
// ("pcs"); the battle masks of the current turn are not.
#include "game/encounters/scenarios/SVScenarioObject.h"

#include <cstdint>
#include <map>

class IStrategyClient;
class StrategyPlayer;
class StrategyServer;
class TurnEncounter;

class SVSOBrokenEmpire : public SVScenarioObject {
public:
    static constexpr const char* kKeyFile = "Scenarios/BrokenEmpire.txt";
    // Starting systems by role, as the key file's player entries give them.
    static constexpr int32_t kVaruSystems = 3;
    static constexpr int32_t kFactionSystems = 8;
    static constexpr int32_t kPlayableSystems = 5;
    // The positions each role's home is picked from, and the core's share per faction.
    static constexpr int32_t kVaruChoices = 9;
    static constexpr int32_t kFactionChoices = 12;
    static constexpr int32_t kPlayableChoices = 7;
    static constexpr int32_t kCorePerFaction = 12;
    static constexpr int32_t kPlayableSavings = 500000;
    static constexpr int32_t kFactionSavings = 1000000;
    static constexpr int32_t kMaxEntries = 14;
    static constexpr int32_t kMaxCredits = 64;

    struct PlayerCredit {
        bool m_bVaruDefeated = false;
        int32_t m_FactionsDestroyed = 0;
        uint32_t m_EnemiesFought = 0; // by player index, this turn only
    };

    // The private generator of the map's picks.
    class PickRandom {
    public:
        explicit PickRandom(uint32_t seed) : m_State(seed) {}
        // One of n (n > 0): the state's magnitude as a signed value, mod n.
        int32_t Pick(int32_t n);

    private:
        uint32_t m_State;
    };

    SVSOBrokenEmpire();

    void OnPlayersCreated() override;
    void OnGalaxyBuilt() override;
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override;
    void OnAIAttached(IStrategyClient* client) override;
    void OnNewGameStarted() override;
    void OnTurnBegins() override;
    void OnTurnEnds() override;
    void OnPlayerEliminated(StrategyPlayer* player, uint8_t flag, int32_t value) override;
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    bool BuildMap(MapGenParams& out) override;

    static bool IsPlayable(const StrategyServer& server, const StrategyPlayer* player);
    static bool IsFaction(const StrategyServer& server, const StrategyPlayer* player);
    static StrategyPlayer* FindVaru(const StrategyServer& server);
    static int32_t TeamMateFactions(const StrategyServer& server, const StrategyPlayer* player);
    // 2 x (team-mate factions + factions destroyed), + 3 with the Varu credit.
    int32_t Score(const StrategyServer& server, const StrategyPlayer* player) const;

    void EquipPlayers(StrategyServer& server);
    void BiasFactionAI(StrategyServer& server, IStrategyClient* client);
    void RecordBattle(StrategyServer& server, const TurnEncounter* encounter);
    // killerId: the player the eliminated one surrendered to (the byte set).
    void CreditElimination(StrategyServer& server, StrategyPlayer* eliminated, bool byPlayer,
                           int32_t killerId);
    void CreateCredits(StrategyServer& server);
    void SeparatePlayables(StrategyServer& server);
    void UpdateObjectives(StrategyServer& server);
    // True when it ended the game.
    bool CheckGameEnd(StrategyServer& server);

    const std::map<uint32_t, PlayerCredit>& GetCredits() const { return m_Credits; }
    std::map<uint32_t, PlayerCredit>& GetCredits() { return m_Credits; }

private:
    std::map<uint32_t, PlayerCredit> m_Credits; // by player id
};

void RegisterBrokenEmpireLabels();
