// The host's strategy network server over loopback sockets: admitting clients,
// routing the game's chat and asking for slot passwords; and the copy of a
// loaded saved game that the clients are sent.
#include "engine/net/LockstepTestSupport.h"
#include "engine/net/NetTestSupport.h"

#include "ServerWorld.h"
#include "engine/core/FileSystem.h"
#include "engine/net/BitStream.h"
#include "engine/net/LocalTransport.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ChatTranslator.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/LobbyHost.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ServerMigrationProcessor.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/server/SaveTransferCopy.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace nettest;
using servertest::PlayerId;
using servertest::ServerWorld;

namespace {

// A client that keeps every message it receives, as a message and as the
// bytes it is written as.
class CapturingClient : public SyncClient {
public:
    // There is no game behind this client: each load is reported as a success and the checksum is
    // a constant 0, so the tests can look at messages alone.
    bool OnLoad(SyncLoadObject* load, int32_t value) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
    // Keeps two records of a message. The tests clear m_Received to count from a fresh start, but
    // m_Bytes is left alone, so Holds still searches what came during the connect and join.
    bool OnMessage(NetMessage* message) override
    {
        BitStream out;
        message->Save(out);
        const char* data = reinterpret_cast<const char*>(out.GetData());
        // The string is built from a start and an end pointer, so zero bytes inside the message
        // are kept. Built from the pointer alone it would stop at the first zero, and Holds would
        // miss what follows.
        m_Bytes.push_back(std::string(data, data + out.GetSize()));
        m_Received.push_back(CopyNetMessage(*message));
        return true;
    }
    void OnHostLost() override { m_bLost = true; }

