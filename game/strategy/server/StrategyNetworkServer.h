#pragma once
// The host side of a strategy game, on the machine that hosts it: the lockstep
// server (SyncServer) with the strategy game's connections. It admits clients
// while the lobby has room, sends to one client, to the client of a player or
// to all, counts the joined clients for the waiting screens, asks for slot
// passwords and drops a client that does not answer in time, routes the
// game's chat lines by channel with their translation, answers encounter
// queries for computer players and copies a loaded saved game for the
// clients.
//
// It is the host link of the model's host handlers (LobbyHost and the turn
// flow): they name clients by the ids this server gives every new connection,
// and answer through it. Every message from a client passes the sender check
// of its class first (SlotSenderResolver, from the slot list).
//
// It also runs the game from the lobby to its end: the launch, the loading of
// every client, the barrier of each turn (it waits until every player that
// needs a client has ended the turn, then sends SNMUpdate), the computer
// players it starts on the host's own client, clients that leave or come back
// during a game, and the hand-over to a new host. It never processes a turn:
// it reads the host machine's own StrategyServer (the local game) to learn
// what the turn has produced.
//
// Nothing here runs in lockstep: it lives on the host alone. Time comes from
// a clock that tests may replace.
#include "engine/core/Math.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/model/ChatRouting.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ServerClientContext.h"
#include "game/strategy/model/SlotSenderResolver.h"
#include "game/strategy/model/StrategyHostLink.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/RandomEncounterOdds.h"
#include "game/strategy/server/StrategyHostLinks.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CommMessage;
class DialogManager;
class GameSetupParams;
class LobbyHost;
class MersenneTwister;
class PlayerSlotList;
class RejoinProcessor;
class ServerMigrationProcessor;
class SNMChat;
class SNMCombatTimeRemaining;
class SNMEncounterProgress;
class SNMEncounterQueryResults;
class SNMEncounterResults;
class SNMHostCombatReply;
class SNMJoinCombatReply;
class SNMJoin;
class SNMTurnInfo;
class SNMUpdate;
class TurnPhaseInfo;
class StrategyPlayer;
class StrategyServer;

class StrategyNetworkServer : public SyncServer, public IStrategyHostLink, public IStrategyHostServer {
public:
    // The server state.
    enum State : int32_t {
        STATE_NOT_STARTED = 0,
        STATE_LOBBY = 1,
        STATE_LAUNCHING = 2,
        STATE_RESUMING = 3,
        STATE_TURN = 4,
        STATE_LOCAL_UPDATED = 5, // waiting for the host's own client to process the turn
        STATE_ENCOUNTERS = 6,
        STATE_RESULTS = 7, // waiting for the clients to process the results
        STATE_REJOINING = 8,
    };

    // One encounter of the turn's encounter phase (the local game's list is
    // copied whole), with the decisions of its parties as the encounter
    // query gathered them.
    struct PhaseEncounter {
        TurnEncounter m_Encounter;
        CombatParticipantList m_Reply;
    };

    // A computer player waiting for the host's own client to run it.
    struct PendingAI {
        uint32_t m_PlayerId = 0;
        std::string m_FileName; // the saved game its AI restores its data from; "" for none
        bool m_bFlag = false;
    };

    // The host's side of the alliance negotiations, in a game with alliances:
    // it adds its pending changes to the turn update and may take messages
    // that nothing else here handles.
    class AllianceNegotiator {
    public:
        virtual ~AllianceNegotiator() = default;
        virtual void FillTurnUpdate(SNMUpdate& update) = 0;
        virtual bool OnMessage(ServerClientContext& client, NetMessage& message) = 0;
    };
    using AllianceNegotiatorFactory =
        std::function<std::unique_ptr<AllianceNegotiator>(StrategyServer& game)>;
    // The host machine's own StrategyServer once its client has loaded the
    // game; null before.
    using LocalGameSource = std::function<StrategyServer*()>;
    // The matchmaking host's report of a network game: started with the first
    // client, or brought up to date.
    enum MatchmakingReport : int32_t { REPORT_START = 0, REPORT_UPDATE = 1 };
    using MatchmakingReporter = std::function<void(MatchmakingReport report)>;
    // The turn time left of the host's own strategy client.
    using TurnTimeSource = std::function<float()>;

    // A computer player's decision about an encounter; false when the player
    // has no AI that decides.
    using AIEncounterDecider =
        std::function<bool(const StrategyPlayer& player, const TurnEncounter& encounter, int32_t& outDecision,
                           int32_t& outValue)>;

