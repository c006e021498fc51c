#pragma once
// The simulation that runs the turns of a strategy game. Every machine of a
// game holds one and processes the same turns from the same inputs, so each
// rule step draws only from the server's one RandomSource, in a fixed order.
//
// The turn driver itself, the events to the clients and the saved game-state
// stream come with their own steps; this class holds the state they share and
// the rule steps built so far.
#include "engine/core/RandomSource.h"
#include "engine/core/ScriptState.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/SystemRecords.h"
#include "game/strategy/model/AttribMap.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/NamePool.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/strategy/server/EventCounter.h"
#include "game/strategy/server/NodeDecayResult.h"
#include "game/strategy/server/ServerClientData.h"
#include "game/strategy/server/StrategySim.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

class AllianceEntryRecord;
class CombatResultRecord;
class EncounterResultContext;
class Tech;
class Weapon;
class CommMessage;
class IScenarioObject;
class IStrategyClient;
class IStarSystem;
class IDataStream;
class NPCPlayer;
class FlightPlan;
class GameSetupParams;
class ScriptObject;
class ScriptState;
class ServerPlayer;
class ServerSystem;
struct ShipTransferRecord;
class StrategyIdMap;
class SystemColourTable;
class MapGenParams;
class TurnEncounter;
struct StanceEntry;

// A fleet's move along a node line in one step, as fractions of the line.
// A reversed move runs from the line's far end.
struct NodeLineMove {
    StarFleet* m_pFleet = nullptr;
    float m_Start = 0.0f;
    float m_End = 0.0f;
    bool m_bReversed = false;
    // The fleet has made a step of the meeting already.
    bool m_bMoved = false;
};

// A numbered event of the server about an object (code 1 a colony abandoned,
// 2 a colony lost), kept in the order the rules raised them.
struct ServerEventRecord {
    uint32_t m_ObjectID = 0;
    int32_t m_Code = 0;
    int32_t m_Data = 0;
};

class StrategyServer : public StrategySim, public ITradeGame {
public:
    explicit StrategyServer(uint32_t seed = 0);
    ~StrategyServer() override;

    // IStrategySim and ITradeGame.
    int32_t GetCurrentTurn() const override { return m_Frame; }
    // Set while a turn is processed, until its processing has completed.
    bool IsTurnInProgress() const { return m_bTurnInProgress; }
    int32_t GetSystemCount() const override { return StrategySim::GetSystemCount(); }
    NetworkIDMap* GetNetworkIDMap() const override { return StrategySim::GetNetworkIDMap(); }
    const INodeGraph* GetNodeGraph() const override;
    NodePathStore* GetNodePathStore() const override { return m_pNodeGraph.get(); }
    RandomSource* GetRandomSource() const override { return m_pRNG.get(); }
    IClientNotifications* GetClientNotifications() const override { return m_pNotifications; }
    TradeSectorList* GetTradeSectorList() const override { return m_pTradeSectors.get(); }
    void PostEventToPlayer(StrategyPlayer* player, const char* label, const std::string& summary,
                           const std::string& message, StarMapNode* location) override;
    void EmitServerEvent(NetworkObject* object, int32_t code, int32_t data) override;
    double GetIncomeFactor(const StrategyPlayer* player) const override;
    // Every path at the system that the player's species may use becomes
    // usable for it, as when it explores the system itself.
    void RevealNodePaths(IStarSystem* system, StrategyPlayer* player) override;
    RandomSource& GetRandom() override { return *m_pRNG; }
    StrategyPlayer* FindPlayerById(int32_t playerId) const override;
    IStarSystem* GetSystemByIndex(int32_t index) const override { return GetSystemAt(index); }
    TradeSector* CreateTradeSector(uint32_t id) override { return StrategySim::CreateTradeSector(id); }
    void DestroyObject(TradeSector* sector) override;
    uint32_t NextObjectID() override { return StrategySim::NextObjectID(); }
    IStrategySim* GetSim() const override { return const_cast<StrategyServer*>(this); }

    // Where the players' client notifications go; null drops them.
    void SetClientNotifications(IClientNotifications* notifications) { m_pNotifications = notifications; }
    ServerPlayer* GetServerPlayer(int32_t index) const;
    ServerSystem* GetServerSystem(int32_t index) const;

    // The server events raised so far, oldest first, for the clients' update.
    const std::vector<ServerEventRecord>& GetServerEvents() const { return m_ServerEvents; }
    void ClearServerEvents() { m_ServerEvents.clear(); }

    // Research (ServerResearch.cpp). The turn's research step of one player:
    // budget into savings, special projects, the lab-accident roll of a boosted
    // project, research progress and its refund, the temporary bonuses, the
    // research-error roll and the warning of a player who researches nothing.
    void ResearchTurn(StrategyPlayer* player);
    // The lab-accident roll of a boosted project; true when an accident happened.
    bool ResearchBoost(StrategyPlayer* player);
    // True when the accident became a plague outbreak or an AI accident.
    bool RollLabAccidentKind(StrategyPlayer* player);
    // True when a plague of the project's type was started in a colony.
    bool PlagueOutbreakAccident(StrategyPlayer* player);
    void RollResearchErrorAccident(StrategyPlayer* player) override;

    // Plague cures (ServerPlagues.cpp): ends the outbreaks of the types in the
    // mask in the player's colonies and clears them from its ships.
    void CurePlayer(StrategyPlayer* player, uint32_t typesMask) override;
    // --- Object id tables and the server's small operations ---------------
    // Reads the six id tables of a game state (players, designs, systems,
    // fleets, ships, trade sectors) and makes one blank object per id, so the
    // rest of the load finds every object it refers to. False, making
    // nothing, when a count is out of range or a table ends early.
    bool LoadObjectIdTables(IDataStream& stream);
    // The scenario's script-side object (not owned); null without a scenario.
    void SetScenarioObject(IScenarioObject* scenario) { m_pScenario = scenario; }
    ScriptState* GetScenarioScriptInterface() const;
    // Tells the scenario object the three values; nothing without one. Every
    // ship a transfer order moves is told this way (ship, old fleet, new fleet).
    void NotifyScenario(int32_t a, int32_t b, int32_t c);
    // Offers a ship action to the game's scenario object (the non-player
    // actor in a running game; the encounter links' object without one):
    // true when it took the action over.
    bool OfferShipActionToScenario(StarShip* ship, int32_t action);
    void OnShipTransferred(uint32_t shipId, uint32_t fromFleetId, uint32_t toFleetId) override;
    // The design ids the server keeps track of, in order.
    std::vector<uint32_t>& GetDesignIds() { return m_DesignIds; }
    // Drops every occurrence of the design's id (0 for none), keeping the order;
    // a design the game destroys is forgotten this way.
    void ForgetDesign(const ShipDesign* design);
    void OnDesignRemoved(ShipDesign* design) override { ForgetDesign(design); }
    // Raises the sender's last comm id to the message's when later, so the
    // sender's next id follows it; a message filed with any player does this.
    void NoteCommMessage(const CommMessage& message);
    void OnCommMessageAdded(StrategyPlayer* player, const CommMessage& message) override
    {
        NoteCommMessage(message);
    }
    // The non-player player that owns the encounters; -1 until registered.
    void SetNPCPlayer(StrategyPlayer* player);
    StrategyPlayer* GetNPCPlayer() const;
    int32_t GetNPCPlayerIndex() const { return m_NPCPlayerIndex; }
    // The collected turn orders: one record per player id, a later one replacing
    // the earlier.
    void SetPlayerTurnOrders(const PlayerOrders& orders);
    void ClearTurnOrders() { m_TurnOrders.clear(); }
    int32_t GetTurnOrderCount() const { return static_cast<int32_t>(m_TurnOrders.size()); }
    // The start-of-turn snapshot, then every collected record to OnCommand.
    void ApplyAllTurnOrders();
    // The player's entry of client data; null for no player or an index
    // outside the table.
    PlayerClientEntry* GetPlayerEntry(const StrategyPlayer* player);
    // The comm-message upkeep of each player given, in order.
    void RefreshAllCommMessages(std::span<StrategyPlayer* const> players);
    // Empties the turn output and drops every queued client entry addressed
    // to no player whose client asked for the lists ("ReqCL").
    void PruneClientQueues();
    std::vector<ClientQueueEntry>& GetClientQueue(int32_t which) { return m_ClientQueues[which & 1]; }
    std::vector<ClientQueueEntry>& GetTurnOutput() { return m_TurnOutput; }
    // --- Random encounters and the encounter list helpers ------------------
    // The kind of a player's candidate random encounter drawn from the kinds
    // given, 0 for none (no kinds, or the player's last one was too recent).
    int32_t ChooseRandomEncounter(const StrategyPlayer* player, const int32_t* kinds, int32_t count);
    // One system's easter-egg chance: one draw of the random source.
    bool RollEasterEgg();
    // Whether a battle takes place at the system: a player with a fleet there
    // and another present that it is not related to.
    bool IsBattleSystem(const StarSystem* system) const;
    // The first encounter with a participant fleet at the fleet's place.
    TurnEncounter* FindEncounterAtFleet(std::span<TurnEncounter* const> encounters,
                                        const StarFleet* fleet) const;
    // Whether the player, not taking part, hears of the encounter.
    bool PlayerLearnsOfEncounter(const TurnEncounter* encounter, const StrategyPlayer* player) const;
    // The kinds the participants' fleets stand for, as a kind mask.
    uint32_t EncounterKindMaskOfFleets(const TurnEncounter* encounter) const;
    bool EncounterHasRebelAI(const TurnEncounter* encounter) const;
    // The game's random-encounter rate ("RandEncAdj"): scales the odds and the
    // easter-egg chance; 0 switches easter eggs off.
    float m_RandomEncOdds = 1.0f;
    // The application's network mode: 0 for a game that is not networked.
    int32_t m_NetworkMode = 0;
    // A test setting that forces random encounters ("ForceRandomEncounter" in
    // the "[Debug]" section of qvne.ini, read when a game starts; 0 for none):
    // a fleet encounter kind (ENCOUNTER_METEOR ...) that every idle human's
    // candidate takes, whatever the encounter rate, the weighted draw and
    // the turns-to-exclude rule say, and whose odds roll on the host always
    // succeeds. Every machine of a game needs the same value: the sync check
    // counts it.
    int32_t m_ForcedRandomEncounterKind = 0;
    // The setting's kind, by name ("Meteor") or number, from the settings
    // file; 0, with a log line, for a kind that is no fleet encounter kind.
    static int32_t ReadForcedRandomEncounterKind(const char* settingsFile);

