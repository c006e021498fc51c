#pragma once
// The in-process transports of a lockstep server and its clients, for games
// played without sockets (a single-player game runs the same server and client
// code as a networked one). Messages still pass through a BitStream: the
// receiver gets a new message read from the bytes the sender's message wrote.
// Delivery happens in the receiver's Update, in sending order. Everything runs
// on the main thread; no lock is taken.
//
// A host finds its clients through its address text, which names it in a
// process-wide table (never a pointer read back from text). One host takes any
// number of clients.
#include "engine/net/NetMessage.h"
#include "engine/net/SyncTransport.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class SyncServer;
class SyncClient;
class LocalClientTransport;

class LocalHostTransport : public SyncServerImpl {
public:
    // The id every client record of an in-process host carries.
    static constexpr int32_t kClientRecordID = 0xABCD;

    explicit LocalHostTransport(SyncServer* owner);
    ~LocalHostTransport() override;

    bool Start(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
               const ConnectRequestPacket& request) override;
    void Stop() override;
    // Fills the local address text.
    void GetStatus(StringTriple& out) override;
    void Update() override;
    void Kick(NetClientRecord* record) override;
    void SendTo(NetClientRecord* record, NetMessage& message) override;
    void SendToAll(NetMessage& message) override;

    const std::string& GetAddressText() const { return m_Address; }
    size_t GetInboundCount() const { return m_Inbound.size(); }
    static LocalHostTransport* Find(const std::string& address);

    // Called by the clients.
    void ConnectClient(LocalClientTransport* client);
    void DisconnectClient(LocalClientTransport* client);
    void Receive(LocalClientTransport* client, NetMessage& message);

private:
    struct ClientEntry {
        LocalClientTransport* m_pClient = nullptr; // null once disconnected
        std::unique_ptr<NetClientRecord> m_pRecord;
        bool m_bConnectPending = false;
        bool m_bDisconnectPending = false;
    };
    struct Inbound {
        NetClientRecord* m_pRecord = nullptr;
        NetMessagePtr m_pMessage;
    };

    ClientEntry* FindEntry(const LocalClientTransport* client);
    void ProcessDisconnections();

    SyncServer* m_pOwner;
    std::string m_Address;
    std::vector<std::unique_ptr<ClientEntry>> m_Clients;
    std::deque<Inbound> m_Inbound;
};

class LocalClientTransport : public SyncClientImpl {
public:
    explicit LocalClientTransport(SyncClient* owner);
    ~LocalClientTransport() override;

    // Finds the host named by the record's local address text; 2 when none.
    int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request) override;
    void Stop() override { Disconnect(); }
    void SendToServer(NetMessage& message) override;
    // On a lost host this shuts the owner down, which destroys this transport.
    void Update() override;
    std::string GetAddressText() override { return m_Address; }

    void Disconnect();
    size_t GetInboundCount() const { return m_Inbound.size(); }

    // Called by the host.
    void Receive(NetMessage& message);
    void OnHostStopped();

private:
    SyncClient* m_pOwner;
    LocalHostTransport* m_pHost = nullptr;
    bool m_bDisconnected = false;
    std::string m_Address;
    std::deque<NetMessagePtr> m_Inbound;
};

// A new message of the same class read from what this one writes; prepare runs
// on the new message before it reads (to give NMLoad its load object). Null for
// an unregistered type.
NetMessagePtr CopyNetMessage(NetMessage& message, void (*prepare)(NetMessage*, void*) = nullptr,
                             void* context = nullptr);
