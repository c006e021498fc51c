#pragma once
// One player's strategy client on this machine: the human player's, or one
// per computer player run here. A client is a strategy simulation of its own
// holding only what its player may know: the events the machine's strategy
// server sends it fill that view, and its player's orders run the same
// simulation handlers on it that every machine's server runs once the turn
// ends, so the player sees their effect at once. The orders also go into the
// player's turn order record, which ending the turn sends to the host.
//
// A computer player's client also holds the AI that drives it (its listener),
// made by the application's AI runner; the human player's client holds the
// screens' attachment (ClientUI).
#include "engine/core/RandomSource.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/galaxy/SystemCategoryTable.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/TradeGameLink.h"
#include "game/strategy/server/StrategySim.h"

#include <cfloat>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class ClientUI;
class CommMessage;
class CommMessageList;
// The event records and messages of the event handling below.
class AllianceUpdateEventRecord;
class InitDesignEventRecord;
class InitFleetEventRecord;
class InitGameEventRecord;
class InitPlayerEventRecord;
class InitShipEventRecord;
class SNMAllianceInviteChat;
class SNMChat;
class SNMCommMessage;
class SyncDoneEventRecord;
class SyncGameEventRecord;
class SyncLocalPlayerEventRecord;
class SyncOtherPlayerEventRecord;
class SyncSystemEventRecord;
class TurnReportEventRecord;
class UpdateFleetEventRecord;
class UpdateShipEventRecord;
class ValueEventRecord;
class CombatDescriptor;
class NetMessage;
class NetworkObject;
class NodeGraph;
class RouteFinder;
class PlayerStats;
class SNMAIRelationValues;
class IntTripleFloatPairRecord;
class StarFleet;
class StarMapNode;
class StarShip;
class StarSystem;
class StrategyAIContext;
class StrategyClient;
class StrategyPlayer;
class StrategyServer;
class Tech;
class TradeSectorList;

// The application's AI runner as the clients see it: it makes a computer
// player's AI for a client and frees it again. The AI's type belongs to the
// layers above, so the client never deletes one itself.
class IClientAIRunner {
public:
    virtual ~IClientAIRunner() = default;
    // The new AI, or null when none could be made.
    virtual StrategyAIContext* CreateAIContext(StrategyClient& client, bool flag) = 0;
    virtual void ReleaseAIContext(StrategyAIContext* context) = 0;
};

// What a computer player's AI thinks of the local player: its relation value
// at the start and at the end of a turn.
struct AIRelationValue {
    uint32_t m_AIPlayerId = 0;
    uint32_t m_JudgedPlayerId = 0;
    int32_t m_Turn = 0;
    float m_StartValue = 0.0f;
    float m_EndValue = 0.0f;
};

class StrategyClient : public StrategySim, public IStrategyClient, public ITradeGame {
public:
    using SendCallback = std::function<void(NetMessage&)>;
    using EventHandler = std::function<bool(const StrategyEvent*)>;

    // The turn time limit while none is set: the largest float.
    static constexpr float kNoTimeLimit = FLT_MAX;
    // The turn start time between the start of a turn and the start of the
    // player's turn.
    static constexpr int64_t kTimeUnset = -1;

    // The client's own random source starts from the seed.
    explicit StrategyClient(uint32_t seed);
    ~StrategyClient() override;
    StrategyClient(const StrategyClient&) = delete;
    StrategyClient& operator=(const StrategyClient&) = delete;

    // The AI runner every client asks; the application installs it at
    // start-up and removes it (null) before it goes.
    static void SetAIRunner(IClientAIRunner* runner);
    static bool HasAIRunner();
    // The application that made the client; not owned, null for none. Each
    // machine's application gives its own clients itself, so several
    // machines may share one process.
    void SetHost(IClientHost* host) { m_pHost = host; }
    IClientHost* GetHost() const { return m_pHost; }

