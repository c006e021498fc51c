// The strategy network client on a machine whose application is the real
// StrategyApp: NMLoad starts the game through StrategyApp's game start, a
// turn without encounters runs on the started game's server, the messages
// for a player reach its local client, and the turn of each local client
// ends through the application.
#include "game/app/StrategyAppNetworkHost.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/net/LocalTransport.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/SenderRule.h"
#include "engine/net/SyncServer.h"
#include "game/app/GameMessages.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ChatLog.h"
#include "game/strategy/client/ClientUI.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include "LoggedCall.h"
#include "QuietAppHost.h"

#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using qvtest::Logged;

// The one client of the host's side runs every player.
class RunsEveryPlayer : public IMessageSenderResolver {
public:
    // Answers yes for whichever player id it is asked about, so the one connected client can send
    // for player 0 and, in the computer player test, for player 1 as well.
    bool RunsPlayer(const NetClientRecord&, int32_t) const override { return true; }
    bool RunsSlot(const NetClientRecord&, int32_t) const override { return true; }
};

// The host's side by hand: it keeps what the client sends.
class HostStub : public SyncServer {
public:
    // A member is built before the constructor body runs, so the pointer handed over here already
    // points to a live resolver.
    HostStub() { SetSenderResolver(&m_Resolver); }
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        // The name is kept before the base class sees the message, so it counts even if the base
        // class goes on to refuse it.
        m_Names.push_back(message->GetType().m_pName);
        // The type id is compared first because the static_cast below checks nothing at run time
        // and is valid only for this one message type.
        if (message->GetType().m_TypeID == SNMUpdateComplete::s_Type.m_TypeID)
            m_AutoSaves.push_back(static_cast<SNMUpdateComplete*>(message)->m_AutosaveName);
        return SyncServer::OnMessage(client, message);
    }
    // Arrival order and duplicates are kept. CountSent relies on the duplicates: two players
    // ending their turns leave two equal names here.
    std::vector<std::string> m_Names;
    // Gets one entry for each SNMUpdateComplete, even when its name is empty, so a single empty
    // entry differs from no message having arrived.
    std::vector<std::string> m_AutoSaves;
    RunsEveryPlayer m_Resolver;
};

class ChatHost : public apptest::QuietAppHost {
public:
    void AddChatLine(const char* text) override { m_Lines.push_back(text); }
    std::string GetProfileFileName() const override { return m_Profile; }
    std::vector<std::string> m_Lines;
    std::string m_Profile;
};

class NetworkHostFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterGameMessages();
        FileSystem::Shutdown();
        // The mounts are set before the species and string data are loaded, since the string table
        // is named by a relative path. The Shutdown before it drops whatever an earlier test left
        // mounted.
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        // The level found here is put back in TearDown, so the change does not leak into tests
        // that run later in the same process.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(1);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
};

// The client goes first: it takes in what the host has already sent and queues its answers, which
// the host then reads in the same call. In the opposite order the answers would sit unread until
// the next Exchange, and checks on m_Names or m_AutoSaves right after it would come too early.
void Exchange(HostStub& host, StrategyNetworkClient& client)
{
    client.Update();
    host.Update();
}

// An AI that keeps what its client tells it.
class RecordingAI : public StrategyAIContext {
public:
    void AttachClient(StrategyClient*) override {}
    void CreateCustomData(AICustomDataRequest&) override {}
    void UseCustomData(std::unique_ptr<ISerializable>) override {}
    ISerializable* GetCustomData() override { return nullptr; }
    // Only the id is stored, not the event pointer, so nothing here depends on how long the event
    // object lives.
    void OnClientEvent(int32_t eventId, const StrategyEvent*) override { m_Events.push_back(eventId); }
    void OnChat(const SNMChat& message) override { m_Chat.push_back(message.m_Text); }
    // Tells whether the event was seen at some time since this AI was created. The list is not
    // cleared between messages, so it cannot tell one occurrence from several.
    bool Saw(int32_t eventId) const
    {
        return std::find(m_Events.begin(), m_Events.end(), eventId) != m_Events.end();
    }

