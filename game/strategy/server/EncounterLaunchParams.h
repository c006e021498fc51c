#pragma once
// What the strategy layer hands the combat server to start the battle of a
// turn encounter, and the view of the encounter it is built from.
//
// EncounterLaunchParams holds the values of one battle as the strategy layer
// decides them (players, ships, relations, planet, encounter entities); the
// combat server turns it into its own launch record and stream. The launch is
// decided on the battle's host alone: its seeds come from the launcher's own
// generator and travel to the other machines inside the launch.
#include "engine/core/Math.h"
#include "game/defs/PlanetClientContext.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/FleetTemplate.h"
#include "game/strategy/model/LaunchMessage.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class StarFleet;
class StarSystem;
class TurnEncounter;
class StrategyPlayer;

// A node link out of the battle's system: where it points, how far its far
// end lies, its type and the strategy players that may use it.
struct LaunchNodeLink {
    float m_Heading = 0.0f;
    int32_t m_FarSystemId = 0;
    std::string m_FarSystemName;
    float m_Distance = 0.0f;
    int32_t m_LinkType = -1;
    std::vector<int32_t> m_PlayerIds;
};

// One player of the battle, in participant order; the non-player actor of
// encounter entities may follow the participants.
struct LaunchPlayerOptions {
    // Participation statuses the battle tells apart.
    static constexpr int32_t kObserverRole = 2;  // looks on
    static constexpr int32_t kNonPlayerRole = 4; // the actor of encounter entities

    std::string m_Name;
    uint32_t m_PlayerId = 0;
    bool m_bComputerControlled = false;
    int32_t m_Role = 0; // the participation status
    int32_t m_Species = 0;
    float m_ApproachAngle = 0.0f;
    FleetTemplate m_Formation;
    int32_t m_TechLevelCounts[2] = {0, 0};
    CombatTechMask m_CombatTechs; // the player's researched combat technologies
    bool m_bRebelAI = false;
    bool m_bAttacker = false;
    float m_PlanetDamageModifier = 1.0f; // "pddm"
    PlayerColor m_Color;
    std::string m_AvatarName;
    bool m_bHasPlanetContext = false;
    PlanetClientContext m_PlanetContext;
    int32_t m_EncounterCount = 0;
    bool m_bAIIgnorePlanet = false;
    int32_t m_GateTraffic = 0;  // "GTraf"
    int32_t m_GateCapacity = 0; // "NGts" x "PrGtTrf"
};

// One ship to bring into the battle.
struct ShipSpawnParams {
    // Arrival modes the strategy layer sets; the ship's own fill gives 0.
    static constexpr int32_t kArrivalFreighter = 1;
    static constexpr int32_t kArrivalEscort = 2;
    static constexpr int32_t kArrivalRaider = 3;

    ShipLaunchParams m_Ship;
    int32_t m_Number = 0; // running number over the whole battle
    int32_t m_ArrivalMode = 0;
};

// The planet of a battle at a system.
struct LaunchPlanet {
    int32_t m_OwnerIndex = -1; // participant index of the owner, -1 for none
    std::string m_SystemName;
    CombatPlanetFigures m_Figures;
    uint32_t m_SystemId = 0;
    // The battle's encounter variant: 1 when the system's swarm is a larva.
    int32_t m_EncounterVariant = 0;
};

// What encounter entities take part: the non-player participant, the kinds
// and the first encounter object of each kind.
struct LaunchEncounterEntities {
    int32_t m_NonPlayerIndex = -1;
    uint32_t m_KindMask = 0;
    std::vector<uint32_t> m_ObjectIds;
    std::vector<int32_t> m_ObjectKinds; // the kind of each object, in the same order
    // The combat data of the kinds of the mask, in kind order.
    std::vector<EncounterCombatData> m_CombatData;
};

struct EncounterLaunchParams {
    static constexpr const char* kInSystemMission = "CombatMissions/Encounter/InSystem.combat";
    static constexpr const char* kNodeSpaceMission = "CombatMissions/Encounter/NodeSpace.combat";
    static constexpr const char* kDeepSpaceMission = "CombatMissions/Encounter/DeepSpace.combat";

    int32_t m_SystemIndex = 0;
    uint32_t m_RandomSeed = 0;
    std::vector<LaunchNodeLink> m_NodeLinks;
    std::string m_Title;
    std::string m_MissionFile;
    bool m_bNodeSpace = false;
    int32_t m_StrategyTurn = 0;
    float m_TimerValue = 0.0f;
    // The game's battle time limit (GameTimers' combat limit), in seconds;
    // 0 leaves the battle's environment its own.
    float m_CombatTimeLimit = 0.0f;
    std::vector<int32_t> m_ExtraList;
    std::vector<LaunchPlayerOptions> m_Players;
    std::vector<ShipSpawnParams> m_Ships;
    // One value per pair of participants i < j, at i + j(j - 1) / 2: 2 the
    // same player or allies, 1 a pact (or peace both asked for), 0 none.
    std::vector<int32_t> m_Relations;
    bool m_bNoPlanet = true;
    std::string m_StarColourName;
    bool m_bHasPlanet = false;
    LaunchPlanet m_Planet;
    int32_t m_TerrainFlags = 0;
    bool m_bHasEncounter = false;
    LaunchEncounterEntities m_Encounter;
    // Texts for single players at the battle's start (such as the notice of
    // crippled rebel ships), in the order the turn gave them.
    std::vector<LaunchMessage> m_LaunchMessages;
};

// The turn encounter as the launch reads it. Whoever owns the turn's
// encounter list fills it (FromStrategyEncounter covers the plain record).
struct EncounterLaunchSource {
    struct Participant {
        StrategyPlayer* m_pPlayer = nullptr;
        int32_t m_Status = 0; // 2 looks on
        bool m_bAttacker = false;
        // The participant's fleets at the encounter, in order, and the one it
        // leads with (null for none).
        std::vector<StarFleet*> m_Fleets;
        StarFleet* m_pMainFleet = nullptr;
        // Per fleet: the level at which the participant's fleet was seen, -1
        // where the fleet's own sensor levels tell; may be empty.
        std::vector<int32_t> m_FleetVisibility;
    };
    // An encounter object and its kind (0 to 16).
    struct EncounterObject {
        int32_t m_Kind = -1;
        uint32_t m_ObjectId = 0;
    };

    int32_t m_ID = 0;
    StarSystem* m_pSystem = nullptr;
    Vec3 m_Position;
    bool m_bNodeSpace = false;
    uint32_t m_KindMask = 0;
    bool m_bTradeRaid = false; // it has a raided party
    std::string m_Title;
    std::vector<int32_t> m_SecondList;
    std::vector<LaunchNodeLink> m_NodeLinks;
    std::vector<EncounterObject> m_Objects;
    std::vector<EncounterCombatData> m_CombatData;
    std::vector<Participant> m_Participants;
    std::vector<LaunchMessage> m_LaunchMessages;

    // The participants, their fleets (the first leads), the system, the
    // node-space flag and the launch messages of a plain encounter record.
    static EncounterLaunchSource FromStrategyEncounter(const TurnEncounter& encounter);
};
