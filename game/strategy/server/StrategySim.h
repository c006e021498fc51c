#pragma once
// The strategy simulation every machine runs in lockstep: it owns the players,
// star systems, trade-sector locations, fleets and their ships of one game and
// registers each under its network id. The server's simulation and a client's
// view derive from it and supply the object factories.
//
// Nothing here reads a clock or draws a random number: all machines apply the
// same orders to the same state and stay in step.
#include "engine/net/NetworkCast.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/NetworkObject.h"
#include "game/defs/PlayerColor.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/StrategySimLink.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CommMessage;
class FleetGroup;
class PlayerOrders;
class ShipBlueprint;
class StarMapNode;
struct AllianceState;
class ShipDesign;
class StarSystem;
class TradeSector;
enum OrderKind : int32_t;
class PlayerNote;
class ShipBlueprint;
class StarMapNode;
struct AbandonOrder;
struct AutoSupportOrder;
struct BuildQueueOrder;
struct BuildShipsOrder;
struct CancelBuildOrder;
struct DesignListEntry;
struct FleetLayoutOrder;
struct FleetMoveOrder;
struct FleetNameOrder;
struct GiftOrder;
struct GuardOrder;
struct ShipActionOrder;
struct SupportOrder;
struct SystemRatesOrder;
struct TransferOrder;
struct WeaponGroupsOrder;

class StrategySim : public IStrategySim {
public:
    // Player indexes run from 0 to 13.
    static constexpr int32_t kMaxPlayers = 14;

    StrategySim();
    ~StrategySim() override;
    StrategySim(const StrategySim&) = delete;
    StrategySim& operator=(const StrategySim&) = delete;

