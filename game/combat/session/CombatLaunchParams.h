#pragma once
// The complete description of one battle: the environment to load, the
// seeds, the turn, the ships, the players with their relations, the planet,
// the terrain, node points, the time limit, launch messages and the
// encounter. The host builds it (from the strategy layer's encounter launch,
// FromEncounterLaunch) and sends it inside the lockstep load message to every
// machine, which reads it into an empty record and builds the battle from it.
//
// The stream form is a wire format, positional: every machine reads exactly
// what the host wrote. A record comes from a peer, so reading goes into a
// fresh record that replaces this one only when it arrived whole: a cut
// record, a count out of bounds or a name that leaves the data tree fails the
// stream with a log line and leaves this record as it was.
#include "engine/core/ISerializable.h"
#include "engine/net/SyncMessages.h"
#include "game/combat/session/PlayerLaunchParams.h"
#include "game/defs/PlanetClientContext.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/LaunchMessage.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <string>
#include <vector>

struct EncounterLaunchParams;

// A node point to place in the battle.
struct NodePointRecord {
    float m_Heading = 0.0f; // radians
    int32_t m_NodeId = 0;
    std::string m_Name;
    float m_Threshold = 0.0f;
    int32_t m_LinkId = -1;
    std::vector<int32_t> m_PlayerIds; // strategy players that know the node

    bool operator==(const NodePointRecord&) const = default;
};

// What encounter entities the battle creates: two values (the encounter
// actor's player index and the kind mask) and one element per entity.
struct CombatEncounterRecord {
    struct Element {
        int32_t m_Type = 0; // the encounter kind
        int32_t m_ObjectId = 0;
        bool operator==(const Element&) const = default;
    };
    int32_t m_ActorIndex = -1;
    int32_t m_KindMask = 0;
    std::vector<Element> m_Elements;
    // The kinds' combat data: at most one per kind 1 to 16.
    std::vector<EncounterCombatData> m_CombatData;

    bool operator==(const CombatEncounterRecord&) const = default;
};

class CombatLaunchParams : public SyncLoadObject {
public:
    static constexpr const char* kLoadName = "Combat";
    // Bounds of what a peer may send.
    static constexpr int32_t kMaxShips = 4096;
    static constexpr int32_t kMaxPlayers = 14;
    static constexpr int32_t kMaxRelationSize = 14;
    static constexpr int32_t kMaxNodePoints = 256;
    static constexpr int32_t kMaxMessages = 256;
    static constexpr int32_t kMaxListCount = 64;
    static constexpr float kMaxPlanetSuitability = 20.0f;

    // The stream form; Load reads into a fresh record (see above).
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    // The same as Load; false when the record did not arrive whole.
    bool Read(IDataStream& stream);

    void SetPlanet(int32_t ownerIndex, const std::string& planetName, const CombatPlanetFigures& values,
                   int32_t value2);
    void ClearPlanet() { m_bHasPlanet = false; }
    void SetEncounter(const CombatEncounterRecord& encounter);
    // The planet context of that launch player; null without a planet, for an
    // index outside the players, or for a player without one.
    const PlanetClientContext* GetPlanetContext(int32_t playerIndex) const;

    // The one conversion from the strategy layer's encounter launch.
    static void FromEncounterLaunch(const EncounterLaunchParams& encounter, CombatLaunchParams& out);

    // m_Name (the load name, "Combat") comes from SyncLoadObject.
    std::string m_EnvironmentName;
    int32_t m_StrategyTurn = 0;
    int32_t m_WorldSeed = 0;
    int32_t m_SecondSeed = 0;
    std::vector<ShipLaunchParams> m_Ships;
    bool m_bArrivalFlag = false;
    std::vector<PlayerLaunchParams> m_Players;
    // Lower-triangular relations: the pair i < j at i + j(j - 1) / 2.
    int32_t m_RelationSize = 0;
    int32_t m_RelationCount = 0;
    std::vector<int32_t> m_Relations;
    std::string m_SystemName;
    float m_TimeLimit = 0.0f; // above 0 it replaces the environment's
    std::vector<NodePointRecord> m_NodePoints;
    std::vector<LaunchMessage> m_LaunchMessages;
    bool m_bHasPlanet = false;
    bool m_bNodeSpace = false;
    int32_t m_PlanetOwner = -1;
    std::string m_PlanetName;
    CombatPlanetFigures m_PlanetValues;
    int32_t m_TerrainFlags = 0; // bit 0 asteroid belt, bit 1 moon, bit 2 node point
    bool m_bHasEncounter = false;
    CombatEncounterRecord m_Encounter;
    int32_t m_PlanetValue2 = 0;

private:
    // Reads into this record, which is fresh; false when anything is wrong.
    bool ReadAll(IDataStream& stream);
};
