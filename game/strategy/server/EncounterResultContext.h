#pragma once
// What the encounter-result step keeps while it applies one battle's result to
// the strategy game: the battle (its encounter entry, result record and
// descriptor), the battle's star system and place name, the colony's figures
// and owner at the start, the per-player loss tallies, the prisoner totals
// before and after, the players' fleets in the battle, the bio weapon hits and
// the intercepts that ended in this battle.
//
// The result step fills the tables and then runs the steps in a fixed order;
// every machine does the same, so everything here walks lists in order and
// draws nothing at random.
#include "game/strategy/model/TurnEncounter.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CombatDescriptor;
class CombatResultRecord;
class ServerSystem;
class StrategyPlayer;
class StrategyServer;
class Tech;

// One bio weapon entry of a battle result: whose weapon (an index into the
// battle's participant list, negative for none), which plague and how often.
struct BioWeaponHit {
    int32_t m_Participant = -1;
    int32_t m_PlagueType = 0;
    int32_t m_Hits = 0;
};

// The bio weapon hits of the battle, by plague type (0 to 5). A hit counts
// whether or not it infected; one that did not marks its type resisted.
struct BioWeaponTotals {
    static constexpr int32_t kTypeCount = 6;

    int32_t m_TotalHits = 0;
    int32_t m_HitsByType[kTypeCount] = {};
    bool m_ResistedByType[kTypeCount] = {};
    bool m_bAnyInfection = false;
    bool m_bAnyResisted = false;
};

// A player's ships in one battle.
struct PlayerBattleTally {
    int32_t m_Remaining = 0; // brought into the battle less those lost
    int32_t m_UnitsLost = 0;
    int32_t m_FreightersCaptured = 0;
    int32_t m_FreightersLost = 0;
};

// A player's chances of salvaging technology from a battle's wrecks, as
// fractions.
struct SalvageChances {
    const StrategyPlayer* m_pPlayer = nullptr;
    float m_BaseChance = 0.0f;
    float m_SpecialChance = 0.0f;
    float m_VaruChance = 0.0f;
};

// A technology carried by a ship its owner lost in the battle, which the
// other side may salvage: who captured such a ship (a bit per player index)
// and whether one was lost without being captured.
struct SalvageCandidate {
    const Tech* m_pTech = nullptr;
    uint32_t m_CapturerMask = 0;
    bool m_bLostUncaptured = false;
};

// A fleet's intercept that the battle settled: who chased whom, and the target.
struct InterceptEntry {
    uint32_t m_TargetId = 0;
    bool m_bTargetNotObject = false; // the target is no map object: no location
    std::string m_TargetName;
    StrategyPlayer* m_pInterceptor = nullptr;
    bool m_bActive = false;
    StrategyPlayer* m_pIntercepted = nullptr;
};

// The first participant entry of the player; null when none.
const TurnEncounter::Participant*
FindParticipantEntry(const StrategyPlayer* player,
                     const std::vector<TurnEncounter::Participant>& participants);

class EncounterResultContext {
public:
    static constexpr int32_t kMaxPlayers = 14;
    using PlayerTable = std::array<int32_t, kMaxPlayers>;
    using PrisonerTable = std::array<double, kMaxPlayers>;

    explicit EncounterResultContext(StrategyServer* server) : m_pServer(server) {}

    // The battle whose result is applied: its participants become the
    // context's participant list.
    void SetEncounter(TurnEncounter* encounter);
    // The place name the battle's events are written with.
    void CaptureDescription();
    // Every participant observes the other players' ships the battle
    // fielded that still exist; an observer only when it fought
    // (ServerObservations.cpp).
    void NoteBattleSightings();
    // The value of the result's first (key, value) entry with the key, for
    // the capture list a ship's capturer; 0 when no entry has it or there is
    // no result.
    int32_t LookupValue(int32_t key) const;

    // Carries the result's bio weapon hits to the battle's system: ignored
    // (logged) once the colony is gone, otherwise growth halts this turn and
    // each hit tries to infect the colony, in the result's order.
    void ApplyBioWeaponHits();

