#pragma once
// One encounter of a turn: a place where hostile parties meet and a battle may
// follow (a random encounter, a trade raid, a meeting of fleets). It holds
// where it happens, who takes part with which fleets, and the encounter
// objects of the map objects there. The stance table holds what each
// participant chose to do.
//
// When a battle is launched for an encounter, its launch parameters receive
// the node links that lead out of the battle's system (BuildBattleLinks).
#include "engine/core/Math.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/LaunchMessage.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatParticipantList;
class IEncounterObject;
class IStarSystem;
class IStrategySim;
class NetworkIDMap;
class RandomSource;
class StarFleet;
class StarMapNode;
class StarShip;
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

// Finds the first encounter object of the kind: its position and the object,
// or the list's size and null.
IEncounterObject* FindEncounterObject(const std::vector<IEncounterObject*>& objects, int32_t kind,
                                      int32_t& position);

// What an encounter asks of the strategy server that made it.
class IEncounterServer {
public:
    virtual ~IEncounterServer() = default;
    virtual StrategyPlayer* GetLocalPlayer() const = 0;
};

// A node link out of a battle's system, as the battle's launch parameters
// carry it: which way it leads, where to, and who may use it.
struct BattleLink {
    float m_Heading = 0.0f; // radians, in the galaxy plane
    uint32_t m_FarSystemId = 0;
    std::string m_FarSystemName;
    float m_Distance = 0.0f;
    int32_t m_LinkType = 0; // the node path's type
    std::vector<uint32_t> m_PlayerIds;
};

class TurnEncounter : public IStrategyEncounter {
public:
    // Participation states.
    static constexpr int32_t kFightingState = 0;
    static constexpr int32_t kWithdrawingState = 1;
    static constexpr int32_t kPassiveState = 2; // looking on
    // Titles of the battle set-up are cut to this length.
    static constexpr size_t kMaxTitleLength = 127;

    struct Participant {
        StrategyPlayer* m_pPlayer = nullptr;
        int32_t m_State = kFightingState;
        std::vector<StarFleet*> m_Fleets;
        int32_t m_InitialShipCount = 0;
        bool m_bAttacker = false; // the raider of a trade raid
        // The participant sees every side's ships, whatever its sensors say.
        bool m_bSeesAll = false;
        // Per fleet in m_Fleets order: set for a unit the player leaves to the
        // rules (the combat setup then starts the encounter on AUTO).
        std::vector<uint8_t> m_FleetMarks;

        bool IsFleetMarked(size_t index) const
        {
            return index < m_FleetMarks.size() && m_FleetMarks[index] != 0;
        }

        // Back to no player, no fleets, no ships.
        void Clear();
        // Takes a fleet of the participant's player that no participant holds
        // yet (the held flag marks it) and counts its ships; false otherwise,
        // leaving the fleet alone.
        bool AddFleet(StarFleet* fleet);
    };

    explicit TurnEncounter(IEncounterServer* owner = nullptr) : m_pServer(owner) {}
    TurnEncounter(const TurnEncounter&) = default;
    TurnEncounter& operator=(const TurnEncounter&) = default;
    ~TurnEncounter() override = default;

    // IStrategyEncounter.
    IStarSystem* GetEncounterSystem() const override { return m_pSystem; }
    bool IsInNodeSpace() const override { return m_bNodeSpace; }

    // Places the encounter at a map object: its position and id, and its
    // system when the object is one.
    void InitAtLocation(StarMapNode* location);
    // Appends the encounter object that belongs to the map object, when there
    // is one.
    void AddEncounterObject(const StarMapNode* node);

    int32_t GetParticipantCount() const { return static_cast<int32_t>(m_Participants.size()); }
    int32_t FindParticipant(const StrategyPlayer* player) const;
    const Participant* GetParticipant(const StrategyPlayer* player) const;
    bool IsPassiveParticipant(const StrategyPlayer* player) const;
    IEncounterObject* FindItem(int32_t kind, int32_t& position) const
    {
        return FindEncounterObject(m_EncounterObjects, kind, position);
    }

    // The texts the battle set-up and the launch show for the viewing player:
    // the title (cut to kMaxTitleLength), the place's name, and the place
    // with its preposition ("at Carrow", "in deep space").
    void GetTitle(const StrategyPlayer* viewer, std::string& title, std::string& locationName,
                  std::string& locationText) const;

    static int32_t FindParticipantById(const TurnEncounter* encounter, const StrategyPlayer* player);
    // With a flag word and a server, the server's local player must take part;
    // at least two participants.
    static bool IsValid(const TurnEncounter* encounter);
    static bool HasNodeTraveller(const TurnEncounter* encounter);
    static StarFleet* GetLargestParticipantFleet(int32_t row, const TurnEncounter* encounter);

