/*
 * Links a host and its clients within one process through direct calls that mostly just queue
 * work. A client looks its host up in a table by address text, and each send copies the message
 * into the other side's inbound queue. Joining, leaving and being kicked set flags on the host's
 * client entry; the host's Update acts on them before it hands out messages, so the server hears
 * of a client before that client's first message. Queued messages point to records that the
 * entries own, so an entry and its messages are removed together.
 */
#include "engine/net/LocalTransport.h"

#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace {

constexpr int32_t kCopyBufferSize = 16000;

// Covers the host table and the identity counter, not the hosts that the table points to.
std::mutex s_TableLock;
std::map<std::string, LocalHostTransport*> s_Hosts;
uint64_t s_NextIdentity = 0xA1B2C0;

// Hosts and clients draw from the same counter, so no two transports in the process share an
// address: the first is A1B2C0, the next A1B2C1.
std::string NextAddress()
{
    std::lock_guard<std::mutex> lock(s_TableLock);
    char text[32];
    snprintf(text, sizeof(text), "%llX", static_cast<unsigned long long>(s_NextIdentity++));
    return text;
}

// Runs as the prepare step of a copy. The type id is compared before the cast, so other classes
// pass through untouched; context must be the receiving SyncClient.
void GiveLoadObject(NetMessage* message, void* context)
{
    if (message->GetType().m_TypeID == NMLoad::s_Type.m_TypeID)
        static_cast<NMLoad*>(message)->TakeLoadObject(static_cast<SyncClient*>(context)->CreateLoadObject());
}

} // namespace

NetMessagePtr CopyNetMessage(NetMessage& message, void (*prepare)(NetMessage*, void*), void* context)
{
    uint8_t buffer[kCopyBufferSize];
    BitStream out(static_cast<void*>(buffer), kCopyBufferSize);
    WriteNetMessage(out, message);
    BitStream in(static_cast<const void*>(out.GetData()), out.GetSize());
    // The stream begins with the type id, which picks the class to create; the rest is the
    // object's own data.
    int32_t typeID = -1;
    in.ReadInt(nullptr, typeID, -1);
    NetMessagePtr copy(NetMessageRegistry::Create(typeID));
    if (!copy)
        return nullptr;
    if (prepare)
        prepare(copy.get(), context);
    in.ReadObject(nullptr, copy.get());
    // A copy that fails to read is dropped, so no receiver is handed a half-filled message.
    if (in.HasFailed()) {
        LogWarningLevel(2, "CopyNetMessage: %s did not read back whole.\n", copy->GetType().m_pName);
        return nullptr;
    }
    return copy;
}

// ---- Host ----

LocalHostTransport::LocalHostTransport(SyncServer* owner) : m_pOwner(owner), m_Address(NextAddress())
{
}

// Leaves the table first, so no client can find a host that is going away, then makes the attached
// clients forget it. Otherwise their own destructors would call DisconnectClient on a destroyed
// host. RemoveClient is not called here, unlike in Stop.
LocalHostTransport::~LocalHostTransport()
{
    {
        std::lock_guard<std::mutex> lock(s_TableLock);
        s_Hosts.erase(m_Address);
    }
    for (auto& entry : m_Clients)
        if (entry->m_pClient)
            entry->m_pClient->OnHostStopped();
}

LocalHostTransport* LocalHostTransport::Find(const std::string& address)
{
    std::lock_guard<std::mutex> lock(s_TableLock);
    auto found = s_Hosts.find(address);
    return found == s_Hosts.end() ? nullptr : found->second;
}

bool LocalHostTransport::Start(bool, int32_t, int32_t, const ConnectRequestPacket&)
{
    std::lock_guard<std::mutex> lock(s_TableLock);
    s_Hosts[m_Address] = this;
    return true;
}

// Cuts off the attached clients and removes their entries before returning, rather than waiting
// for an Update. Messages they had queued are discarded.
void LocalHostTransport::Stop()
{
    {
        std::lock_guard<std::mutex> lock(s_TableLock);
        s_Hosts.erase(m_Address);
    }
    for (auto& entry : m_Clients) {
        if (!entry->m_pClient)
            continue;
        entry->m_pClient->OnHostStopped();
        entry->m_pClient = nullptr;
        entry->m_bDisconnectPending = true;
    }
    ProcessDisconnections();
}

void LocalHostTransport::GetStatus(StringTriple& out)
{
    out.m_LocalAddress = m_Address;
}

LocalHostTransport::ClientEntry* LocalHostTransport::FindEntry(const LocalClientTransport* client)
{
    for (auto& entry : m_Clients)
        if (entry->m_pClient == client)
            return entry.get();
    return nullptr;
}

// The record exists at once, so messages sent right after connecting can already be queued against
// it; the server is told in the next Update.
void LocalHostTransport::ConnectClient(LocalClientTransport* client)
{
    auto entry = std::make_unique<ClientEntry>();
    entry->m_pClient = client;
    entry->m_pRecord.reset(m_pOwner->CreateClientRecord());
    entry->m_pRecord->m_ID = kClientRecordID;
    entry->m_pRecord->m_Address = client->GetAddressText();
    entry->m_pRecord->m_Name = entry->m_pRecord->m_Address;
    entry->m_bConnectPending = true;
    m_Clients.push_back(std::move(entry));
}

// The entry outlives the client: its pointer is cleared now, but the record stays until
// ProcessDisconnections, because queued messages still point to it.
void LocalHostTransport::DisconnectClient(LocalClientTransport* client)
{
    if (ClientEntry* entry = FindEntry(client)) {
        entry->m_pClient = nullptr;
        entry->m_bDisconnectPending = true;
    }
}