    // Picks messages by the address of their type descriptor, which is also what the static_cast
    // relies on; a message of a derived class would not match. The pointers belong to m_Received
    // and dangle once a test clears it.
    template <class Message> std::vector<const Message*> All() const
    {
        std::vector<const Message*> found;
        for (const NetMessagePtr& message : m_Received)
            if (message && &message->GetType() == &Message::s_Type)
                found.push_back(static_cast<const Message*>(message.get()));
        return found;
    }
    template <class Message> size_t Count() const { return All<Message>().size(); }
    // The class names received, in order.
    std::vector<std::string> Trace() const
    {
        std::vector<std::string> names;
        for (const NetMessagePtr& message : m_Received)
            names.push_back(message ? message->GetType().m_pName : "?");
        return names;
    }
    bool Holds(const std::string& text) const
    {
        for (const std::string& bytes : m_Bytes)
            if (bytes.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::vector<NetMessagePtr> m_Received;
    std::vector<std::string> m_Bytes;
    bool m_bLost = false;
};

// A hosting machine with its strategy network server, and clients each on a
// machine of its own, over 127.0.0.1.
class ServerRig {
public:
    // Sets up the lobby without opening a socket. The slots exist before Start, so a test can fill
    // them or give them passwords first, and slotCount limits how many clients the lobby can take.
    explicit ServerRig(int32_t slotCount)
    {
        modeltest::RegisterStrategyMessagesOnce();
        auto slots = std::make_unique<PlayerSlotList>();
        slots->GetSlots().resize(static_cast<size_t>(slotCount));
        slots->SetHost(true);
        server.SetSlotList(std::move(slots));
        server.SetState(StrategyNetworkServer::STATE_LOBBY);
        // The server's time is m_Now and stands still until a test changes it, so time limits can
        // be tested without waiting. The lambda holds the rig's address, so the rig must stay
        // where it was built.
        server.SetClock([this] { return m_Now; });
    }
    // The shutdowns have to happen in the body. Members are destroyed in reverse order of
    // declaration, so m_Host goes before server does, and the server would otherwise still be
    // running on a network service that is gone.
    ~ServerRig()
    {
        for (auto& client : m_Clients)
            client->Shutdown();
        server.Shutdown();
    }

    // False when the host's network service does not start or the server refuses to. The service
    // is handed over only after its own startup succeeded.
    bool Start()
    {
        if (!m_Host.Startup(0.5f, 10.0f, 1024))
            return false;
        server.SetNetworkService(&m_Host);
        return server.Start(SyncServer::MODE_NETWORK, true, -1, 8, MakeRequest());
    }

    // A client on a new machine; null when it could not reach the host. With
    // expectAccepted the server must list it.
    CapturingClient* Connect(bool expectAccepted = true)
    {
        // Each client gets a network service of its own, so its messages really cross a socket.
        // The steps are: open a socket, connect the machine, start the client on it, then wait
        // until the server lists it.
        auto machine = std::make_unique<NetworkService>();
        if (!machine->Startup(0.5f, 10.0f, 1024) || !machine->CreateClientSocket())
            return nullptr;
        StringTriple host;
        host.m_HostName = "127.0.0.1";
        host.m_Port = m_Host.GetHostPort();
        NetworkService* raw = machine.get();
        // The machine joins m_Machines before the connection is made, because the wait below runs
        // Pump, and Pump drives only the machines in that list. From here on raw is used, since
        // machine has been moved from.
        m_Machines.push_back(std::move(machine));
        if (raw->Connect(host, MakeRequest()) != 0 ||
            !WaitUntil([&] { return raw->GetConnectionState() == 1; }, [&] { Pump(); }))
            return nullptr;
        auto client = std::make_unique<CapturingClient>();
        client->SetNetworkService(raw);
        StringTriple record;
        // The client must know which server object to talk to; the address is read straight from
        // the server in the same process.
        record.m_ProxyAddress = server.GetImplStatus().m_ProxyAddress;
        // Counted before the client starts, so the wait below looks for exactly one more. With two
        // clients listed it waits for three.
        const size_t before = server.GetClients().size();
        if (client->Start(SyncServer::MODE_NETWORK, record, MakeRequest()) != 0)
            return nullptr;
        // The rig keeps the client even if the server never lists it, so Pump goes on updating it.
        // The returned pointer stays valid when the vector grows, because the vector holds
        // unique_ptrs and not the clients themselves.
        m_Clients.push_back(std::move(client));
        if (expectAccepted &&
            !WaitUntil([&] { return server.GetClients().size() == before + 1; }, [&] { Pump(); }))
            return nullptr;
        return m_Clients.back().get();
    }

    // Sends the join request and waits for the answer; the client's id on the
    // server, -1 when it was not answered.
    int32_t Join(CapturingClient& client, const std::string& name, int32_t profileId)
    {
        SNMJoin join;
        join.m_ProfileId = profileId;
        join.m_ProfileName = name;
        client.SendToServer(join);
        // Waits for exactly one reply among the messages kept so far, so a client can join once
        // unless its m_Received is cleared in between.
        if (!WaitUntil([&] { return client.Count<SNMJoinReply>() == 1; }, [&] { Pump(); }))
            return -1;
        // The id is looked up on the server by the client's address. The result is also -1 when a
        // reply came but no listed record has that address.
        for (const NetClientRecord* record : server.GetClients())
            if (record->m_Address == client.GetAddressText())
                return record->m_ID;
        return -1;
    }

    // One round for the whole rig on the calling thread: sockets first, then the server, then the
    // clients. Nothing moves between rounds, so a wait has to call this repeatedly, which is why
    // it is the second argument of the WaitUntil calls.
    void Pump()
    {
        m_Host.Pump();
        for (auto& machine : m_Machines)
            machine->Pump();
        server.Update();
        for (auto& client : m_Clients)
            if (client->IsStarted())
                client->Update();
    }
    // Runs 40 rounds with at least 300 microseconds of sleep each, so 12 milliseconds or more. It
    // serves checks that something does not arrive, where there is no event to wait for.
    void Settle()
    {
        for (int i = 0; i < 40; ++i) {
            Pump();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }

    StrategyNetworkServer server;
    // Read by the server through the clock set in the constructor. Tests move it forward by hand.
    double m_Now = 1000.0;

private:
    NetworkService m_Host;
    // Declared before m_Clients, so the clients are destroyed first; each holds a raw pointer to
    // its machine.
    std::vector<std::unique_ptr<NetworkService>> m_Machines;
    std::vector<std::unique_ptr<CapturingClient>> m_Clients;
};

// The clients 101 to 103 are only entries in the slot list and have no connection. That is why
// four slots count as human below while the server lists a single client.
TEST(StrategyNetworkServer, AcceptsWhileASlotIsFreeAndRefusesAFullGame)
{
    ServerRig rig(4);
    // Three of the four slots are held by clients the lobby already has.
    for (int32_t id = 101; id <= 103; ++id)
        ASSERT_NE(rig.server.GetSlotList()->InsertClient(id, id, "Held"), -1);
    ASSERT_TRUE(rig.Start());
    LogCapture log(4);

    CapturingClient* fourth = rig.Connect();
    ASSERT_NE(fourth, nullptr) << "one slot is still free";
    ASSERT_NE(rig.Join(*fourth, "Fourth", 7), -1);
    EXPECT_EQ(rig.server.GetSlotList()->CountHumanSlots(), 4);
    const auto* context = ServerClientContext::From(rig.server.GetClients()[0]);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->m_State, ServerClientContext::STATE_CONNECTED);
    EXPECT_EQ(context->m_Name, "Fourth");
    // What the matchmaking answers read of the server.
    const IStrategyHostServer& hostView = rig.server;
    EXPECT_EQ(hostView.GetClientConnectionCount(), 1);
    EXPECT_EQ(hostView.GetClientConnectionName(0), "Fourth");
    EXPECT_EQ(hostView.GetClientConnectionId(0), context->m_ID);
    // An index outside the list gives an empty name or the id -1. With one client, index 1 is just
    // past the end and -1 lies before the start.
    EXPECT_EQ(hostView.GetClientConnectionName(1), "");
    EXPECT_EQ(hostView.GetClientConnectionId(-1), -1);
    EXPECT_FALSE(hostView.IsGameInProgress());
    EXPECT_EQ(hostView.GetSlotList(), rig.server.GetSlotList());

    // The server is not expected to list this client, so Connect must not wait for that; the
    // refusal is recognised by its log line instead.
    CapturingClient* fifth = rig.Connect(false);
    ASSERT_NE(fifth, nullptr);
    ASSERT_TRUE(WaitUntil(
        [&] {
            return log.Text().find("StrategyNetworkServer: Reject client connect.  Game is full.\n") !=
                   std::string::npos;
        },
        [&] { rig.Pump(); }));
    // More rounds after the log line, so that a client admitted late would still show up in the
    // count.
    rig.Settle();
    EXPECT_EQ(rig.server.GetClients().size(), 1u) << "the fifth connection is refused";

    // Without a slot list nobody gets in.
    StrategyNetworkServer bare;
    EXPECT_FALSE(bare.AcceptsConnections());
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Reject client connection.  No slot manager.\n"),
              std::string::npos);
}

// Three players, each run by a client of its own in the game; players 1 and
// 2 are allies, player 0 has no alliance.
class ChatTest : public ::testing::Test {
protected:
    // Puts the clients straight into the game without going through a launch. The server then
    // finds the player of a connection through the context's state, player and id list, and
    // through the slot.
    void SetUp() override
    {
        ASSERT_TRUE(m_Rig.Start());
        m_World.Player(1).m_Team.m_AllianceId = 5;
        // Bit n of the mask stands for player n: 0x6 is binary 110, players 1 and 2. Both allies
        // carry the same mask and the same alliance id.
        m_World.Player(1).m_Team.m_AllianceMask = 0x6u;
        m_World.Player(2).m_Team.m_AllianceId = 5;
        m_World.Player(2).m_Team.m_AllianceMask = 0x6u;
        m_Rig.server.SetLocalGame(&m_World.m_Server);
        for (int32_t i = 0; i < 3; ++i) {
            CapturingClient* client = m_Rig.Connect();
            ASSERT_NE(client, nullptr);
            const int32_t id = m_Rig.Join(*client, "Captain " + std::to_string(i), 40 + i);
            ASSERT_NE(id, -1);
            ServerClientContext* context = m_Rig.server.FindClient(id);
            context->m_State = ServerClientContext::STATE_IN_GAME;
            context->m_pPlayer = &m_World.Player(i);
            context->m_PlayerIds.push_back(PlayerId(i));
            PlayerSlotList& slots = *m_Rig.server.GetSlotList();
            // The slot is found by the connection's id, which owns it since the join, and is then
            // tied to the player's object id.
            slots.AssignPlayer(slots.FindSlotByOwner(id), static_cast<int32_t>(PlayerId(i)));
            m_Clients.push_back(client);
        }
        // Whatever the joins still have under way is let in first and then dropped, so the tests
        // count only their own messages.
        m_Rig.Settle();
        for (CapturingClient* client : m_Clients)
            client->m_Received.clear();
    }