    // Tallies and the outcome tests. A player outside the battle has a tally
    // of zeros; participant indexes outside the list fail every test.
    PlayerBattleTally GetTally(const StrategyPlayer* player) const;
    // The tallies of every other participant that is not the player's ally.
    PlayerBattleTally GetOpposingTally(const StrategyPlayer* player) const;
    bool HoldsField(int32_t participantIndex) const;
    bool WasWipedOut(int32_t participantIndex) const;
    bool MaySalvage(const StrategyPlayer* player) const;
    // The player's salvage odds: the base chance from its salvage ships
    // (the Varu at least 0.1) when it qualifies, else 0; the special chance
    // (its species' base plus that) when it captured a ship here; the Varu
    // chance, the larger of the base chance and, for a Varu player whose
    // prisoners grew, the Varu species' base. All 0 when it brought no ships.
    void GetSalvageChances(const StrategyPlayer* player, SalvageChances& out, bool qualifies) const;
    // Whether the player captured a ship in the battle (the capture list).
    bool IsCapturer(const StrategyPlayer* player) const;
    // A salvage roll: the 32-bit draw as a fraction of 2^32 succeeds when it
    // is not above the odds.
    static bool SalvageRollSucceeds(uint32_t draw, float odds);

    // Prisoners: the result's counts back into the ships, and the totals of
    // each participant's ships in the battle.
    void RestorePrisoners();
    void CountPrisoners(PrisonerTable& out) const;
    // The colony owner's index, else the owner of the first participant fleet
    // that can defend the place; -1 for none or a battle away from a system.
    int32_t GetDefenderIndex(const TurnEncounter* battle) const;

    // The events of the battle. The plague step runs first.
    void PostCombatPlagueEvents();
    void EncounterResults();
    void PostInterceptCompleteEvents();
    // Files an event for the player of that index, placed at the battle's
    // system (or the battle's position in space); nothing for an index
    // outside the players.
    void PostEventToPlayer(int32_t playerIndex, const std::string& summary, const std::string& message,
                           const std::string& label, bool withCombatId);

    StrategyServer* m_pServer = nullptr;
    TurnEncounter* m_pEncounter = nullptr;
    CombatResultRecord* m_pResult = nullptr;
    // The battle's descriptor the game remembers; null: the result's copy.
    CombatDescriptor* m_pDescriptor = nullptr;
    ServerSystem* m_pSystem = nullptr;
    std::string m_Description;
    // Participant i's player; null where it has none.
    std::vector<StrategyPlayer*> m_Participants;
    // The colony owner's player index when the battle began; -1 for no colony.
    int32_t m_ColonyOwnerIndex = -1;
    // The colony before and after the battle.
    float m_PopulationBefore = 0.0f;
    float m_PopulationAfter = 0.0f;
    float m_InfrastructureBefore = 0.0f;
    float m_InfrastructureAfter = 0.0f;
    int32_t m_ResourcesBefore = 0;
    int32_t m_ResourcesAfter = 0;
    float m_SuitabilityBefore = 0.0f;
    float m_SuitabilityAfter = 0.0f;
    // The index of the player whose colony the battle destroyed; -1 for none.
    int32_t m_ColonyDestroyedIndex = -1;
    // Losses by player index.
    PlayerTable m_SatellitesLost{};
    PlayerTable m_GatesLost{};
    PlayerTable m_UnitsLost{};
    PlayerTable m_FreightersCaptured{};
    PlayerTable m_FreightersLost{};
    // Ships removed because their expendable load was used up.
    PlayerTable m_ShipsExpended{};
    PrisonerTable m_PrisonersBefore{};
    PrisonerTable m_PrisonersAfter{};
    // The network ids of each player's fleets in the battle, by player index.
    std::array<std::vector<uint32_t>, kMaxPlayers> m_PlayerFleetIds;
    // By player index: the technologies of the ships that player lost, keyed
    // by the technology's index in the master tree.
    std::array<std::map<int32_t, SalvageCandidate>, kMaxPlayers> m_SalvageCandidates;
    // The result's bio weapon list; null when the result carries none.
    // Hits given directly; without them the result's plague hit list is applied.
    const std::vector<BioWeaponHit>* m_pBioWeaponHits = nullptr;
    BioWeaponTotals m_BioWeapons;
    std::vector<InterceptEntry> m_Intercepts;

private:
    CombatDescriptor* GetDescriptor() const;
    // The player's entry of a per-player table; 0 outside the table.
    static int32_t TableValue(const PlayerTable& table, const StrategyPlayer* player);
    bool OwnsBattleSystem(const StrategyPlayer* player) const;
};