    // --- Life cycle and set-up ---
    // Makes the client its player's before the game is initialised: orders
    // closed, no turn started, every order record empty.
    void SetLocalPlayerId(uint32_t playerId);
    void SetPlayerId(uint32_t playerId) { SetLocalPlayerId(playerId); }
    uint32_t GetPlayerId() const override { return m_PlayerId; }
    uint32_t GetLocalPlayerId() const { return m_PlayerId; }
    int32_t GetLocalPlayerIndex() const { return m_LocalPlayerIndex; }
    // The local player of the view, resolved when the game is initialised.
    StrategyPlayer* GetLocalPlayer() const { return m_pLocalPlayer; }
    // Finds the local player in the view by its id; false when the view
    // lacks it (the player and its index stay unset).
    bool ResolveLocalPlayer();
    void SetSendCallback(SendCallback callback) { m_SendCallback = std::move(callback); }
    // While set, every message SendMessage sends is also shown to it (the AI
    // keeps what its turn preparation sent).
    void SetSendRecorder(SendCallback recorder) { m_SendRecorder = std::move(recorder); }
    bool HasSendCallback() const { return static_cast<bool>(m_SendCallback); }
    // Hands the message to the send callback; without one it is dropped.
    void SendMessage(NetMessage& message);

    // Frees the client's AI, then asks the AI runner for a new one and
    // attaches itself to it; whether the client now has an AI. Without a
    // runner installed there is none, silently: the client's turns then end
    // with no orders when its machine ends them.
    bool CreateAI(bool flag);
    StrategyAIContext* GetAIContext() const override { return m_pAIContext; }
    // The AI is the client's listener; a human player's client has none.
    ClientListener* GetListener() const override;
    // Replaces the human player's screen attachment; whether it exists.
    bool CreateUI();
    ClientUI* GetClientUI() const override { return m_pUI.get(); }
    // Tears down the screen attachment, lets go of the AI and drops the path
    // finder.
    void ReleaseAttachments();

    // --- Events ---
    // Runs the handler registered for the event id; an id without one is
    // logged and ignored (false).
    bool HandleEvent(int32_t eventId, const StrategyEvent* record) override;
    // Hands the event to the AI, then to the star map screen; the record
    // stays the caller's.
    void PostEvent(int32_t eventId, const StrategyEvent* record);
    // Plays a speech event in the local player's voice; only a client with
    // screens speaks, and a null client says nothing.
    static void PlaySpeech(StrategyClient* client, int32_t speechId);

    // --- The end of the turn ---
    // Ends the player's turn: closes the orders and takes the snapshot to
    // send; now sends it at once, otherwise after the end-turn delay.
    // False when the orders are closed (and nothing is pending to send now)
    // or the view lacks the local player.
    bool EndTurn(bool now);
    // Sends the pending snapshot. Without a send callback nothing can leave:
    // logged, false, and the end of turn stays pending with its orders.
    bool CommitEndTurn();
    // Takes back a pending end of turn; false when none is pending.
    bool CancelEndTurn();
    // Sends the pending end of turn once its delay has run out.
    void PollEndTurn();
    // The turn timer ran out: the AI and screens hear of it, then the turn ends now.
    void ForceEndTurn(const StrategyEvent* record);
    bool IsEndTurnPending() const { return m_bEndTurnPending; }
    bool AreOrdersClosed() const { return m_bOrdersClosed; }
    // The new turn opens the orders; the end of a turn closes them.
    void SetOrdersClosed(bool closed) { m_bOrdersClosed = closed; }
    // The snapshot of the orders record that an end of turn sends.
    void TakeOrderSnapshot(PlayerOrders& target) const;
    const PlayerOrders& GetOrders() const { return m_Orders; }
    const PlayerOrders& GetLateOrders() const { return m_LateOrders; }
    const PlayerOrders& GetSentOrders() const { return m_SentOrders; }
    // The orders recorded since the client was made, less those that leave
    // every fleet, ship and treaty as it stood: builds, research, colony
    // rates, fleet layouts, and a fleet's new path that moves no fleet to its
    // place and counts no transit. What an order
    // changes at once (a transfer, a supply hand-over, a ship's action)
    // changes the count too, so a figure worked out from the fleets stands
    // while it does.
    uint64_t GetFleetOrderCount() const { return m_OrderChanges - m_OrdersLeavingFleets; }
    bool CopyPendingOrders(PlayerOrders& out) const override;
    // A loaded single-player game: the orders given before the save run on
    // the view again and become the orders record.
    void ApplyTurnOrders(const PlayerOrders& orders);

