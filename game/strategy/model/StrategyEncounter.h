#pragma once
// One pending encounter of a turn: where it happens, who takes part with which
// fleets, and the keyed items the encounter kinds attach. The stance table
// holds what each participant chose to do.
#include <cstdint>
#include <memory>
#include <vector>

class IStarSystem;
class NetworkIDMap;
class StarFleet;
class StrategyPlayer;

// Stances are the AI policy values.
enum EncounterStance : int32_t {
    STANCE_OBSERVE = 0,
    STANCE_IGNORE = 1,
    STANCE_FIGHT = 2,
    STANCE_FIGHTIF = 3,
    STANCE_AUTOPEACE = 4,
    STANCE_AUTO = 5,
};

struct StanceEntry {
    int32_t m_EncounterId = 0;
    int32_t m_ParticipantIndex = 0;
    int32_t m_Stance = STANCE_AUTO;
    uint32_t m_TargetId = 0; // 0: none
};

using StanceTable = std::vector<StanceEntry>;

// An item that the encounter and its results look up by key.
class KeyedItem {
public:
    virtual ~KeyedItem() = default;
    int32_t m_Key = 0;
};

// Finds the item with the key: its position and the item, or the item count
// and null.
KeyedItem* FindKeyedItem(const std::vector<KeyedItem*>& items, int32_t key, int32_t& position);

// What an encounter asks of the strategy server that made it.
class IEncounterServer {
public:
    virtual ~IEncounterServer() = default;
    virtual StrategyPlayer* GetLocalPlayer() const = 0;
};

class StrategyEncounter {
public:
    static constexpr int32_t kPassiveState = 2;

    struct Participant {
        StrategyPlayer* m_pPlayer = nullptr;
        int32_t m_State = 0;
        std::vector<StarFleet*> m_Fleets;
    };

    int32_t GetParticipantCount() const { return static_cast<int32_t>(m_Participants.size()); }
    int32_t FindParticipant(const StrategyPlayer* player) const;
    const Participant* GetParticipant(const StrategyPlayer* player) const;
    bool IsPassiveParticipant(const StrategyPlayer* player) const;
    KeyedItem* FindItem(int32_t key, int32_t& position) const
    {
        return FindKeyedItem(m_Items, key, position);
    }

    static int32_t FindParticipantById(const StrategyEncounter* encounter, const StrategyPlayer* player);
    // With a flag word and a server, the server's local player must take part;
    // at least two participants.
    static bool IsValid(const StrategyEncounter* encounter);
    static bool HasNodeTraveller(const StrategyEncounter* encounter);
    static StarFleet* GetLargestParticipantFleet(int32_t row, const StrategyEncounter* encounter);

    static const StanceEntry* FindStanceEntry(const StanceTable& table, int32_t encounterId,
                                              int32_t participant);
    static int32_t GetStance(const StanceTable& table, const StrategyEncounter* encounter,
                             const StrategyPlayer* player);
    static uint32_t GetStanceTarget(const StanceTable& table, const StrategyEncounter* encounter,
                                    const StrategyPlayer* player);
    // Valid, and every participant observes, ignores or makes peace on its own.
    static bool IsPeaceful(const StrategyEncounter* encounter, const StanceTable& table);
    static bool HasNoOpponents(const StrategyPlayer* player, const StrategyEncounter* encounter);
    static StarFleet* GetParticipantTargetFleet(const StrategyEncounter* encounter, int32_t row,
                                                const StanceTable& table, const NetworkIDMap* ids);
    // The target fleet, else the fleet with the best ship of highest rank
    // (more ships on equal ranks, the earlier on a full tie).
    static StarFleet* PickParticipantFleet(const StrategyEncounter* encounter, int32_t row,
                                           const StanceTable& table, const NetworkIDMap* ids);

    int32_t m_ID = 0;
    IStarSystem* m_pSystem = nullptr;
    bool m_bNodeSpace = false;
    int32_t m_FlagWord = 0;
    IEncounterServer* m_pServer = nullptr;
    std::vector<Participant> m_Participants;
    std::vector<KeyedItem*> m_Items;
};

// The first encounter at the system; null for no system.
StrategyEncounter* FindEncounterInSystem(const std::vector<StrategyEncounter*>& encounters,
                                         const IStarSystem* system);