    std::vector<int32_t> m_Events;
    std::vector<std::string> m_Chat;
};

class RecordingAIRunner : public IClientAIRunner {
public:
    // The runner is registered in a static slot of StrategyClient, so it has to exist before a
    // client asks for an AI. The destructor clears the slot so that no later client reaches a
    // destroyed runner.
    RecordingAIRunner() { StrategyClient::SetAIRunner(this); }
    ~RecordingAIRunner() override { StrategyClient::SetAIRunner(nullptr); }
    // The runner keeps ownership and hands out a raw pointer. Each AI is allocated separately, so
    // a reference a test holds to one stays valid when the vector grows.
    StrategyAIContext* CreateAIContext(StrategyClient&, bool) override
    {
        m_AIs.push_back(std::make_unique<RecordingAI>());
        return m_AIs.back().get();
    }
    // Does nothing on purpose of ownership: the AI stays in m_AIs until the runner is destroyed,
    // so its records can still be read after a client has released it.
    void ReleaseAIContext(StrategyAIContext*) override {}

    std::vector<std::unique_ptr<RecordingAI>> m_AIs;
};

// A local client that is no StrategyClient: it keeps the events it is given.
class PlainClient : public IStrategyClient {
public:
    // 0x42 is 66 in decimal, the form in which the log line checked below names this player.
    uint32_t GetPlayerId() const override { return 0x42; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t eventId, const StrategyEvent*) override
    {
        m_Events.push_back(eventId);
        return true;
    }
    StrategyAIContext* GetAIContext() const override { return nullptr; }
    float GetEncounterTimeLimit() const override { return 0.0f; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }

    std::vector<int32_t> m_Events;
};

// A machine whose game runs: NMLoad started it through StrategyApp, with the
// local human player at index 0, and the host's first SNMResumePlaying
// opened the turn. The local client sends through the network client.
class RunningGameFixture : public NetworkHostFixture {
protected:
    // Takes the machine from nothing to an open turn: connect, load, first synchronisation, the
    // optional computer player, then the resume. A failed ASSERT here only returns from this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well. Profile options a
    // test needs must be set before the call.
    void StartGame(bool withComputerPlayer)
    {
        // Each object is built on the one before it, and TearDown releases them in reverse. The
        // application gets the network client before the load, so the local client created by the
        // game start finds it in place.
        m_pStrategy = std::make_unique<StrategyApp>(m_App);
        m_pNetworkHost = std::make_unique<StrategyAppNetworkHost>(*m_pStrategy, m_App);
        m_pClient = std::make_unique<StrategyNetworkClient>(m_pNetworkHost.get());
        m_App.m_pNetwork = m_pClient.get();
        ConnectRequestPacket request;
        request.SetPassword("");
        ASSERT_TRUE(m_Host.Start(SyncServer::MODE_LOCAL, true, -1, 8, request));
        ASSERT_EQ(m_pClient->Start(0, m_Host.GetImplStatus(), request), 0);
        // The host needs this update to take in the connection the client has just opened;
        // SendLoad below needs the client record it produces.
        m_Host.Update();
        ASSERT_EQ(m_Host.GetClients().size(), 1u);

        StrategyLoadObject load;
        load.m_Setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        for (int32_t i = 0; i < 2; ++i) {
            PlayerSetupRecord player;
            player.m_Name = "Player " + std::to_string(i);
            // Only index 1 can be a computer player; index 0 is the local human in both variants.
            player.m_bAI = withComputerPlayer && i == 1;
            load.m_Setup.m_PlayerSetups.push_back(player);
        }
        // The last argument, 0, is the index of the local player, which is why the other player's
        // id is read from index 1 below.
        ASSERT_TRUE(m_Host.SendLoad(&load, m_Host.GetClients()[0], 0));
        Exchange(m_Host, *m_pClient);
        ASSERT_TRUE(m_pStrategy->IsRunning());
        // The cast gives null if the game start made some other kind of client, and the assertion
        // stops the setup there.
        m_pLocal = dynamic_cast<StrategyClient*>(m_pStrategy->GetClient());
        ASSERT_NE(m_pLocal, nullptr);
        m_pServer = m_pStrategy->GetStrategyServer();
        ASSERT_NE(m_pServer, nullptr);
        m_OtherId = m_pServer->GetPlayerAt(1)->GetID();
        EnsureFirstSync(*m_pLocal);
        ASSERT_NE(m_pLocal->GetLocalPlayer(), nullptr);

        // The host's SNMRunAI makes this machine create a client for the computer player. This
        // happens before the resume, so that client already exists when the turn opens.
        if (withComputerPlayer) {
            SNMRunAI run;
            run.m_PlayerId = static_cast<int32_t>(m_OtherId);
            m_Host.SendToAll(run);
            Exchange(m_Host, *m_pClient);
            StrategyClient* ai = m_pStrategy->FindAIClient(m_OtherId);
            ASSERT_NE(ai, nullptr);
            EnsureFirstSync(*ai);
            ASSERT_NE(ai->GetLocalPlayer(), nullptr);
        }
        SNMResumePlaying resume;
        m_Host.SendToAll(resume);
        Exchange(m_Host, *m_pClient);
        ASSERT_EQ(m_pClient->GetState(), StrategyNetworkClient::STATE_PLAYING);
    }