    // --- The timers ---
    float GetEndTurnDelay() const { return m_EndTurnDelay; }
    // 0 while no end of turn is pending; never below 0.
    float GetEndTurnDelayLeft() const;
    float GetTurnTimeLeft() const override;
    float GetTurnTimeLimit() const { return m_TurnTimeLimit; }
    void SetTurnTimeLimit(float seconds) { m_TurnTimeLimit = seconds; }
    // The player's turn starts now.
    void StartTurnTimer();
    // A new turn began; the player's turn has not started yet.
    void ResetTurnTimer();

    // --- Queries ---
    // The element of the players or systems; null for an index out of range.
    StrategyPlayer* GetPlayer(int32_t index) const;
    // The client's own player; null until the view holds it.
    StrategyPlayer* GetPlayer() const override;
    StarSystem* GetSystem(int32_t index) const;
    // The local player's pending alliance state; null without a local player.
    AllianceState* GetLocalPlayerAllianceState() const;
    // The alliance state the client holds for the player; null for none.
    AllianceState* GetPlayerAllianceState(const StrategyPlayer* player) const;
    // The local player may offer the player a pact of the kind (1
    // non-aggression, 2 alliance).
    bool CanDeclare(const StrategyPlayer* player, int32_t kind) const;
    bool IsSystemNoticed(uint32_t systemId) const;
    // The node the fleet is heading for: the last waypoint's for the local
    // player's own fleets, the first one's (all the client knows) for other
    // fleets; null without waypoints or when the view lacks the node.
    StarMapNode* GetFleetTarget(const StarFleet* fleet) const;
    // The fleets at a node: a system's fleets in its order; for a fleet,
    // every fleet of the view at the same place, itself included, in list
    // order. Nothing for a null node.
    void CollectFleetsAt(std::vector<StarFleet*>& out, const StarMapNode* node) const;
    // GetFleetTarget when that node is a star system.
    StarSystem* GetFleetDestination(const StarFleet* fleet) const;
    std::string GetFlightPlanText(const StarFleet* fleet, bool abbreviated) const;
    // 0 worse, 1 unchanged or unknown, 2 better.
    int32_t GetAIAttitude(const StrategyPlayer* player) const;
    CombatDescriptor* FindCombatReport(int32_t id) const;
    void ListCombatReports(std::vector<CombatDescriptor*>& out, int32_t fromTurn, int32_t toTurn) const;
    void ListTurnStatistics(std::vector<const PlayerStats*>& out, int32_t fromTurn, int32_t toTurn) const;
    void GetAllianceGroups(std::vector<AllianceGroup>& out, bool includeAll) const;
    StrategyPlayer* GetAllianceLeader(int32_t allianceNumber) const;
    // The player whose colour the diplomacy screen gives the alliance: the
    // local player for its own (pending) alliance, else the living member the
    // local player has discovered with the most colonies (the earlier on a
    // tie); null for -1 or when no member qualifies.
    StrategyPlayer* GetAllianceColourPlayer(int32_t allianceNumber) const;
    std::string GetNetworkUserNameForSlot(int32_t slot) const;
    std::string GetNetworkUserNameForPlayer(int32_t playerIndex) const;
    // The battle reports the players' records refer to; the client owns them.
    void AddCombatReport(std::unique_ptr<CombatDescriptor> report);
    const std::vector<std::unique_ptr<CombatDescriptor>>& GetCombatReports() const { return m_CombatReports; }

    // --- Updates of the view that are no events ---
    void RefreshAllianceViews();
    void ReceiveAIRelationValues(const SNMAIRelationValues& message);
    // The computer player's relation records of its turn (computer player,
    // judged player, turn, relation at the start and at the end of the turn)
    // to every machine; without a send callback nothing leaves.
    void SendAIRelationValues(const std::vector<IntTripleFloatPairRecord>& records);
    const std::map<uint32_t, AIRelationValue>& GetAIRelationValues() const { return m_AIRelationValues; }