    // Bankruptcy protection and ship hand-overs (Bankruptcy.cpp, ShipTransfer.cpp).
    // Recovers money for a player short of it: cancels builds, abandons the
    // colonies that cost most and scuttles ships, in that order, until the
    // money target and the income target are met, and tells the player. A
    // target below 1 does nothing.
    void BankruptcyProtection(StrategyPlayer* player, int32_t moneyTarget, int32_t incomeTarget);
    // The option bits of ReceiveShips and TransferShipsToPlayer.
    enum TransferOption : int32_t {
        TRANSFER_REMOVAL_REASON = 0x1,   // the reason the old ships are removed with
        TRANSFER_VALIDATE_DESIGNS = 0x2, // a new design must pass validation (logged when not)
        TRANSFER_LEGACY_DESIGNS = 0x4,   // new designs join the owner's legacy designs
        TRANSFER_KEEP_OLD_SHIPS = 0x8,   // the player gets copies; the old ships stay
    };
    // Makes the ships of the records again for the player: the old ships are
    // removed (unless kept), one new design per old design, and each new ship
    // with its record's state joins, at the record's place, a fleet made here
    // for the ships that stood together, the system's defences (a platform,
    // only at the player's own colony) or the player's gates there (a gate,
    // only where the player has none). outShips, when given, has one entry
    // per record: the new ship, or null when none was made.
    void ReceiveShips(StrategyPlayer* player, std::span<const ShipTransferRecord> records, int32_t options,
                      StarShip** outShips);
    // The game's session timers; the battles take the turn time limit from them.
    void SetTimers(const GameTimers& timers) { m_Timers = timers; }
    const GameTimers& GetTimers() const { return m_Timers; }
    // --- Ships' standing actions and the events about fleets (ShipActions.cpp,
    // ResourceActions.cpp, ServerFleetEvents.cpp) ---
    // An action set holds bit n for action code n.
    static constexpr uint32_t ActionBit(int32_t action)
    {
        return action >= 0 && action < 32 ? 1u << action : 0u;
    }
    // The one ship-action runner is RunShipActions (the turn driver's block).
    // The executors: true when the action was carried out (or goes on), false
    // when the ship cannot do it (the caller then ends the action).
    bool DeployGate(StarShip* ship, bool silent);
    bool DeployGateAction(StarShip* ship) { return DeployGate(ship, false); }
    bool DumpSlaves(StarShip* ship);
    bool ScuttleShip(StarShip* ship);
    bool RefineAction(StarShip* ship);
    bool MineAction(StarShip* ship);
    bool DumpOreAction(StarShip* ship);
    // The colonise action (Colonization.cpp): settles the ship's load at its
    // fleet's system and destroys the ship; false when the action no longer holds.
    virtual bool ColonizeAction(StarShip* ship);
    // Founds or reinforces a colony of the player at the system.
    void SettleColony(StarSystem* system, StrategyPlayer* player, int32_t population, float infrastructure,
                      float suitabilityStep);
    // Mining or refining halted by the checking pass; other actions post nothing.
    void PostActionHaltedEvent(StarShip* ship, int32_t action);
    // Drops, per fleet, the first intercept target that is gone or no longer
    // seen by the fleet's owner.
    void CheckInterceptTargets(bool postEvents);
    // New explored bits for the players present, and each system's output modifier.
    void UpdateExploration();
    // The enemy-incoming alerts of every player for every fleet.
    void UpdateIncomingAlerts();
    // The fleets hit by the decay of the node path between the two systems.
    void PostNodeDecayEvents(StarSystem* secondEnd, StarSystem* firstEnd,
                             const std::vector<NodeDecayResult>& results);
    // Overharvested colonies, and fleets with a plan that cannot fly it.
    void PostFleetSupplyWarnings();
    // The system's views kept for the players (the table SaveSystemViews
    // fills) take its current resources.
    void RefreshSystemViewResources(StarSystem* system);
    // The one way events reach the clients of this machine: (recipient
    // player's network id, event id, record). The record lives for the call.
    // A plain StrategyEventCallback function serves as well.
    using EventCallback =
        std::function<void(uint32_t playerId, int32_t eventId, const StrategyEvent* record)>;
    void SetEventCallback(EventCallback callback) { m_EventCallback = std::move(callback); }
    // An event with one value for every player (a ValueEventRecord).
    void OnEvent(int32_t eventId, int32_t value);
    // The scenario's hook, offered every action before its executor: true
    // when the scenario took the action over.
    using ShipActionHook = std::function<bool(StarShip* ship, int32_t action)>;
    void SetShipActionHook(ShipActionHook hook) { m_ShipActionHook = std::move(hook); }