    // The server's first synchronisation of a client of this machine, when
    // attaching the client did not give it one.
    void EnsureFirstSync(StrategyClient& client)
    {
        // A client that already has its local player is left alone, so the server does not
        // initialise the same player a second time.
        if (!client.GetLocalPlayer())
            m_pServer->InitPlayer(client.GetPlayerId(), false);
    }

    void Send(NetMessage& message)
    {
        // On return the client has processed the message and the host has read any answer, so a
        // test can check both sides at once.
        m_Host.SendToAll(message);
        Exchange(m_Host, *m_pClient);
    }

    size_t CountSent(const std::string& name) const
    {
        // Counts exact names over the whole test, from the connection onwards; nothing resets the
        // list between steps.
        return static_cast<size_t>(std::count(m_Host.m_Names.begin(), m_Host.m_Names.end(), name));
    }

    void TearDown() override
    {
        // This also runs when StartGame stopped half way, so the client and the game may be null.
        // Both ends of the connection close before the game ends, but the client object is
        // destroyed only after EndGame, because m_App still points to it while the game is shut
        // down.
        if (m_pClient)
            m_pClient->Shutdown();
        m_Host.Shutdown();
        if (m_pStrategy)
            m_pStrategy->EndGame();
        m_pClient.reset();
        m_pNetworkHost.reset();
        m_pStrategy.reset();
        NetworkHostFixture::TearDown();
    }

    // Declared first, so it is destroyed last among these members: the AIs it owns outlive the
    // clients that use them.
    RecordingAIRunner m_Runner;
    ChatHost m_App;
    HostStub m_Host;
    std::unique_ptr<StrategyApp> m_pStrategy;
    std::unique_ptr<StrategyAppNetworkHost> m_pNetworkHost;
    std::unique_ptr<StrategyNetworkClient> m_pClient;
    StrategyClient* m_pLocal = nullptr;
    LocalStrategyServer* m_pServer = nullptr;
    // This is a player id, not the index 1 it was looked up with. Most messages below address
    // players by id, while the comm message uses indices.
    uint32_t m_OtherId = 0;
};

} // namespace

