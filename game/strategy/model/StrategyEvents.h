#pragma once
// The numbered events through which the strategy server keeps the strategy
// clients of its machine up to date, and the records they carry. The server
// fills a record on its own stack and hands it to the event callback for one
// recipient player; the receiver copies what it keeps. The client raises a few
// ids of its own (its notifications to its AI and screens) with small records
// of the same kind.
#include "engine/core/Math.h"
#include "game/defs/PlayerColor.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerOrderEntries.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/model/WeaponGroupSet.h"

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CommMessage;
class NetMessage;
class SpecialProject;
class StarShip;
class StrategyAIContext;
class StrategyClient;

// Event ids. The server sends 0-5, 7, 12, 13, 15, 16, 18, 20-25 and 34-37
// (8 goes straight to a computer player's AI); the others are the client's.
constexpr int32_t SEInitGame = 0;
constexpr int32_t SEInitPlayer = 1;
constexpr int32_t SESyncGame = 2;
constexpr int32_t SESyncLocalPlayer = 3;
constexpr int32_t SESyncOtherPlayer = 4;
constexpr int32_t SESyncSystem = 5;
constexpr int32_t SEOwnerChanged = 6;
constexpr int32_t SESyncDone = 7;
constexpr int32_t SEAITurn = 8;
constexpr int32_t SECommMessage = 9;
constexpr int32_t SEFleetCreated = 10;
constexpr int32_t SEFleetDeleted = 11;
constexpr int32_t SEUpdateFleet = 12;
constexpr int32_t SEFleetNotice = 13;
constexpr int32_t SEFleetChanged = 14;
constexpr int32_t SEInitFleet = 15;
constexpr int32_t SETermFleet = 16;
constexpr int32_t SEShipRemoved = 17;
constexpr int32_t SEUpdateShip = 18;
constexpr int32_t SEShipChanged = 19;
constexpr int32_t SEInitShip = 20;
constexpr int32_t SETermShip = 21;
constexpr int32_t SEInitDesign = 22;
constexpr int32_t SETermDesign = 23;
constexpr int32_t SESystemNotice = 24;
constexpr int32_t SEEncounterNotice = 25;
constexpr int32_t SEAllianceNotify = 26;
constexpr int32_t SEAllianceInviteProgress = 27;
constexpr int32_t SEAllianceUpdate = 28;
constexpr int32_t SETurnReportItem = 29;
constexpr int32_t SEForceEndTurn = 30;
constexpr int32_t SEEndTurnRequested = 31;
constexpr int32_t SEEndTurnCancelled = 32;
constexpr int32_t SEEndTurnSent = 33;
constexpr int32_t SENewTurn = 34;
constexpr int32_t SETurnReport = 35;
constexpr int32_t SETurnStart = 36;
constexpr int32_t SELastPlaying = 37;
// One past the last id.
constexpr int32_t SEEventCount = 38;

// A record of one 32-bit value (an object id, a turn number) or none: the
// term events (16, 21, 23), the new turn (34), the turn start (36), the last
// player still playing (37), the AI's turn (8) and the client's 30-33.
class ValueEventRecord : public StrategyEvent {
public:
    ValueEventRecord() = default;
    explicit ValueEventRecord(int32_t value) : m_Value(value) {}
    int32_t m_Value = 0;
};

// --- First synchronisation ---------------------------------------------------

// One star system as a client first learns of it.
struct InitGameSystemEntry {
    uint32_t m_SystemID = 0;
    std::string m_Name;
    Vec3 m_Position;
    int32_t m_Size = 0;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f}; // R, G, B, A
};

// One player as every client first learns of it.
struct InitGamePlayerEntry {
    uint32_t m_PlayerID = 0;
    float m_IdealSuitability = 0.0f; // "IdealSuit"
    std::string m_Name;              // "PlryName"
    PlayerColor m_Color;             // "ClrID"
    std::string m_Badge;
    std::string m_Avatar;
    int32_t m_Species = -1;
    bool m_bNPC = false;
    bool m_bRebelAI = false;
};

// SEInitGame: the id map, the game's settings, its systems and players.
class InitGameEventRecord : public StrategyEvent {
public:
    int32_t m_NodeCount = 0;
    // The recipient's node: its player index plus 1.
    int32_t m_LocalNode = 0;
    // The next id counter of that node.
    uint32_t m_NodeCounter = 0;
    int32_t m_Frame = 0;
    int32_t m_Map = 0;
    float m_IncMod = 1.0f;
    float m_ResMod = 1.0f;
    bool m_bEnAl = false;
    bool m_bEnTm = false;
    std::vector<InitGameSystemEntry> m_Systems;
    std::vector<InitGamePlayerEntry> m_Players;
    int32_t m_AIDifficulty = 0;
    int32_t m_GameID = 0;
    float m_SpeciesSuitability[6] = {0, 0, 0, 0, 0, 0};
    TradeSectorCreationRecord m_TradeSectors;
};

