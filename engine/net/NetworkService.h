#pragma once
// The network service of one machine: the transport sockets, the client
// connection to the host machine, the host's client contexts, the proxies and the
// group table. A thread updates it under the network lock (a recursive mutex
// that every public operation takes) whenever a packet arrives on a socket or
// a connection's heartbeat or time-out is due, and waits on the sockets in
// between; messages for this machine's proxies are queued there and handed to
// them on the main thread by Pump, without the lock. The host machine relays
// inside the update. WaitForTraffic lets the main thread sleep until the
// thread has something for Pump.
//
// The game uses the process's own service through the Network functions at the
// bottom; tests may run several services in one process, one per machine.
//
// Handlers of the proxies (message reads, host lost, client added and removed)
// always run on the thread that calls Pump or the proxy operations, never on the
// network thread: when the client connection closes, its proxies are dropped at
// the next Pump.
#include "engine/net/EnetTransport.h"
#include "engine/net/NetAddress.h"
#include "engine/net/NetClientRecord.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetPackets.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class NetProxy;
class NetMessage;

// One host proxy and its client proxies; kept on the host machine.
struct NetGroup {
    NetAddress m_Host;
    std::vector<NetAddress> m_Clients;
};

class NetworkService : private ITransportListener {
public:
    // Datagrams claimed on the network thread wait for the main thread's
    // pump; a flood between two pumps is cut at these bounds and counted.
    static constexpr size_t kMaxPendingDatagrams = 1024;
    static constexpr size_t kMaxPendingBytes = 1u << 20;

    using FailureCallback = void (*)(int32_t status);
    // Asked with asking = 1 during the transport's think (answer 1 to claim the
    // datagram), then called with asking = 0 from Pump to process it. Every
    // datagram of the socket is offered, the game's own traffic included: claim
    // only datagrams of your own format.
    using UnrecognizedFn = int (*)(TransportSocket* socket, uint32_t ip, uint16_t port, const void* bytes,
                                   size_t length, void* userData, int asking);
    using SocketClosedFn = void (*)(TransportSocket* socket, void* userData);

    static constexpr uint32_t kConnectTimeoutMs = 15000;

    NetworkService();
    ~NetworkService() override;
    NetworkService(const NetworkService&) = delete;
    NetworkService& operator=(const NetworkService&) = delete;

    bool Startup(float heartbeatPeriod, float connectionTimeout, int32_t maxPacketSize);
    bool Shutdown();
    bool IsStarted() const { return m_bStarted; }
    void Update();
    // True when it handed anything to the proxies or handlers.
    bool Pump();
    // Blocks until the network thread has news for Pump (a message, a
    // datagram, a connection that changed) or the seconds pass; true when
    // woken by news. Returns at once when news waits already.
    bool WaitForTraffic(double seconds);
    void SetFailureCallback(FailureCallback callback) { m_FailureCallback = callback; }

    TransportSocket* CreateClientSocket();
    int32_t CloseClientSocket();
    int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request);
    int32_t GetConnectionState();
    int32_t GetStatus();
    int32_t DropClientConnection();
    TransportSocket* GetHostSocket();
    TransportSocket* GetClientSocket();
    void SetPublicAddress(uint32_t ip);
    int32_t AddUnrecognizedHandler(TransportSocket* socket, UnrecognizedFn fn, void* userData);
    void RemoveUnrecognizedHandler(int32_t id);
    int32_t AddSocketClosedHandler(TransportSocket* socket, SocketClosedFn fn, void* userData);
    void RemoveSocketClosedHandler(int32_t id);
    static std::string GetAddressText(const NetProxy& proxy);

    // What this machine knows of the network.
    uint32_t GetNodeID();
    NetAddress GetHostAddress();
    uint16_t GetHostPort();
    bool IsHosting();
    std::vector<NetGroup> GetGroups();
    size_t GetClientContextCount();
    size_t GetProxyCount();

    // The network lock. Holding it from another thread stalls this machine.
    std::recursive_mutex& GetLock() { return m_Lock; }

    // Proxy operations, used by the host and client implementations.
    bool StartHostProxy(NetProxy& proxy, bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                        const ConnectRequestPacket& request);
    // key: what the host proxy may ask of its connections (the request's password).
    int32_t ConnectClientProxy(NetProxy& proxy, const StringTriple& host, const std::string& key = std::string());
    void StopProxy(NetProxy& proxy);
    // Wraps the message in a TNMMessage from the proxy; what names the operation
    // in the log line ("SendTo", "SendToAll", "SendToServer").
    void SendFromProxy(const NetProxy& proxy, const NetAddress& to, bool toServer, NetMessage& message,
                       const char* what);
    void Kick(const NetClientRecord* record);