TEST_F(NetworkHostFixture, NMLoadStartsTheGameThroughStrategyAppAndATurnRunsOnItsServer)
{
    ChatHost app;
    StrategyApp strategy(app);
    StrategyAppNetworkHost networkHost(strategy, app);
    StrategyNetworkClient client(&networkHost);
    HostStub host;
    ConnectRequestPacket request;
    request.SetPassword("");
    ASSERT_TRUE(host.Start(SyncServer::MODE_LOCAL, true, -1, 8, request));
    ASSERT_EQ(client.Start(0, host.GetImplStatus(), request), 0);
    host.Update();
    ASSERT_EQ(host.GetClients().size(), 1u);

    // A load object of another kind starts nothing.
    SyncLoadObject plain;
    EXPECT_EQ(networkHost.LoadStrategyGame(&plain, 0), nullptr);
    EXPECT_FALSE(strategy.IsRunning());

    StrategyLoadObject load;
    load.m_Setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    for (int32_t i = 0; i < 2; ++i) {
        PlayerSetupRecord player;
        player.m_Name = "Player " + std::to_string(i);
        load.m_Setup.m_PlayerSetups.push_back(player);
    }
    // The load value is 1 here, unlike the 0 of RunningGameFixture, so the check further down
    // would fail if the index were ignored and the first player taken.
    ASSERT_TRUE(host.SendLoad(&load, host.GetClients()[0], 1));
    Exchange(host, client);
    ASSERT_TRUE(strategy.IsRunning());
    ASSERT_NE(strategy.GetStrategyServer(), nullptr);
    EXPECT_EQ(client.GetServer(), strategy.GetStrategyServer());
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    ASSERT_NE(strategy.GetClient(), nullptr);
    EXPECT_EQ(strategy.GetClient()->GetPlayerId(), strategy.GetStrategyServer()->GetPlayerAt(1)->GetID())
        << "NMLoad's value is the local player's index";

    SNMResumePlaying resume;
    host.SendToAll(resume);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_PLAYING);
    ASSERT_FALSE(app.m_Lines.empty());
    EXPECT_EQ(app.m_Lines.back(), Localize("@SYSTEMMSG_ALL_PLAYERS_LOADED"));
    // The line count is noted so that a second resume can be shown to add nothing; comparing only
    // the last line would miss a repeat of the same text.
    const size_t lines = app.m_Lines.size();
    host.SendToAll(resume);
    Exchange(host, client);
    EXPECT_EQ(app.m_Lines.size(), lines) << "only the first resume";

    // With no encounters to fight, the host can report all combat done straight after the update.
    // The state goes from PLAYING to PROCESSED and then to NEW_TURN, where it waits for the next
    // resume.
    SNMUpdate update;
    host.SendToAll(update);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_PROCESSED);
    SNMAllCombatDone done;
    host.SendToAll(done);
    Exchange(host, client);
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    EXPECT_EQ(host.m_AutoSaves, std::vector<std::string>{""}) << "a machine that does not host saves nothing";

    client.Shutdown();
    host.Shutdown();
    strategy.EndGame();
}