// SEInitPlayer: the recipient's own player.
class InitPlayerEventRecord : public StrategyEvent {
public:
    uint32_t m_PlayerID = 0;
    // The tree's shape and state as the client rebuilds it.
    std::vector<TechInitRecord> m_TechInit;
    std::vector<TechSyncRecord> m_TechStates;
    uint32_t m_HomeSystemID = 0; // "HomeSys"
    float m_ResearchRate = 0.0f; // "ResRate"
    float m_IdealSuitability = 0.0f;
    bool m_bAIControlled = false;
    bool m_bAIAssisted = false;
    int32_t m_Policy = 0;   // "plcy"
    std::string m_Password; // "pswd"
    AllianceState m_Alliance;
    PlayerEvents m_Events; // "Events"
    // The combat reports the player's events refer to; null when none is sent.
    const CombatList* m_pCombatReports = nullptr;
};

// --- Synchronisation ---------------------------------------------------------

// SESyncGame.
class SyncGameEventRecord : public StrategyEvent {
public:
    float m_TurnTimeLimit = 0.0f; // "TSTL"
    int32_t m_GameOverTurn = 0;   // "GOTurn"
    std::vector<int32_t> m_Winners;
    std::vector<std::pair<uint32_t, uint32_t>> m_AllianceExclusions;
    std::vector<std::pair<uint32_t, uint32_t>> m_NonAggressionExclusions;
    // The node paths the recipient may use.
    std::vector<NodePath> m_NodePaths;
    TradeSectorUpdateRecord m_TradeUpdate;
};

// One line of a player's turn list: four values, a text and one more value.
struct PlayerListEntry {
    int32_t m_Values[4] = {0, 0, 0, 0};
    std::string m_Text;
    int32_t m_Last = 0;
};

// SESyncLocalPlayer: the recipient's own player, field by field (the saved
// labels name the player fields they come from).
class SyncLocalPlayerEventRecord : public StrategyEvent {
public:
    uint32_t m_PlayerID = 0;
    int32_t m_PreviousSavings = 0; // "PvSav"
    bool m_bPvMA = false;          // "PvMA"
    bool m_bAIControlled = false;
    bool m_bAIAssisted = false;
    bool m_bEliminated = false;                  // "Elim"
    float m_SuitabilityTolerance = 0.0f;         // "SuitTol"
    float m_MaxOverharvest = 0.0f;               // "MaxOH"
    float m_ConstructionModifier[3] = {1, 1, 1}; // "ConMod"
    float m_SavingsModifier[3] = {1, 1, 1};      // "SavMod"
    float m_OutputModifier = 1.0f;               // "OutMod"
    float m_ScOutputModifier = 1.0f;             // "ScOutMod"
    float m_RebelOutputModifier = 1.0f;          // "RebOutMod"
    float m_TerraformModifier = 1.0f;            // "TerraMod"
    float m_ResearchModifier = 1.0f;             // "ResMod"
    float m_ResearchScale = 1.0f;                // "ResScl"
    // Unsaved player values: the gate far-cast range, error and tolerance.
    float m_GateFarCastRange = 0.0f;
    float m_GateFarCastError = 0.0f;
    float m_GateFarCastTolerance = 0.0f;
    float m_TempResearchModifier = 0.0f;  // "TRM"
    int32_t m_TurnResearchAdjustment = 0; // "TRA"
    int32_t m_TurnResearchBonus = 0;      // "TRP"
    int32_t m_BoostPoints = 0;
    int32_t m_BoostFunds = 0;
    bool m_bAsteroidMining = false; // "AMine"
    bool m_bAIBonus = false;        // "AIBn"
    bool m_bCanTrade = false;       // "CnTrd"
    bool m_bCanCommunicate = false; // "CnRad"
    int32_t m_NumGates = 0;         // "NGts"
    int32_t m_TrafficPerGate = 0;   // "PrGtTrf"
    int32_t m_GateTraffic = 0;      // "GTraf"
    float m_CostR = 0.0f;           // "CstR"
    int32_t m_Maintenance = 0;      // "Maint"
    int32_t m_Balance = 0;          // computed by the player
    AllianceState m_Alliance;
    std::vector<TechSyncRecord> m_TechStates;
    uint32_t m_TechChecksum = 0;
    float m_MiningPurity = 0.0f;   // "MinPure"
    float m_MiningRate = 0.0f;     // "MinRate"
    int32_t m_Savings = 0;         // "Sav"
    uint32_t m_DiscoveredMask = 0; // "HasDisc": bits only added
    // The player's object id counter ("lcid"): the client's copy only moves
    // on to it, so that a client made for a loaded game goes on with the
    // saved ids instead of its first ones.
    uint32_t m_LastObjectId = 0;
    // The player's budget as it computes it.
    int32_t m_BudgetIncome = 0;
    int32_t m_BudgetExpenses = 0;
    int32_t m_BudgetBalance = 0;
    int32_t m_BudgetResearch = 0;
    std::vector<PlayerListEntry> m_ListEntries;
    // The player's ship records (not owned).
    const ShipRecords* m_pShipRecords = nullptr;
    std::vector<DiplomacyStats> m_DiplomacyStats; // "dipstats"
    std::vector<PlayerReport> m_Reports;          // "preps"
    std::vector<AidRecord> m_Aid;                 // "aid"
    std::vector<ObjectiveRecord> m_Objectives;    // "Ojvs"
    // What the player noted of the others' ships, and its plague defences.
    std::vector<ObservedDesign> m_ObservedDesigns; // "odes"
    std::vector<ObservedWeapon> m_ObservedWeapons; // "owep"
    std::vector<ObservedTech> m_ObservedTechs;     // "otch"
    uint32_t m_ImmunityMask = 0;                   // "HasImm"
    uint32_t m_VaccineMask = 0;                    // "HasVac"
    // The communication messages the player holds (not owned).
    const CommMessageList* m_pCommMessages = nullptr;
    float m_ResearchMultiplier = 1.0f;
    uint32_t m_WarMask = 0;
    int32_t m_Status = 0;       // "Status"
    uint32_t m_SpeciesMask = 0; // "NPTrk"
    // The player's special projects (not owned).
    const std::vector<std::unique_ptr<SpecialProject>>* m_pSpecialProjects = nullptr;
};

