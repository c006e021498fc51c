/*
 * Requests from the owner go down to the network service with this proxy named as the sender, and
 * the service's callbacks go up to the owner as client and message calls. On each side a flag
 * records a successful start or connect, so that StopProxy follows it at most once. The owner
 * pointer is used without a check, so the owner must live as long as callbacks can arrive.
 */
#include "engine/net/NetProxyImpl.h"

#include "engine/net/BitStream.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"

NetServerImpl::NetServerImpl(SyncServer* owner, NetworkService& network)
    : NetProxy(true), m_pOwner(owner), m_Network(network)
{
}

NetServerImpl::~NetServerImpl()
{
    // Leaves the service while the members still exist; after an earlier Stop this does nothing.
    Stop();
}

bool NetServerImpl::Start(bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                          const ConnectRequestPacket& request)
{
    if (m_bStarted)
        return false;
    // A refused start leaves the flag false, so Start may be tried again and Stop has nothing to
    // undo.
    m_bStarted = m_Network.StartHostProxy(*this, acceptWithoutPublicAddress, port, maxClients, request);
    return m_bStarted;
}

void NetServerImpl::Stop()
{
    if (!m_bStarted)
        return;
    // Cleared before the call, so a Stop reached again from inside StopProxy returns at once.
    m_bStarted = false;
    m_Network.StopProxy(*this);
}

void NetServerImpl::GetStatus(StringTriple& out)
{
    // Fills this one field only; the others keep what the caller put there.
    out.m_ProxyAddress = m_OwnAddress.ToString();
}

void NetServerImpl::Kick(NetClientRecord* record)
{
    m_Network.Kick(record);
}

void NetServerImpl::SendTo(NetClientRecord* record, NetMessage& message)
{
    if (!record)
        return;
    // The record keeps its address as text, so it is parsed again for each send.
    m_Network.SendFromProxy(*this, NetAddress::FromString(record->m_Address.c_str()), false, message,
                            "SendTo");
}

void NetServerImpl::SendToAll(NetMessage& message)
{
    m_Network.SendFromProxy(*this, NetAddress::Broadcast(), false, message, "SendToAll");
}

NetClientRecord* NetServerImpl::CreateClientRecord()
{
    return m_pOwner->CreateClientRecord();
}

bool NetServerImpl::AcceptsConnections()
{
    return m_pOwner->AcceptsConnections();
}

void NetServerImpl::OnClientConnected(NetClientRecord* record)
{
    m_pOwner->AddClient(record);
}

void NetServerImpl::OnClientDisconnected(NetClientRecord* record)
{
    m_pOwner->RemoveClient(record);
}

void NetServerImpl::OnReceiveFromClient(NetClientRecord* record, BitStream& stream)
{
    m_pOwner->ReadMessage(record, stream);
}

std::vector<std::string> NetServerImpl::GetClientAddresses()
{
    std::vector<std::string> addresses;
    for (const NetClientRecord* record : m_pOwner->GetClients())
        addresses.push_back(record->m_Address);
    return addresses;
}

NetClientImpl::NetClientImpl(SyncClient* owner, NetworkService& network)
    : NetProxy(false), m_pOwner(owner), m_Network(network)
{
}

NetClientImpl::~NetClientImpl()
{
    Stop();
}

int32_t NetClientImpl::Connect(const StringTriple& host, const ConnectRequestPacket& request)
{
    // Already connected: the running connection is left alone and the result equals
    // NETERR_GENERIC.
    if (m_bConnected)
        return 2;
    int32_t code = m_Network.ConnectClientProxy(*this, host, request.GetPassword());
    // Only code 0 counts as connected; after another code Connect may be called again.
    m_bConnected = code == 0;
    return code;
}

void NetClientImpl::Stop()
{
    if (!m_bConnected)
        return;
    m_bConnected = false;
    m_Network.StopProxy(*this);
}

void NetClientImpl::SendToServer(NetMessage& message)
{
    m_Network.SendFromProxy(*this, m_HostAddress, true, message, "SendToServer");
}

std::string NetClientImpl::GetAddressText()
{
    return NetworkService::GetAddressText(*this);
}

void NetClientImpl::OnHostLost()
{
    m_pOwner->OnHostLost();
}

void NetClientImpl::OnReceiveFromHost(BitStream& stream)
{
    m_pOwner->ReadMessage(stream);
}