TEST_F(RunningGameFixture, MessagesForTheLocalPlayerReachItsClient)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(false));
    // The human's client gets an AI only so that the test can listen in; the runner has just
    // appended it, so it is the last entry in m_AIs.
    ASSERT_TRUE(m_pLocal->CreateAI(false));
    RecordingAI& ai = *m_Runner.m_AIs.back();
    const uint32_t localId = m_pLocal->GetPlayerId();

    SNMChat chat;
    chat.m_SenderId = static_cast<int32_t>(m_OtherId);
    chat.m_ReceiverId = static_cast<int32_t>(localId);
    chat.m_Text = "Your fleet is in my system.";
    Send(chat);
    EXPECT_EQ(ai.m_Chat, std::vector<std::string>{"Your fleet is in my system."});

    // A lobby line heard in the game goes to the local player's chat log.
    SNMLobbyChat lobbyChat;
    // The chat log joins speaker and text with a colon and a space, so the line is checked in that
    // joined form.
    lobbyChat.m_SenderId = 2;
    lobbyChat.m_Speaker = "Gia";
    lobbyChat.m_Text = "back in a minute";
    Send(lobbyChat);
    ASSERT_NE(m_pLocal->GetClientUI(), nullptr);
    const std::deque<ChatLine>& recent = m_pLocal->GetClientUI()->GetChatLog().GetRecentLines();
    ASSERT_FALSE(recent.empty());
    EXPECT_EQ(recent.back().m_Text, "Gia: back in a minute");

    // A comm message from player 1 to the local player (index 0), and its removal.
    std::unique_ptr<CommMessage> comm = CreateCommMessage(0);
    ASSERT_NE(comm, nullptr);
    comm->m_RecipientClass = 2;
    // The recipient mask has one bit for each player index: 1u << 0 is 1 and selects player 0, the
    // local player. The sender is likewise index 1, not m_OtherId.
    comm->m_RecipientMask = 1u << 0;
    comm->m_Sender = 1;
    comm->SetId((3 << 4) | 1);
    SNMCommMessage carried(comm.get());
    Send(carried);
    // This is a reference to the player's own list, so the same variable shows the count go from 1
    // to 0 once the removal with the matching id, 49, has been delivered.
    const CommMessageList& list = m_pLocal->GetLocalPlayer()->m_CommMessages;
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetId(), (3 << 4) | 1);
    EXPECT_TRUE(ai.Saw(SECommMessage));

    SNMRemoveCommMessage removal;
    removal.m_PlayerId = static_cast<int32_t>(localId);
    removal.m_CommId = (3 << 4) | 1;
    Send(removal);
    EXPECT_EQ(list.GetCount(), 0);

    SNMAIRelationValues values;
    // The record's fields have only generic names. The client files the entry under m_A, the other
    // player's id, and m_E comes back as m_EndValue, so the lookup below expects 0.75 and not the
    // 0.25 in m_D.
    IntTripleFloatPairRecord value;
    value.m_A = static_cast<int32_t>(m_OtherId);
    value.m_B = static_cast<int32_t>(localId);
    value.m_C = 1;
    value.m_D = 0.25f;
    value.m_E = 0.75f;
    values.m_Values.push_back(value);
    Send(values);
    const auto found = m_pLocal->GetAIRelationValues().find(m_OtherId);
    ASSERT_NE(found, m_pLocal->GetAIRelationValues().end());
    EXPECT_FLOAT_EQ(found->second.m_EndValue, 0.75f);

    SNMUpdateAlliances alliances;
    alliances.m_PlayerId = static_cast<int32_t>(localId);
    alliances.m_Entry.m_AllianceId = 2;
    // The word sent as m_AllianceWord is read back as m_AllianceMask. The two masks differ, 0x3
    // and 0x4, so swapping them on the way would be noticed.
    alliances.m_Entry.m_AllianceWord = 0x3;
    alliances.m_Entry.m_NonAggressionMask = 0x4;
    Send(alliances);
    const AllianceState* pending = m_pLocal->GetLocalPlayerAllianceState();
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->m_AllianceId, 2);
    EXPECT_EQ(pending->m_AllianceMask, 0x3u);
    EXPECT_EQ(pending->m_NonAggressionMask, 0x4u);
    EXPECT_TRUE(ai.Saw(SEAllianceUpdate));

    SNMAllianceNotify notify;
    notify.m_RecipientId = static_cast<int32_t>(localId);
    notify.m_Kind = 1;
    notify.m_OtherId = static_cast<int32_t>(m_OtherId);
    Send(notify);
    EXPECT_TRUE(ai.Saw(SEAllianceNotify));
}

TEST_F(RunningGameFixture, ForceEndTurnEndsTheClientsTurnAndTheMachineMovesOn)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(false));
    ASSERT_FALSE(m_pLocal->HasEndedTurn());
    // The client's own flag changes at once, but the host hears of it only through the Exchange
    // that follows, which also moves the machine to TURN_OVER.
    m_pNetworkHost->ForceEndTurn(*m_pLocal);
    EXPECT_TRUE(m_pLocal->HasEndedTurn());
    Exchange(m_Host, *m_pClient);
    EXPECT_EQ(CountSent("SNMEndTurn"), 1u);
    EXPECT_EQ(m_pClient->GetState(), StrategyNetworkClient::STATE_TURN_OVER);
}