    static const StanceEntry* FindStanceEntry(const StanceTable& table, int32_t encounterId,
                                              int32_t participant);
    static int32_t GetStance(const StanceTable& table, const TurnEncounter* encounter,
                             const StrategyPlayer* player);
    static uint32_t GetStanceTarget(const StanceTable& table, const TurnEncounter* encounter,
                                    const StrategyPlayer* player);
    // Valid, and every participant observes, ignores or makes peace on its own.
    static bool IsPeaceful(const TurnEncounter* encounter, const StanceTable& table);
    static bool HasNoOpponents(const StrategyPlayer* player, const TurnEncounter* encounter);
    static StarFleet* GetParticipantTargetFleet(const TurnEncounter* encounter, int32_t row,
                                                const StanceTable& table, const NetworkIDMap* ids);
    // The target fleet, else the fleet with the best ship of highest rank
    // (more ships on equal ranks, the earlier on a full tie).
    static StarFleet* PickParticipantFleet(const TurnEncounter* encounter, int32_t row,
                                           const StanceTable& table, const NetworkIDMap* ids);

    // The order in which the player's ships enter the battle: the lead fleet
    // (from the decisions of the list) first, then the participant's other
    // fleets, each split by its battle layout into its three groups. With
    // commandersLast, after each fleet every ship so far of command rating
    // above 12 that is not in that fleet's first group goes to the end.
    // Without a lead fleet the order is shuffled with the given generator (the
    // server's, so every machine draws the same). Flag 0x1000 of the
    // encounter puts ships with flag 0x1 last; flag 0x2000 puts mining ships
    // (0x10) and then refining ships (0x8) last. Both outputs may be null.
    void BuildShipOrder(const CombatParticipantList& decisions, const StrategyPlayer* player,
                        RandomSource* random, std::vector<StarShip*>* ships, StarFleet** lead,
                        bool commandersLast) const;

    // The members in their record order. The words, the second player, the
    // first flag, the second list and the two ids belong to the server code
    // that fills and reads the turn's encounter list; this record carries and
    // copies them.
    int32_t m_ID = 0; // the first word: the encounter's id in the stance table
    int32_t m_LocationId = -1;
    int32_t m_FlagWord = 0;           // the second word
    IStarSystem* m_pSystem = nullptr; // null when the battle is not at a system
    StrategyPlayer* m_pSecondPlayer = nullptr;
    bool m_bFirstFlag = true;
    // Away from a system: set in node space, clear in deep space.
    bool m_bNodeSpace = false;
    Vec3 m_Position = Vec3(0.0f, 0.0f, 0.0f);
    std::vector<Participant> m_Participants;
    uint32_t m_KindMask = 0; // the third word: bit k for every encounter kind k taking part
    std::vector<int32_t> m_SecondList;
    StarMapNode* m_pRaidedParty = nullptr; // set for a trade raid
    int32_t m_FourthWord = 0;
    int32_t m_FirstId = -1;
    int32_t m_SecondId = -1;
    IEncounterServer* m_pServer = nullptr; // the owner
    std::vector<IEncounterObject*> m_EncounterObjects;
    // Lines for single players that the battle shows at its start (the
    // crippled-ships notices of the AI subversion pass), in the order added.
    std::vector<LaunchMessage> m_LaunchMessages;
    // The kinds' combat data their scripts filled as the battle was
    // assembled (event 23), one per kind at most, in kind order.
    std::vector<EncounterCombatData> m_CombatData;

    // --- What the turn's encounter list records of the encounter ---
    int32_t m_Turn = 0;             // the turn it was made in
    int32_t m_ListIndex = -1;       // its place in the turn's list
    uint32_t m_LocationOwnerId = 0; // the owner of its place; 0 for none
};

// The participant's lead fleet by the decisions of the list: the fleet its
// entry names (the entry's value) when that fleet has a commander, else,
// among its fleets not held this turn, the one with the best commander. Null
// when the participant has none.
StarFleet* EncounterLeadFleet(const TurnEncounter* encounter, int32_t participant,
                              const CombatParticipantList& decisions, const NetworkIDMap* ids);

// The index of the player's entry among the participants; -1 when the player
// takes no part (or is null).
int32_t PlayerRelationIndex(const std::vector<TurnEncounter::Participant>& entries,
                            const StrategyPlayer* player);

// The first encounter at the system; null for no system.
TurnEncounter* FindEncounterInSystem(const std::vector<TurnEncounter*>& encounters,
                                     const IStarSystem* system);

// Replaces the links with the node paths that leave the encounter's system, in
// the node graph's order, each with the participants whose species may use
// it; paths nobody there may use are left out. Nothing without a simulation,
// an encounter or a system.
void BuildBattleLinks(const IStrategySim* sim, const TurnEncounter* encounter,
                      std::vector<BattleLink>& links);