    // The parameter from picks the connection that sends, while sender is the player the line
    // claims to come from. They differ only where a test forges a line. The target matters to
    // private lines alone.
    void Say(int32_t from, int32_t sender, int32_t channel, const std::string& text, int32_t target = 0)
    {
        SNMChat line;
        line.m_SenderId = static_cast<int32_t>(PlayerId(sender));
        line.m_Channel = channel;
        line.m_TargetId = target;
        line.m_Text = text;
        m_Clients[static_cast<size_t>(from)]->SendToServer(line);
    }
    // Every client says "marker" to everyone; once every client has all
    // three, the lines sent before them are settled.
    void Flush()
    {
        // Call this once in a test, or clear m_Received before calling it again: markers from an
        // earlier call would satisfy the wait at once.
        for (int32_t i = 0; i < 3; ++i)
            Say(i, i, SNMChat::CHANNEL_ALL, "marker");
        ASSERT_TRUE(WaitUntil(
            [&] {
                for (CapturingClient* client : m_Clients) {
                    int32_t markers = 0;
                    // The text is searched for and not compared, so a marker that translation has
                    // changed on its way to another species still counts.
                    for (const SNMChat* line : client->All<SNMChat>())
                        markers += line->m_Text.find("marker") != std::string::npos ? 1 : 0;
                    if (markers < 3)
                        return false;
                }
                return true;
            },
            [&] { m_Rig.Pump(); }));
        m_Rig.Settle();
    }
    // The lines the client received, without the markers, sorted.
    std::vector<std::string> Lines(int32_t client) const
    {
        // Sorted because lines from different connections may arrive in either order. Duplicates
        // are kept, which the test of a tell to oneself depends on.
        std::vector<std::string> lines;
        for (const SNMChat* line : m_Clients[static_cast<size_t>(client)]->All<SNMChat>())
            if (line->m_Text.find("marker") == std::string::npos)
                lines.push_back(line->m_Text);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    using Texts = std::vector<std::string>;

    ServerRig m_Rig{4};
    ServerWorld m_World{3, 0};
    std::vector<CapturingClient*> m_Clients;
};

// Two connections use the same channel but reach different circles. Player 0 has no allies, yet
// still gets its own line back, so the sender is a recipient in either case.
TEST_F(ChatTest, AllianceLinesReachTheAllianceAndAPlayerWithoutOneOnlyItself)
{
    Say(0, 0, SNMChat::CHANNEL_ALLIANCE, "alone");
    Say(1, 1, SNMChat::CHANNEL_ALLIANCE, "allies");
    Flush();
    EXPECT_EQ(Lines(0), Texts{"alone"});
    EXPECT_EQ(Lines(1), Texts{"allies"});
    EXPECT_EQ(Lines(2), Texts{"allies"});
    // Each copy names the player it is for.
    for (const SNMChat* line : m_Clients[2]->All<SNMChat>())
        EXPECT_EQ(line->m_ReceiverId, static_cast<int32_t>(PlayerId(2)));
}

// The sender and the target each get a copy, and the two are not merged when they are the same
// player, hence two lines for player 1. The id 0x7777 belongs to no player, and then the sender
// gets no copy either.
TEST_F(ChatTest, ATellToOneselfArrivesTwiceAndATellReachesSenderAndTarget)
{
    Say(1, 1, SNMChat::CHANNEL_PRIVATE, "note to self", static_cast<int32_t>(PlayerId(1)));
    Say(0, 0, SNMChat::CHANNEL_PRIVATE, "psst", static_cast<int32_t>(PlayerId(2)));
    Say(0, 0, SNMChat::CHANNEL_PRIVATE, "to nobody", 0x7777);
    Flush();
    EXPECT_EQ(Lines(1), (Texts{"note to self", "note to self"}));
    EXPECT_EQ(Lines(0), Texts{"psst"}) << "a target outside the game gets nothing sent";
    EXPECT_EQ(Lines(2), Texts{"psst"});
}

TEST_F(ChatTest, ALineClaimingAnotherSenderAndALobbyLineReachNobody)
{
    LogCapture log(4);
    // Connection 0 sends this as player 1. The line is dropped as a whole and not corrected, so
    // not even its sender sees it.
    Say(0, 1, SNMChat::CHANNEL_ALL, "forged");
    Say(0, 0, SNMChat::CHANNEL_LOBBY, "lobby");
    Flush();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(Lines(i), Texts{}) << i;
    const std::string text = log.Text();
    EXPECT_NE(text.find("SNMChat from"), std::string::npos) << text;
    EXPECT_NE(text.find("CC_LOBBY is not a valid game channel.\n"), std::string::npos) << text;
}

// A lobby line that names another player is dropped, while a sender id of 0 means not given and is
// filled in by the server.
TEST_F(ChatTest, LobbyLinesSpeakForTheConnectionsPlayer)
{
    LogCapture log(4);
    SNMLobbyChat line;
    line.m_SenderId = static_cast<int32_t>(PlayerId(1));
    line.m_Speaker = "Captain 1";
    line.m_Text = "not mine";
    m_Clients[0]->SendToServer(line);
    // The speaker is still "Captain 1" from the first line. The server must replace it with the
    // name the connection joined under, "Captain 0".
    line.m_SenderId = 0;
    line.m_Text = "mine";
    m_Clients[0]->SendToServer(line);
    ASSERT_TRUE(WaitUntil(
        [&] {
            for (CapturingClient* client : m_Clients)
                if (client->Count<SNMLobbyChat>() == 0)
                    return false;
            return true;
        },
        [&] { m_Rig.Pump(); }));
    // Each client has one line by now; the extra rounds would bring in the rejected one too, had
    // it been passed on.
    m_Rig.Settle();
    for (CapturingClient* client : m_Clients) {
        ASSERT_EQ(client->Count<SNMLobbyChat>(), 1u);
        const SNMLobbyChat* got = client->All<SNMLobbyChat>()[0];
        EXPECT_EQ(got->m_Text, "mine");
        EXPECT_EQ(got->m_SenderId, static_cast<int32_t>(PlayerId(0)));
        EXPECT_EQ(got->m_Speaker, "Captain 0") << "the speaker is the sender's own user name";
    }
    EXPECT_NE(log.Text().find("claims player"), std::string::npos);
}

// Players 0 and 1 share species 0 and read the line as typed. Player 2 gets the entry marked <0>,
// the number of the sender's species, and not <1>, its own.
TEST_F(ChatTest, TranslationFollowsWhatTheRecipientUnderstands)
{
    m_World.Player(0).m_Species = 0;
    m_World.Player(1).m_Species = 0;
    m_World.Player(2).m_Species = 1;
    ASSERT_TRUE(ChatTranslator::Create("NoSuchLanguage"));
    ChatTranslator::Get()->ParseLine("\"hello\" Human: \"<0>hello\" Rezid: \"<1>hello\"");
    Say(0, 0, SNMChat::CHANNEL_ALL, "hello");
    Flush();
    EXPECT_EQ(Lines(0), Texts{"hello"});
    EXPECT_EQ(Lines(1), Texts{"hello"}) << "the same species";
    EXPECT_EQ(Lines(2), Texts{"<0>hello"}) << "another species without its translation";
    EXPECT_EQ(m_Rig.server.TranslateChat(PlayerId(0), 0x7777, "hi"), "hi") << "no such recipient";
    // The translator is reached through a static Get, so it has to be taken down here or it would
    // still be there for the tests that follow.
    ChatTranslator::Destroy();
}

TEST_F(ChatTest, CountsAndPhaseOfTheWaitingScreens)
{
    StrategyNetworkServer& server = m_Rig.server;
    m_World.Player(1).m_Status = 2;
    int32_t players = 0, withStatus = 0;
    uint32_t mask = 0;
    // All three players are in the game, but only player 1 has a status set. It counts once and
    // sets bit 1 of the mask, 1 << 1 = 0x2.
    server.CountJoinedPlayers(&players, &withStatus, &mask);
    EXPECT_EQ(players, 3);
    EXPECT_EQ(withStatus, 1);
    EXPECT_EQ(mask, 0x2u);
    // Each of the three results may be left out by passing null.
    server.CountJoinedPlayers(nullptr, nullptr, nullptr);
    EXPECT_EQ(server.CountJoined(), 3);
    EXPECT_EQ(server.FindConnectionOfObject(PlayerId(2)), ServerClientContext::From(server.GetClients()[2]));
    EXPECT_EQ(server.FindConnectionOfObject(0x7777), nullptr);

    // The screens know fewer phases than the server has states: 3 and 4 share phase 1, 5 to 7
    // share phase 2, and the rest of those listed give 0. No client has its phase-done flag set
    // during this loop.
    const struct {
        int32_t m_State;
        int32_t m_Phase;
    } phases[] = {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 2}, {8, 0}};
    for (const auto& c : phases) {
        server.SetState(c.m_State);
        EXPECT_EQ(server.TurnPhase(), c.m_Phase) << c.m_State;
    }
    server.SetState(StrategyNetworkServer::STATE_ENCOUNTERS);
    for (NetClientRecord* record : server.GetClients())
        ServerClientContext::From(record)->m_bPhaseDone = true;
    EXPECT_EQ(server.TurnPhase(), 3) << "every client in the game answered";
    EXPECT_TRUE(server.IsGameLaunched());

