#pragma once
// The server side of a lockstep game. Clients send commands wrapped in NMCommand;
// the server relays each, in the order received, to every client, the sender
// included. It starts each client's game with NMLoad and compares the clients'
// per-frame checksums (NMSyncCheck): the first report of a frame is the
// reference, and a different checksum for that frame makes it send NMSyncError to
// all. Games derive their servers from it.
//
// Every message from a client passes ReceiveMessage, which checks the sender rule
// of its class (SenderRule.h) before any handler runs.
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/SyncTransport.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class IDataStream;
class IMessageSenderResolver;
class NetworkService;

class SyncServer {
public:
    enum Mode : int32_t { MODE_NONE = -1, MODE_LOCAL = 0, MODE_NETWORK = 1 };

    SyncServer();
    virtual ~SyncServer();
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    virtual bool OnStart() { return true; }
    virtual void OnShutdown() {}
    virtual void OnUpdate() {}
    // NMCommand and NMSyncCheck are handled here; a derived server handles the rest.
    virtual bool OnMessage(NetClientRecord* client, NetMessage* message);
    virtual bool AcceptsConnections() { return true; }
    virtual void AddClient(NetClientRecord* record);
    virtual void RemoveClient(NetClientRecord* record);
    virtual std::string GetLogSuffix(SyncLoadObject* load, NetClientRecord* client) { return std::string(); }
    virtual NetClientRecord* CreateClientRecord() { return new NetClientRecord; }

    // mode 0: in process; 1: over the network service.
    bool Start(int32_t mode, bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
               const ConnectRequestPacket& request);
    void Shutdown();
    void Update();
    void SendTo(NetClientRecord* client, NetMessage& message);
    void SendToAll(NetMessage& message);
    void Kick(NetClientRecord* client);
    void SetSyncSettings(const SyncSettings& settings) { m_Settings = settings; }
    const SyncSettings& GetSyncSettings() const { return m_Settings; }
    StringTriple GetImplStatus();
    bool SendLoad(SyncLoadObject* load, NetClientRecord* client, int32_t value);
    // Reads a message from a client and hands it to ReceiveMessage.
    void ReadMessage(NetClientRecord* client, IDataStream& stream);
    // The one way in for a client's message: drops it with a log line when the
    // client may not send it, otherwise hands it to OnMessage.
    bool ReceiveMessage(NetClientRecord* client, NetMessage* message);
    // Tells the sender check which client runs which player or slot; the game
    // keeps the resolver alive while the server runs. Null refuses every
    // message of the owner rules.
    void SetSenderResolver(const IMessageSenderResolver* resolver) { m_pSenderResolver = resolver; }
    NetClientRecord* FindClient(const char* name);
    const std::vector<NetClientRecord*>& GetClients() const { return m_Clients; }
    int32_t GetMode() const { return m_Mode; }
    // Set while Shutdown runs; the battle's keys read it before they act.
    bool IsShuttingDown() const { return m_bShuttingDown; }
    // The machine whose network carries mode 1; the process's own by default.
    void SetNetworkService(NetworkService* network) { m_pNetwork = network; }

    // The last frame the game has run on this server; a client's sync check for a
    // later frame (or a negative one) is refused. Until the game sets it, any
    // frame a 32-bit number holds is accepted.
    void SetLastFrame(int32_t frame) { m_LastFrame = frame; }
    int32_t GetLastFrame() const { return m_LastFrame; }
    // Compares a batch with the history; the first mismatching frame, or -1. A
    // batch that reaches outside the frames run is refused whole (logged).
    int32_t CompareChecksums(const SyncCheckRecord& record);
    // The sync-log name a client gets for a load: time, load name, value, suffix.
    std::string MakeClientLogName(SyncLoadObject* load, NetClientRecord* client, int32_t value);

protected:
    int32_t m_Mode = MODE_NONE;
    std::unique_ptr<SyncServerImpl> m_pImpl;
    std::vector<NetClientRecord*> m_Clients; // owned by the transport side
    std::vector<std::pair<int32_t, uint32_t>> m_CheckHistory;
    SyncSettings m_Settings;
    int32_t m_LastFrame = INT32_MAX;
    bool m_bShuttingDown = false;
    NetworkService* m_pNetwork = nullptr;
    const IMessageSenderResolver* m_pSenderResolver = nullptr;
};