// The human's end-turn delay is the profile's option, and its client came
// with its screens' attachment from the game start.
TEST_F(RunningGameFixture, TheTurnIsOverOnlyOnceTheEndTurnDelayHasRunOut)
{
    // The profile is named and written before the game starts, so the 20 seconds are there
    // whenever the option is read.
    m_App.m_Profile = "profile.ini";
    WriteIniString(m_App.m_Profile.c_str(), "GameOptions", "EndTurnDelay", "20");
    ASSERT_NO_FATAL_FAILURE(StartGame(false));
    ASSERT_NE(m_pLocal->GetClientUI(), nullptr);
    ASSERT_TRUE(m_pLocal->EndTurn(false));
    // The bound is 19 rather than exactly 20 because some time may pass between ending the turn
    // and asking.
    EXPECT_GT(m_pNetworkHost->GetEndTurnDelayLeft(*m_pLocal), 19.0f);
    Exchange(m_Host, *m_pClient);
    EXPECT_EQ(m_pClient->GetState(), StrategyNetworkClient::STATE_PLAYING)
        << "the orders have not left while the delay runs";
    EXPECT_EQ(CountSent("SNMEndTurn"), 0u);

    // Ending the turn again with true cuts the running delay to zero, so the next Exchange sends
    // the orders without waiting out the 20 seconds.
    ASSERT_TRUE(m_pLocal->EndTurn(true));
    EXPECT_EQ(m_pNetworkHost->GetEndTurnDelayLeft(*m_pLocal), 0.0f);
    Exchange(m_Host, *m_pClient);
    EXPECT_EQ(CountSent("SNMEndTurn"), 1u);
    EXPECT_EQ(m_pClient->GetState(), StrategyNetworkClient::STATE_TURN_OVER);
}

TEST_F(RunningGameFixture, AComputerPlayersHeldTurnStartRunsBeforeItsTurnIsEnded)
{
    ASSERT_NO_FATAL_FAILURE(StartGame(true));
    // After the resume the computer player's turn start has not run yet; its id is waiting in the
    // held list.
    ASSERT_EQ(m_pStrategy->GetHeldPlayers(), std::vector<uint32_t>{m_OtherId});
    m_pLocal->EndTurn(true);
    // One Exchange does it all: the held start runs, the computer player's turn ends, and both
    // players' orders reach the host. The machine counts as TURN_OVER only with both turns ended.
    Exchange(m_Host, *m_pClient);
    EXPECT_EQ(m_pClient->GetState(), StrategyNetworkClient::STATE_TURN_OVER);
    EXPECT_TRUE(m_pStrategy->GetHeldPlayers().empty());
    EXPECT_TRUE(m_pStrategy->FindAIClient(m_OtherId)->HasEndedTurn());
    EXPECT_EQ(CountSent("SNMEndTurn"), 2u) << "the human's orders and the computer player's";
}

TEST_F(NetworkHostFixture, MessagesNoClientHandlesAreDroppedWithALogLine)
{
    // No game is started and no connection opened here; DeliverToClient is called directly on
    // clients made by hand.
    ChatHost app;
    StrategyApp strategy(app);
    StrategyAppNetworkHost networkHost(strategy, app);
    StrategyClient client(1);
    client.SetPlayerId(0x42);
    PlainClient plain;

    SNMJoinReply reply;
    EXPECT_NE(Logged([&] {
                  networkHost.DeliverToClient(client, reply);
              }).find("StrategyAppNetworkHost::DeliverToClient: no client handles SNMJoinReply; dropped\n"),
              std::string::npos);

    // A client without a StrategyClient's handlers takes the alliance notices
    // as events, and nothing else.
    SNMChat chat;
    chat.m_ReceiverId = 0x42;
    EXPECT_NE(
        Logged([&] { networkHost.DeliverToClient(plain, chat); })
            .find("StrategyAppNetworkHost::DeliverToClient: the client of player 66 cannot take SNMChat; "
                  "dropped\n"),
        std::string::npos);
    SNMAllianceNotify notify;
    notify.m_RecipientId = 0x42;
    // An empty log shows that the notice was accepted. The chat before it was dropped, so it
    // leaves no entry in the event list checked below.
    EXPECT_EQ(Logged([&] { networkHost.DeliverToClient(plain, notify); }), "");
    networkHost.ForceEndTurn(plain);
    EXPECT_EQ(plain.m_Events, (std::vector<int32_t>{SEAllianceNotify, SEForceEndTurn}));
    // A client that is no StrategyClient, and has no ClientUI, reports no delay left, so nothing
    // holds its turn end back.
    EXPECT_EQ(networkHost.GetEndTurnDelayLeft(plain), 0.0f);
}