    // The systems by their relation to the client's player; RefreshSystemCategories
    // sorts the view's systems again.
    const SystemCategoryTable& GetSystemCategories() const { return m_SystemCategories; }
    void RefreshSystemCategories();
    // The client's own random source (no part of the lockstep game).
    RandomSource& GetClientRandom() { return m_Random; }
    NodeGraph* GetClientNodeGraph() const { return m_pNodeGraph.get(); }
    TradeSectorList* GetTradeSectors() const { return m_pTradeSectors.get(); }
    // The local player's route search; made anew when the game is taken up and
    // at each full synchronisation.
    RouteFinder* GetRouteFinder() const { return m_pRouteFinder.get(); }
    void RebuildRouteFinder();
    // Fleets that appeared in the view this turn, and those the player's own
    // orders deleted while the orders were open.
    std::vector<std::pair<uint32_t, bool>>& GetNewFleets() { return m_NewFleets; }
    const std::vector<uint32_t>& GetRemovedFleetIds() const { return m_RemovedFleetIds; }
    // Speech cues collected from the turn report, played as the next turn starts.
    static constexpr int32_t kSpeechCueSetCount = 3;
    std::set<int32_t>& GetSpeechCues(int32_t set) { return m_SpeechCues[set]; }

    // The rest of the application's view of a client.
    void Update() override { PollEndTurn(); }
    bool HasEndedTurn() const override;
    // Raised by every event the client handles (and by its own order
    // changes): the screens re-read their panels when it moved.
    int32_t GetEventCount() const { return m_ModCount; }
    // The game is decided: its game-over turn is known.
    bool HasGameResult() const { return IsGameOver(); }
    float GetEncounterTimeLimit() const override;
    float GetEncounterTimeLeft() const override { return 0.0f; }

    // --- The simulation's view and notifications ---
    const INodeGraph* GetNodeGraph() const override;
    NodePathStore* GetNodePathStore() const override;
    TradeSectorList* GetTradeSectorList() const override { return m_pTradeSectors.get(); }
    // The game of the client's trade sectors: the sectors the server's records
    // name are made in the client's own view, under the server's ids.
    int32_t GetCurrentTurn() const override { return StrategySim::GetCurrentTurn(); }
    int32_t GetSystemCount() const override { return StrategySim::GetSystemCount(); }
    NetworkIDMap* GetNetworkIDMap() const override { return StrategySim::GetNetworkIDMap(); }
    double GetIncomeFactor(const StrategyPlayer* owner) const override
    {
        return StrategySim::GetIncomeFactor(owner);
    }
    RandomSource& GetRandom() override { return m_Random; }
    StrategyPlayer* FindPlayerById(int32_t playerId) const override
    {
        return FindPlayer(static_cast<uint32_t>(playerId));
    }
    IStarSystem* GetSystemByIndex(int32_t index) const override { return GetSystemAt(index); }
    TradeSector* CreateTradeSector(uint32_t id) override { return StrategySim::CreateTradeSector(id); }
    void DestroyObject(TradeSector* sector) override { RemoveObject(sector); }
    uint32_t NextObjectID() override { return StrategySim::NextObjectID(); }
    void OnFleetCreated(StarFleet* fleet) override;
    void OnFleetDeleted(StarFleet* fleet) override;
    void OnShipCreated(StarShip* ship) override {}
    void OnShipRemoved(StarShip* ship, int32_t reason) override;
    void OnDesignCreated(ShipDesign* design) override {}
    void OnDesignRemoved(ShipDesign* design) override {}
    void OnShipTransferred(uint32_t shipId, uint32_t fromFleetId, uint32_t toFleetId) override {}
    void OnCommMessageAdded(StrategyPlayer* player, const CommMessage& message) override;
    void OnCommMessageRemoved(StrategyPlayer* player, int32_t commId) override;