    // Seconds a client may take over a slot's password, and the attempts it has.
    static constexpr double kPasswordTimeLimit = 180.0;
    // Seconds between transfer-progress messages and between unchanged turn
    // information.
    static constexpr double kTransferProgressInterval = 0.5;
    static constexpr double kTurnInfoInterval = 5.0;

    StrategyNetworkServer();
    ~StrategyNetworkServer() override;

    // Lifecycle.
    using SyncServer::Start;
    // Copies the set-up, builds the slot list from it and starts the
    // transport (0 in process, 1 network) for as many clients as there are
    // slots; state 1. False, without a slot list, when the transport does not
    // start or a loaded game's copy for the clients cannot be made.
    // The transport admits the connect requests that equal request (password
    // and version); acceptWithoutPublicAddress goes on to the transport.
    bool Start(int32_t mode, int32_t port, const GameSetupParams& setup,
               const ConnectRequestPacket& request = ConnectRequestPacket(),
               bool acceptWithoutPublicAddress = true);
    // Back to state 0: the slot list, the negotiator and the local game are
    // forgotten, the set-up and the turn's bookkeeping return to their
    // defaults, and the temporary copy of a loaded game is deleted.
    void Reset();
    void OnShutdown() override { Reset(); }

    // The connection handling of SyncServer.
    // The accept test for a new connection (OnConnect).
    bool AcceptsConnections() override { return OnConnect(); }
    // Every new connection's record is a ServerClientContext.
    NetClientRecord* CreateClientRecord() override { return CreateClientContext(); }
    // A connection was accepted: SyncServer's handling, a client id of its
    // own, and the client's state becomes 1.
    void AddClient(NetClientRecord* record) override;
    // A connection closed (OnClientDisconnected).
    void RemoveClient(NetClientRecord* record) override { OnClientDisconnected(record); }
    // Per frame: computer players to start, turn information, file
    // transfers and their progress, the end of a host migration, password
    // time-outs, then the step of the server state.
    void OnUpdate() override;
    // The messages of the lobby, the game and its chat.
    bool OnMessage(NetClientRecord* client, NetMessage* message) override;

    // Refused while there is no slot list, and while the slots held by
    // clients fill every slot that can take one.
    bool OnConnect();
    ServerClientContext* CreateClientContext();
    // The client leaves the lobby and the game: its slot opens, its player
    // goes to a computer player and its battles are resolved automatically.
    void OnClientDisconnected(NetClientRecord* record);

    // IStrategyHostLink: clients named by their ids.
    using SyncServer::Kick;
    using SyncServer::SendTo;
    void SendTo(int32_t clientId, NetMessage& message) override;
    void SendToAll(NetMessage& message) override;
    // A handler's kick waits a few frames, so that what the handler sent the
    // client just before (the answer that says why) leaves first.
    void Kick(int32_t clientId) override;
    std::string GetClientName(int32_t clientId) const override;
    bool IsHostClient(int32_t clientId) const override;

    // The client's name, "??" for no client.
    std::string GetClientName(const NetClientRecord* client) const;
    // The name of the launch's player entry at the client's player index, "??"
    // when the index is not in the launch.
    std::string GetClientDisplayName(const NetClientRecord* client) const;

    // Sends.
    // To every client, or only to those in the game (state 4), in list order.
    void SendToClients(NetMessage& message, bool inGameOnly);
    // To the clients in the lobby or joining (states 1 and 2).
    void SendToConnectedClients(NetMessage& message);
    // Closes the first connection with that client id; nothing when none has it.
    void KickClient(int32_t clientId);
    // The first client that runs the player with that id; null when none does.
    ServerClientContext* FindConnectionOfObject(uint32_t id) const;
    // To the client that runs the player, else to every client in the game.
    void SendToObjectOwner(uint32_t id, NetMessage& message);
    // The client may act for the player: it runs it (its own or a computer
    // player started on it) by the slot list and by its own record.
    bool ClientActsFor(const ServerClientContext& client, int32_t playerId) const;

    // Counts for the waiting screens.
    int32_t CountJoined() const;
    // Over the clients in the game that have a player: the players, those
    // whose status is not 0, and the mask of their player bits. Each output
    // may be null.
    void CountJoinedPlayers(int32_t* outPlayers, int32_t* outWithStatus, uint32_t* outStatusMask) const;
    // What the waiting screens show: 1 while the turn runs, 2 while the
    // encounters are settled, 3 once every client in the game answered the
    // encounter query, 0 otherwise.
    int32_t TurnPhase() const;
    bool IsGameLaunched() const { return m_State != STATE_NOT_STARTED && m_State != STATE_LOBBY; }
    // The lobby is launching and no client is busy with a file.
    bool ReadyToLaunch() const;