    // --- Services for scripts and the game's set-up (ScriptServices.cpp) ---
    // Retires the player's design as its removal order does; a null player or
    // design does nothing.
    void RemoveDesign(StrategyPlayer* player, ShipDesign* design);
    using StrategySim::RemoveDesign;
    // The scripts' key-value table ("Attrib"); an unknown key reads "".
    void SetAttrib(const std::string& key, const std::string& value);
    std::string GetAttrib(const std::string& key) const;
    void SetAlliancesEnabled(bool enabled) { m_bEnAl = enabled; }
    // The host's side of the alliance negotiations, where the players' pacts
    // are decided: a betrayer leaves its alliance and its pact through it, and
    // the change reaches every machine with the next turn update. Only the
    // host's game has one; the diplomacy screens' negotiator sets it.
    class AllianceManager {
    public:
        virtual ~AllianceManager() = default;
        virtual void OnLeaveAlliance(StrategyPlayer* player) = 0;
        virtual void OnLeaveNonAggression(StrategyPlayer* player, StrategyPlayer* other) = 0;
    };
    void SetAllianceManager(AllianceManager* manager) { m_pAllianceManager = manager; }
    // Where a script's change of a player's alliance goes on the host: the
    // alliance table that hands every machine its alliances at the turn
    // barrier, so that the change lasts there. Other machines have none; the
    // script made the same change on each of them.
    using ScriptAllianceHook = std::function<void(uint32_t playerId, const AllianceState& state)>;
    void SetScriptAllianceHook(ScriptAllianceHook hook) { m_ScriptAllianceHook = std::move(hook); }
    void ReportScriptAlliance(const StrategyPlayer* player);
    // This machine's chat log and its local player (0: none), for the
    // scripts' messages; the application installs them.
    using LocalChatSink = std::function<void(const std::string& text)>;
    void SetLocalChat(uint32_t localPlayerId, LocalChatSink sink);
    // Adds the line to this machine's chat log when playerId is 0 or this
    // machine's local player; nothing without a chat log.
    void AddLocalChatLine(const std::string& text, uint32_t playerId);
    // A new player of the species for scripts, scenarios, the non-player
    // characters and the rebels (sv_AddPlayer): species traits and modifiers,
    // ideal climate while a game setup is pending (else 0, with a warning),
    // savings unless non-player, and a tech tree grown for the species (every
    // branch and every tech with allTechs; every possible branch for
    // non-player players). Null for an unknown species or a full game.
    ServerPlayer* AddPlayerImpl(int32_t species, bool allTechs, bool npc);
    // The player's objectives, found by the player's network id; an id that
    // names no player changes nothing. Adding keeps an objective already there
    // under the number; the others do nothing for a number the player lacks.
    void AddPlayerObjective(uint32_t playerId, int32_t number);
    void ErasePlayerObjective(uint32_t playerId, int32_t number);
    void SetPlayerObjectiveComplete(uint32_t playerId, int32_t number, bool value);
    void SetPlayerObjectiveIcon(uint32_t playerId, int32_t number, const std::string& icon);
    void SetPlayerObjectiveDescription(uint32_t playerId, int32_t number, const std::string& text);
    void SetPlayerObjectiveStarMapNode(uint32_t playerId, int32_t number, int32_t node);
    // Replaces the player's id map with a copy of the one its end-turn message carried.
    void SetPlayerIdMap(uint32_t playerId, const StrategyIdMap& idMap);
    // Gives the system to the player as a fresh colony: owner, ideal climate,
    // full population, whole infrastructure, output half trade and half ship
    // building; a home system also gets size 10, 5000 resources and the home
    // bonuses.
    void SetUpColony(StrategyPlayer* player, StarSystem* system, bool isHome);
    // A generated system's size (1 to 10) and resources (2000 to 8000), drawn
    // around the centre that the game's adjustments give.
    int32_t RollSystemSize();
    int32_t RollSystemResources();
    // Runs the script that the scenario's key file names. True when there is
    // no scenario, no script named, or the script ran; false with a warning
    // when it could not be run.
    bool LoadScenarioScript();
    // The scenario of the key file with that base name in the scenarios
    // folder: its name, and the id of the scenario object it names (0 for
    // none, or when no such key file exists).
    void SetScenarioKeyFile(const std::string& baseName);
    // Empty names become "Player"; then each player's name, case ignored,
    // gives the other players that bear it the suffixes "(2)", "(3)", ... in
    // order, so the first keeps it. Non-player players keep their names.
    void MakePlayerNamesUnique();
    // The names of the players in the mask in index order, leaving out
    // exceptIndex: "A", "A and B", "A, B and C"; "" for none.
    std::string JoinPlayerNames(uint32_t mask, int32_t exceptIndex) const;
    AttribMap m_Attributes;        // "Attrib"
    float m_SizeAdjust = 0.0f;     // "szadj": 0 is neutral
    float m_ResourceAdjust = 0.0f; // "rsadj": 0 is neutral
    int32_t m_ScenarioId = 0;      // the key file's scenario object; 0 or less: none
    std::string m_ScenarioName;    // the key file's base name in Scenarios/; empty: no scenario
    // --- The trade sector rules (TradeTurnRules.cpp) ---
    // The trade rules of a turn, after the battles and the fleet supply
    // warnings: security with reports, idle freighters, the freighter and
    // patrol split, the routes, the freighter needs and the raiders seen.
    void ApplyTradeRules();
    // At launch and after a load: security without reports; at launch also
    // the freighter needs, once.
    void StartTradeRules(bool atLaunch);
    // A new game's trade sectors: the sector size is the set-up's system
    // distance plus TRADE_SECTOR_SIZE; the sectors are laid over the grid,
    // their centres placed off the systems and the first routes proposed.
    void SetUpTradeSectors(float systemDistance);
    // The raid rolls of the turn's random-encounter step: new trade-raid
    // encounters are appended to the list.
    void RollRaidEncounters(std::vector<std::unique_ptr<TurnEncounter>>* encounters);
    // --- Battle results and fleet movement helpers (FleetMovementHelpers.cpp) ---
    // Gathers the ships of the first ship's owner into a new fleet at the
    // place (none: where the first ship's fleet is); fleets left empty are
    // deleted. Null when no ship moved.
    StarFleet* GatherShipsIntoNewFleet(StarShip* const* ships, int32_t count, StarMapNode* location);
    // The nearest systems to the position (other than exclude): the player's
    // own, one where no stranger to the player is present, and any. Each
    // output may be null; ties keep the earlier system.
    void FindRetreatSystems(const Vec3& position, const IStarSystem* exclude, const StrategyPlayer* player,
                            StarSystem** outOwn, StarSystem** outFree, StarSystem** outAny) const;
    // Whether the fleet may move on past the node it stands at.
    bool CanPassNode(const StarFleet* fleet, const StarMapNode* node) const;
    // Whether a lost engine or an empty tank stops the fleet.
    bool MustStopMoving(const StarFleet* fleet) const;
    // 0 the node is not on the fleet's path, 3 it is the first leg's end,
    // else 2 when the first leg is a node leg and 1 otherwise.
    int32_t PathRelation(const StarFleet* fleet, const StarMapNode* node) const;
    // Where along their line two moving fleets meet, as a fraction of the
    // step; FLT_MAX when they do not. Draws once from the random source when
    // the meeting is neither certain nor impossible.
    float LineMeetingFraction(const NodeLineMove& a, const NodeLineMove& b);
    // The fleet's ships add their weight to the traffic of the node path its
    // first leg runs on.
    void AddNodePathTraffic(const StarFleet* fleet);
    // Node space hazards and node path upkeep (ServerNodePaths.cpp).
    static constexpr int32_t kSpeechTunnelFailing = 30;
    static constexpr int32_t kSpeechTunnelFailed = 31;
    static constexpr int32_t kSpeechTunnelComplete = 56;
    // 0 not on its plan; 3 its first leg follows the path; 2 a later leg does
    // and the first leg is a node leg; 1 a later leg does and the first is not.
    static int32_t UseOfNodePath(const StarFleet* fleet, int32_t pathId);
    // Into the second speech cue set of the player's record of the turn.
    void AddSpeechCue(int32_t playerIndex, int32_t cue);
    // Ships whose engines are destroyed on a node leg, or every ship of a fleet
    // on a path it bores whose boring ship is gone, are lost.
    void LoseFleetsInNodeSpace();
    // Halts the fleets that planned to use the path, deletes those on it and
    // removes the path; every fleet touched goes into affected when given,
    // its kind being its use of the path (1 to 3).
    void CollapseNodePath(NodeGraph* graph, int32_t pathId, std::vector<NodeDecayResult>* affected);
    // Fleets bound for, or leaving through node space, a system just killed
    // stop or are lost.
    void HaltFleetsForKilledSystem(StarSystem* system);
    // The systems at no end of a laid-out node path, logged; run at game start.
    int32_t CountOrphanedSystems();
    // A fleet with a boring ship entered the system at the end of its node
    // leg: the bored line becomes a path (or refreshes the one it has).
    void CheckNewNodePaths(StarFleet* fleet, StarSystem* entered);
    // The paths bored this turn: path id, owner index, fleet id.
    struct NewNodePath {
        int32_t m_PathId = -1;
        int32_t m_OwnerIndex = -1;
        uint32_t m_FleetId = 0;
    };
    std::vector<NewNodePath> m_NewNodePaths;
    // A name of the category the player has not used yet, drawn from the
    // server's name table and marked used; "" when none is left.
    std::string PickName(const char* category, const StrategyPlayer* player);
    // Every player's known node paths of every system.
    void UpdateAllKnownPaths();
    // The server's name table: names with their category and the players
    // that used them.
    NamePool m_NameTable;
    // --- Saved games (ServerSavedGame.cpp) ---------------------------------
    // The simulation's "Sim" object: the whole game state as one labelled
    // key stream (the id map, the object id tables, the settings, the random
    // source, players, systems, node paths, trade sectors, fleets, the action
    // list and the marked systems). Loading needs a fresh server; a damaged
    // or cut object, a count beyond the id tables or an id that names no
    // object of its kind fails with a log line.
    void SaveGameState(IDataStream& stream) override;
    bool LoadGameState(IDataStream& stream) override;
    void SetLoadingSavedGame(bool loading) override { m_bLoadingSavedGame = loading; }
    bool IsLoadingSavedGame() const { return m_bLoadingSavedGame; }
    // Ids handed out after the load follow the loaded ones; ships no fleet
    // took are released.
    void OnSavedGameLoaded() override;
    // The server's record in the sync log (SyncLogState), as a signed value.
    int32_t ComputeSyncChecksum() const override;
    // The six object id tables as LoadObjectIdTables reads them: a labelled
    // count, then the ids bare (0 for a missing object).
    void WriteObjectIds(IDataStream& stream);
    // The species suitability table of a game state: the named species' values,
    // then each unset one from a player of that species, else 10.
    void ReadSpeciesSuitability(IDataStream& stream);
    // The game state's walk, for saving and for loading.
    template <class F> void GameStateFields(F& f);
    float m_SuitabilityAdjust = 0.0f; // "suadj": 0 is neutral
    int32_t m_NextEncounterId = 1;    // "cmbtid"
    // --- Forwarded-event counts (EventCounter.h) ---------------------------
    // Per player index, how often each object was the subject of a forwarded
    // event of EventCounter::kCountedEventCode; the event dispatcher raises it.
    EventCounter& GetEventCounter() { return m_EventCounter; }
    EventCounter m_EventCounter;