    // --- The player's orders (StrategyClientOrders.cpp). Each checks the
    // client's state, runs the simulation's handler on the view with the
    // local player's id and, when that succeeds, adds the order to the orders
    // record (and to the late orders while an end of turn is pending). A
    // refusal is false (or null) and changes nothing. ---
    bool CanBuild(StarSystem* system, ShipDesign* design, int32_t* outFlags);
    bool OrderBuild(StarSystem* system, ShipDesign* design, uint32_t* outNewShipId, int32_t* outFlags);
    bool OrderCancelBuild(StarSystem* system, int32_t shipId);
    bool OrderBuildQueue(StarSystem* system, const std::vector<int32_t>& shipIds);
    bool OrderRemoveDesign(int32_t designId);
    bool SubmitDesign(const ShipBlueprint& data, uint32_t* outDesignId);
    bool OrderWeaponGroups(ShipDesign* design, const WeaponGroupSet& groups);
    bool OrderResearch(Tech* tech);
    bool CancelResearch();
    bool OrderResearchRate(float rate);
    bool OrderBoostResearch(int32_t amount);
    bool OrderPerformanceMods(float first, float second, float third);
    bool OrderSystemRates(StarSystem* system, const PlayerRates& rates);
    bool OrderAbandon(StarSystem* system, bool abandon);
    bool OrderStartProject(int32_t projectId);
    bool OrderCancelProject(int32_t projectId);
    bool OrderGiveSavings(StrategyPlayer* recipient, int32_t amount, int32_t turns);
    bool OrderGiveResearch(StrategyPlayer* recipient, int32_t amount, int32_t turns);
    // Null surrenders to nobody.
    bool OrderSurrender(StrategyPlayer* player);
    bool WithdrawSurrender();
    bool OrderShipAction(StarShip* ship, int32_t action);
    bool OrderFleetMove(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count);
    // Null destination: a new fleet. The fleet the ships are in now, or null.
    StarFleet* OrderTransfer(StarMapNode* location, const std::vector<int32_t>& shipIds,
                             StarFleet* destination);
    bool OrderFleetLayout(StarFleet* fleet, const FleetLayout& layout);
    bool OrderFleetName(StarFleet* fleet, const std::string& name);
    // Type 0 refuel, 1 repair.
    bool OrderAutoSupport(StarFleet* fleet, int32_t supportType, bool on);
    bool OrderGuard(StarFleet* fleet, bool guard);
    bool OrderSupportFromShip(StarShip* supplier, int32_t supportType, StarShip* requester, float amount);
    bool OrderSupportFromSystem(StarSystem* supplier, int32_t supportType, StarShip* requester, float amount);
    // One planned supply transfer between two ships as an order; nothing
    // while the turn's orders are closed.
    bool OrderSupplyTransfer(StarShip* supplier, float amount, StarShip* receiver, int32_t mode);
    // The order of the fleet's ships: the listed ships, in list order, become
    // the layout's ordered ships after those placed in the formation, so the
    // fleet's reserves come in that order. Ids not in the fleet are dropped.
    bool SetFleetShipOrder(StarFleet* fleet, const std::vector<uint32_t>& shipIds);
    // A null object makes a note about nothing.
    bool AddNote(NetworkObject* object, const std::string& text);
    // The entries the composite orders add after running their handlers.
    void AddCancelBuild(const CancelBuildOrder& entry);
    void AddBuildQueueOrder(const BuildQueueOrder& entry);
    void AddShipAction(const ShipActionOrder& entry);
    void AddFleetMove(const FleetMoveOrder& entry);
    // A human player's fleet that has not had automatic refuelling chosen
    // gets the player's default.
    void OrderDefaultAutoRefuel(StarFleet* fleet);
    // The player's DefaultAutoRefuel game option.
    void SetDefaultAutoRefuel(bool on) { m_bDefaultAutoRefuel = on; }
    bool GetDefaultAutoRefuel() const { return m_bDefaultAutoRefuel; }
    // Shares the suppliers' stock of the type among the receivers, the
    // poorest suppliers giving first. Always true.
    bool DistributeSupport(int32_t supportType, StarShip* const* suppliers, int32_t supplierCount,
                           StarShip* const* receivers, int32_t receiverCount);