    // Slots and passwords.
    // The client that holds the slot (a slot held by a client); null for -1,
    // an index outside the list, another state or a holder not connected.
    ServerClientContext* FindClientForSlot(int32_t slotIndex) const;
    // Asks the slot's holder for the slot's password unless the slot needs
    // none; withdraws a request for another slot first; a request for the
    // same slot stays as it is.
    void RequestSlotPassword(int32_t slotIndex);

    // The game.
    // The host pressed launch: the launch record from the set-up and the
    // slots, NMLoad to every client with a slot, state 2.
    void LaunchGame();
    // Every client has loaded the game: players without a client become
    // computer players, which wait to be started, and the game resumes.
    virtual void OnAllClientsLoaded();
    // On the host's NMLoadComplete: takes the local game, binds the slots and
    // the clients in the game to its players. Once only.
    void InitGameData();
    // The client's player is the local game's player at the client's player
    // index; the slot list and the client both record that the client runs it.
    void BindClientPlayer(ServerClientContext& client);
    // Queues a computer player for the host's own client; a player queued
    // already loses its file name (which file its AI should read is unknown).
    void AddPendingAI(uint32_t playerId, const std::string& fileName, bool flag);
    // SNMRunAI to the host's own client for every queued computer player
    // whose turn it is to start, while that client is in the game.
    void StartPendingAIs();
    // The game resumes: state 3 and SNMResumePlaying to the clients in the game.
    void NotifyResumePlaying();
    // SNMUserNames to every client with its own place in the list.
    void SendUserNames();
    // After the host's SNMUpdateComplete: clients waiting outside the game are
    // brought in (state 8), or the game resumes.
    void BeginRejoin();
    // The NMLoad set-up of a rejoining client: the running game as a loaded
    // game from the save, with one entry per listed player.
    void FillRejoinSetup(GameSetupParams& setup, const std::string& savePath,
                         const std::vector<StrategyPlayer*>& players) const;
    // One lobby slot as the rejoin sees it: the index of the local game's
    // player the slot became (-1 none) and the client seated there (null none).
    struct SeatedPlayer {
        int32_t m_PlayerIndex = -1;
        int32_t m_SlotIndex = -1;
        ServerClientContext* m_pClient = nullptr;
    };
    // Every slot of the lobby, in slot order.
    std::vector<SeatedPlayer> SeatedPlayers() const;
    // A queued computer player leaves the queue (a person took it back).
    void RemovePendingAI(uint32_t playerId);
    // The host's player leaves the running game: the game is handed to the
    // clients in the game. False (logged) when it cannot start.
    bool StartHostMigration();
    // After the host's SNMUpdateComplete: the lobby's slots take the players'
    // ranks and eliminations (SNMRefreshSlots to the clients outside the game).
    void RefreshSlotsAfterTurn();
    // SNMTurnInfo to the clients waiting outside the game: when forced, or
    // when the players done changed or kTurnInfoInterval passed.
    void SendTurnInfo(bool force);
    void FillTurnInfo(SNMTurnInfo& info) const;
    // Each file transfer's percentage at its client's slot.
    void SendTransferProgress();

    // Chat of the running game: the copies of the line by its channel, each
    // addressed and translated for its player, to the clients that run them.
    // The line must come from the client that runs its sender.
    void RouteChat(int32_t fromClientId, const SNMChat& chat);
    // The text as the recipient reads it (TranslateChatForReader with both
    // players looked up by network id): unchanged when the recipient
    // understands the sender's species, else through the species' word table.
    std::string TranslateChat(uint32_t senderId, uint32_t recipientId, const std::string& text) const;

    // Encounters of computer players.
    // The first pending random encounter of a kind the random rolls give
    // whose parties include the client's player; -1 when none.
    int32_t FindRandomEncounterOf(const ServerClientContext& client) const;
    // Adds the decisions of the computer players (not the onlookers) to the
    // encounter's reply.
    void AddAIEncounterReplies(int32_t encounterIndex);