// SESyncOtherPlayer: what the recipient may know of another player.
class SyncOtherPlayerEventRecord : public StrategyEvent {
public:
    uint32_t m_PlayerID = 0;
    bool m_bAIControlled = false;
    bool m_bAIAssisted = false;
    float m_SuitabilityTolerance = 0.0f;
    float m_ConstructionModifier[3] = {1, 1, 1};
    float m_SavingsModifier[3] = {1, 1, 1};
    AllianceState m_Alliance;
    // The other player's plague record.
    bool m_bPlagueFlag = false;
    uint32_t m_ImmunityMask = 0; // "HasImm"
    uint32_t m_VaccineMask = 0;  // "HasVac"
};

// The four surface values of a system a seen system shows.
struct SystemSurfaceRecord {
    int32_t m_Size = 0;
    float m_Suitability = 0.0f;
    int32_t m_Resources = 0;
    int32_t m_AsteroidResources = 0;
    // The gate, mined, refined and cloaked masks (StarSystem::GetSensorMasks).
    uint32_t m_GateMask = 0;
    uint32_t m_MinedMask = 0;
    uint32_t m_RefinedMask = 0;
    uint32_t m_CloakedMask = 0;
};

// SESyncSystem. Flag bits of m_Flags:
class SyncSystemEventRecord : public StrategyEvent {
public:
    enum Flag : uint8_t {
        FLAG_OWNER_HOME = 0x01,    // the owner seen is the real one and this is its home
        FLAG_DESTROYED = 0x02,     // "Dstyd"
        FLAG_EXPLORED = 0x04,      // explored by the recipient
        FLAG_VISIBLE = 0x08,       // visible to the recipient
        FLAG_RECENT_BATTLE = 0x10, // a battle here is still recent for the recipient
        FLAG_SURFACE = 0x20,       // m_Surface is filled
        FLAG_VIEW = 0x40,          // m_View is filled
        FLAG_OWNER_VIEW = 0x80,    // m_OwnerView is filled
    };
    // Bit of m_Flags2: m_OutputRates is filled.
    static constexpr uint8_t FLAG2_OUTPUT = 0x01;

    uint32_t m_SystemID = 0;
    uint32_t m_SeenLevel = 0;      // the recipient's two-bit seen-now value
    uint32_t m_VisibleOwnerID = 0; // 0 without an owner record
    int32_t m_UpdateTurn = 0;
    int32_t m_KnownEncounter = -1; // -1 without a record
    uint8_t m_Flags = 0;
    uint8_t m_Flags2 = 0;
    SystemSurfaceRecord m_Surface;
    SystemPlayerView m_View;
    SystemOwnerView m_OwnerView;
    PlayerRates m_OutputRates;
};