    // --- Design bookkeeping, starting designs and marked systems (ServerDesigns.cpp) ---
    // How many references the player's client holds to the design (one per
    // foreign ship of it the player knows); 0 without an entry or a design.
    int32_t GetDesignRefCount(int32_t playerIndex, const ShipDesign* design) const;
    void IncDesignRefCount(int32_t playerIndex, const ShipDesign* design);
    // One reference fewer; a count that has no entry or is already 0 stays at
    // 0, with a warning. Entries are kept.
    void DecDesignRefCount(int32_t playerIndex, const ShipDesign* design);
    // After a saved game is loaded: the counts are not saved, and the clients
    // start afresh. Each player's observed foreign designs are queued for
    // introduction, as when they were first seen; the first synchronisation
    // then counts them and every foreign ship the player is told of.
    void RebuildDesignRefCounts();
    // After a saved game is loaded: every player's designs are checked; one
    // without a player gets the player whose list holds it, one whose weapons
    // no longer fit the game's definitions is reported and gets its default
    // weapons back.
    void ValidateDesignsAfterLoad();
    // The designs every new game starts with, and the Rezid players' gates and
    // the Varu players' node bore; non-player players get nothing.
    void GiveStartingDesigns();
    // A new design of the player from section names of its species (null or
    // "" leaves the slot empty): default weapons, a unique name, listed with
    // the player and among the server's designs. Null without a player.
    ShipDesign* CreatePlayerDesign(StrategyPlayer* player, const char* command, const char* mission,
                                   const char* engine);
    // Systems marked for the Varu (their colonies there grow faster), by system
    // id with the turn they were marked.
    void MarkSystem(const IStarSystem* system);
    bool IsMarkedSystem(const IStarSystem* system) const override;
    // At the start of a turn: drops marks on systems that stayed unowned for
    // more than 5 turns, that a player of another species owns, or that a
    // Varu player has held for more than 10 turns.
    void PruneMarkedSystems();
    std::map<uint32_t, int32_t> m_MarkedSystems;
    // Hashed: each synchronisation looks designs up as ships come into and go out of sight.
    std::unordered_map<uint32_t, int32_t> m_DesignRefCounts[kMaxPlayers];

    // --- Relations between the players (ServerRelations.cpp) ---
    // What the viewer may know of the subject's alliance and pacts.
    AllianceState GetAllianceView(const StrategyPlayer* viewer, const StrategyPlayer* subject) const;
    // An alliance team fixed by the game's set-up: every member takes the
    // state, discovers the others and learns their species' translation.
    // False, changing nothing, for a state that is no team of this game.
    bool SetUpTeam(const AllianceState& state);
    // After the turn's alliance changes: every pair's pact or alliance is
    // stamped with the turn, and per player a mask of the players whose pact
    // (alliance) with it that player broke counts one break of a pact held
    // the turn before. A list whose length is not the player count counts as
    // all zero.
    void UpdateDiplomaticRecords(std::span<const uint32_t> brokenTreaties,
                                 std::span<const uint32_t> brokenAlliances);
    // The alliances and non-aggression pacts, into the log at level 2.
    void DumpAlliances(const char* caption) const;
    // What the observer knows of the subject: exact for an ally, else what
    // its own eyes, design notes and this turn's battles at its systems tell.
    PlayerReport BuildIntelligenceRecord(const StrategyPlayer* observer, const StrategyPlayer* subject) const;
    // After the turn's battles: home systems lost in battle, and attacks
    // made within 2 turns after a pact or an alliance ended. One result per
    // encounter, in the encounters' order.
    void RecordAttacks(std::span<TurnEncounter* const> encounters,
                       std::span<const CombatResultRecord* const> results);
    bool DidAttack(const CombatResultRecord* result, const StrategyPlayer* attacker,
                   const StrategyPlayer* victim, const TurnEncounter* encounter) const;
    bool AttackedInAnyEncounter(const StrategyPlayer* attacker, const StrategyPlayer* victim,
                                std::span<TurnEncounter* const> encounters,
                                std::span<const CombatResultRecord* const> results) const;
    // Whether the viewer has come across the subject: a treaty, a system of
    // the subject it sees or saw owned by it, or a fleet of it in sensor range.
    bool KnowsOf(const StrategyPlayer* subject, const StrategyPlayer* viewer) const;
    void UpdateDiscoveries();
    // Treaty partners of other species make their translation research
    // available to each other.
    void ShareTranslationTechWithTreatyPartners();
    // Rebuilds every player's treaty understanding mask.
    void UpdateTreatyUnderstanding();
    // Rebuilds every player's communication mask (at the start, on loading,
    // after each turn's battles).
    void UpdateCommunicationMasks();
    bool IsDefeated(const StrategyPlayer* player) const;
    bool IsStillPlaying(const StrategyPlayer* player) const;
    // --- Colony loss, elimination, surrender and game end (ColonyLoss.cpp,
    // Bankruptcy.cpp, ServerGameEnd.cpp) ---------------------------------------
    // Reasons: 0 abandoned by order, 1 owner collapsed, 2 colony destroyed,
    // 3 taken over by the one player given. Nothing for an unowned system.
    void ChangeColonyOwner(StarSystem* system, int32_t reason, const std::vector<StrategyPlayer*>& players);
    void ChangeColonyOwner(StarSystem* system, int32_t reason, StrategyPlayer* player);
    // The planet is gone: its colony, fleets and node paths with it.
    void DestroySystem(StarSystem* system);
    void EliminatePlayer(StrategyPlayer* player, bool surrendered, StrategyPlayer* recipient);
    void ProcessSurrenders();
    void ResolvePlagueLosses();
    void CheckBankruptcy();
    // Ends the game with the winners list as it stands; a second call is refused.
    void EndGame();
    // sv_EndGame() in the script state.
    void InstallGameEndScriptFunctions(ScriptState* script);
    // The plague step's colonies taken over by a plague's source.
    void AssimilateSystem(IStarSystem* system, StrategyPlayer* player, int32_t plagueType) override;
    struct PlagueLoss {
        uint32_t m_SystemId = 0;
        uint32_t m_AssimilatorId = 0; // 0: none
        int32_t m_PlagueKind = 0;
    };
    std::vector<PlagueLoss> m_PlagueLosses;
    // --- The network client's turn steps (ServerNetworkTurnSteps.cpp) -----
    // The turn's alliance changes carried by SNMUpdate, right after BeginTurn:
    // every player's alliance entry and the two lists of broken pacts. Each
    // player hears what changed for it; nothing happens without alliances or
    // when the entries do not match the players one to one.
    void UpdateAlliances(const std::vector<AllianceEntryRecord>& alliances,
                         const std::vector<int32_t>& brokenPacts,
                         const std::vector<int32_t>& brokenAlliances);
    // Every player's expired communication messages go, in player order.
    void RemoveExpiredCommMessages();
    // The last step of a turn, after the clients' synchronisation; the rules
    // that keep per-turn lists fill it in.
    void EndTurnBookkeeping();
    // --- Sensors, universe dressing, statistics and the sync record
    // (ServerSensors.cpp, UniverseDressing.cpp, ServerTurnStatistics.cpp,
    // ServerSavedGame.cpp) ---
    // Every player's sensor level of every system, fleet and ship, the owners
    // the players see, and what allies pool; at the end of each turn and
    // after a saved game is loaded.
    void UpdateSensors();
    // Once per new game: each system in order draws for moons, then for an
    // asteroid belt, from the random source.
    void PlaceMoonsAndAsteroidBelts();
    // At console verbosity 2 and above: how many systems hold each easter-egg
    // kind, then every system that holds an encounter kind.
    void ReportEasterEggs() const;
    // Start of a turn: each player's statistics record takes the turn and
    // clears what the turn's steps add up.
    void ResetTurnStatistics();
    // After the battles: savings, income, colonies, techs, population and
    // ships into each player's record, then a copy of every record into the
    // statistics history.
    void SnapshotPlayerStatistics();
    // After the battles: each player's ship upkeep ("Maint") from the ships of
    // its fleets, and its ships in service recounted.
    void UpdateUpkeepTotals();
    // The server's record in the sync log (settings, random source, node
    // graph, id map, players, systems and fleets); returns the wrapping sum of
    // everything logged. ComputeSyncChecksum gives the same value.
    uint32_t SyncLogState() const;
    // Every player's statistics of every turn, under the player's index.
    PlayerStatsHistory& GetStatsHistory() { return m_StatsHistory; }
    const PlayerStatsHistory& GetStatsHistory() const { return m_StatsHistory; }

