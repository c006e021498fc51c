#pragma once
// The client side of a lockstep game: sends its commands to the server and
// applies the command stream the server relays; loads the game on NMLoad; each
// simulation frame computes a checksum between the sync log's BeginFrame and
// EndFrame and sends the checksums in batches. On NMSyncError it stops checking
// and keeps its sync logs; after a clean game they are deleted. Games derive
// their clients from it and define OnLoad, OnCommand and ComputeChecksum.
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/SyncTransport.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

class IDataStream;
class NetworkService;

// Offered every message the client does not handle itself.
class SyncMessageHandler {
public:
    virtual ~SyncMessageHandler() = default;
    virtual bool HandleMessage(NetMessage* message) = 0;
};

class SyncClient {
public:
    SyncClient();
    virtual ~SyncClient();
    SyncClient(const SyncClient&) = delete;
    SyncClient& operator=(const SyncClient&) = delete;

    virtual bool OnStart() { return true; }
    virtual void OnShutdown() {}
    virtual bool OnLoad(SyncLoadObject* load, int32_t value) = 0;
    virtual void OnUpdate() {}
    virtual void OnCommand(NetMessage* command) {}
    virtual bool OnMessage(NetMessage* message);
    virtual uint32_t ComputeChecksum() = 0;
    virtual void OnHostLost() {}
    virtual SyncLoadObject* CreateLoadObject() { return new SyncLoadObject; }

    // 0 on success, 2 on failure or an unknown mode; otherwise the transport's code.
    int32_t Start(int32_t mode, const StringTriple& host, const ConnectRequestPacket& request);
    void Shutdown();
    void Update();
    void SendToServer(NetMessage& message);
    void SendCommand(NetMessage& command);
    void AddHandler(SyncMessageHandler* handler) { m_Handlers.push_back(handler); }
    // A handler that goes before the client (a screen) takes itself out.
    void RemoveHandler(SyncMessageHandler* handler)
    {
        m_Handlers.erase(std::remove(m_Handlers.begin(), m_Handlers.end(), handler), m_Handlers.end());
    }
    void SyncFrame(int32_t frame = -1);
    void ReadMessage(IDataStream& stream);

    bool IsStarted() const { return m_pImpl != nullptr; }
    // Set while Shutdown runs; the battle's keys read it before they act.
    bool IsShuttingDown() const { return m_bShuttingDown; }
    int32_t GetFrame() const { return m_Frame; }
    int32_t GetSyncErrorFrame() const { return m_SyncErrorFrame; }
    const std::string& GetAddressText() const { return m_Address; }
    SyncLog* GetSyncLog() const { return m_pSyncLog.get(); }
    void SetDeleteLogsAtShutdown(bool remove) { m_bDeleteLogs = remove; }
    void SetNetworkService(NetworkService* network) { m_pNetwork = network; }

protected:
    std::vector<SyncMessageHandler*> m_Handlers;
    int32_t m_Mode = -1;
    std::string m_Address;
    std::unique_ptr<SyncClientImpl> m_pImpl;
    std::unique_ptr<SyncLog> m_pSyncLog;
    std::unique_ptr<SyncCheckRecord> m_pCheckRecord;
    bool m_bShuttingDown = false;
    bool m_bSyncChecks = true;
    bool m_bSyncLogging = false;
    bool m_bDeleteLogs = true;
    int32_t m_Frame = -1;
    int32_t m_SyncErrorFrame = -1;
    NetworkService* m_pNetwork = nullptr;
};