// SEOwnerChanged (the client's own).
class OwnerChangedEventRecord : public StrategyEvent {
public:
    uint32_t m_SystemID = 0;
    uint32_t m_OldOwnerID = 0;
    uint32_t m_NewOwnerID = 0;
};

// SESyncDone: the three flags of the synchronisation.
class SyncDoneEventRecord : public StrategyEvent {
public:
    SyncDoneEventRecord() = default;
    SyncDoneEventRecord(bool partial, bool full, bool flag)
        : m_bPartial(partial), m_bFull(full), m_bFlag(flag)
    {
    }
    bool m_bPartial = false;
    bool m_bFull = false;
    bool m_bFlag = false;
};

// SEUpdateFleet, and the update part of SEInitFleet.
class UpdateFleetEventRecord : public StrategyEvent {
public:
    uint32_t m_FleetID = 0;
    uint32_t m_Flags = 0;             // "FtFlg"
    uint32_t m_AlertMask = 0;         // "Ftae"
    uint32_t m_PreviousAlertMask = 0; // "Ftpae"
    std::string m_Name;               // "FtName"
    Vec3 m_Position;                  // the position sent
    Vec3 m_PreviousPosition;          // "PrvPos"
    uint32_t m_SystemID = 0;          // 0 when not at a system
    // The other location whose position was sent; 0 for the fleet's own.
    uint32_t m_LocationID = 0;
    uint32_t m_SeenLevel = 0; // the recipient's two-bit seen-now value
    int32_t m_HomeRecord = 0;
    // The route as the recipient may know it.
    FlightPlan m_Route;
};

// SEInitFleet.
class InitFleetEventRecord : public StrategyEvent {
public:
    enum Flag : uint8_t {
        FLAG_PERMANENT = 0x01, // "Perm"
        FLAG_CALLER = 0x02,    // the synchronisation's third flag
    };
    uint32_t m_FleetID = 0;
    uint32_t m_OwnerID = 0;
    Vec3 m_Position;
    std::string m_Name;
    uint8_t m_Flags = 0;
    UpdateFleetEventRecord m_Update;
    // For the owner only; empty otherwise.
    FlightPlan m_FlightPlan;
    std::vector<uint32_t> m_ShipIDs;
};

// A ship's state as the ship exports it to the clients.
struct ShipStateRecord {
    float m_Range = 0.0f;
    TripleSum m_Health;
    float m_RefuelCapacity = 0.0f;
    float m_RepairCapacity = 0.0f;
    int32_t m_MiningCapacity = 0;
    int32_t m_Plague = -1;
    int32_t m_Action = 0;
    bool m_bDeployed = false;
    int32_t m_EncounterId = 0;
    PrisonerHold m_PrisonerHold;
    std::vector<MountHealth> m_MountHealth;
};

// SEUpdateShip, and the update part of SEInitShip.
class UpdateShipEventRecord : public StrategyEvent {
public:
    uint32_t m_ShipID = 0;
    uint32_t m_FleetID = 0; // 0: no fleet
    ShipStateRecord m_State;
};

// SEInitShip.
class InitShipEventRecord : public StrategyEvent {
public:
    uint32_t m_ShipID = 0;
    uint32_t m_OwnerID = 0;
    uint32_t m_DesignID = 0;
    UpdateShipEventRecord m_Update;
};

// SEInitDesign.
class InitDesignEventRecord : public StrategyEvent {
public:
    uint32_t m_DesignID = 0;
    uint32_t m_OwnerID = 0;
    ShipBlueprint m_Blueprint;
    int32_t m_CreationTurn = 0; // "Dtc"
    uint32_t m_Checksum = 0;
    // In the owner's current design list (else its legacy list).
    bool m_bCurrent = false;
    // For the owner only: the design's own weapon groups.
    bool m_bHasWeaponGroups = false;
    WeaponGroupSet m_WeaponGroups;
    int32_t m_ShipClass = -1;
    // Left empty by the server.
    std::string m_GroupName;
    int32_t m_WeaponGroupEntries[3] = {0, 0, 0};
};

// SEFleetChanged and SEShipChanged (the client's own): the object and whether
// it is new.
class ObjectChangedEventRecord : public StrategyEvent {
public:
    ObjectChangedEventRecord() = default;
    ObjectChangedEventRecord(uint32_t id, bool isNew) : m_ID(id), m_bNew(isNew) {}
    uint32_t m_ID = 0;
    bool m_bNew = false;
};

