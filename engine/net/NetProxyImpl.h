/*
 * The owner drives these classes through the transport interface, while the service reaches them
 * through the NetProxy callbacks. NetProxy is a private base, so outside code cannot treat a
 * transport as a proxy; the class passes itself to the service from its own methods.
 */
#pragma once
// The networked transports of a lockstep server and client: each is a proxy of
// the machine's network service and forwards what the service reports to its
// owner.
#include "engine/net/NetProxy.h"
#include "engine/net/SyncTransport.h"

class NetworkService;
class SyncServer;
class SyncClient;

class NetServerImpl : public SyncServerImpl, private NetProxy {
public:
    NetServerImpl(SyncServer* owner, NetworkService& network);
    ~NetServerImpl() override;

    bool Start(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
               const ConnectRequestPacket& request) override;
    void Stop() override;
    void GetStatus(StringTriple& out) override;
    // Nothing to do per update: incoming traffic arrives through the callbacks below.
    void Update() override {}
    void Kick(NetClientRecord* record) override;
    void SendTo(NetClientRecord* record, NetMessage& message) override;
    void SendToAll(NetMessage& message) override;

    // Refers to the proxy's own field, which reads invalid until an address is assigned.
    const NetAddress& GetAddress() const { return m_OwnAddress; }

private:
    // Private here, yet callable through NetProxy, where these virtual methods are public.
    NetClientRecord* CreateClientRecord() override;
    bool AcceptsConnections() override;
    void OnClientConnected(NetClientRecord* record) override;
    void OnClientDisconnected(NetClientRecord* record) override;
    void OnReceiveFromClient(NetClientRecord* record, BitStream& stream) override;
    std::vector<std::string> GetClientAddresses() override;

    // Not owned: the destructor never deletes it.
    SyncServer* m_pOwner;
    NetworkService& m_Network;
    bool m_bStarted = false;
};

class NetClientImpl : public SyncClientImpl, private NetProxy {
public:
    NetClientImpl(SyncClient* owner, NetworkService& network);
    ~NetClientImpl() override;

    int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request) override;
    void Stop() override;
    void SendToServer(NetMessage& message) override;
    void Update() override {}
    std::string GetAddressText() override;

private:
    void OnHostLost() override;
    void OnReceiveFromHost(BitStream& stream) override;

    SyncClient* m_pOwner;
    NetworkService& m_Network;
    // True from a Connect that returned 0 until Stop.
    bool m_bConnected = false;
};