    // File transfers.
    // Tells every client receiving a file that its transfer is cancelled and
    // stops it; files still waiting are dropped.
    void CancelFileTransfers();
    // For a loaded saved game: copies the file into Temp/ with its passwords
    // emptied and makes the copy what the clients are sent and load. False
    // (logged, nothing to send) when the copy could not be made or checked.
    bool CopySaveForTransfer();
    const std::string& GetTransferPath() const { return m_TransferPath; }

    // What the launch and the host's set-up give the server.
    void SetSlotList(std::unique_ptr<PlayerSlotList> slots);
    PlayerSlotList* GetSlotList() const override { return m_pSlots.get(); }

    // IStrategyHostServer: what the matchmaking answers read.
    bool IsGameInProgress() const override { return IsGameLaunched(); }
    int32_t GetClientConnectionCount() const override { return static_cast<int32_t>(m_Clients.size()); }
    std::string GetClientConnectionName(int32_t index) const override;
    int32_t GetClientConnectionId(int32_t index) const override;
    LobbyHost* GetLobby() const { return m_pLobby.get(); }
    void SetLocalGame(StrategyServer* game) { m_pLocalGame = game; }
    StrategyServer* GetLocalGame() const { return m_pLocalGame; }
    void SetLocalGameSource(LocalGameSource source) { m_LocalGameSource = std::move(source); }
    void SetAllianceNegotiatorFactory(AllianceNegotiatorFactory factory)
    {
        m_NegotiatorFactory = std::move(factory);
    }
    AllianceNegotiator* GetAllianceNegotiator() const { return m_pNegotiator.get(); }
    // The negotiator of the running game, registered for the program's
    // diplomacy while its server holds it; null when no game has one.
    static AllianceNegotiator* GetRegisteredAllianceNegotiator();
    // Whether the host relays the comm message: its id (when it has one)
    // carries the sender's index in its low bits, and its recipients are
    // some players of the game and no others. Whom it may be sent to is left
    // to the receivers, whose view of the game may be newer.
    static bool IsRelayableCommMessage(const CommMessage& message, int32_t playerCount);
    void SetMatchmakingReporter(MatchmakingReporter reporter) { m_MatchmakingReporter = std::move(reporter); }
    void SetTurnTimeSource(TurnTimeSource source) { m_TurnTimeSource = std::move(source); }
    // The application's generator for the launch's draws; one of the
    // server's own (seeded from the clock) until one is given.
    void SetLaunchRandom(MersenneTwister* random) { m_pLaunchRandom = random; }
    void SetState(int32_t state) { m_State = state; }
    int32_t GetState() const { return m_State; }
    GameSetupParams& GetSetupParams() { return m_SetupParams; }
    // The record the clients loaded (the launch's player entries).
    const GameSetupParams& GetLaunchSetup() const;
    int32_t GetExpectedTurn() const { return m_ExpectedTurn; }
    int32_t GetExpectedModCount() const { return m_ExpectedModCount; }
    const std::vector<PendingAI>& GetPendingAIs() const { return m_PendingAIs; }
    const std::string& GetAutosavePath() const { return m_AutosavePath; }
    RejoinProcessor* GetRejoinProcessor() const { return m_pRejoin.get(); }
    ServerMigrationProcessor* GetMigrationProcessor() const { return m_pMigration.get(); }
    std::vector<PhaseEncounter>& GetPhaseEncounters() { return m_PhaseEncounters; }
    void SetAIEncounterDecider(AIEncounterDecider decider) { m_AIEncounterDecider = std::move(decider); }
    bool HasAIEncounterDecider() const { return static_cast<bool>(m_AIEncounterDecider); }
    // The screen the host's dialogs are centred in and the manager they open
    // in (the current one when null): the application's root panel.
    void SetDialogScreen(const Rect& screen, DialogManager* dialogManager)
    {
        m_DialogScreen = screen;
        m_pDialogManager = dialogManager;
    }
    // Seconds; the host's steady clock unless a test gives another.
    void SetClock(std::function<double()> clock) { m_Clock = std::move(clock); }
    double Now() const;