// SEFleetCreated, SEFleetDeleted and SEShipRemoved (the client's own): the
// object itself, valid for the call.
class ObjectEventRecord : public StrategyEvent {
public:
    explicit ObjectEventRecord(NetworkObject* object = nullptr) : m_pObject(object) {}
    NetworkObject* m_pObject = nullptr;
};

// SECommMessage (the client's own): the entry of the player's message list.
class CommMessageEventRecord : public StrategyEvent {
public:
    const CommMessage* m_pMessage = nullptr;
};

// --- Queued notices: each starts with its recipient's player id --------------

// SEFleetNotice: the fleet's latest arrival, for its owner.
class FleetNoticeRecord : public StrategyEvent {
public:
    FleetNoticeRecord() = default;
    FleetNoticeRecord(uint32_t ownerId, uint32_t fleetId, uint32_t nodeId)
        : m_OwnerID(ownerId), m_FleetID(fleetId), m_NodeID(nodeId)
    {
    }
    uint32_t m_OwnerID = 0; // the recipient
    uint32_t m_FleetID = 0;
    uint32_t m_NodeID = 0; // 0: the node is gone
};

// SESystemNotice: a build taken out of a system's queue, for the owner.
class SystemNoticeRecord : public StrategyEvent {
public:
    uint32_t m_OwnerID = 0; // the recipient
    uint32_t m_SystemID = 0;
    // The build order's design id, costs, remaining cost and order id.
    int32_t m_Words[5] = {0, 0, 0, 0, 0};
};

// SEEncounterNotice: what the encounter results tell a player.
class EncounterNoticeRecord : public StrategyEvent {
public:
    uint32_t m_RecipientID = 0;
    uint32_t m_NodeID = 0;
    int32_t m_EncounterID = 0;
    int32_t m_Kind = 0;
    std::string m_Text;
};

// --- Alliances (the network client's) ------------------------------------------

// SEAllianceNotify and SEAllianceInviteProgress: the message received, valid
// for the call.
class AllianceNoticeEventRecord : public StrategyEvent {
public:
    explicit AllianceNoticeEventRecord(const NetMessage* message = nullptr) : m_pMessage(message) {}
    const NetMessage* m_pMessage = nullptr;
};

// SEAllianceUpdate: the recipient's pending alliance state.
class AllianceUpdateEventRecord : public StrategyEvent {
public:
    AllianceState m_Alliance;
};

// --- The turn report ------------------------------------------------------------

// A colony item of a turn report (also SETurnReportItem): the system and the
// reason it changed hands (0 is no loss).
class ColonyItemEventRecord : public StrategyEvent {
public:
    ColonyItemEventRecord() = default;
    ColonyItemEventRecord(uint32_t systemId, int32_t reason) : m_SystemID(systemId), m_Reason(reason) {}
    uint32_t m_SystemID = 0;
    int32_t m_Reason = 0;
};

// One encounter a player took part in during the turn.
struct TurnReportEncounter {
    uint32_t m_SystemID = 0;
    bool m_bPeaceful = false;
    bool m_bHasEntry = false;
    std::string m_Name;
    int32_t m_Values[4] = {0, 0, 0, 0};
    // The battle (the combat report's id) and the player's own tactical
    // reports of its participants, as its result gave them.
    int32_t m_CombatId = 0;
    std::vector<TacticalReport> m_TacticalReports;
};

// A gift received during the turn: from whom, savings or research, how much.
struct TurnReportGift {
    uint32_t m_FromPlayerID = 0;
    int32_t m_Kind = 0; // 0 savings, 1 research
    int32_t m_Amount = 0;
};

// SETurnReport: one player's record of a turn. The server keeps one per
// player index for the running turn and one for the finished turn.
class TurnReportEventRecord : public StrategyEvent {
public:
    bool m_bHasEvents = false;
    std::vector<PlayerEvent> m_Events;
    // The server's combat reports while the record is sent; null otherwise.
    const CombatList* m_pCombatReports = nullptr;
    std::vector<TurnReportEncounter> m_Encounters;
    bool m_bFlagA = false;
    bool m_bFlagB = false;
    std::string m_TextA;
    std::string m_TextB;
    // Speech event ids.
    std::set<int32_t> m_SpeechCues[3];
    std::vector<int32_t> m_Values;
    std::vector<ColonyItemEventRecord> m_ColonyItems;
    bool m_bGameOver = false;
    uint32_t m_EliminatedMask = 0;
    std::vector<int32_t> m_Winners;
    std::vector<TurnReportGift> m_Gifts;
};
