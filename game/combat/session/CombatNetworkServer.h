#pragma once
// The lockstep server of a battle, on the machine that hosts it. Every
// participating machine's CombatNetworkClient connects to it (the host's own
// first). It hands the launch parameters to the clients one at a time (the
// host's own last), waits until every client has built its battle, gives
// every player no client controls to the computer, and then releases the
// battle's frames in CNMUpdate messages, never more than the window of
// updates ahead of the slowest client. The lockstep layer relays the clients'
// combat commands; a client silent for two seconds is reported to all.
//
// It implements the strategy layer's view of a battle server (ICombatServer)
// and tells the sender check which client plays which battle player.
#include "engine/net/SenderRule.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/SyncServer.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/strategy/server/CombatServerLink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameCombatSim;

// The server's record of one connected client.
class CombatClientRecord : public NetClientRecord {
public:
    int32_t m_PlayerIndex = -1;
    bool m_bLoaded = false;
    bool m_bLoadSent = false;
    bool m_bLaunchAcknowledged = false;
    int64_t m_LastMessage = 0; // clock ticks, 0 = none
    bool m_bNotResponding = false;
    int64_t m_LaunchStart = 0; // when its load was sent (clock ticks)
    // Dropped for holding up the launch; gone once the transport removes it.
    bool m_bDropped = false;
    // The update ids whose completion this client has reported.
    std::vector<int32_t> m_Completed;
};

// The pre-battle ship selection on the host (the lobby host); it hears
// connections, disconnections and the lobby's messages.
class IShipSelectionCoordinator {
public:
    virtual ~IShipSelectionCoordinator() = default;
    virtual void OnClientConnected(CombatClientRecord& client) {}
    virtual void OnClientDisconnected(CombatClientRecord& client) {}
    virtual bool OnMessage(CombatClientRecord& client, NetMessage& message) { return false; }
};

class CombatNetworkServer : public SyncServer, public ICombatServer, private IMessageSenderResolver {
public:
    enum State : int32_t { STATE_IDLE = 0, STATE_LAUNCHING = 1, STATE_LOADING = 2, STATE_RUNNING = 3 };
    // Host settings bits.
    enum : uint8_t {
        HOST_SHIP_SELECTION = 0x01,
        HOST_OWN_CLIENT_NO_SELECTION = 0x02,
        HOST_SYNC_CHECKS = 0x08,
        HOST_SYNC_LOGGING = 0x10,
    };
    struct HostSettings {
        uint8_t m_Flags = HOST_SYNC_CHECKS;
        std::string m_Name;
    };
    struct OutstandingUpdate {
        int32_t m_UpdateId = 0;
        int32_t m_FrameCount = 0;
        int32_t m_Completions = 0;
    };

    static constexpr int32_t kMaxClients = 14;
    static constexpr int32_t kFramesPerUpdate = 10;
    static constexpr float kFrameStep = 1.0f / 30.0f;
    static constexpr double kClientSilenceSeconds = 2.0;
    // A remote client that has not acknowledged its launch or reported its
    // load this long after its load was sent, or after the host's own load
    // was reported when that came later, is disconnected.
    static constexpr double kLaunchTimeoutSeconds = 60.0;

    CombatNetworkServer();
    ~CombatNetworkServer() override;

    // Opens the lockstep server (mode, port, connection limit, the connect
    // request template, whose password is a strategy battle's session key)
    // and, on success, takes the settings and works out the window from the
    // latency allowance in seconds.
    bool Host(int32_t mode, const HostSettings& settings, int32_t port, int32_t maxClients,
              const ConnectRequestPacket& request, float latencySeconds);
    // Starts the launch; false (logged) while a client has no player.
    bool Launch(const CombatLaunchParams& params);

    // SyncServer.
    void OnShutdown() override { Reset(); }
    // The per-frame hook: the lockstep layer's Update delivers the received
    // messages, then calls this (the application runs it before the client's).
    void OnUpdate() override;
    bool OnMessage(NetClientRecord* client, NetMessage* message) override;
    bool AcceptsConnections() override { return AcceptClient(); }
    void AddClient(NetClientRecord* record) override { OnClientConnected(record); }
    void RemoveClient(NetClientRecord* record) override { OnClientDisconnected(record); }
    NetClientRecord* CreateClientRecord() override { return new CombatClientRecord; }