    using SyncServer::FindClient;
    ServerClientContext* FindClient(int32_t clientId) const;

private:
    // The players of the local game as the chat routing sees them.
    std::vector<ChatPlayer> MakeChatPlayers() const;
    uint32_t GetAllianceMask(const StrategyPlayer& sender) const;
    void UpdateFileTransfers();
    void CheckPasswordTimeOuts();
    void UpdateState();
    // The turn barrier of state 4: every player that needs a client has
    // ended the turn and some client in the game has a player still playing.
    bool AllPlayersDone() const;
    void OnJoin(ServerClientContext& client, const SNMJoin& join);
    // Refuses a join: a non-zero SNMJoinReply, then the connection closes.
    void RefuseJoin(ServerClientContext& client, const char* reason);
    // The player's slot (-1 none): the slot the launch placed it in.
    int32_t FindSlotOfPlayer(const StrategyPlayer& player) const;
    // The client records that it runs the player, in the slot list too.
    void RecordRunner(ServerClientContext& client, const StrategyPlayer& player, bool ownPlayer);
    void ReportMatchmaking(MatchmakingReport report);
    // Holds the negotiator (null: none) and keeps the program's registration
    // in step with it.
    void ReplaceAllianceNegotiator(std::unique_ptr<AllianceNegotiator> negotiator);

    std::unique_ptr<PlayerSlotList> m_pSlots;
    std::unique_ptr<LobbyHost> m_pLobby;
    SlotSenderResolver m_SenderResolver;
    StrategyServer* m_pLocalGame = nullptr;
    LocalGameSource m_LocalGameSource;
    std::unique_ptr<AllianceNegotiator> m_pNegotiator;
    AllianceNegotiatorFactory m_NegotiatorFactory;
    MatchmakingReporter m_MatchmakingReporter;
    TurnTimeSource m_TurnTimeSource;
    int32_t m_State = STATE_NOT_STARTED;
    GameSetupParams m_SetupParams;
    // The record the clients were sent at launch.
    std::unique_ptr<GameSetupParams> m_pLaunchSetup;
    std::unique_ptr<MersenneTwister> m_pOwnLaunchRandom;
    MersenneTwister* m_pLaunchRandom = nullptr;
    int32_t m_ExpectedModCount = -1;
    int32_t m_ExpectedTurn = -1;
    bool m_bGameDataInitialised = false;
    std::vector<PendingAI> m_PendingAIs;
    // The host's last autosave, from its own client's SNMUpdateComplete.
    std::string m_AutosavePath;
    std::unique_ptr<RejoinProcessor> m_pRejoin;
    std::unique_ptr<ServerMigrationProcessor> m_pMigration;
    double m_TransferProgressStamp = 0.0;
    bool m_bTransferProgressSent = false; // the last progress listed a transfer
    double m_TurnInfoStamp = -1.0e300;
    uint32_t m_TurnInfoMask = 0xFFFFFFFFu;
    int32_t m_NextClientId = 1;
    std::vector<PhaseEncounter> m_PhaseEncounters;
    AIEncounterDecider m_AIEncounterDecider;
    std::function<double()> m_Clock;
    Rect m_DialogScreen{0, 0, 1024, 768};
    DialogManager* m_pDialogManager = nullptr;
    // Kicks waiting for their frame: client id and frames still to wait.
    static constexpr int32_t kKickDelayFrames = 5;
    std::vector<std::pair<int32_t, int32_t>> m_PendingKicks;
    // The copy of the loaded saved game the clients are sent, and the file it
    // was made from (the host's own copy keeps its passwords).
    std::string m_TransferPath;
    std::string m_TransferSourcePath;
    // --- The encounter phase (StrategyNetworkServerEncounters.cpp) ---------
    // After every machine processed the turn the host asks the human players
    // which encounters they fight in the tactical layer, has one client host
    // each such battle and the others join it, settles every other encounter
    // here, and sends all results in SNMAllCombatDone. The phase's encounters
    // are the entries of m_PhaseEncounters (a copy of the local game's whole
    // list, each with the choices of its own participants once scheduled);
    // m_EncounterChoices holds every choice gathered so far.
public:
    // A participant's status in the phase (SNMSetPlayerStatus, by player index).
    enum EncounterStatus : int32_t {
        ENCSTATUS_CHOOSING = 1,
        ENCSTATUS_WAITING = 2,
        ENCSTATUS_IN_BATTLE = 3,
        ENCSTATUS_DONE = 4,
    };
    // One encounter's result and how far it is.
    struct EncounterSlot {
        CombatResultRecord m_Result;
        bool m_bReceived = false; // a result arrived
        bool m_bFromHost = false; // the stored result came from the battle's host
        bool m_bDone = false;     // the encounter needs nothing more
    };
    // How an encounter nobody fights in the tactical layer is settled on the
    // host; without one (the default) by the automatic resolution. Tests give
    // their own.
    using EncounterResolver = std::function<void(
        const TurnEncounter& encounter, const CombatParticipantList& choices, CombatResultRecord& outResult)>;