    // IStrategySim.
    int32_t GetCurrentTurn() const override { return m_Frame; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty.m_Factors; }
    float GetResearchMultiplier() const override { return m_ResMod; }
    int32_t GetFleetCount() const override { return static_cast<int32_t>(m_Fleets.size()); }
    // The same count under the name scenario code uses.
    int32_t GetNumFleets() const { return GetFleetCount(); }
    IStarFleet* GetFleetAt(int32_t index) const override;
    int32_t GetSystemCount() const override { return static_cast<int32_t>(m_Systems.size()); }
    IStarSystem* GetSystemAt(int32_t index) const override;
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    StrategyPlayer* GetPlayerAt(int32_t index) const override;
    NetworkIDMap* GetNetworkIDMap() const override { return &m_IDMap; }
    uint32_t NextObjectID() override { return m_IDMap.NextLocalID(); }
    int32_t GetAIDifficultyID() const override { return m_AIDifficultyID; }
    StarFleet* CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                           const char* name) override;
    StarShip* CreateShip(uint32_t id, StrategyPlayer* owner, ShipDesign* design) override;
    void DeleteFleet(StarFleet* fleet, bool deleteShips, int32_t reason) override;
    void AddNodeTransitFleet(StarFleet* fleet) override;
    void RemoveNodeTransitFleet(StarFleet* fleet) override;
    // Removes the order from the system's queue; with refund set and the order
    // not started, its money cost goes back to the owner.
    bool CancelBuild(IStarSystem* system, int32_t orderID, bool refund, int32_t& outRefund) override;
    // The values of the best node drive tech the player has researched.
    bool GetSpecialDriveValues(const StrategyPlayer* player, SpecialDriveRecord& out) const override;
    // The game's table drawn at the start; 10 for a species it holds no value for.
    float GetSpeciesIdealSuitability(int32_t species) const override;
    // GetIncomeModifier: "IncMod" times the player's difficulty rate.
    double GetIncomeFactor(const StrategyPlayer* player) const override;
    // Every player's drive record again from its techs: a record is not
    // saved, and techs can come without research (the start, a load, a sync).
    void UpdateDriveRecords();

    // Takes the ship out of the game before it is destroyed: out of its fleet
    // (deleting a fleet left empty when asked), out of the id map, and gone.
    // The fleet it was in, or null when there was none or it was deleted.
    StarFleet* DetachShip(StarShip* ship, bool deleteEmptyFleet, int32_t reason);
    // The game summary's name, map shape and options (ServerGameSummary.cpp).
    void GetSummarySettings(GameSummarySettings& out) const override;
    bool GetRebelColor(PlayerColor& out) const override
    {
        if (m_RebelColor)
            out = *m_RebelColor;
        return m_RebelColor.has_value();
    }

    // Creation under an id; null when the id map refuses the id.
    StarSystem* CreateSystem(uint32_t id);
    TradeSector* CreateTradeSector(uint32_t id);
    // Null, with a log line, for a fifteenth player or a refused id.
    StrategyPlayer* AddPlayer(uint32_t id);

    // The concrete objects, for the turn's rule steps.
    StarSystem* GetStarSystem(int32_t index) const;
    StarFleet* GetStarFleet(int32_t index) const;
    // The object registered under the id when it is of that class; null when
    // the id is unknown or names another kind of object.
    template <typename T> T* LookupObject(uint32_t id) const { return NetworkCast<T>(m_IDMap.Lookup(id)); }
    // Out of line: the header leaves StrategyPlayer incomplete.
    StrategyPlayer* FindPlayer(uint32_t id) const;

    void SetCurrentTurn(int32_t turn) { m_Frame = turn; }
    // Ignored unless 0 <= level < 3 and it differs from the current level.
    void SetAIDifficulty(int32_t level);

    // Ships' standing actions (StrategySimShips.cpp).
    // Sets the action code and keeps the action list (every ship whose action
    // is not idle) in step; a change from one action straight to another is
    // logged. Always true.
    bool SetShipAction(StarShip* ship, int32_t action) override;
    // The ship now stands as a deployed gate: its owner counts one more and
    // has a gate at the system its fleet stands at.
    void DeployShip(StarShip* ship);

    // Notifications raised as objects come and go; the base does nothing.
    virtual void OnFleetCreated(StarFleet* fleet) {}
    virtual void OnFleetDeleted(StarFleet* fleet) {}
    virtual void OnShipCreated(StarShip* ship) {}
    virtual void OnShipRemoved(StarShip* ship, int32_t reason) {}

    // Turn orders and communication messages.
    // Copies each system's live figures and each player's savings and
    // asteroid-mining flag into their start-of-turn copies; run before the
    // turn's orders are applied.
    virtual void SnapshotTurnStart();
    // Applies the players' order records of the turn, kind by kind in the
    // command order; a null array or a count of 0 applies nothing.
    virtual void OnCommand(PlayerOrders* orders, int32_t count);
    // Lets the message act on the game, then files a copy with its sender and
    // every player it is addressed to, in player-index order.
    void DeliverCommMessageToAll(CommMessage& message);
    // Files a copy with the player when it sent the message or is addressed
    // (through AddCommMessage).
    virtual bool DeliverCommMessage(StrategyPlayer* player, const CommMessage& message);

    // After a game-state load: ships that the id tables made and no fleet
    // took are unregistered and destroyed.
    void ReleaseUnadoptedShips();
    // Drops the entries of ships that are gone or sit in a fleet: both users
    // of the list skip them, and a client that keeps every new ship there
    // would otherwise search an ever longer list.
    void PruneUnadoptedShips();

    int32_t m_ModCount = 0; // "ModCount"
    int32_t m_Frame = 1;    // "Frame": the current turn
    int32_t m_GOTurn = -1;  // "GOTurn": the turn the game ended, -1 while it runs
    int32_t m_GameID = 0;   // "GameID"
    std::string m_GameName; // "GameName"
    int32_t m_Map = 0;      // "Map"
    float m_IncMod = 1.0f;  // "IncMod"
    float m_ResMod = 1.0f;  // "ResMod"
    bool m_bEnAl = true;    // "EnAl"
    bool m_bEnTm = false;   // "EnTm"
    int32_t m_AIDifficultyID = 3;
    // The rebel computer players' colour; unset until the game's AI rebellion
    // settings give one.
    std::optional<PlayerColor> m_RebelColor;

    // --- The players' orders: handlers and the checks they share with the
    // client and the turn processing (StrategySimEconomyOrders.cpp,
    // StrategySimDesignOrders.cpp, StrategySimFleetOrders.cpp,
    // StrategySimCommands.cpp). Every handler takes the ordering player's
    // network id and one entry of its record, and is true when the order was
    // applied; a refusal writes one line at level 2 and changes nothing. Most
    // raise m_ModCount first, refused or not. Ownership is checked on every
    // machine alike, so a forged order is refused everywhere. ---
    // Economy, research, projects and notes.
    bool ApplyNote(uint32_t playerId, const PlayerNote& note);
    bool ApplyAbandonSystem(uint32_t playerId, const AbandonOrder& entry);
    bool ApplyStartProject(uint32_t playerId, int32_t projectId);
    bool ApplyCancelProject(uint32_t playerId, int32_t projectId);
    bool ApplyGiveSavings(uint32_t playerId, const GiftOrder& gift);
    bool ApplyGiveResearch(uint32_t playerId, const GiftOrder& gift);
    bool ApplySystemRates(uint32_t playerId, const SystemRatesOrder& entry);
    // The rate is kept within 0 and 1.
    bool ApplyResearchRate(uint32_t playerId, float rate);
    // -1 stops research.
    bool ApplyResearchProject(uint32_t playerId, int32_t project);
    bool ApplyBoostResearch(uint32_t playerId, int32_t amount, float factor);
    bool ApplyPerformanceMods(uint32_t playerId, const float mods[3]);
    // Target 0 surrenders to nobody; toPlayer clear withdraws the surrender.
    bool ApplySurrender(uint32_t playerId, bool toPlayer, int32_t targetId);
    // The player's turn status becomes 4 (turn ended).
    bool EndTurn(uint32_t playerId);
    // Files a copy with the player when it sent the message or is one of its
    // recipients; a comm id the player's list already holds is refused.
    bool AddCommMessage(StrategyPlayer* player, const CommMessage* message);
    // Designs and builds.
    bool ApplyCreateDesign(uint32_t playerId, const DesignListEntry& entry);
    // The design moves to its owner's legacy list and stays registered.
    bool ApplyRemoveDesign(uint32_t playerId, int32_t designId);
    bool ApplyWeaponGroups(uint32_t playerId, const WeaponGroupsOrder& entry);
    // Build check flags, one per refusal reason; only the first failing check
    // is reported.
    enum BuildCheckFlag : int32_t {
        BUILD_NO_DESIGN = 0x1,
        BUILD_NO_PLAYER = 0x2,
        BUILD_NO_SYSTEM = 0x4,
        BUILD_NOT_OWNER = 0x8,
        BUILD_MAX_DEFENCE_SATELLITES = 0x10,
        BUILD_NO_AI_TECH = 0x20,
        BUILD_NO_COLONISTS = 0x40,
        BUILD_BUDGET_RESTRICTED = 0x80,
        BUILD_CLASS_RESTRICTED = 0x100,
        BUILD_WEAPON_EXCLUDED = 0x200,
        BUILD_TURN_ENDED = 0x400,
        BUILD_LEGACY_DESIGN = 0x800,
        BUILD_UNKNOWN_DESIGN = 0x1000,
    };
    // outFlags (when given) gets 0 or the flag of the first failed check.
    static bool CanBuildShip(const StrategyPlayer* player, const StarSystem* system, const ShipDesign* design,
                             int32_t* outFlags);
    // A refusal is silent; its flag goes to outFlags when given.
    bool ApplyBuildShip(uint32_t playerId, const BuildShipsOrder& entry, int32_t* outFlags = nullptr);
    bool ApplyCancelBuild(uint32_t playerId, const ::CancelBuildOrder& entry);
    // Orders in progress stay in front; then the wanted ids in their order;
    // then the rest in their old order.
    bool ApplyBuildQueueOrder(uint32_t playerId, const BuildQueueOrder& entry);
    // Fleets and ships.
    // Idle and Scuttle always; the special actions by their validator's ship check.
    static bool CanShipDoAction(StarShip* ship, int32_t action);
    // The transfers themselves, checking nothing: the giver's stock goes down
    // by the amount and the ship takes it.
    static void SupplyFromSystem(StarShip* ship, StarSystem* system, int32_t type, float amount);
    static void SupplyFromShip(StarShip* ship, StarShip* supplier, int32_t type, float amount);
    bool ApplySupport(uint32_t playerId, const SupportOrder& entry);
    // Moves the player's ships into the fleet, making it at the location
    // when the id names none; all or nothing. The destination fleet, or null.
    StarFleet* TransferShips(uint32_t playerId, const TransferOrder& entry, bool markKnown);
    bool ApplyFleetLayout(uint32_t playerId, const FleetLayoutOrder& entry);
    bool ApplyFleetName(uint32_t playerId, const FleetNameOrder& entry);
    bool ApplyAutoSupport(uint32_t playerId, const AutoSupportOrder& entry);
    bool ApplyGuard(uint32_t playerId, const GuardOrder& entry);
    // False when the order would change nothing or may not be given now.
    bool BuildFleetMoveOrder(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count,
                             FleetMoveOrder& outEntry) const;
    bool ApplyFleetMove(uint32_t playerId, const FleetMoveOrder& entry);
    // Gives the fleet its new path; a path with legs ends every working
    // ship's action (Scuttle excepted). No waypoints stops the fleet.
    bool MoveFleet(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count);
    // The single forms of the command step's inline steps.
    bool ApplyShipAction(uint32_t playerId, const ShipActionOrder& entry);

