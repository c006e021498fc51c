#pragma once
// Shared by the network service and lockstep tests: test messages, a recording
// server and client, and bounded waits.
#include "engine/core/IDataStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetworkService.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncLog.h"
#include "engine/net/SyncServer.h"
#include "engine/net/TransportMessages.h"

#include "TestSupport.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

// A note between proxies: who sent it and its place in the sender's sequence.
class TestNote : public NetMessage {
    NET_MESSAGE_TYPE(TestNote)
public:
    void Load(IDataStream& s) override
    {
        s.ReadInt(nullptr, m_Sequence);
        char text[64] = {};
        s.ReadString(nullptr, text, sizeof(text));
        m_Text = text;
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt(nullptr, m_Sequence);
        s.WriteString(nullptr, m_Text.c_str());
    }
    int32_t m_Sequence = 0;
    std::string m_Text;
};

// A lockstep command: one player's input for one frame.
class TestCommand : public NetMessage {
    NET_MESSAGE_TYPE(TestCommand)
public:
    void Load(IDataStream& s) override
    {
        s.ReadInt(nullptr, m_Player);
        s.ReadInt(nullptr, m_Frame);
        s.ReadInt(nullptr, m_Value);
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt(nullptr, m_Player);
        s.WriteInt(nullptr, m_Frame);
        s.WriteInt(nullptr, m_Value);
    }
    int32_t m_Player = 0;
    int32_t m_Frame = 0;
    int32_t m_Value = 0;
};

// A command only the client that runs its player may send.
class TestOwnedCommand : public TestCommand {
    NET_MESSAGE_TYPE(TestOwnedCommand)
public:
    int32_t GetActingPlayer() const override { return m_Player; }
};

// Every family in wire order first, then the test's own, once per process.
inline void RegisterTestMessages()
{
    RegisterAllMessages();
    for (NetMessageType* type : {&TestNote::s_Type, &TestCommand::s_Type, &TestOwnedCommand::s_Type})
        if (type->m_TypeID < 0)
            NetMessageRegistry::Register(*type);
}

using qvtest::WaitUntil;

inline ConnectRequestPacket MakeRequest(const char* password = "", uint32_t version = 0x01040100)
{
    ConnectRequestPacket request;
    request.SetPassword(password);
    request.version = version;
    return request;
}

struct ReceivedNote {
    std::string m_From; // the record's address text on a server; empty on a client
    int32_t m_Sequence = 0;
    std::string m_Text;
};

// Records notes, sync checks and load completions; relays commands as the base does.
class RecordingServer : public SyncServer {
public:
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        m_Handled.push_back(message->GetType().m_pName);
        int32_t type = message->GetType().m_TypeID;
        if (type == TestNote::s_Type.m_TypeID) {
            auto* note = static_cast<TestNote*>(message);
            m_Notes.push_back({client ? client->m_Address : std::string(), note->m_Sequence, note->m_Text});
            return true;
        }
        if (type == NMLoadComplete::s_Type.m_TypeID) {
            ++m_LoadsComplete;
            return true;
        }
        if (type == NMSyncCheck::s_Type.m_TypeID) {
            auto* check = static_cast<NMSyncCheck*>(message);
            m_Checks.push_back(*check->m_pRecord);
        }
        return SyncServer::OnMessage(client, message);
    }
    std::vector<ReceivedNote> m_Notes;
    std::vector<SyncCheckRecord> m_Checks;
    std::vector<std::string> m_Handled; // every message's class name, in order
    int m_LoadsComplete = 0;
};

// A tiny lockstep simulation: one 32-bit state folded from every command in the
// order the server relayed them.
class RecordingClient : public SyncClient {
public:
    bool OnLoad(SyncLoadObject* load, int32_t value) override
    {
        m_LoadName = load ? load->m_Name : std::string();
        m_Player = value;
        m_bLoaded = true;
        return true;
    }
    void OnCommand(NetMessage* command) override
    {
        auto* input = static_cast<TestCommand*>(command);
        m_State = m_State * 1664525u + static_cast<uint32_t>(input->m_Value) * 3u +
                  static_cast<uint32_t>(input->m_Player);
        ++m_Commands;
    }
    uint32_t ComputeChecksum() override
    {
        uint32_t state = m_State;
        if (m_DivergeAtFrame >= 0 && GetFrame() == m_DivergeAtFrame)
            state ^= 0x5A5A5A5Au; // this machine computed something else
        return SyncLog::LogUInt(state, "m_State");
    }
    bool OnMessage(NetMessage* message) override
    {
        if (message->GetType().m_TypeID == TestNote::s_Type.m_TypeID) {
            auto* note = static_cast<TestNote*>(message);
            m_Notes.push_back({std::string(), note->m_Sequence, note->m_Text});
            return true;
        }
        return SyncClient::OnMessage(message);
    }
    void OnHostLost() override { ++m_HostLost; }

    std::vector<ReceivedNote> m_Notes;
    std::string m_LoadName;
    int32_t m_Player = -1;
    bool m_bLoaded = false;
    uint32_t m_State = 1;
    int m_Commands = 0;
    int32_t m_DivergeAtFrame = -1;
    int m_HostLost = 0;
};

} // namespace nettest