void LocalHostTransport::Receive(LocalClientTransport* client, NetMessage& message)
{
    ClientEntry* entry = FindEntry(client);
    if (!entry)
        return;
    Inbound inbound;
    inbound.m_pRecord = entry->m_pRecord.get();
    inbound.m_pMessage = CopyNetMessage(message);
    if (inbound.m_pMessage)
        m_Inbound.push_back(std::move(inbound));
}

void LocalHostTransport::ProcessDisconnections()
{
    for (size_t i = 0; i < m_Clients.size();) {
        ClientEntry& entry = *m_Clients[i];
        // Erasing moves the next entry into position i, so i advances only past entries that stay.
        if (!entry.m_bDisconnectPending) {
            ++i;
            continue;
        }
        // The record has to live through RemoveClient and the purge of messages that point to it.
        // Erasing the entry destroys it and so comes last.
        NetClientRecord* record = entry.m_pRecord.get();
        // A client that left before it was reported is never reported.
        if (!entry.m_bConnectPending)
            m_pOwner->RemoveClient(record);
        std::erase_if(m_Inbound, [record](const Inbound& in) { return in.m_pRecord == record; });
        m_Clients.erase(m_Clients.begin() + static_cast<ptrdiff_t>(i));
    }
}

void LocalHostTransport::Update()
{
    for (size_t i = 0; i < m_Clients.size(); ++i) {
        ClientEntry& entry = *m_Clients[i];
        if (entry.m_bConnectPending && !entry.m_bDisconnectPending) {
            entry.m_bConnectPending = false;
            m_pOwner->AddClient(entry.m_pRecord.get());
        }
    }
    ProcessDisconnections();
    // Takes the whole queue first: a message that arrives while the handlers run waits for the
    // next Update, so this loop always has a fixed amount of work.
    std::deque<Inbound> inbound;
    inbound.swap(m_Inbound);
    // Copied to a local because m_pOwner can no longer be read once a handler has destroyed this
    // transport.
    SyncServer* owner = m_pOwner;
    for (Inbound& in : inbound) {
        // A handler may shut the server down, which destroys this transport.
        if (owner->GetMode() == SyncServer::MODE_NONE)
            break;
        owner->ReceiveMessage(in.m_pRecord, in.m_pMessage.get());
    }
}

// Only marks the entry, so a message handler can kick a client while Update is still using its
// record. The next Update removes it.
void LocalHostTransport::Kick(NetClientRecord* record)
{
    for (auto& entry : m_Clients) {
        if (entry->m_pRecord.get() != record || !entry->m_pClient)
            continue;
        entry->m_pClient->OnHostStopped();
        entry->m_pClient = nullptr;
        entry->m_bDisconnectPending = true;
    }
}

void LocalHostTransport::SendTo(NetClientRecord* record, NetMessage& message)
{
    for (auto& entry : m_Clients)
        if (entry->m_pRecord.get() == record && entry->m_pClient)
            entry->m_pClient->Receive(message);
}

void LocalHostTransport::SendToAll(NetMessage& message)
{
    for (auto& entry : m_Clients)
        if (entry->m_pClient)
            entry->m_pClient->Receive(message);
}

// ---- Client ----

LocalClientTransport::LocalClientTransport(SyncClient* owner) : m_pOwner(owner), m_Address(NextAddress())
{
}

LocalClientTransport::~LocalClientTransport()
{
    Disconnect();
}

int32_t LocalClientTransport::Connect(const StringTriple& host, const ConnectRequestPacket&)
{
    LocalHostTransport* found = LocalHostTransport::Find(host.m_LocalAddress);
    if (!found) {
        LogWarningLevel(2, "LocalClientTransport: no in-process host \"%s\".\n", host.m_LocalAddress.c_str());
        return 2;
    }
    m_pHost = found;
    m_pHost->ConnectClient(this);
    return 0;
}

void LocalClientTransport::Disconnect()
{
    if (m_pHost)
        m_pHost->DisconnectClient(this);
    m_pHost = nullptr;
    m_Inbound.clear();
}

// Clearing m_pHost keeps a later Disconnect from calling a host that may be gone. The shutdown is
// left to Update, so this transport is not destroyed in the middle of the host's loop over its
// clients.
void LocalClientTransport::OnHostStopped()
{
    m_pHost = nullptr;
    m_bDisconnected = true;
}

void LocalClientTransport::SendToServer(NetMessage& message)
{
    if (m_pHost)
        m_pHost->Receive(this, message);
}

void LocalClientTransport::Receive(NetMessage& message)
{
    NetMessagePtr copy = CopyNetMessage(message, &GiveLoadObject, m_pOwner);
    if (copy)
        m_Inbound.push_back(std::move(copy));
}

void LocalClientTransport::Update()
{
    // A lost host takes precedence over queued messages: those not yet delivered are discarded
    // with the transport.
    if (m_bDisconnected) {
        m_bDisconnected = false;
        SyncClient* owner = m_pOwner;
        owner->Shutdown(); // destroys this transport
        owner->OnHostLost();
        return;
    }
    std::deque<NetMessagePtr> inbound;
    inbound.swap(m_Inbound);
    SyncClient* owner = m_pOwner;
    for (NetMessagePtr& message : inbound) {
        // A handler may shut the client down, which destroys this transport.
        if (!owner->IsStarted())
            break;
        owner->OnMessage(message.get());
    }
}