    server.SetState(StrategyNetworkServer::STATE_LOBBY);
    EXPECT_TRUE(server.ReadyToLaunch());
    // One queued file at one client is enough to hold back the launch; cancelling the transfers
    // empties the queue again.
    ServerClientContext::From(server.GetClients()[1])->m_FileQueue.push_back("Temp/none.sav");
    EXPECT_FALSE(server.ReadyToLaunch()) << "a file still waits";
    server.CancelFileTransfers();
    EXPECT_TRUE(server.ReadyToLaunch());

    // Resuming goes to the clients in the game only.
    ServerClientContext::From(server.GetClients()[2])->m_State = ServerClientContext::STATE_CONNECTED;
    server.NotifyResumePlaying();
    EXPECT_EQ(server.GetState(), StrategyNetworkServer::STATE_RESUMING);
    // Client 1's copy shows that the message went out. The rounds after it give a wrongly sent
    // copy time to reach client 2 before its count is checked.
    ASSERT_TRUE(
        WaitUntil([&] { return m_Clients[1]->Count<SNMResumePlaying>() == 1; }, [&] { m_Rig.Pump(); }));
    m_Rig.Settle();
    EXPECT_EQ(m_Clients[0]->Count<SNMResumePlaying>(), 1u);
    EXPECT_EQ(m_Clients[2]->Count<SNMResumePlaying>(), 0u);
}

// Every slot has the password "sesame".
class PasswordTest : public ::testing::Test {
protected:
    static constexpr const char* kPassword = "sesame";
    // Each attempt is checked against a salted hash that is slow to compute
    // on purpose, the more so on a busy machine.
    static constexpr double kSlowWait = 60.0;