    // --- Saved system views, removal hooks and small operations for the
    // scripts, encounters and clients (ServerSystemViews.cpp, ServerUtilities.cpp) ---
    // Empties the saved-view table, then keeps every player's view of every
    // system it is present in; at the start of a turn.
    void SaveSystemViews();
    // The player explores the system, learns its node paths and keeps its
    // current view of it (replacing a copy kept earlier in the turn). Nothing
    // without both.
    void RevealSystemTo(StarSystem* system, StrategyPlayer* player);
    // After the battles: a player no longer present gets its kept view back,
    // stamped with the current turn, so it does not see battles it did not
    // witness; a present player sees the system live (its stored view goes)
    // and notes the system's easter egg. The table is emptied.
    void RestoreSystemViews();
    // Kept views by system index, then player index; empty between turns.
    std::map<int32_t, std::map<int32_t, SystemPlayerView>> m_SavedSystemViews;

    // Set once the game is set up or loaded: removals are recorded for the
    // clients from then on.
    bool m_bGameInitialised = false;
    // An object id with its known-to-client mask (two bits a player).
    struct RemovedObjectRecord {
        uint32_t m_ID = 0;
        uint32_t m_KnownMask = 0;
        // A ship's design and owner, so that the clients that knew it as a
        // foreign ship release the design.
        uint32_t m_DesignID = 0;
        uint32_t m_OwnerID = 0;
    };
    std::vector<RemovedObjectRecord> m_RemovedFleets;
    std::vector<RemovedObjectRecord> m_RemovedShips;
    // The latest arrival of each fleet, for its owner's client (one per fleet).
    // The queue entries are the records the synchronisation sends.
    using FleetArrivalNotice = FleetNoticeRecord;
    std::vector<FleetArrivalNotice> m_ArrivalNotices;
    // A cancelled build for its owner's client: the build order's five words.
    using SystemNotice = SystemNoticeRecord;
    std::vector<SystemNotice> m_SystemNotices;
    // Design ids introduced to the clients with the next synchronisation.
    std::vector<uint32_t> m_NewDesignIds;
    // Encounters the scripts asked for, turned into encounters with the next
    // encounter list.
    struct ScriptedEncounterRequest {
        StarSystem* m_pSystem = nullptr;
        int32_t m_Kind = 0;
    };
    std::vector<ScriptedEncounterRequest> m_PendingScriptedEncounters;
    // The non-player side's script object (not owned): told of every fleet and
    // ship that leaves the game. Null until the encounter scripts supply it.
    void SetNPCScriptObject(ScriptObject* object) { m_pNPCScript = object; }
    ScriptObject* m_pNPCScript = nullptr;

    // Before a fleet or ship is unregistered: the NPC script hears of it, the
    // arrival notices let go of the fleet, a destroyed ship counts as its
    // owner's loss, and the removal is recorded for the clients.
    void OnFleetDeleted(StarFleet* fleet) override;
    void OnShipRemoved(StarShip* ship, int32_t reason) override;
    // The model's numbered events (a completed special project) go to the NPC
    // script as the notification of that number.
    void PostStrategyEvent(StrategyPlayer* player, int32_t eventId, const StrategyEvent* record) override;
    // Cancels the build order as CancelBuild does, first telling the owner's
    // client which order it was. False when the queue lacks the order.
    bool CancelBuildRecorded(StarSystem* system, int32_t orderID, bool refund, int32_t& outRefund);
    // Moves the player's ships from the source fleet into the target (a new
    // fleet with a fresh id when none); the target fleet, or null.
    StarFleet* SubmitTransfer(StrategyPlayer* player, StarFleet* source, std::span<StarShip* const> ships,
                              StarFleet* target);
    // A move order for the fleet in its owner's name; no waypoints stops it.
    bool IssueCommand(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count);
    void AddWinningPlayer(const StrategyPlayer* player);
    void AnnounceDesign(uint32_t designId);
    // The fleet's flight plan as the viewer may know it: whole for the owner;
    // for others only the first leg, and nothing when the plan is empty, the
    // fleet still stands at its origin or the leg's node is hidden from them.
    void FleetPathForViewer(FlightPlan& out, const StarFleet* fleet, const StrategyPlayer* viewer) const;
    // The ship action codes 1 to 7.
    static void AllShipActionKinds(std::vector<int32_t>& out);
    // False without a system node.
    bool QueueScriptedEncounter(StarMapNode* node, int32_t kind);
    // The system's swarm is a larva.
    bool IsSwarmLarvaSystem(const IStarSystem* system) const;
    // A destroyed hive ship whose larva escaped, which the swarm swaps itself.
    bool HiveBecameLarva(const StarShip* ship, const TurnEncounter* encounter,
                         const CombatResultRecord* result) const;
    // Every player's alliance state, in player order.
    void CopyAllianceStates(std::vector<AllianceState>& out) const;
    // The players who still choose their stance in some encounter (observe,
    // fight or fight-if, recorded or by default) as a mask of player indexes;
    // the flag says the mask was written.
    static void PlayersWithTacticalChoice(std::span<TurnEncounter* const> encounters,
                                          const std::vector<StanceEntry>& stances, int32_t& outFlag,
                                          uint32_t& outMask);
    // The ids of the non-player side's ships in an encounter at a system.
    void NpcShipIdsInEncounter(std::vector<uint32_t>& out, const TurnEncounter* encounter) const;