protected:
    // Factories of the derived simulation's own kinds of object.
    virtual std::unique_ptr<StarSystem> NewSystem() = 0;
    virtual std::unique_ptr<StrategyPlayer> NewPlayer() = 0;
    virtual std::unique_ptr<TradeSector> NewTradeSector() = 0;

    // What a communication message does to the game when it arrives: the
    // strategy server delivers the kind's effect to its recipients; a
    // client's copy of the game takes only the local player's part.
    virtual void ApplyCommMessage(CommMessage& message) {}

    // Declared first so that it outlives every object registered in it.
    mutable NetworkIDMap m_IDMap;
    DifficultyState m_Difficulty;
    std::vector<std::unique_ptr<StarSystem>> m_Systems;
    std::vector<std::unique_ptr<StrategyPlayer>> m_Players;
    std::vector<std::unique_ptr<TradeSector>> m_TradeSectors;
    std::vector<std::unique_ptr<StarFleet>> m_Fleets;
    std::vector<StarFleet*> m_NodeTransitFleets;
    // The designs the game holds by id; the players' design lists point into it.
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    // Ships made blank by the id tables until a fleet's load takes them (weak:
    // a fleet that took one may delete it).
    std::vector<NetworkObjectRef> m_UnadoptedShips;
    // The list's length that makes CreateShip prune it next (doubling, so the
    // pruning costs little per ship).
    size_t m_UnadoptedPruneAt = 64;
    // --- The object model: designs, queries, exclusions, the action list,
    // comm-message notifications and the diagnostic dumps ---