    void SetUp() override
    {
        // The passwords are in place before the server starts, so the first client to join is
        // already asked for one.
        PlayerSlotList& slots = *m_Rig.server.GetSlotList();
        for (int32_t i = 0; i < slots.GetSlotCount(); ++i)
            ASSERT_TRUE(slots.GetSlot(i)->m_Settings.SetPassword(kPassword));
        ASSERT_TRUE(m_Rig.Start());
    }
    // The lobby's own record of the client, which holds its password request. It is looked up anew
    // at each use, and the id stops being useful once the client is dropped.
    LobbyHost::Client* Lobby(int32_t id) { return m_Rig.server.GetLobby()->FindClient(id); }

    ServerRig m_Rig{3};
};

// The clock runs 1000, 1100, 1280 and 1280.5. The first request starts at 1000 and its replacement
// at 1100, so the limit of 180 seconds is measured from 1100.
TEST_F(PasswordTest, RequestsAreSentOnceCancelledForAnotherSlotAndTimeOut)
{
    LogCapture log(4);
    CapturingClient* client = m_Rig.Connect();
    ASSERT_NE(client, nullptr);
    const int32_t id = m_Rig.Join(*client, "Vess", 9);
    ASSERT_NE(id, -1);
    PlayerSlotList& slots = *m_Rig.server.GetSlotList();
    const int32_t first = slots.FindSlotByOwner(id);
    ASSERT_NE(first, -1);
    // The test has not asked for a password yet: joining a slot that has one is enough to send the
    // request.
    ASSERT_TRUE(
        WaitUntil([&] { return client->Count<SNMSlotReqPW>() == 1; }, [&] { m_Rig.Pump(); }, kSlowWait));
    const SNMSlotReqPW* request = client->All<SNMSlotReqPW>()[0];
    EXPECT_EQ(request->m_TimeLimit, 180.0f);
    EXPECT_EQ(request->m_Attempts, 3);
    EXPECT_EQ(Lobby(id)->m_PasswordRequest.GetRequestTime(), 1000.0);

    // The same slot again: nothing is sent, the first request's clock runs on.
    m_Rig.m_Now = 1100.0;
    m_Rig.server.RequestSlotPassword(first);
    m_Rig.Settle();
    EXPECT_EQ(client->Count<SNMSlotReqPW>(), 1u);
    EXPECT_EQ(Lobby(id)->m_PasswordRequest.GetRequestTime(), 1000.0);

    // The client now holds another slot: the request for the first one is
    // withdrawn first.
    const int32_t second = first == 0 ? 1 : 0;
    ASSERT_TRUE(slots.MoveClient(id, first, second));
    // Leaves only the withdrawal and the new request in the trace, so their order can be compared
    // exactly.
    client->m_Received.clear();
    m_Rig.server.RequestSlotPassword(second);
    ASSERT_TRUE(
        WaitUntil([&] { return client->Count<SNMSlotReqPW>() == 1; }, [&] { m_Rig.Pump(); }, kSlowWait));
    const std::vector<std::string> order = {"SNMSlotCancelPWReq", "SNMSlotReqPW"};
    EXPECT_EQ(client->Trace(), order);
    EXPECT_EQ(Lobby(id)->m_PasswordRequest.GetSlot(), second);
    // A request for another slot starts its own clock. Had the old start been kept, the client
    // would be out of time after 1180.
    EXPECT_EQ(Lobby(id)->m_PasswordRequest.GetRequestTime(), 1100.0);

    // Nothing is asked for nobody's slot.
    m_Rig.server.RequestSlotPassword(first);
    m_Rig.server.RequestSlotPassword(-1);
    m_Rig.server.RequestSlotPassword(7);
    EXPECT_EQ(Lobby(id)->m_PasswordRequest.GetSlot(), second);

    // 180 seconds are allowed; past them the client is dropped.
    m_Rig.m_Now = 1280.0;
    m_Rig.Settle();
    EXPECT_EQ(m_Rig.server.GetClients().size(), 1u);
    m_Rig.m_Now = 1280.5;
    ASSERT_TRUE(
        WaitUntil([&] { return m_Rig.server.GetClients().empty(); }, [&] { m_Rig.Pump(); }, kSlowWait));
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Kicking Vess.  Too long entering password.\n"),
              std::string::npos);
    EXPECT_EQ(slots.FindSlotByOwner(id), -1) << "the slot is free again";
    EXPECT_EQ(log.Text().find(kPassword), std::string::npos);
}

// One client enters the password and stays, the other uses up its attempts and is dropped.
// Afterwards the bytes both received and the host's log are searched for the password and the
// guesses.
TEST_F(PasswordTest, WrongAttemptsEndInAKickAndThePasswordNeverLeavesTheHost)
{
    LogCapture log(4);
    CapturingClient* right = m_Rig.Connect();
    CapturingClient* wrong = m_Rig.Connect();
    ASSERT_NE(right, nullptr);
    ASSERT_NE(wrong, nullptr);
    const int32_t rightId = m_Rig.Join(*right, "Ann", 1);
    const int32_t wrongId = m_Rig.Join(*wrong, "Bob", 2);
    ASSERT_NE(rightId, -1);
    ASSERT_NE(wrongId, -1);
    ASSERT_TRUE(
        WaitUntil([&] { return right->Count<SNMSlotReqPW>() == 1 && wrong->Count<SNMSlotReqPW>() == 1; },
                  [&] { m_Rig.Pump(); }, kSlowWait));

    SNMSlotPWAttempt attempt;
    attempt.m_Password = kPassword;
    right->SendToServer(attempt);
    ASSERT_TRUE(
        WaitUntil([&] { return right->Count<SNMSlotPWAccepted>() == 1; }, [&] { m_Rig.Pump(); }, kSlowWait));

    // The guesses are another word, the password without its last letter, and the password with a
    // capital letter, so neither a prefix nor a different case may pass. They are sent without
    // waiting for the answers in between.
    for (const char* guess : {"open", "sesam", "Sesame"}) {
        attempt.m_Password = guess;
        wrong->SendToServer(attempt);
    }
    // The third rejection, with no attempts left, must still reach the client although it is
    // dropped for it.
    ASSERT_TRUE(
        WaitUntil([&] { return wrong->Count<SNMSlotPWRejected>() == 3; }, [&] { m_Rig.Pump(); }, kSlowWait));
    std::vector<int32_t> left;
    for (const SNMSlotPWRejected* rejected : wrong->All<SNMSlotPWRejected>())
        left.push_back(rejected->m_AttemptsLeft);
    const std::vector<int32_t> expected = {2, 1, 0};
    EXPECT_EQ(left, expected);
    ASSERT_TRUE(
        WaitUntil([&] { return m_Rig.server.GetClients().size() == 1; }, [&] { m_Rig.Pump(); }, kSlowWait));
    EXPECT_NE(log.Text().find("StrategyNetworkServer: Kicking Bob.  No more password attempts allowed.\n"),
              std::string::npos);
    m_Rig.Settle();

    // Every client learnt that slot 0's password was entered, never the text.
    EXPECT_GE(right->Count<SNMSlotSetPW>(), 1u);
    // The search covers what each client received since it connected, the slot data of the join
    // included. The dropped client can still be searched, because the rig owns it until the end.
    for (const CapturingClient* client : {right, wrong}) {
        EXPECT_FALSE(client->Holds(kPassword));
        EXPECT_FALSE(client->Holds("$argon2")) << "nor its hash";
    }
    const std::string text = log.Text();
    // The guess "open" is searched for with a line break after it, because the bare word could
    // turn up in an ordinary log line.
    for (const char* secret : {kPassword, "sesam", "Sesame", "open\n"})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

// Clients of the migration: listed with their transfers, some idle.
TEST(StrategyNetworkServer, MigrationChecksLookAtTheListedClients)
{
    ServerClientContext idle, loading, busy;
    loading.m_State = ServerClientContext::STATE_LOADING;
    busy.m_FileQueue.push_back("SavedGames/a.sav");
    ServerMigrationProcessor processor;
    // With nobody listed, the question about all clients is true and the question about any client
    // is false.
    EXPECT_TRUE(processor.AllClientsIdle());
    EXPECT_FALSE(processor.AnyClientInState3());

    // Derives from the processor to put entries into its pending list directly, without running a
    // migration.
    struct Listing : ServerMigrationProcessor {
        void Add(NetClientRecord* client)
        {
            PendingClient pending;
            pending.m_pClient = client;
            m_PendingClients.push_back(std::move(pending));
        }
    } listing;
    listing.Add(&idle);
    listing.Add(&loading);
    // The two checks read different things: idleness looks at the file queue, the other at the
    // client's state. A loading client with an empty queue therefore counts as idle and as being
    // in state 3.
    EXPECT_TRUE(listing.AllClientsIdle());
    EXPECT_TRUE(listing.AnyClientInState3());
    listing.Add(&busy);
    EXPECT_FALSE(listing.AllClientsIdle());
    // Only the given client goes; the others keep their order.
    listing.RemoveClient(&loading);
    ASSERT_EQ(listing.GetPendingClients().size(), 2u);
    EXPECT_EQ(listing.GetPendingClients()[0].m_pClient, &idle);
    EXPECT_EQ(listing.GetPendingClients()[1].m_pClient, &busy);
    EXPECT_FALSE(listing.AnyClientInState3());
    listing.RemoveClient(&loading); // not listed any more: nothing happens
    EXPECT_EQ(listing.GetPendingClients().size(), 2u);
}

// Each of the three participants is a different case: player 0 has no computer decision, player 1
// decides, and player 2 is passive. Only player 1 ends up in the reply.
TEST(StrategyNetworkServer, ComputerPlayersAnswerTheirRandomEncounters)
{
    ServerWorld world(3, 0);
    StrategyNetworkServer server;
    StrategyNetworkServer::PhaseEncounter pending;
    pending.m_Encounter.m_ID = 12;
    // This mask makes the encounter one that FindRandomEncounterOf recognises; with the mask set
    // to 0 at the end it is no longer found.
    pending.m_Encounter.m_KindMask = FleetEncounterMask();
    for (int32_t i = 0; i < 3; ++i) {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = &world.Player(i);
        participant.m_State = i == 2 ? TurnEncounter::kPassiveState : TurnEncounter::kFightingState;
        pending.m_Encounter.m_Participants.push_back(participant);
    }
    server.GetPhaseEncounters().push_back(pending);
    // Player 1 is a computer player; player 2 looks on.
    server.SetAIEncounterDecider(
        [&](const StrategyPlayer& player, const TurnEncounter&, int32_t& decision, int32_t& value) {
            // Returning false means that the decider has no answer for this player, and no entry
            // is added. It would answer for player 2, so that player's absence from the reply
            // shows that passive participants are skipped.
            if (&player == &world.Player(0))
                return false;
            decision = 4;
            value = 9;
            return true;
        });
    server.AddAIEncounterReplies(0);
    server.AddAIEncounterReplies(1); // outside the list: nothing
    server.AddAIEncounterReplies(-1);
    const CombatParticipantList& reply = server.GetPhaseEncounters()[0].m_Reply;
    ASSERT_EQ(reply.m_Entries.size(), 1u);
    EXPECT_EQ(reply.m_Entries[0].m_Encounter, 12);
    EXPECT_EQ(reply.m_Entries[0].m_Participant, 1);
    EXPECT_EQ(reply.m_Entries[0].m_Decision, 4);
    EXPECT_EQ(reply.m_Entries[0].m_Value, 9);

    ServerClientContext client;
    EXPECT_EQ(server.FindRandomEncounterOf(client), -1) << "no player";
    client.m_pPlayer = &world.Player(1);
    // The result is the position in the list of phase encounters, here 0, and not the encounter's
    // id, which is 12.
    EXPECT_EQ(server.FindRandomEncounterOf(client), 0);
    server.GetPhaseEncounters()[0].m_Encounter.m_KindMask = 0;
    EXPECT_EQ(server.FindRandomEncounterOf(client), -1) << "not a random encounter";
}

class TransferCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Initialise({m_Dir.Path().string()});
        std::filesystem::create_directory("SavedGames");
        // Each player gets savings of its own, 500, 1000 and 1500, so a mix-up of players in the
        // copy would show, and a password hash that the copy must lose.
        for (int32_t i = 0; i < 3; ++i) {
            m_World.Player(i).m_Savings = 500 * (i + 1);
            ASSERT_TRUE(HashSlotPassword("rejoin" + std::to_string(i), m_World.Player(i).m_PasswordHash));
        }
    }
    void TearDown() override { FileSystem::Shutdown(); }