    // State 5, once the host's own client processed the turn: the encounter
    // list is copied from the local game and the phase begins (state 6), or,
    // without encounters, an empty SNMAllCombatDone ends it (state 7). The
    // caller resets the expected turn and ModCount.
    void BeginEncounterPhase();
    // The phase's messages from a client; false for a message of another kind.
    bool OnEncounterMessage(NetClientRecord* client, NetMessage* message);
    void OnEncounterQueryResults(ServerClientContext& client, const SNMEncounterQueryResults& message);
    // Only from the client asked to host that battle, once.
    void OnHostCombatReply(ServerClientContext& client, const SNMHostCombatReply& message);
    // Only from a client told to join a battle whose host is ready.
    void OnJoinCombatReply(ServerClientContext& client, const SNMJoinCombatReply& message);
    void OnCombatTimeRemaining(ServerClientContext& client, const SNMCombatTimeRemaining& message);
    // Only from a client assigned to that encounter.
    void OnEncounterResults(ServerClientContext& client, const SNMEncounterResults& message);
    // A client in the game left: its players' choices become automatic and
    // its battle goes on without it (or is planned anew when it hosted it).
    void OnClientLeftEncounters(ServerClientContext& client);
    // Starts the battles that can start, settles what nobody fights, and ends
    // the phase once every encounter is done. Runs after every change.
    void ScheduleEncounters();
    // The battle's host launches once every client of it reported its connection.
    void TryLaunchEncounter(int32_t index);
    // Once every client without a pending random encounter answered its query:
    // the odds roll on the host decides whose random encounter goes ahead.
    void TriggerRandomEncounterQueries();
    // The onlookers that watched a battle go into its result's observer list.
    void RecordFoughtParticipants();
    // At most every 5 seconds unless forced; only in state 6.
    void SendEncounterProgress(bool force);
    // Per player: in a battle, its time left and the encounters it still
    // fights; the totals count the encounters a human plays.
    void BuildEncounterProgress(SNMEncounterProgress& out, int32_t& outHumanEncounters,
                                int32_t& outHumanDone) const;
    // The turn info of phase 3 for the clients waiting outside the game.
    void FillEncounterTurnInfo(TurnPhaseInfo& info) const;
    // Every player of the local game gets the base odds (InitGameData).
    void InitRandomEncounterOdds();
    // Empties the phase's lists (Reset).
    void ClearEncounterPhase();
    // A participant's choice: its entry, else 5 (1 for an onlooker).
    int32_t GetEncounterChoice(int32_t index, int32_t participant) const;
    // Choices 0, 2 and 3 take part in the tactical battle; 0 and 2 are a human's.
    static bool IsTacticalChoice(int32_t choice) { return choice == 0 || choice == 2 || choice == 3; }
    // No battle: at least two participants and every one of them stays out
    // (0, 1 or 4); a kind's encounter without the host's own player is fought.
    bool IsNoBattleEncounter(int32_t index) const;
    const std::vector<EncounterSlot>& GetEncounterSlots() const { return m_EncounterSlots; }
    const CombatParticipantList& GetEncounterChoices() const { return m_EncounterChoices; }
    RandomEncounterOdds& GetRandomEncounterOdds() { return m_RandomEncounterOdds; }
    void SetEncounterResolver(EncounterResolver resolver) { m_EncounterResolver = std::move(resolver); }

private:
    void SetParticipantAutomatic(int32_t index, int32_t participant);
    // Every participant place of a player the client runs becomes automatic.
    void SetClientChoicesAutomatic(const ServerClientContext& client);
    void SendPlayerStatus(const ServerClientContext& client, int32_t status);
    // The client fights no battle any more.
    static void ReleaseFromEncounter(ServerClientContext& client);
    ServerClientContext* FindInGameClientOf(const StrategyPlayer* player) const;
    ServerClientContext* FindEncounterHost(int32_t index) const;
    bool IsValidEncounterIndex(int32_t index) const;
    void ResolveEncounterOnHost(int32_t index);

    CombatParticipantList m_EncounterChoices;
    std::vector<EncounterSlot> m_EncounterSlots;
    RandomEncounterOdds m_RandomEncounterOdds;
    EncounterResolver m_EncounterResolver;
    // ScheduleEncounters may be reached again from a send; the pass reruns.
    bool m_bScheduling = false;
    bool m_bScheduleAgain = false;
};