    // --- Chat, diplomacy and communication messages (StrategyClientDiplomacy.cpp).
    // Each builds its message for the local player and hands it at once to
    // the send callback (dropped without one); no order record is involved.
    // The refusals below are silent. ---
    // Chat to everybody, to the local player's alliance, to one player.
    bool SendChat(const std::string& text);
    bool SendChatAlliance(const std::string& text);
    bool SendChatTo(const StrategyPlayer* player, const std::string& text);
    // False for an empty text.
    bool SendAllianceInviteChat(int32_t invitationId, const char* text);
    // Kind 1 a non-aggression pact, 2 an alliance; false unless CanDeclare.
    bool SendAllianceInvite(const StrategyPlayer* player, int32_t kind);
    bool SendAllianceReply(int32_t invitationId, int32_t answer, bool confirmed);
    // False when the local player may not take part in diplomacy (control kind 0).
    bool LeaveAlliance();
    bool BreakNonAggression(const StrategyPlayer* player);
    bool CancelAllianceInvite(const StrategyPlayer* player);
    // The local player's AI policy changes at once, then the host hears of it.
    bool SetAIPolicy(int32_t policy);
    // The local player's message goes from the view at once, then the host
    // hears of it; every machine's game drops it at the turn's barrier.
    bool DeleteCommMessage(int32_t commId);
    // Stamps the message with the local player's next comm id and the turn,
    // lets it prepare itself and refuses it (false) when it is not valid;
    // otherwise files it with the local player, sends its text as chat lines
    // by its recipient class and then the message itself.
    bool SendCommMessage(CommMessage& message);
    // A request of the kind (COMMREQ_ATTACK_AT 7, COMMREQ_DEFEND_AT 8) to the
    // player about the target system, lapsing the given turns from now (0:
    // urgent), sent with SendCommMessageToPlayer; false for another kind, no
    // player or no system.
    bool SendCommRequest(const StrategyPlayer* player, int32_t kind, const StarMapNode* target,
                         int32_t turns);
    // A message of the kind (0-25; others refused) from the local player to
    // recipient class 0 (every other player), 1 (the alliance) or 2 (the
    // recipient), about the target (a system or a player id by the kind),
    // lapsing the given turns from now (0: urgent; below 0: never).
    bool SendCommMessage(int32_t recipientClass, const StrategyPlayer* recipient, int32_t kind,
                         uint32_t target, int32_t turns);
    // A computer player's attitude report (AI player, judged player, turn,
    // attitude now and before) goes to the report callback: every machine's
    // client of a judged player learns it (SendAIRelationValues).
    void ReportAttitudes(const std::vector<IntTripleFloatPairRecord>& records);

protected:
    // Registers the handler of an event id, replacing one registered before.
    void SetEventHandler(int32_t eventId, EventHandler handler);

    std::unique_ptr<StarSystem> NewSystem() override;
    std::unique_ptr<StrategyPlayer> NewPlayer() override;
    std::unique_ptr<TradeSector> NewTradeSector() override;

private:
    // The member of the alliance that stands for it: the local player for its
    // own alliance, else the living known member with the most owned systems.
    StrategyPlayer* PickAllianceMember(int32_t allianceNumber,
                                       const std::function<bool(const StrategyPlayer&)>& known) const;
    // The support order from a ship or a system (fromSystem) by the source's id.
    bool OrderSupport(int32_t sourceId, bool fromSystem, int32_t supportType, StarShip* requester,
                      float amount);
    void ReleaseAI();
    // Adds one entry to the orders record and, while an end of turn is
    // pending, to the late orders, each by its list's rule.
    void Record(const std::function<void(PlayerOrders&)>& add);
    // Seconds since the tick count; 0 without a running timer.
    static float SecondsSince(int64_t ticks);

    SendCallback m_SendCallback;
    SendCallback m_SendRecorder;
    IClientHost* m_pHost = nullptr;
    StrategyAIContext* m_pAIContext = nullptr; // the listener
    std::unique_ptr<ClientUI> m_pUI;
    SystemCategoryTable m_SystemCategories; // the system groups
    RandomSource m_Random;
    std::unique_ptr<NodeGraph> m_pNodeGraph;
    std::unique_ptr<TradeSectorList> m_pTradeSectors;
    std::unique_ptr<RouteFinder> m_pRouteFinder;
    uint32_t m_PlayerId = 0; // the local player's id
    int32_t m_LocalPlayerIndex = -1;
    StrategyPlayer* m_pLocalPlayer = nullptr;
    float m_EndTurnDelay = 0.0f;
    float m_TurnTimeLimit = kNoTimeLimit;
    int64_t m_TurnStartTime = kTimeUnset;
    bool m_bOrdersClosed = true;
    PlayerOrders m_Orders;
    PlayerOrders m_LateOrders;
    uint64_t m_OrderChanges = 0;        // the recorded orders, and refused moves that placed a fleet
    uint64_t m_OrdersLeavingFleets = 0; // of m_OrderChanges
    bool m_bEndTurnPending = false;
    int64_t m_EndTurnRequestTime = 0;
    PlayerOrders m_SentOrders;
    std::set<int32_t> m_SpeechCues[kSpeechCueSetCount];
    std::vector<std::pair<uint32_t, bool>> m_NewFleets;
    std::vector<uint32_t> m_RemovedFleetIds;
    std::vector<std::unique_ptr<CombatDescriptor>> m_CombatReports;
    std::map<uint32_t, AIRelationValue> m_AIRelationValues;
    bool m_bDefaultAutoRefuel = true;
    std::map<int32_t, EventHandler> m_EventHandlers;