    // --- The turn driver (ServerTurnDriver.cpp) -----------------------------
    // A turn on every machine: BeginTurn, the orders (ApplyAllTurnOrders),
    // ProcessTurn(1.0), the encounter phase, ApplyEncounterResults,
    // CheckDefeats, EndTurnCleanup, then the clients' synchronisation.
    void BeginTurn();
    void ProcessTurn(float researchFraction);
    // One result per encounter, in encounter order.
    void ApplyEncounterResults(const std::vector<CombatResultRecord>& results);
    void EndTurnCleanup();
    // Once per game: a new game (the set-up's mode 0) is launched, a saved one
    // (mode 1) loaded. False, with a log line, when it could not be set up.
    bool InitGame(const GameSetupParams& setup, IScenarioObject* scenario);
    void ResumeGame();
    void CleanupAfterClient(uint32_t playerId);
    void SetPlayerAIControl(uint32_t playerId, bool aiControlled, bool aiAssisted);
    // Defeats after the battles; the colony-loss and game-end rules fill it.
    void CheckDefeats();
    // The kind's effect on its recipients (shared system stats and notes).
    void ApplyCommMessage(CommMessage& message) override;
    // Every player's war mask, from the discoveries and relations; kept in no
    // saved game, so a loaded game rebuilds it.
    void UpdateWarMasks();
    // The turn's encounters, built by BuildEncounterList and emptied by
    // ApplyEncounterResults.
    const std::vector<std::unique_ptr<TurnEncounter>>& GetEncounters() const { return m_Encounters; }
    // The list becomes a copy of the server's encounter list.
    void CopyEncounterList(std::vector<std::unique_ptr<TurnEncounter>>& out) const;
    std::vector<std::unique_ptr<TurnEncounter>> m_Encounters;
    // --- Fleet movement (ServerMovement.cpp) --------------------------------
    void MoveFleets();
    // Moves the fleet by the fraction (0 to 1) of a turn's movement along its
    // current leg, chaining into the next leg with what a node-drive leg or an
    // arrival at another location leaves over. True when the fleet reached
    // the node of its current waypoint here or in the chained step.
    bool StepFleet(StarFleet* fleet, float fraction);
    // Fleets flying the same node line in the turn: each is moved here for the
    // whole turn and its id goes into met.
    void MeetOnNodeLines(std::set<uint32_t>& met);
    void MeetOnNodeLine(StarMapNode* endA, StarMapNode* endB, const std::vector<uint32_t>& fleetIds,
                        std::set<uint32_t>& met);
    // Re-checks the transport of the current leg of a fleet standing at a
    // node: a leg that lost its gate or its node path stops the fleet (with an
    // event), any other change of transport is taken over.
    void FleetMove(StarFleet* fleet);
    // The fleet reached the system (null: a farcast came out off target).
    void FleetReachedSystem(StarFleet* fleet, StarSystem* system);
    // Drops the first waypoint; its node becomes the path origin.
    void PopFleetWaypoint(StarFleet* fleet);
    // The fleet's arrival notice for its owner's client, one per fleet.
    void NoteFleetArrival(uint32_t ownerId, uint32_t fleetId, uint32_t nodeId);
    // One "EVENT_FLEET_ARRIVED" per player and system, naming the fleets that
    // entered it this turn, were not reported otherwise and are still there.
    void PostFleetArrivals();
    // Movement's hooks into the farcast, system entry and automatic support
    // rules.
    // The farcast jump (ServerFarcast.cpp): lands on the destination or,
    // when the drawn miss distance is beyond the owner's tolerance, that far
    // off it in a random direction; the owner hears which.
    void Farcast(StarFleet* fleet, StarMapNode* destination);
    // Plague carried in by the owner's ships, the arrival record, a vanished
    // easter egg and the non-player side's notice (ServerFleetEntry.cpp).
    void OnFleetEntersSystem(StarFleet* fleet, StarSystem* system);
    // The system's entry of the plague sources, appended when it has none
    // (ServerFleetEntry.cpp); the list is saved with the game.
    PlagueSource RecordPlagueSource(int32_t type, IStarSystem* system, StrategyPlayer* player) override;
    std::vector<PlagueSource> m_PlagueSources;
    // Shares the supply ships' fuel (mode 0) or repair (mode 1) among the
    // player's fleets at the place (a system, or where a fleet is); the ids of
    // the fleets taken part go into the handled set when one is given.
    void AutoSupport(int32_t mode, StarMapNode* place, StrategyPlayer* player,
                     std::set<uint32_t>* handled = nullptr);
    // (fleet id, system id) pairs of the turn's movement: systems entered, and
    // entries already reported otherwise or only passed through.
    std::set<std::pair<uint32_t, uint32_t>> m_EnteredSystems;
    std::set<std::pair<uint32_t, uint32_t>> m_ReportedArrivals;
    // How deep StepFleet is chaining leftover movement right now.
    int32_t m_ChainedSteps = 0;
    // The non-player actor (NPCPlayer.cpp): the NPC script object when it is
    // the actor, else null.
    NPCPlayer* GetNPCActor() const;
    // --- The turn's encounter list (ServerEncounterList.cpp) ----------------
    void BuildEncounterList();
    // The participant kinds of the list: the player a random encounter or
    // the system belongs to, and a player that only looks on.
    static constexpr int32_t kOwnerParticipant = 1;
    static constexpr int32_t kObserverParticipant = 2;
    // Random encounters are rolled only when "RandEncAdj" is above 0; gas
    // clouds only from this turn on.
    static constexpr int32_t kFirstGasCloudTurn = 30;
    // The record takes the turn, the system, its owner and its place; every
    // player present becomes a participant, then every fleet there is added.
    void FillSystemEncounter(TurnEncounter& encounter, StarSystem* system);
    // The fleet joins its owner's participant (appended when missing).
    void AddFleetToEncounter(StarFleet* fleet, TurnEncounter& encounter);
    // The encounters the scripts asked for join the list; the requests go.
    void AddScriptedEncounters();
    // One random encounter per human player not in an encounter yet, appended
    // to out.
    void RollRandomEncounters(std::vector<std::unique_ptr<TurnEncounter>>& out,
                              const std::vector<std::unique_ptr<TurnEncounter>>& encounters);
    // One of the player's systems where no other player has a fleet, drawn
    // from the random source; null when there is none.
    StarSystem* SelectRandomEncounterSystem(const StrategyPlayer* player, int32_t kind);
    // The kinds the random encounters draw from this turn.
    void GetRandomEncounterCandidates(std::vector<int32_t>& out) const;
    // The encounter script object of the kind that assembles its part of a
    // battle: the non-player actor's object of that kind; null without an
    // actor or without an object of the kind.
    virtual ScriptObject* GetEncounterKindScript(int32_t kind) const;
    // In every encounter with a rebel AI, the players with an AI subversion
    // technology may each be given rebel ships, which are crippled before the
    // battle (ServerSubversion.cpp).
    virtual void RunAISubversionPass();
    // --- Events to the clients and their synchronisation (ServerEvents.cpp) --
    // First synchronisation of a player's client; an unknown id does nothing.
    void InitPlayer(uint32_t playerId, bool flag);
    // Brings the player's client up to date: partial leaves out the game,
    // players and systems; full sends every system.
    void SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag);
    // Clears the player's known-to-client marks everywhere.
    void ForgetPlayerKnowledge(int32_t playerIndex);
    // The record to every player, one call each in player order.
    void OnEvent(int32_t eventId, const StrategyEvent& record);
    // The record to one player; without a callback it is logged and dropped.
    void SendEvent(uint32_t playerId, int32_t eventId, const StrategyEvent& record);
    // The design record as the recipient may have it (the owner's own data
    // only for the owner).
    void FillDesignRecord(const ShipDesign* design, InitDesignEventRecord& record,
                          const StrategyPlayer* recipient) const;
    // The client of this machine that plays the player, for the scenario and
    // the AI's turn event; null (the default) when the player has none here.
    using LocalClientLookup = std::function<IStrategyClient*(uint32_t playerId)>;
    void SetLocalClientLookup(LocalClientLookup lookup) { m_LocalClientLookup = std::move(lookup); }
    // Per player index, designs whose ships the turn's steps brought into or
    // out of the player's knowledge; its next synchronisation introduces or
    // releases them and empties both lists.
    std::vector<uint32_t> m_DesignsToIntroduce[kMaxPlayers];
    std::vector<uint32_t> m_DesignsToRelease[kMaxPlayers];
    // What the encounter results tell each player, sent with its next
    // synchronisation.
    std::vector<EncounterNoticeRecord> m_EncounterNotices;
    // The per-player turn records by player index: the running turn's, which
    // the turn's steps fill, and the finished turn's, which the normal
    // synchronisation sends.
    std::vector<TurnReportEventRecord> m_TurnRecords;
    std::vector<TurnReportEventRecord> m_PreviousTurnRecords;
    // The parts of a synchronisation: the own-player record, one system's
    // record for the player (false when the system has no news for it) and a
    // fleet's record as the recipient may see it.
    void FillLocalPlayerRecord(const StrategyPlayer& player, SyncLocalPlayerEventRecord& out) const;
    bool FillSystemRecord(int32_t systemIndex, const StrategyPlayer& player, bool full,
                          SyncSystemEventRecord& out) const;
    void FillFleetRecord(const StarFleet& fleet, const StrategyPlayer& recipient, uint32_t seenLevel,
                         UpdateFleetEventRecord& out) const;
    // One empty record of each kind per player (a new or loaded game).
    void ResetTurnRecords();
    // End of the turn (EndTurnCleanup): each player's events of the current
    // turn go into its running record, the running records become the
    // finished turn's and new empty ones take their place.
    void RotateTurnRecords();
    // The player's running record; null for an index without one.
    TurnReportEventRecord* GetTurnRecord(int32_t playerIndex);
    // The encounters' combat reports, which the turn report refers the
    // clients to ("crep"); the turn driver fills it.
    CombatList m_CombatReports;
    // The report of a fought encounter as it stands before its result is
    // applied: the encounter's id, turn and place, the result's duration and
    // weapons, and one entry per player taking part with its ships and designs.
    void FillCombatReport(const TurnEncounter& encounter, const CombatResultRecord& result,
                          CombatDescriptor& out) const;

    // --- The turn driver's own steps (ServerTurnDriver.cpp, ServerTurnResolve.cpp,
    // ServerGameStart.cpp) ---
    // The ship actions whose kinds are in the set (ActionBit), in the order
    // their actions were set. The checking pass ends, with its failure notice,
    // every action that is no longer valid; the executing pass offers each
    // valid action to the scenario and otherwise runs its handler, ending the
    // action when it has none, was taken over or the handler refused.
    void RunShipActions(uint32_t actionSet, bool checkOnly);
    // A new game from the set-up: players, galaxy, home systems, starting
    // designs and fleets. False, with a log line, when the set-up names no
    // player or no galaxy could be made.
    bool LaunchNewGame(const GameSetupParams& setup);
    // --- The new game's set-up steps (ServerNewGameSteps.cpp, SystemNames.cpp,
    // PlayerColours.cpp, AIRebellion.cpp) ---
    // The star colours new systems draw from (not owned); without one the
    // server reads SystemColourTable::kDefaultFile itself when it first needs it.
    void SetSystemColourTable(const SystemColourTable* table) { m_pSystemColours = table; }
    // One new system per position, in order, with its index, position and
    // drawn colour, Size, Suit, Res and ARes. False, with a log line, when the
    // id map refuses a system (the systems made so far stay).
    bool CreateSystems(const Vec3* positions, int32_t count);
    // The laid-out node paths grown from a fresh seed, the owned systems and
    // the map's node lines.
    void GenerateNodePaths(const MapGenParams& map);
    // Names every system without one: colonies and the systems around each
    // home after their owner's species, the rest from the general names.
    void NameSystems();
    // Easter eggs in unowned, empty systems, by the game's encounter rate;
    // reported at verbosity 2.
    void PlaceEasterEggs();
    // The player researches its count cheapest researchable techs at once,
    // never a translation tech. Nothing for no player or a count below 1.
    void GiveFreeTechs(StrategyPlayer* player, int32_t count);
    // The scenarios' fixed bundle of techs, those the master tree holds.
    void GiveScenarioTechBundle(StrategyPlayer* player);
    static std::span<const char* const> ScenarioTechBundle();
    // The star colour table CreateSystems draws from.
    const SystemColourTable& GetSystemColours();
    // One allied rebel computer player per playable species among the players.
    void AIRebellion();
    // Each player's AI rebellion moves on: phase 1 during the turn's
    // processing (a triggered rebellion takes over), phase 0 as the
    // encounters' results are applied (an active one takes the player's new
    // AI-driven ships; a researched virus or slavery ends it). A rebellion
    // that has ended is dropped.
    void UpdateAIRebellions(int32_t phase);
    void UpdateAIRebellion(StrategyPlayer* player, int32_t phase);
    // The ships of the player's designs with AI-driven ability in its fleets,
    // in fleet order, leaving out fleets under way along a node line.
    void AIDrivenShipsOf(const StrategyPlayer* player, std::vector<StarShip*>& out) const;
    // The second player sees at least what the first does: every system's,
    // fleet's and ship's sensor level of the second player index becomes the
    // larger of the two, and its views of the systems follow.
    void CopyPlayerSensorData(const StrategyPlayer* from, StrategyPlayer* to);
    // The rebel colour of the game's data (REBELAI_COLOR); none when the data
    // gives none. Every server starts with it as its rebel colour.
    static std::optional<PlayerColor> RebelAIColourSetting();
    // Checks the players' preset colours, badges and avatars, then draws the
    // unset ones, player by player; non-player players get nothing.
    virtual void AssignPlayerColours();
    // Every player present in a system at the launch has explored it and
    // knows its node paths.
    void ExploreStartingSystems();
    // One encounter's result; a skipped one changes nothing.
    void ApplyEncounterResult(TurnEncounter* encounter, CombatResultRecord* result);
    // The fixed list of steps that apply a fought encounter's result.
    void ResolveEncounter(EncounterResultContext& context);
    // The battle into the participants' turn statistics.
    void CountEncounterParticipation(EncounterResultContext& context);
    // The fleets that were pursuing another, for the later steps.
    void CollectPursuits(EncounterResultContext& context);
    // The observer notes having seen the holder's tech this turn. Nothing
    // for a missing argument, the root tech or a holder that is a non-player
    // player other than a rebel AI.
    void NoteObservedTech(StrategyPlayer* observer, const StrategyPlayer* holder, const Tech* tech);
    // Observed ships and weapons (ServerObservations.cpp). The observer
    // notes the ship's design, and with a design new to its list the
    // design's technologies and weapons; a foreign design new to the list
    // is introduced to the observer's client, and one dropped from it (the
    // list keeps the 20 most recently seen designs of each owner) released.
    // Nothing for a missing argument, a ship of a non-player player other
    // than a rebel AI, a design mixing other species' sections or a defence
    // platform.
    static constexpr int32_t kMaxObservedDesignsPerOwner = 20;
    void ObserveShip(StrategyPlayer* observer, const StarShip* ship);
    // The observer notes having seen the owner's weapon this turn, with the
    // technology the weapon needs.
    void NoteObservedWeapon(StrategyPlayer* observer, const StrategyPlayer* owner, const Weapon* weapon);
    // Every player, in player order, observes every ship it sees in full, in
    // fleet and ship order.
    void ObserveShips();
    // Hands the ships to the player through ReceiveShips, one record per
    // ship; nothing without a player, ships or a count.
    void TransferShipsToPlayer(StrategyPlayer* player, StarShip* const* ships, int32_t count, int32_t options,
                               StarShip** outShips) override;
    // A pursuer and its target as the encounter's result step keeps them.
    struct PursuitRecord {
        uint32_t m_PursuerId = 0;
        std::string m_PursuerName;
        int32_t m_PursuerValue = 0;
        uint32_t m_TargetId = 0;
        std::string m_TargetName;
        int32_t m_TargetValue = 0;
        bool m_bPursuerGone = false; // the pursuer's last ship was lost
        bool m_bDone = false;        // the target's last ship was lost
    };
    // The pursuits of the encounter being resolved.
    std::vector<PursuitRecord> m_Pursuits;
    // One participant's part in a battle, for the turn statistics.
    struct EncounterParticipationRecord {
        static constexpr int32_t kClassCount = 3;
        struct FleetTally {
            uint32_t m_FleetId = 0;
            int32_t m_Ships = 0;
            int32_t m_Destroyed = 0;
        };
        int32_t m_Turn = 0;
        uint32_t m_PlayerId = 0;
        bool m_bOwnSystem = false; // the battle was at one of its systems
        // By ship class: defence platforms, other ships, other ships lost.
        int32_t m_Platforms[kClassCount] = {0, 0, 0};
        int32_t m_Ships[kClassCount] = {0, 0, 0};
        int32_t m_ShipsLost[kClassCount] = {0, 0, 0};
        int32_t m_PlatformsLost[kClassCount] = {0, 0, 0};
        std::vector<FleetTally> m_Fleets;
        // Its own bit and those of its team mates and allies in the battle.
        uint32_t m_AlliedMask = 0;
    };
    // The ships that left the yards this turn, in the order they were built;
    // emptied by BeginTurn.
    void OnShipBuilt(StarShip* ship, const BuildCompletionRecord& record) override;
    const std::vector<BuildCompletionRecord>& GetBuildCompletions() const { return m_BuildCompletions; }
    std::vector<BuildCompletionRecord> m_BuildCompletions;
    // This turn's battles, participant by participant; emptied by BeginTurn.
    std::vector<EncounterParticipationRecord> m_EncounterParticipations;
    // One battle's participation records into the players' turn statistics:
    // each participant is credited with the ships and platforms lost by the
    // participants outside its allied mask.
    void RecordEncounterStatistics(std::span<const EncounterParticipationRecord> records);
    // The defending player's index found by the last resolved encounter.
    int32_t m_LastDefenderIndex = -1;
    // Set by BeginTurn, cleared by EndTurnCleanup.
    bool m_bTurnInProgress = false;
    // How often the game was resumed since it was set up or loaded.
    int32_t m_ResumeCount = 0;
    // The name of the system with the largest ranking, the game's headline.
    std::string m_HeadlineSystemName;
    // The order records of the turn, one per player at the player's index.
    const std::vector<PlayerOrders>& GetTurnOrders() const { return m_TurnOrders; }

