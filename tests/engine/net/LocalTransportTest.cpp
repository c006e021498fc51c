// The in-process transports: a server and its clients in one process, messages
// copied through a bit stream and delivered in the receiver's Update.
#include "engine/net/LocalTransport.h"

#include "LockstepTestSupport.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>

#include <cctype>

using namespace nettest;

namespace {

// Records the order of what reaches the server.
class OrderServer : public RecordingServer {
public:
    void AddClient(NetClientRecord* record) override
    {
        // The event is noted before the base class runs, so the list keeps the order in which the
        // server's handlers were entered, whatever the base call does next.
        m_Events.push_back("add");
        RecordingServer::AddClient(record);
    }
    void RemoveClient(NetClientRecord* record) override
    {
        m_Events.push_back("remove");
        RecordingServer::RemoveClient(record);
    }
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        m_Events.push_back("message");
        return RecordingServer::OnMessage(client, message);
    }
    std::vector<std::string> m_Events;
};

// Raised by the CountedGame constructor and lowered by its destructor. The count is shared by the
// whole process, so a test sets it to 0 before relying on it.
int s_LiveGames = 0;

class CountedGame : public SyncLoadObject {
public:
    CountedGame() { ++s_LiveGames; }
    ~CountedGame() override { --s_LiveGames; }
};

class GameClient : public RecordingClient {
public:
    SyncLoadObject* CreateLoadObject() override { return new CountedGame; }
    bool OnLoad(SyncLoadObject* load, int32_t value) override
    {
        // The cast gives null for a plain SyncLoadObject, so the flag turns true only when the
        // object delivered came from CreateLoadObject above.
        m_bOwnKind = dynamic_cast<CountedGame*>(load) != nullptr;
        // Sampled inside the handler because the object is gone again by the time Update returns
        // to the test.
        m_LiveDuringLoad = s_LiveGames;
        return RecordingClient::OnLoad(load, value);
    }
    bool m_bOwnKind = false;
    int m_LiveDuringLoad = 0;
};

class LocalTransportTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterTestMessages(); }
};

} // namespace

TEST_F(LocalTransportTest, AddressTextFindsTheHostAndNothingElse)
{
    RecordingServer server;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    std::string address = server.GetImplStatus().m_LocalAddress;
    ASSERT_FALSE(address.empty());
    // isxdigit also accepts a to f, so lower case is ruled out separately. The casts matter
    // because the ctype functions are undefined for negative char values.
    for (char c : address)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) &&
                    !std::islower(static_cast<unsigned char>(c)))
            << address;
    EXPECT_NE(LocalHostTransport::Find(address), nullptr);

    RecordingClient stray;
    StringTriple nowhere;
    // The text has the form checked above, so what fails here is finding a host under it.
    nowhere.m_LocalAddress = "DEADBEEF";
    LogCapture quiet(0);
    EXPECT_EQ(stray.Start(0, nowhere, MakeRequest()), 2);
    EXPECT_FALSE(stray.IsStarted());
    server.Shutdown();
    EXPECT_EQ(LocalHostTransport::Find(address), nullptr) << "a stopped host cannot be found";
}

TEST_F(LocalTransportTest, ClientMessagesWaitForTheServerUpdateAfterTheConnection)
{
    OrderServer server;
    RecordingClient client;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    ASSERT_EQ(client.Start(0, server.GetImplStatus(), MakeRequest()), 0);
    // These go out before the server has updated once, so at this point it has no record for the
    // client yet.
    for (int32_t i = 0; i < 3; ++i) {
        TestNote note;
        note.m_Sequence = i;
        client.SendToServer(note);
    }
    EXPECT_TRUE(server.m_Events.empty()) << "nothing before the server updates";
    server.Update();
    // A single Update brings the connection and all three notes. "add" has to come first, because
    // OnMessage is handed the client's record.
    EXPECT_EQ(server.m_Events, (std::vector<std::string>{"add", "message", "message", "message"}));
    ASSERT_EQ(server.m_Notes.size(), 3u);
    EXPECT_EQ(server.m_Notes[2].m_Sequence, 2);
    EXPECT_EQ(server.m_Notes[0].m_From, client.GetAddressText());
    EXPECT_EQ(server.GetClients()[0]->m_ID, LocalHostTransport::kClientRecordID);

    // The server's reply arrives at the client's next update, a copy of its own.
    TestNote reply;
    reply.m_Text = "pong";
    server.SendToAll(reply);
    // The text changes after sending but before the client updates. A transport that kept a
    // reference to reply would deliver this later text instead of "pong".
    reply.m_Text = "changed after sending";
    EXPECT_TRUE(client.m_Notes.empty());
    client.Update();
    ASSERT_EQ(client.m_Notes.size(), 1u);
    EXPECT_EQ(client.m_Notes[0].m_Text, "pong");

    client.Shutdown();
    // The server learns of the departure in its own Update, so the client list is checked after
    // this call.
    server.Update();
    EXPECT_EQ(server.m_Events.back(), "remove");
    EXPECT_TRUE(server.GetClients().empty());
    server.Shutdown();
}

TEST_F(LocalTransportTest, StoppingTheHostDropsUndeliveredMessagesAndTheClientLearnsAtItsUpdate)
{
    OrderServer server;
    RecordingClient client;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    ASSERT_EQ(client.Start(0, server.GetImplStatus(), MakeRequest()), 0);
    // Takes in the connection first; the two notes sent below are then all that is still waiting
    // when the server stops.
    server.Update();
    TestNote note;
    client.SendToServer(note);
    client.SendToServer(note);
    server.Shutdown();
    EXPECT_EQ(server.m_Events, (std::vector<std::string>{"add", "remove"})) << "no message was delivered";
    // The host is already gone, yet the client's state does not change behind its back: the loss
    // is handled in the Update that follows.
    EXPECT_TRUE(client.IsStarted());
    client.Update();
    EXPECT_FALSE(client.IsStarted()) << "the client shut itself down";
    EXPECT_EQ(client.m_HostLost, 1);
}

TEST_F(LocalTransportTest, LoadArrivesWithTheClientsOwnLoadObjectAndFreesIt)
{
    RecordingServer server;
    GameClient client;
    ASSERT_TRUE(server.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    ASSERT_EQ(client.Start(0, server.GetImplStatus(), MakeRequest()), 0);
    server.Update();
    ASSERT_EQ(server.GetClients().size(), 1u);

    // A plain SyncLoadObject on the server's side, while the client makes a CountedGame. The two
    // kinds differ so that m_bOwnKind can tell the client's own object from the sender's.
    SyncLoadObject game;
    game.m_Name = "Campaign";
    s_LiveGames = 0;
    // The 3 comes out at the client as m_Player.
    ASSERT_TRUE(server.SendLoad(&game, server.GetClients()[0], 3));
    // The client has not updated yet, so its load object is made during the send and waits in the
    // undelivered message.
    EXPECT_EQ(s_LiveGames, 1) << "made when the message arrived";
    client.Update();
    EXPECT_TRUE(client.m_bOwnKind);
    EXPECT_EQ(client.m_LiveDuringLoad, 1);
    EXPECT_EQ(client.m_LoadName, "Campaign");
    EXPECT_EQ(client.m_Player, 3);
    EXPECT_EQ(s_LiveGames, 0) << "freed with its message";
    // The client's report that it has loaded is itself a message, so it is counted after one more
    // server Update.
    server.Update();
    EXPECT_EQ(server.m_LoadsComplete, 1);
    client.Shutdown();
    server.Update();
    server.Shutdown();
}