public:
    // The notifications after OnShipRemoved, in the order the derived
    // simulations override them; the base does nothing.
    virtual void OnDesignCreated(ShipDesign* design) {}
    virtual void OnDesignRemoved(ShipDesign* design) {}
    // A transfer order moved the ship; fromFleetId is 0 when it had no fleet.
    virtual void OnShipTransferred(uint32_t shipId, uint32_t fromFleetId, uint32_t toFleetId) {}
    // The message is the copy now stored in the player's list.
    virtual void OnCommMessageAdded(StrategyPlayer* player, const CommMessage& message) {}
    virtual void OnCommMessageRemoved(StrategyPlayer* player, int32_t commId) {}

    // Designs (StrategySimDesigns.cpp). An empty design under the id; null when
    // the id map refuses it.
    ShipDesign* CreateDesign(uint32_t id);
    // A design of the player made from the blueprint, its creation turn the
    // current one, its gun banks rebuilt from its sections. With validate set a
    // design that fails validation is dropped (logged when logInvalid is set)
    // and null comes back; so does a null player or a refused id. An id of 0
    // takes the next free one. legacy files it with the player's legacy designs.
    ShipDesign* CreateDesignFromData(StrategyPlayer* player, const ShipBlueprint& data, uint32_t id,
                                     bool validate, bool logInvalid, bool legacy);
    // Tells the derived simulation, takes the design out of its owner's lists
    // and the id map, and destroys it.
    void RemoveDesign(ShipDesign* design);
    // Unregisters and destroys a trade-sector location.
    void RemoveObject(TradeSector* sector);
    // After a load: ids handed out from now on follow the loaded ones.
    void UpdateIDCounters();

    bool IsGameOver() const { return m_GOTurn != -1; }
    // The fleets at a system or trade-sector location (in the node's order), or
    // at the same place as a fleet (in the game's fleet order, itself included).
    void GetFleetsAt(FleetGroup& out, const StarMapNode* node) const;
    // One alliance and its members, as GetAlliances gathers them. The group
    // does not own its members: they are the game's players.
    struct AllianceGroup {
        int32_t m_AllianceId = -1;
        std::vector<StrategyPlayer*> m_Members;
        // The members' colonies together: the entries of each member's
        // list of owned colonies.
        int32_t CountColonies() const;
    };
    // The alliances of the players (all of them, or those that are no NPC),
    // read from perPlayerAlliance by player index, in ascending alliance id.
    void GetAlliances(std::vector<AllianceGroup>& out, bool includeAll,
                      std::span<const AllianceState> perPlayerAlliance) const;

    // Pairs of players (network ids, the smaller first) that may not make a
    // non-aggression pact (kind 1) or an alliance (kind 2). Other kinds and
    // player id 0 are ignored.
    enum ExclusionKind : int32_t {
        EXCLUSION_NONAGGRESSION = 1,
        EXCLUSION_ALLIANCE = 2,
    };
    using ExclusionPair = std::pair<uint32_t, uint32_t>;
    void AddExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind);
    bool HasExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind) const;
    void EraseExclusion(uint32_t playerIdA, uint32_t playerIdB, int32_t kind);
    void ClearExclusions(int32_t kind);
    int32_t ExclusionCount(int32_t kind) const;
    // (0, 0) for an index or kind out of range.
    ExclusionPair GetExclusion(int32_t index, int32_t kind) const;

    // The suitability set for a species index 0-5; the largest float while
    // unset and for any other index.
    static constexpr int32_t kSpeciesSuitabilityCount = 6;
    float GetSpeciesSuitability(int32_t species) const;
    void SetSpeciesSuitability(int32_t species, float value);
    // "IncMod", times the second difficulty factor that applies to the player
    // (the computer one for an AI player that is no NPC) when one is given.
    float GetIncomeModifier(const StrategyPlayer* player) const;

    // The ships whose action is not idle, in the order their actions were set.
    const std::vector<StarShip*>& GetActionList() const { return m_ActionList; }
    // After a load: the list again from the fleets' ships, in fleet order.
    void RebuildActionList();

    // Deletes the message with that comm id from the player's list and tells
    // the derived simulation; nothing when the list lacks it.
    void RemoveCommMessage(StrategyPlayer* player, int32_t commId) override;
    // The same for the player with that network id; nothing for an unknown id.
    void RemoveCommMessageById(uint32_t playerId, int32_t commId);

    // Diagnostics, written with LogDebug (StrategySimDumps.cpp).
    void DumpSuitabilityDistribution() const;
    void DumpSuitabilityRanges() const;

    std::vector<int32_t> m_Winners; // "GOWinPly": the winners' player ids

protected:
    std::vector<StarShip*> m_ActionList;
    std::vector<ExclusionPair> m_NonAggressionExclusions;
    std::vector<ExclusionPair> m_AllianceExclusions;
    float m_SpeciesSuitability[kSpeciesSuitabilityCount];

private:
    std::vector<ExclusionPair>* ExclusionList(int32_t kind);
    const std::vector<ExclusionPair>* ExclusionList(int32_t kind) const;
    // Takes the ship out of the action list; false when it was not there.
    bool RemoveFromActionList(const StarShip* ship);
    // The deployed-gate marks of a ship that leaves the game.
    void UndoGateDeployment(StarShip* ship);
};