protected:
    // Rule steps whose rules come with later work: each stands in its fixed
    // place in the turn, does nothing and logs nothing until the subsystem
    // named above it fills it.
    // Every star system forgets the marks of the last turn (ServerTurnSteps.cpp).
    virtual void ClearSystemTurnMarks();
    // Systems their owners ordered abandoned lose their colony (ColonyLoss.cpp).
    virtual void AbandonOrderedSystems();
    // The trade routes follow the turn's orders before the ships move.
    virtual void RunTradeSectorTurnUpdates();
    // Each player's turn statistics take its own bit and its alliance's members.
    virtual void UpdateTeamMasks();
    // Ships lost in node space (ServerNodePaths.cpp).
    virtual void RunNodeSpaceHazards();
    // Repair ships of fleets on automatic refuel fill their repair stock.
    virtual void RefuelAutoRefuelFleets();
    // Filled by gifts and recurring aid.
    virtual void QueueRecurringAid();
    // Filled by gifts and recurring aid.
    virtual void DeliverGifts();
    // Surrendering players hand over and leave (ColonyLoss.cpp).
    virtual void ApplySurrenders();
    // Every computer player's agenda moves on; a finished one is dropped.
    virtual void AdvanceAIAgendas(int32_t phase);
    // Filled by automatic repair and refuel.
    virtual void RunAutomaticRepairAndRefuel();

public:
    // Automatic repair and refuel (ServerResupply.cpp): the system's repair of
    // its owner's and allies' ships, and each automatic mode's sharing.
    void ResupplyAll();
    void RepairAtSystem(StarSystem* system, int32_t mode);
    void AutoSupportAll(int32_t mode);
    // Gifts queued this turn (ServerGifts.cpp), delivered in queuing order.
    struct PendingGift {
        int32_t m_GiverId = 0;
        int32_t m_ReceiverId = 0;
        int32_t m_Savings = 0;
        int32_t m_Research = 0;
    };
    std::vector<PendingGift> m_PendingGifts;

