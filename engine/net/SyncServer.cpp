/*
 * Runs a lockstep host on an interchangeable transport: Start creates and starts one, Update
 * drives it, Shutdown stops and frees it. Incoming bytes go from ReadMessage through the sender
 * check in ReceiveMessage to OnMessage, which relays commands and compares checksums. m_pImpl
 * doubles as the running state: while it is null, sends are logged and dropped and kicks are
 * ignored. Start sizes the checksum history from m_Settings, so SetSyncSettings has to come first
 * for its history size to count.
 */
#include "engine/net/SyncServer.h"

#include "engine/core/Log.h"
#include "engine/net/LocalTransport.h"
#include "engine/net/NetProxyImpl.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SenderRule.h"

#include <algorithm>
#include <ctime>

SyncServer::SyncServer() = default;

SyncServer::~SyncServer()
{
    // The derived part is already destroyed here, so Shutdown reaches this class's empty
    // OnShutdown. A game that needs its own must call Shutdown earlier.
    if (m_pImpl)
        Shutdown();
}

bool SyncServer::Start(int32_t mode, bool acceptWithoutPublicAddress, int32_t port, int32_t maxClients,
                       const ConnectRequestPacket& request)
{
    if (m_pImpl) {
        LogWarningLevel(2, "SyncServer::Start(): already started.\n");
        return false;
    }
    if (mode == MODE_LOCAL) {
        m_pImpl = std::make_unique<LocalHostTransport>(this);
    } else if (mode == MODE_NETWORK) {
        m_pImpl = std::make_unique<NetServerImpl>(this, m_pNetwork ? *m_pNetwork : Network::GetService());
    } else {
        LogWarningLevel(2, "SyncServer::Start(): unknown mode %d.\n", mode);
        return false;
    }
    m_Mode = mode;
    if (!m_pImpl->Start(acceptWithoutPublicAddress, port, maxClients, request)) {
        m_pImpl.reset();
        m_Mode = MODE_NONE;
        return false;
    }
    // CompareChecksums takes frame numbers modulo this size, so it must be at least 1. Frame -1
    // marks an empty slot: accepted frames start at 0 and cannot match it.
    int32_t history = std::max(m_Settings.m_HistorySize, 1);
    m_CheckHistory.assign(static_cast<size_t>(history), {-1, static_cast<uint32_t>(-1)});
    // The transport already runs when OnStart is called, so a refusal goes through the full
    // Shutdown, OnShutdown included. A transport that fails to start skips both hooks.
    if (!OnStart()) {
        Shutdown();
        return false;
    }
    return true;
}

void SyncServer::Shutdown()
{
    // Raised before the transport stops, so that code called from Stop or OnShutdown can see it
    // through IsShuttingDown.
    m_bShuttingDown = true;
    if (m_pImpl) {
        m_pImpl->Stop();
        m_pImpl.reset();
    }
    if (!m_Clients.empty())
        LogWarningLevel(2, "SyncServer: Shutting down server, but not all clients have been removed.\n");
    m_Mode = MODE_NONE;
    OnShutdown();
    m_bShuttingDown = false;
}

void SyncServer::Update()
{
    if (m_pImpl)
        m_pImpl->Update();
    // Runs after the transport's update, and also while no transport exists.
    OnUpdate();
}

void SyncServer::SendTo(NetClientRecord* client, NetMessage& message)
{
    if (!m_pImpl) {
        LogWarningLevel(2, "SyncServer::m_pImpl == NULL in SendTo().\n");
        return;
    }
    m_pImpl->SendTo(client, message);
}

void SyncServer::SendToAll(NetMessage& message)
{
    if (!m_pImpl) {
        LogWarningLevel(2, "SyncServer::m_pImpl == NULL in SendToAll().\n");
        return;
    }
    m_pImpl->SendToAll(message);
}

void SyncServer::Kick(NetClientRecord* client)
{
    if (client && m_pImpl)
        m_pImpl->Kick(client);
}

StringTriple SyncServer::GetImplStatus()
{
    StringTriple status;
    if (m_pImpl)
        m_pImpl->GetStatus(status);
    return status;
}

void SyncServer::AddClient(NetClientRecord* record)
{
    m_Clients.push_back(record);
}

void SyncServer::RemoveClient(NetClientRecord* record)
{
    // Matches by pointer and ignores an unknown record. The record itself is not deleted, since
    // the list does not own it.
    auto found = std::find(m_Clients.begin(), m_Clients.end(), record);
    if (found != m_Clients.end())
        m_Clients.erase(found);
}

NetClientRecord* SyncServer::FindClient(const char* name)
{
    if (!name)
        return nullptr;
    for (NetClientRecord* record : m_Clients)
        if (record->m_Name == name)
            return record;
    return nullptr;
}