    // --- Event handling and the messages the network client hands the
    // client (StrategyClientEvents.cpp) ---
public:
    // The enemy-fleet cue the player's turn start gives for the fleets it
    // sees now; -1 for none.
    int32_t GetFleetSightingCue() const;
    // Keeps the battle reports that some player's event log refers to: the
    // list's reports the client lacks are copied in, held reports no log
    // refers to any more are dropped. A null list only drops.
    void MergeCombatReports(const std::list<CombatDescriptor>* list);
    // A chat line for this client's player: the chat log shows it, the AI hears it.
    void ReceiveChat(const SNMChat& message);
    // A line of an alliance invitation's chat, for the star map screen's
    // queued invitation.
    void ReceiveAllianceInviteChat(const SNMAllianceInviteChat& message);
    // A comm message as it arrives for this client's player (DeliverCommMessage).
    void ReceiveCommMessage(const SNMCommMessage& message);
    // A message addressed to the local player, as it arrives: what the kind
    // hands the receiver at once (shared notes), then the local player's
    // list; client event 9 with the filed entry only when it was filed (a
    // duplicate id is logged and ignored). False when nothing was filed.
    bool DeliverCommMessage(CommMessage& message);
    using StrategySim::DeliverCommMessage;
    // The local player's messages as the game holds them after the turn:
    // each one whose id the view lacks is filed, then the lapsed ones go.
    void MergeCommMessages(const CommMessageList* messages);

private:
    // The handler of an accepted event id; false for a refused event.
    bool DispatchEvent(int32_t eventId, const StrategyEvent* record);
    bool OnInitGame(const InitGameEventRecord& record);
    bool OnInitPlayer(const InitPlayerEventRecord& record);
    bool OnSyncGame(const SyncGameEventRecord& record);
    bool OnSyncLocalPlayer(const SyncLocalPlayerEventRecord& record);
    bool OnSyncOtherPlayer(const SyncOtherPlayerEventRecord& record);
    bool OnSyncSystem(const SyncSystemEventRecord& record);
    bool OnSyncDone(const SyncDoneEventRecord& record);
    bool UpdateFleet(const UpdateFleetEventRecord& record);
    bool OnInitFleet(const InitFleetEventRecord& record);
    bool OnTermFleet(const ValueEventRecord& record);
    bool UpdateShip(const UpdateShipEventRecord& record);
    bool OnInitShip(const InitShipEventRecord& record);
    bool OnTermShip(const ValueEventRecord& record);
    bool OnInitDesign(const InitDesignEventRecord& record);
    bool OnTermDesign(const ValueEventRecord& record);
    bool OnAllianceUpdate(const AllianceUpdateEventRecord& record);
    bool OnNewTurn(const ValueEventRecord& record);
    bool OnTurnReport(const TurnReportEventRecord& record);
    bool OnTurnStart(const StrategyEvent* record);
    bool OnLastPlaying(const StrategyEvent* record);
    // A ship of the view that no fleet holds; the simulation frees it at the
    // end unless a fleet takes it first.
    void KeepLooseShip(std::unique_ptr<StarShip> ship);
    // The local player knows the system (for its list of known systems).
    bool IsSystemKnown(const StarSystem& system) const;
    // Another player's fleet that the local player sees now.
    bool IsFleetNoticed(const StarFleet& fleet) const;
    // The trade sectors' routes after the view changed.
    void RecomputeTradeSectors();
};
