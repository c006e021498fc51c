#pragma once
// What the encounter-result step keeps while it applies one battle's result to
// the strategy game. This first form holds the battle's star system, its
// participants, the colony's owner at the start of the battle, the result's bio
// weapon hits and their totals; the step's other tallies join it later.
#include <cstdint>
#include <vector>

class ServerSystem;
class StrategyPlayer;
class StrategyServer;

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

class EncounterResultContext {
public:
    explicit EncounterResultContext(StrategyServer* server) : m_pServer(server) {}

    // Carries the result's bio weapon hits to the battle's system: ignored
    // (logged) once the colony is gone, otherwise growth halts this turn and
    // each hit tries to infect the colony, in the result's order.
    void ApplyBioWeaponHits();

    StrategyServer* m_pServer = nullptr;
    ServerSystem* m_pSystem = nullptr;
    // Participant i's player; null where it has none.
    std::vector<StrategyPlayer*> m_Participants;
    // The colony owner's player index when the battle began; -1 for no colony.
    int32_t m_ColonyOwnerIndex = -1;
    // The result's bio weapon list; null when the result carries none.
    const std::vector<BioWeaponHit>* m_pBioWeaponHits = nullptr;
    BioWeaponTotals m_BioWeapons;
};