    void Reset();
    bool AcceptClient();
    void OnClientConnected(NetClientRecord* client);
    void OnClientDisconnected(NetClientRecord* client);

    void SetClientPlayer(NetClientRecord* client, int32_t playerIndex);
    int32_t GetClientPlayer(const NetClientRecord* client) const;

    // ICombatServer: clients by their position in the client list.
    int32_t GetClientCount() const override { return static_cast<int32_t>(m_Clients.size()); }
    int32_t FindClientById(const std::string& clientId) const override;
    void SetClientPlayer(int32_t client, int32_t participant) override;
    int32_t GetClientPlayer(int32_t client) const override;
    bool Launch(const EncounterLaunchParams& params) override;

    // Host makes the lobby host as the coordinator when the settings ask for
    // ship selection; a test may put another in its place.
    void SetShipSelection(std::unique_ptr<IShipSelectionCoordinator> coordinator);
    IShipSelectionCoordinator* GetShipSelection() const { return m_pShipSelection.get(); }

    int32_t GetState() const { return m_State; }
    GameCombatSim* GetSim() const { return m_pSim; }
    int32_t GetNextUpdateId() const { return m_NextUpdateId; }
    int32_t GetWindow() const { return m_Window; }
    const HostSettings& GetHostSettings() const { return m_HostSettings; }
    const std::vector<OutstandingUpdate>& GetOutstandingUpdates() const { return m_Outstanding; }
    const CombatLaunchParams& GetLaunchParams() const { return m_LaunchParams; }
    CombatClientRecord* GetClient(int32_t index) const;

    // The window for a latency allowance: ceil(ceil(latency / step) / frames
    // per update), at least 1.
    static int32_t ComputeWindow(float latencySeconds, float frameStep = kFrameStep,
                                 int32_t framesPerUpdate = kFramesPerUpdate);

private:
    // IMessageSenderResolver: a client runs the player the server assigned
    // it; the first client is the host's own.
    bool RunsPlayer(const NetClientRecord& client, int32_t player) const override;
    bool RunsSlot(const NetClientRecord& client, int32_t slot) const override { return false; }
    bool IsHostClient(const NetClientRecord& client) const override;

    // Sends the client its launch parameters and starts its launch watch.
    void SendLaunch(CombatClientRecord& client);
    void UpdateLaunching();
    void UpdateLoading();
    void UpdateRunning();
    void WatchClients();
    // Disconnects clients that have held the launch for too long.
    void WatchLaunch();
    void GivePlayerToComputer(int32_t playerIndex);
    // Whether every client still in the battle has reported the update. A
    // client that connected once the launch had begun (it has no player)
    // takes no part: it gets no load and holds neither the launch nor the
    // updates.
    bool IsCompleted(const OutstandingUpdate& update) const;
    bool TakesPart(const CombatClientRecord& client) const;
    // The host's check of a relayed command: a combat command whose ships
    // are its sender's. False (logged) drops it.
    bool MayRelay(const CombatClientRecord& client, NetMessage& message) const;
    // Commands that arrive before every machine has its battle wait, in
    // arrival order, until the battle runs: a client without its battle yet
    // could not file them, and the machines would part.
    bool HoldCommand(const CombatClientRecord& client, NMCommand& message);
    void RelayHeldCommands();

    int32_t m_State = STATE_IDLE;
    GameCombatSim* m_pSim = nullptr;
    int32_t m_NextUpdateId = -1;
    int32_t m_FramesPerUpdate = kFramesPerUpdate;
    float m_FrameStep = kFrameStep;
    HostSettings m_HostSettings;
    std::unique_ptr<IShipSelectionCoordinator> m_pShipSelection;
    CombatLaunchParams m_LaunchParams;
    std::vector<OutstandingUpdate> m_Outstanding;
    int32_t m_Window = 1;
    struct HeldCommand {
        int32_t m_Player = -1;
        std::string m_From;
        std::unique_ptr<NetMessage> m_pCommand;
    };
    std::vector<HeldCommand> m_HeldCommands;
};