    qvtest::ScopedTempDir m_Dir;
    ServerWorld m_World{3, 2};
};

TEST_F(TransferCopyTest, TheCopyInTempHasNoPasswordsAndLoadsAsTheGame)
{
    // Both ways of writing a save are tried. The second pass writes the same file names again, so
    // the copies must replace what is already there.
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "text");
        ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/War.sav", compressed, {}));
        bool readable = false;
        ASSERT_TRUE(SaveHoldsPasswords("SavedGames/War.sav", readable));

        StrategyNetworkServer server;
        GameSetupParams& setup = server.GetSetupParams();
        setup.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        // Only the last part of the name counts: "../../War" is taken as "War", so the file read
        // is SavedGames/War.sav and the path cannot lead out of that folder.
        setup.m_Game.m_SavedGame.m_Text = "../../War";
        ASSERT_TRUE(server.CopySaveForTransfer());
        EXPECT_EQ(server.GetTransferPath(), "Temp/War.sav");
        // The setup now names the copy, so whoever reads the setup afterwards is led to the file
        // without passwords.
        EXPECT_EQ(setup.m_Game.m_SavedGame.m_Text, "Temp/War.sav");
        // False alone could also mean that the file was not understood, so readable is checked as
        // well.
        EXPECT_FALSE(SaveHoldsPasswords("Temp/War.sav", readable));
        EXPECT_TRUE(readable);
        EXPECT_TRUE(SaveHoldsPasswords("SavedGames/War.sav", readable)) << "the host's file keeps them";

        // The copy is the same game without the passwords.
        std::filesystem::copy_file("Temp/War.sav", "SavedGames/Copy.sav",
                                   std::filesystem::copy_options::overwrite_existing);
        // The copy was put into SavedGames under another name so that it can be loaded by name
        // like the original, and the two games compared.
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = "Copy";
        StrategyServer loaded(7), original(8);
        ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, launch));
        launch.m_Game.m_SavedGame.m_Text = "War";
        ASSERT_TRUE(SaveGame::LoadOnServer(&original, launch));
        ASSERT_EQ(loaded.GetPlayerCount(), 3);
        for (int32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(loaded.GetPlayerAt(i)->m_Savings, 500 * (i + 1));
            EXPECT_TRUE(loaded.GetPlayerAt(i)->m_PasswordHash.empty());
            EXPECT_FALSE(original.GetPlayerAt(i)->m_PasswordHash.empty());
        }
        // The checksums agree although only one game has password hashes, so the hashes are no
        // part of the checksum. A client that loads the copy can therefore stay in step with the
        // host.
        EXPECT_EQ(loaded.ComputeSyncChecksum(), original.ComputeSyncChecksum());
    }
}