protected:
    // After a battle's result: the players' presence at the system follows
    // the fleets that still hold ships there (EncounterSystemResult.cpp).
    virtual void RefreshSystemOccupantView(IStarSystem* system);
    // Worn-out node paths collapse; known paths turning unstable cue the players.
    virtual void DecayNodePaths();
    // Colonies assimilated by a plague change hands (ColonyLoss.cpp).
    virtual void ApplyColonyPlagueAndAssimilation();
    // Bankruptcy states, measures and elimination (Bankruptcy.cpp).
    virtual void CheckBankruptcies();
    // Rebel computer players take the empty systems their fleets stand in.
    virtual void SettleRebelColonies();
    // Colonies the turn's rules gave up or lost lose their owner (ColonyLoss.cpp).
    virtual void HandOutColonyOwnerChanges();
    // Players following other species' node travel mark the paths they saw used.
    virtual void TrackNodeTravel();
    // Every player's own update of the turn (debt limits).
    virtual void RunPlayerTurnUpdates();
    // Every player observes the ships it sees in full (ObserveShips).
    virtual void NoteObservedShips() { ObserveShips(); }
    // Every player updates its reports on its treaty partners.
    virtual void ShareIntelligence();
    // The participant's entry in its player's record of the running turn.
    void AppendEncounterTurnRecord(StrategyPlayer* player, const TurnEncounter* encounter,
                                   const CombatResultRecord* result, int32_t participant);
    // Keeps the resolved encounter's report (the context's descriptor).
    void AddCombatReport(EncounterResultContext& context);
    // Drops the reports that no player's events refer to any more.
    void PruneCombatReports();
    // The encounter result steps of later work, in ResolveEncounter's order.
    // The participants observe the ships they saw in the battle
    // (EncounterResultContext::NoteBattleSightings).
    virtual void NoteBattleDesigns(EncounterResultContext& context);
    virtual void CollectParticipantFleets(EncounterResultContext& context);
    // Encounter results for ships (EncounterShipResults.cpp). The prisoner
    // totals before the ship records, then the result's prisoner holds.
    virtual void ApplyFirstShipRecords(EncounterResultContext& context);
    // The battle's planet figures go to the colony, which may be destroyed;
    // every participant marks the battle (EncounterSystemResult.cpp).
    virtual void ApplyInSystemResult(EncounterResultContext& context);
    // The ships of the destroyed list are lost.
    virtual void LoseDestroyedShips(EncounterResultContext& context);
    // Filled once battle results carry per-ship statistics entries (the
    // battle result collector); the record has none today.
    virtual void ApplyPerShipResults(EncounterResultContext& context) {}
    // Section health and bank states of the damage list, counted into the
    // owners' combat status (damaged ships, sections newly lost).
    virtual void ApplyBattleDamage(EncounterResultContext& context);
    // Captured ships are lost to their owners, the capturer noted for salvage.
    virtual void LoseCapturedShips(EncounterResultContext& context);
    // Retreating ships leave in groups by move order or, for the Rezid, by
    // teleport (ServerRetreats.cpp).
    virtual void ApplyRetreats(EncounterResultContext& context);
    // In a trade encounter, freighters whose expendable load is used up are lost.
    virtual void LoseExpendedShips(EncounterResultContext& context);
    // Ships hit by a node cannon are flung to one of the three nearest other
    // systems, or lost (EncounterSystemResult.cpp).
    virtual void ApplyNodeCannonEffects(EncounterResultContext& context);
    // Players who fought a partner lose the pact and their alliance.
    virtual void ApplyBetrayals(EncounterResultContext& context);
    // The prisoner totals after the result steps (the battle result carries
    // one prisoner list, applied with the first records).
    virtual void ApplySecondShipRecords(EncounterResultContext& context);
    // Salvage and back-engineering (ServerSalvage.cpp): in participant order,
    // each player that may salvage rolls for the technologies its enemies
    // lost here; a success opens a back-engineering project.
    virtual void ApplySalvage(EncounterResultContext& context);
    // One ship lost in the encounter being resolved (capturer null: not
    // captured): its technologies become salvage candidates, the losses and
    // kills are counted, pursuits of its fleet settled when it was the last
    // ship, and it leaves the game.
    void LoseShipInEncounter(EncounterResultContext& context, StarShip* ship, StrategyPlayer* capturer);
    // Game start and end-of-turn steps of later work.
    // Fleets marked by the encounters mark their systems visited.
    virtual void MarkVisitedSystems();
    // Every player drops the special projects it cancelled this turn.
    virtual void RunPlayerEndOfTurnResets();
    // Each player's start-of-game update: filled by the strategy game model's
    // player upkeep, which keeps no start-of-game state yet.
    virtual void RunPlayerStartOfGameUpdates() {}
    // Signals the scenario's hook; nothing without a scenario object.
    void RunScenarioHook(int32_t hook, TurnEncounter* encounter = nullptr,
                         const CombatResultRecord* result = nullptr);
    // Runs the global script function of the game's script state; false when
    // there is no state or no such function, or it failed (logged).
    bool RunScriptEntryPoint(const char* function);
    // Sends one numbered event to one player through the event callback; the
    // turn driver's events (new turn, last one playing, turn start) go here.
    void SendTurnEvent(uint32_t playerId, int32_t eventId, int32_t value);

public:
protected:
    PlayerStatsHistory m_StatsHistory;
    // The comm-message upkeep of one player.
    // Filled by communication messages.
    virtual void RefreshCommMessages(StrategyPlayer& player) {}
    // Whether the non-player swarm is active at the system: the encounter
    // code's swarm answers (none until it is installed).
    virtual bool HasSwarmPresence(const StarSystem* system) const;
    int32_t m_NPCPlayerIndex = -1;
    std::vector<uint32_t> m_DesignIds;
    std::vector<PlayerOrders> m_TurnOrders;
    IScenarioObject* m_pScenario = nullptr;
    AllianceManager* m_pAllianceManager = nullptr;
    ScriptAllianceHook m_ScriptAllianceHook;
    uint32_t m_LocalChatPlayerId = 0;
    LocalChatSink m_LocalChat;
    PlayerClientEntry m_PlayerEntries[kMaxPlayers];
    std::vector<ClientQueueEntry> m_ClientQueues[2];
    std::vector<ClientQueueEntry> m_TurnOutput;

    std::unique_ptr<StarSystem> NewSystem() override;
    std::unique_ptr<StrategyPlayer> NewPlayer() override;
    std::unique_ptr<TradeSector> NewTradeSector() override;

    std::unique_ptr<RandomSource> m_pRNG;
    const SystemColourTable* m_pSystemColours = nullptr;
    std::unique_ptr<SystemColourTable> m_pOwnSystemColours;
    std::unique_ptr<NodeGraph> m_pNodeGraph;
    std::unique_ptr<TradeSectorList> m_pTradeSectors;
    IClientNotifications* m_pNotifications = nullptr;
    std::vector<ServerEventRecord> m_ServerEvents;
    GameTimers m_Timers;
    EventCallback m_EventCallback;
    LocalClientLookup m_LocalClientLookup;
    ShipActionHook m_ShipActionHook;
    // The sandboxed state scenario scripts run in when the scenario object
    // brings none.
    std::unique_ptr<ScriptState> m_pScenarioScript;
    bool m_bLoadingSavedGame = false;

private:
    // A rebel computer player of the species with the rebel settings and techs;
    // null when the game takes no more players.
    StrategyPlayer* AddRebelPlayer(int32_t species, const std::string& name);
    // The steps of one rebellion (AIRebellion.cpp). The takeover gives the
    // rebellion's next state.
    int32_t AIRebellionTakeover(StrategyPlayer* player, AIRebellionRecord& record);
    void AIVirusAtOutbreak(StrategyPlayer* player);
    void AIRebellionTakesSystems(StrategyPlayer* player, StrategyPlayer* rebel, AIRebellionRecord& record);
    // The rebel-held systems of the record go back, last taken first: to the
    // player when regained, else to nobody; the count returned.
    int32_t ReturnRebelSystems(StrategyPlayer* player, AIRebellionRecord& record, bool regained);
    void EndAIRebellionByVirus(StrategyPlayer* player, AIRebellionRecord& record);
    void EndAIRebellionBySlavery(StrategyPlayer* player, AIRebellionRecord& record);
    // Queues the notification for the player's client, when there are clients.
    void NotifyClient(const StrategyPlayer* player, int32_t number);
};
