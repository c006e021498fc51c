#pragma once
// A logical endpoint of the network layer: the network side of a lockstep server
// (a host proxy) or client (a client proxy), with the virtual address {node,
// proxy}. A host proxy and the client proxies connected to it form a group. The
// network service calls these operations; the defaults do nothing.
#include "engine/net/NetAddress.h"
#include "engine/net/NetClientRecord.h"

#include <string>
#include <vector>

class BitStream;

class NetProxy {
public:
    explicit NetProxy(bool isHost) : m_bIsHost(isHost) {}
    virtual ~NetProxy() = default;

    virtual NetClientRecord* CreateClientRecord() { return new NetClientRecord; }
    virtual bool AcceptsConnections() { return true; }
    virtual void OnClientConnected(NetClientRecord* record) {}
    virtual void OnHostLost() {}
    virtual void OnClientDisconnected(NetClientRecord* record) {}
    virtual void OnReceiveFromHost(BitStream& stream) {}
    virtual void OnReceiveFromClient(NetClientRecord* record, BitStream& stream) {}
    // The address texts of the client records the host proxy's owner holds, in
    // the owner's order.
    virtual std::vector<std::string> GetClientAddresses() { return {}; }

    bool IsHost() const { return m_bIsHost; }

    NetAddress m_OwnAddress = NetAddress::Invalid();
    NetAddress m_HostAddress = NetAddress::Invalid();
    // A host proxy's key: a client proxy that connects with another is
    // refused. Empty admits any.
    std::string m_Key;

private:
    bool m_bIsHost;
};