TEST_F(TransferCopyTest, AFailedCopyIsLoggedAndNothingIsSent)
{
    StrategyNetworkServer server;
    // Success with an empty path means that there is nothing to send, so the result alone does not
    // tell whether a file exists.
    EXPECT_TRUE(server.CopySaveForTransfer()) << "a new game has nothing to copy";
    EXPECT_TRUE(server.GetTransferPath().empty());

    GameSetupParams& setup = server.GetSetupParams();
    setup.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
    setup.m_Game.m_SavedGame.m_Text = "Missing";
    LogCapture log(4);
    EXPECT_FALSE(server.CopySaveForTransfer());
    EXPECT_TRUE(server.GetTransferPath().empty());
    // After a failure the setup keeps the name it had; it is changed only when the copy was made.
    EXPECT_EQ(setup.m_Game.m_SavedGame.m_Text, "Missing");
    EXPECT_NE(
        log.Text().find("StrategyNetworkServer::CopySaveForTransfer: the copy of SavedGames/Missing.sav"),
        std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("Temp/Missing.sav"));
}

// The host relays a comm message only with an id of its sender's series (or
// none) and recipients that are some of the game's players and no others.
TEST(StrategyNetworkServer, RelaysOnlyWellFormedCommMessages)
{
    // One message and whether it may be relayed in a game of six players, whose valid recipients
    // are bits 0 to 5.
    struct Case {
        const char* m_What;
        int32_t m_Id;
        uint8_t m_Sender;
        uint16_t m_Recipients;
        bool m_Relayed;
    };
    // The low four bits of an id name the player whose series it is: (5 << 4) | 2 is 82, from
    // player 2. The mask 0x0A is players 1 and 3, and 0x20 is player 5, the last of six. The mask
    // 0x41 is players 0 and 6; player 6 does not exist, so the message is refused although player
    // 0 does.
    const Case cases[] = {
        {"to two players", (5 << 4) | 2, 2, 0x0A, true},
        {"without an id yet", -1, 2, 0x01, true},
        {"to the last player", (5 << 4) | 2, 2, 0x20, true},
        {"no recipient", (5 << 4) | 2, 2, 0x00, false},
        {"another player's series", (5 << 4) | 3, 2, 0x01, false},
        {"a recipient the game lacks", (5 << 4) | 2, 2, 0x41, false},
    };
    for (const Case& c : cases) {
        CommMessage message(19);
        message.m_CommId = c.m_Id;
        message.m_Sender = c.m_Sender;
        message.m_RecipientMask = c.m_Recipients;
        EXPECT_EQ(StrategyNetworkServer::IsRelayableCommMessage(message, 6), c.m_Relayed) << c.m_What;
    }
    CommMessage full(19);
    full.m_Sender = 0;
    // Fourteen bits, 0 to 13, so each of 14 players is a recipient, the sender included. With no
    // players at all each of these bits is out of range.
    full.m_RecipientMask = 0x3FFF;
    EXPECT_TRUE(StrategyNetworkServer::IsRelayableCommMessage(full, 14));
    EXPECT_FALSE(StrategyNetworkServer::IsRelayableCommMessage(full, 0));
}

} // namespace