int32_t SyncServer::CompareChecksums(const SyncCheckRecord& record)
{
    // Before Start the history is empty and nothing is compared, so -1 means that no mismatch was
    // found, not that the frames agreed.
    if (m_CheckHistory.empty() || record.m_Checksums.empty())
        return -1;
    // The frame numbers come from a peer: place the whole batch before using them.
    int64_t first = record.m_FirstFrame;
    // Computed in 64 bits so that the end cannot wrap: two checksums from frame 2147483647 end at
    // 2147483648, which exceeds even the default m_LastFrame. Batches that pass have frame numbers
    // that fit the 32-bit cast below.
    int64_t last = first + static_cast<int64_t>(record.m_Checksums.size()) - 1;
    if (first < 0 || last > m_LastFrame) {
        LogWarningLevel(
            2,
            "SyncServer: sync check of frames %lld to %lld lies outside the frames run (0 to %d), "
            "refused.\n",
            static_cast<long long>(first), static_cast<long long>(last), m_LastFrame);
        return -1;
    }
    int32_t size = static_cast<int32_t>(m_CheckHistory.size());
    int32_t mismatch = -1;
    for (size_t i = 0; i < record.m_Checksums.size(); ++i) {
        int32_t frame = static_cast<int32_t>(first + static_cast<int64_t>(i));
        // The history is a ring: with 150 slots, frames 149, 150 and 151 use slots 149, 0 and 1.
        // The stored frame number tells whether the slot holds this frame or another one. After a
        // mismatch the loop goes on, so the remaining frames are still recorded.
        auto& entry = m_CheckHistory[static_cast<size_t>(frame % size)];
        uint32_t checksum = record.m_Checksums[i];
        if (entry.first != frame)
            entry = {frame, checksum};
        else if (entry.second != checksum && mismatch == -1)
            mismatch = frame;
    }
    return mismatch;
}

// True means handled, even if the message was dropped. A derived server that overrides this must
// pass NMCommand and NMSyncCheck on to it to keep the relay and the checksum comparison.
bool SyncServer::OnMessage(NetClientRecord* client, NetMessage* message)
{
    if (!message)
        return false;
    int32_t type = message->GetType().m_TypeID;
    if (type == NMCommand::s_Type.m_TypeID) {
        auto* command = static_cast<NMCommand*>(message);
        if (!command->GetCommand()) {
            LogWarningLevel(2, "SyncServer: NMCommand with unknown command type %d from %s dropped.\n",
                            command->m_CommandType, client ? client->m_Address.c_str() : "?");
            return true;
        }
        SendToAll(*command);
        return true;
    }
    if (type == NMSyncCheck::s_Type.m_TypeID) {
        auto* check = static_cast<NMSyncCheck*>(message);
        if (!check->m_pRecord)
            return true;
        int32_t frame = CompareChecksums(*check->m_pRecord);
        if (frame != -1) {
            LogWarningLevel(1, "SyncServer: sync error at frame %d (reported by %s).\n", frame,
                            client ? client->m_Address.c_str() : "?");
            // One batch causes at most one error message, carrying its first mismatching frame.
            NMSyncError error;
            error.m_Frame = frame;
            SendToAll(error);
        }
        return true;
    }
    return false;
}

std::string SyncServer::MakeClientLogName(SyncLoadObject* load, NetClientRecord* client, int32_t value)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[64];
    snprintf(stamp, sizeof(stamp), "%04u-%02u-%02u-%02u-%02u", static_cast<unsigned>(local.tm_year + 1900),
             static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
             static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min));
    // Room for "P", the 11 characters of the lowest 32-bit number and the terminator. Load name
    // "Map", value 2 and suffix "a" end the log name in " - MapP2-a".
    char player[24];
    snprintf(player, sizeof(player), "P%d", value);
    std::string name = std::string(stamp) + " - " + (load ? load->m_Name : std::string()) + player;
    std::string suffix = GetLogSuffix(load, client);
    if (!suffix.empty())
        name += "-" + suffix;
    return name;
}

bool SyncServer::SendLoad(SyncLoadObject* load, NetClientRecord* client, int32_t value)
{
    if (!load || !client || !m_pImpl)
        return false;
    NMLoad message;
    // The settings are copied so that the client's log name does not overwrite the server's own.
    message.m_Settings = m_Settings;
    message.m_Settings.m_LogName = MakeClientLogName(load, client, value);
    // Set directly and not through TakeLoadObject: the caller keeps ownership, and the message
    // leaves the object alone when it is destroyed.
    message.m_pLoadObject = load;
    message.m_Value = value;
    m_pImpl->SendTo(client, message);
    return true;
}

void SyncServer::ReadMessage(NetClientRecord* client, IDataStream& stream)
{
    // The message is destroyed when this function returns, so a handler must not keep a pointer to
    // it or to what it owns.
    NetMessagePtr message = ReadNetMessage(stream);
    if (message)
        ReceiveMessage(client, message.get());
}

bool SyncServer::ReceiveMessage(NetClientRecord* client, NetMessage* message)
{
    if (!message)
        return false;
    // If MaySend names a type here, the log shows that type and its rule; otherwise it shows the
    // message's own.
    const NetMessageType* broken = nullptr;
    if (!MaySend(client, *message, m_pSenderResolver, broken)) {
        LogWarningLevel(2, "SyncServer: %s from %s may only come from %s, dropped.\n",
                        broken ? broken->m_pName : message->GetType().m_pName,
                        client ? client->m_Address.c_str() : "?",
                        MessageSenderName(broken ? broken->m_Sender : message->GetType().m_Sender));
        return false;
    }
    return OnMessage(client, message);
}