private:
    struct ClientContext {
        std::unique_ptr<NetConnection> m_pConnection;
        uint32_t m_NodeID = 0;
    };
    struct HandlerEntry {
        int32_t m_ID = 0;
        TransportSocket* m_pSocket = nullptr;
        UnrecognizedFn m_Unrecognized = nullptr;
        SocketClosedFn m_Closed = nullptr;
        void* m_pUserData = nullptr;
    };
    struct Datagram {
        uint32_t m_IP = 0;
        uint16_t m_Port = 0;
        uint32_t m_Offset = 0;
        uint32_t m_Length = 0;
    };
    struct PendingDatagrams {
        std::vector<uint8_t> m_Buffer;
        std::vector<Datagram> m_Entries;
        uint32_t m_Dropped = 0;
    };
    struct MessageSpan {
        uint32_t m_Offset = 0;
        uint32_t m_Length = 0;
    };
    struct ClientEntry {
        std::unique_ptr<NetClientRecord> m_pRecord;
        NetProxy* m_pOwner = nullptr; // the host proxy that made the record
    };

    // Transport callbacks.
    void OnConnectAttempt(TransportSocket& socket, TransportConnection& connection, const void* initial,
                          size_t length) override;
    void OnConnected(TransportConnection& connection, TransportConnectResult result, const void* rejection,
                     size_t length) override;
    void OnReceived(TransportConnection& connection, const void* bytes, size_t length) override;
    void OnClosed(TransportConnection& connection, TransportCloseReason reason) override;
    void OnPing(TransportConnection& connection) override;
    bool OnUnrecognized(TransportSocket& socket, uint32_t ip, uint16_t port, const void* bytes,
                        size_t length) override;

    void ThreadMain();
    // True when a connection changed (was made, admitted, closed, timed out).
    bool UpdateLocked();
    // What Pump would hand over: messages, datagrams, dropped proxies, a failure.
    bool HasPumpWork() const;
    // How long the network thread may wait on its sockets, in milliseconds.
    int WaitMilliseconds() const;
    // Wakes the network thread, so it waits on the sockets as they are now.
    void WakeThread();
    void DestroyNetworkObject();
    void ResetMachineBlock();
    uint32_t TakeNodeID();
    TransportSocket* CreateClientSocketLocked();
    int32_t ConnectLocked(const std::string& address, const ConnectRequestPacket& request);
    void CloseSocket(std::unique_ptr<TransportSocket>& socket);
    bool HostMachine(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                     const ConnectRequestPacket& request);
    void LeaveNetwork();
    void DeliverDatagrams(TransportSocket* socket, PendingDatagrams& pending);
    void ProcessReceived(std::vector<uint8_t>& buffer, std::vector<MessageSpan>& index);
    ClientContext* FindContext(const ITransportConnection* transport);
    ClientContext* FindContextByNode(uint32_t node);
    static double Clock();
    // ENet's per-peer time-out for this service's sockets, in milliseconds.
    uint32_t TransportTimeoutMs() const;
    int32_t AddHandler(std::vector<HandlerEntry>& handlers, HandlerEntry entry, bool hasFn,
                       const char* setter);
    void RemoveHandler(std::vector<HandlerEntry>& handlers, int32_t id);

    // Framing and routing.
    void SendMessage(NetMessage& message);
    void HostOnReceive(uint32_t senderNode, const uint8_t* bytes, uint32_t length);
    bool MayRelay(const NetAddress& from, const NetAddress& to) const;
    void HostSend(uint32_t node, uint32_t proxy, const void* bytes, uint32_t length);
    void ClientOnReceive(const uint8_t* bytes, uint32_t length);
    void ClientOnReceived(const NetAddress& from, const NetAddress& to, const uint8_t* body, uint32_t length);
    void HandleConnect(const NetAddress& client, const NetAddress& host, const std::string& key);
    void HandleDisconnect(const NetAddress& subject);
    void HostLostMachine(ClientContext& context);
    void DropContacts(NetProxy& proxy);
    void RemoveClientEntry(const NetAddress& client, NetProxy* owner);
    bool HasProxy(const NetProxy* proxy) const;
    void RemoveProxy(NetProxy* proxy);
    void DropPendingProxies();

    // Group table.
    const NetGroup* FindGroup(const NetAddress& address) const;
    bool DoHost(const NetAddress& address);
    bool DoConnect(const NetAddress& host, const NetAddress& client);
    bool DoDisconnect(const NetAddress& address);
    bool DeleteGroup(const NetAddress& address);
    void DumpGroups();

    std::recursive_mutex m_Lock;
    std::thread m_Thread;
    // Event descriptors: one wakes the network thread, the other whoever
    // waits in WaitForTraffic.
    int m_WakeThreadFd = -1;
    int m_TrafficFd = -1;
    std::atomic<bool> m_bStarted{false};
    bool m_bRunning = false; // the network object exists
    float m_HeartbeatPeriod = 0.0f;
    float m_ConnectionTimeout = 0.0f;
    int32_t m_MaxPacketSize = NetConnection::kMinPacketSize;
    FailureCallback m_FailureCallback = nullptr;

    // The network object.
    std::vector<HandlerEntry> m_UnrecognizedHandlers;
    std::vector<HandlerEntry> m_SocketClosedHandlers;
    std::unique_ptr<TransportSocket> m_pHostSocket;
    PendingDatagrams m_HostDatagrams;
    bool m_bSelfConnecting = false;
    bool m_bAcceptWithoutPublicAddress = true;
    uint32_t m_PublicAddress = 0;
    bool m_bHosting = false;
    std::vector<ClientContext> m_ClientContexts;
    uint32_t m_LastNodeID = 0;
    std::vector<uint32_t> m_NodeIDsInUse;
    int32_t m_NextHandlerID = 1;
    std::unique_ptr<TransportSocket> m_pClientSocket;
    std::vector<uint8_t> m_Received;
    std::vector<MessageSpan> m_ReceivedIndex;
    PendingDatagrams m_ClientDatagrams;
    std::unique_ptr<NetConnection> m_pClientConnection;
    int32_t m_Status = 0;
    int32_t m_FirstFailure = 0;
    std::map<NetAddress, ClientEntry> m_ClientRecords;
    std::vector<NetProxy*> m_Proxies;
    std::vector<NetGroup> m_Groups;
    std::vector<NetProxy*> m_PendingDrop;
    // The machine block.
    NetAddress m_HostAddress = NetAddress::Invalid();
    uint32_t m_NodeID = 0;
    int32_t m_MaxClients = 0;
    ConnectRequestPacket m_RequestTemplate;
};

// The process's own network service.
namespace Network {
NetworkService& GetService();
bool Startup(float heartbeatPeriod, float connectionTimeout, int32_t maxPacketSize);
bool Shutdown();
void Update();
void Pump();
void SetFailureCallback(NetworkService::FailureCallback callback);
TransportSocket* CreateClientSocket();
int32_t CloseClientSocket();
int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request);
int32_t GetConnectionState();
int32_t GetStatus();
int32_t DropClientConnection();
TransportSocket* GetHostSocket();
TransportSocket* GetClientSocket();
void SetPublicAddress(uint32_t ip);
int32_t AddUnrecognizedHandler(TransportSocket* socket, NetworkService::UnrecognizedFn fn, void* userData);
void RemoveUnrecognizedHandler(int32_t id);
int32_t AddSocketClosedHandler(TransportSocket* socket, NetworkService::SocketClosedFn fn, void* userData);
void RemoveSocketClosedHandler(int32_t id);
std::string GetAddressText(const NetProxy& proxy);
} // namespace Network

// The process-wide proxy number counter: each new proxy and each host address
// takes the next number.
uint32_t NextProxyNumber();
