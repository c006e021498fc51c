#pragma once
// What a lockstep server and client need of the transport they talk through:
// the network's proxies (NetServerImpl, NetClientImpl) or the in-process pair
// (LocalHostTransport, LocalClientTransport).
#include "engine/net/NetClientRecord.h"

#include <cstdint>
#include <string>

class NetMessage;
struct ConnectRequestPacket;

class SyncServerImpl {
public:
    virtual ~SyncServerImpl() = default;
    virtual bool Start(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                       const ConnectRequestPacket& request) = 0;
    virtual void Stop() = 0;
    virtual void GetStatus(StringTriple& out) = 0;
    virtual void Update() = 0;
    virtual void Kick(NetClientRecord* record) = 0;
    virtual void SendTo(NetClientRecord* record, NetMessage& message) = 0;
    virtual void SendToAll(NetMessage& message) = 0;
};

class SyncClientImpl {
public:
    virtual ~SyncClientImpl() = default;
    // 0 on success.
    virtual int32_t Connect(const StringTriple& host, const ConnectRequestPacket& request) = 0;
    virtual void Stop() = 0;
    virtual void SendToServer(NetMessage& message) = 0;
    virtual void Update() = 0;
    virtual std::string GetAddressText() = 0;
};
