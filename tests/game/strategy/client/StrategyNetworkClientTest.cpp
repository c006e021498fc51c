// The strategy network client driving this machine's turn from hand-made host
// messages over the in-process transport: a turn without encounters, refused
// indexes, the end-turn delay and the host's timer changes.
#include "engine/net/NetTestSupport.h"

#include "../server/ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/IniSettings.h"
#include "engine/net/FileTransfer.h"
#include "engine/net/LocalTransport.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/SenderRule.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/model/CombatHostMessages.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/StrategyLoadObject.h"
#include "game/strategy/model/StrategyMessages.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"

#include "game/strategy/model/ModelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace nettest;
using servertest::ServerWorld;

namespace {

// Both ends use this request, the host when it starts and the client when it connects, so the
// password is the same on both sides.
ConnectRequestPacket MakeRequest()
{
    ConnectRequestPacket request;
    request.SetPassword("");
    return request;
}

// The one client runs player 0 and holds slot 0.
class OnePlayerResolver : public IMessageSenderResolver {
public:
    // Compares with the player's id, not its index, and ignores which connection is asking. That
    // is enough because the tests connect a single client to the host.
    bool RunsPlayer(const NetClientRecord&, int32_t player) const override
    {
        return player == static_cast<int32_t>(servertest::PlayerId(0));
    }
    bool RunsSlot(const NetClientRecord&, int32_t slot) const override { return slot == 0; }
};

// The host's side, by hand: it keeps a copy of everything the client sends
// that passes the senders' rules.
class HostStub : public SyncServer {
public:
    // The resolver is a member and already built when the constructor body runs, so its address
    // can be handed over here, before any connection exists.
    HostStub() { SetSenderResolver(&m_Resolver); }
    // A transfer in progress sees each message first, and what it takes is neither recorded nor
    // passed on. Everything else is copied, so the record does not depend on the message's
    // lifetime, and then goes to the base class, which still has to do the server's own work.
    bool OnMessage(NetClientRecord* client, NetMessage* message) override
    {
        if (m_pSender && m_pSender->OnMessage(*message))
            return true;
        m_Received.push_back(CopyNetMessage(*message));
        return SyncServer::OnMessage(client, message);
    }
    // Lists the recorded messages of one type in the order of their arrival. Equal type ids are
    // what makes the static_cast valid. The pointers belong to m_Received, so they end when that
    // is cleared or the host is destroyed; messages that arrive later need a new call.
    template <class Message> std::vector<const Message*> All() const
    {
        std::vector<const Message*> found;
        for (const NetMessagePtr& message : m_Received)
            if (message && message->GetType().m_TypeID == Message::s_Type.m_TypeID)
                found.push_back(static_cast<const Message*>(message.get()));
        return found;
    }
    std::vector<NetMessagePtr> m_Received;
    OnePlayerResolver m_Resolver;
    FileSender* m_pSender = nullptr; // a transfer to the client in progress
};

// A machine connected to a battle's server.
class BattlePeer : public SyncClient {
public:
    // Only the connection of this peer matters to the tests, so loading succeeds without reading
    // anything and the checksum is a constant.
    bool OnLoad(SyncLoadObject*, int32_t) override { return true; }
    uint32_t ComputeChecksum() override { return 0; }
};

// A local client reduced to its player id. It has no player object, never reports an ended turn
// and has no UI, so the tests steer the turn through FakeApp's fields and not through this class.
class FakeLocalClient : public IStrategyClient {
public:
    explicit FakeLocalClient(uint32_t id) : m_Id(id) {}
    uint32_t GetPlayerId() const override { return m_Id; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t, const StrategyEvent*) override { return true; }
    StrategyAIContext* GetAIContext() const override { return nullptr; }
    float GetEncounterTimeLimit() const override { return GameTimers::kNoLimit; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }

    uint32_t m_Id = 0;
};

// The application of one machine: its game is the world's server, its human
// client plays player 0 and a computer player's client player 1.
class FakeApp : public IStrategyNetworkClientHost {
public:
    explicit FakeApp(StrategyServer& server)
        : m_pServer(&server), m_Local(servertest::PlayerId(0)), m_AI(servertest::PlayerId(1))
    {
    }

    // Builds no game but hands back the world's finished server. The cast records whether the load
    // settings arrived as a StrategyLoadObject.
    StrategyServer* LoadStrategyGame(SyncLoadObject* settings, int32_t value) override
    {
        m_bLoadSettingsOwnKind = dynamic_cast<StrategyLoadObject*>(settings) != nullptr;
        return m_pServer;
    }
    bool IsGameRunning() const override { return true; }
    bool IsStrategyHost() const override { return m_bHost; }
    void MarkGameStarted() override { ++m_Started; }
    int32_t GetLocalClientCount() const override { return 2; }
    // Index 0 is the human client and index 1 the computer player's; other indexes give null. The
    // casts are needed because the method is const while the interface wants pointers to non-const
    // clients.
    IStrategyClient* GetLocalClient(int32_t index) const override
    {
        FakeLocalClient* clients[] = {const_cast<FakeLocalClient*>(&m_Local),
                                      const_cast<FakeLocalClient*>(&m_AI)};
        return index >= 0 && index < 2 ? clients[index] : nullptr;
    }
    IStrategyClient* GetCurrentClient() const override { return const_cast<FakeLocalClient*>(&m_Local); }
    bool AreOrdersClosed(const IStrategyClient&) const override { return m_bOrdersClosed; }
    float GetEndTurnDelayLeft(const IStrategyClient&) const override { return m_DelayLeft; }
    float GetTurnTimeLeft(const IStrategyClient&) const override { return m_TurnTimeLeft; }
    // Notes the player's id and changes nothing else, so the orders stay as the test set them. The
    // order of the entries is the order in which the clients were forced.
    void ForceEndTurn(IStrategyClient& client) override { m_Forced.push_back(client.GetPlayerId()); }
    void PlayTurnStartSpeech() override { ++m_Speeches; }
    void DeliverToClient(IStrategyClient& client, NetMessage& message) override
    {
        // The number is the distance of the player's id from the first player's. Ids are 16 apart,
        // so player 0's client appears as 0 and player 1's as 16.
        m_Delivered.push_back(std::to_string(client.GetPlayerId() - servertest::PlayerId(0)) + " " +
                              message.GetType().m_pName);
    }
    void SyncCheck() override { ++m_SyncChecks; }
    void AddChatLine(const std::string& text) override { m_ChatLines.push_back(text); }
    // Keeps the flags and the mission for the checks and reports success without starting
    // anything. A test that needs the battle's server sets m_pCombatServer itself.
    bool HostCombatGame(int32_t mode, uint8_t flags, const std::string& mission, float latency,
                        const std::string&) override
    {
        ++m_CombatsHosted;
        m_CombatFlags = flags;
        m_Mission = mission;
        return true;
    }
    bool JoinCombatGame(const StringTriple&, const std::string&) override
    {
        ++m_CombatsJoined;
        return true;
    }
    SyncServer* GetCombatServer() const override { return m_pCombatServer; }
    // Keeps the number of participants, one entry per launch, so a second launch would show as a
    // second entry.
    void LaunchCombat(const TurnEncounter&, const CombatParticipantList&,
                      const std::vector<std::pair<std::string, int32_t>>& participants) override
    {
        m_Launched.push_back(static_cast<int32_t>(participants.size()));
    }
    // The fixed limit of 240 and the 100 elapsed leave 140, the value expected in the time report.
    // The result tells whether a battle is running, and m_bBattle switches it.
    bool GetBattleTime(float& outLimit, float& outElapsed) const override
    {
        outLimit = 240.0f;
        outElapsed = 100.0f;
        return m_bBattle;
    }
    // The clock moves only when a test sets m_Clock, so intervals can be checked without waiting
    // for them.
    double GetClockSeconds() const override { return m_Clock; }
    // An empty path stands for a save that failed. The counter tells a failed save from one that
    // was not tried.
    std::string AutoSave() override
    {
        ++m_AutoSaves;
        return m_AutoSavePath;
    }
    std::string GetProfileFileName() const override { return m_Profile; }

    StrategyServer* m_pServer = nullptr;
    FakeLocalClient m_Local;
    FakeLocalClient m_AI;
    bool m_bHost = false;
    bool m_bLoadSettingsOwnKind = false;
    bool m_bOrdersClosed = false;
    float m_DelayLeft = 0.0f;
    float m_TurnTimeLeft = GameTimers::kNoLimit;
    std::vector<uint32_t> m_Forced;
    std::vector<std::string> m_Delivered; // "<player id - first id> <message>"
    int m_Speeches = 0;
    std::string m_AutoSavePath;
    std::string m_Profile;
    int m_Started = 0;
    int m_SyncChecks = 0;
    int m_CombatsHosted = 0;
    uint8_t m_CombatFlags = 0;
    std::string m_Mission;
    int m_CombatsJoined = 0;
    SyncServer* m_pCombatServer = nullptr;
    std::vector<int32_t> m_Launched;
    bool m_bBattle = false;
    double m_Clock = 1.0e6;
    int m_AutoSaves = 0;
    std::vector<std::string> m_ChatLines;
};

// Records the synchronisations of the local clients.
class TestClient : public StrategyNetworkClient {
public:
    using StrategyNetworkClient::EncounterList;
    using StrategyNetworkClient::StrategyNetworkClient;
    // The using-declaration for EncounterList above makes the list reachable for a test, which can
    // then put in an encounter without processing a turn.
    std::vector<int32_t> m_Syncs;

protected:
    // Records the mode and then calls the real synchronisation, so the checks see both the call
    // and its effect.
    void SyncLocalClients(int32_t mode) override
    {
        m_Syncs.push_back(mode);
        StrategyNetworkClient::SyncLocalClients(mode);
    }
};

// One machine's client connected in-process to a hand-driven host, with a
// loaded game of three players.
class NetworkClientTest : public ::testing::Test {
protected:
    // The order of the members matters: the app takes the world's server and the client takes the
    // app's address. Since members are destroyed in reverse, the client goes before the app and
    // the app before the world.
    NetworkClientTest() : m_World(3, 2), m_App(m_World.m_Server), m_Client(&m_App) {}

    void SetUp() override
    {
        // The message types have to be registered before anything is sent. The helper does it once
        // because the registration is shared by all tests of the process.
        modeltest::RegisterStrategyMessagesOnce();
        SyncSettings settings;
        settings.m_bSyncChecks = true;
        settings.m_CheckInterval = 1; // every turn's checksum goes out at once
        // The settings are given to the host before it starts, so they already hold for the client
        // that connects below.
        m_Host.SetSyncSettings(settings);
        ASSERT_TRUE(m_Host.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
        ASSERT_EQ(m_Client.Start(0, m_Host.GetImplStatus(), MakeRequest()), 0);
        // The host takes in the connection during its update, so its client list is checked only
        // afterwards.
        m_Host.Update();
        ASSERT_EQ(m_Host.GetClients().size(), 1u);
    }
    // The client is shut down first, while the host it is connected to still exists.
    void TearDown() override
    {
        m_Client.Shutdown();
        m_Host.Shutdown();
    }

    // The host sends; the client reads it at its update; the host reads the answers.
    void Send(NetMessage& message)
    {
        // One full round: without the client's update the message would stay unread, and without
        // the host's the answers would not yet be in m_Received.
        m_Host.SendToAll(message);
        m_Client.Update();
        m_Host.Update();
    }
    // Sends the load to the one connected client and lets the host read the reply. Afterwards the
    // client uses the world's server as its game, which the tests of turns, encounters and timers
    // need.
    void Load()
    {
        StrategyLoadObject load;
        ASSERT_TRUE(m_Host.SendLoad(&load, m_Host.GetClients()[0], 0));
        m_Client.Update();
        m_Host.Update();
    }
    // This message names the player by index, although the field is called m_PlayerId and other
    // messages carry an id there.
    void SetStatus(int32_t index, int32_t status)
    {
        SNMSetPlayerStatus message;
        message.m_PlayerId = index;
        message.m_Status = status;
        Send(message);
    }

    ServerWorld m_World;
    FakeApp m_App;
    HostStub m_Host;
    TestClient m_Client;
};

} // namespace

// Follows one turn through the client's states: not loaded, new turn, playing, processed and new
// turn again. The host's messages drive the steps, so the order of the Send calls is part of what
// is tested.
TEST_F(NetworkClientTest, ATurnWithoutEncountersRunsFromUpdateToUpdateComplete)
{
    // Without a game the turn's messages are dropped.
    SNMUpdate early;
    Send(early);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_NOT_LOADED);
    EXPECT_EQ(m_App.m_SyncChecks, 0);

    Load();
    EXPECT_TRUE(m_App.m_bLoadSettingsOwnKind) << "NMLoad is read into the strategy game's settings";
    EXPECT_EQ(m_Client.GetServer(), &m_World.m_Server);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    EXPECT_EQ(m_Host.All<NMLoadComplete>().size(), 1u);

    SNMResumePlaying resume;
    Send(resume);
    Send(resume);
    EXPECT_EQ(m_App.m_Started, 1) << "only the first resume starts the game";
    EXPECT_EQ(m_Host.All<SNMResumePlayingReceived>().size(), 2u);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PLAYING);

    // Every player's orders reach this machine's server; the local player is done.
    for (int32_t i = 0; i < 3; ++i) {
        SNMEndTurn endTurn;
        endTurn.m_pOrders->m_PlayerId = static_cast<int32_t>(servertest::PlayerId(i));
        Send(endTurn);
    }
    EXPECT_EQ(m_World.m_Server.GetTurnOrderCount(), 3);
    // Status 4 marks the local player as done. Without it the update would log that the local
    // player is not done, which the check near the end rules out.
    SetStatus(0, 4);

    LogCapture log(2);
    SNMUpdate update;
    Send(update);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PROCESSED);
    EXPECT_EQ(m_App.m_SyncChecks, 1);
    EXPECT_TRUE(m_Client.GetEncounters().empty());
    EXPECT_TRUE(m_Client.m_Syncs.empty()) << "no partial synchronisation without encounters";
    const auto checks = m_Host.All<NMSyncCheck>();
    // SetUp asks for a checksum each turn, so a single processed turn already sends one.
    ASSERT_EQ(checks.size(), 1u);
    EXPECT_EQ(checks[0]->m_pRecord->m_FirstFrame, m_World.m_Server.m_Frame) << "the sync frame is the turn";
    // Processing the turn does not report it as complete. That report waits for SNMAllCombatDone,
    // even when there was no battle.
    EXPECT_TRUE(m_Host.All<SNMUpdateComplete>().empty());

    // It is early enough to set the host's role and the save path here, because the automatic save
    // is made when the battles are done. Its name then travels in SNMUpdateComplete.
    m_App.m_bHost = true;
    m_App.m_AutoSavePath = "SavedGames/AutoSave.sav";
    SNMAllCombatDone done;
    Send(done);
    EXPECT_EQ(m_Client.m_Syncs, std::vector<int32_t>{0}) << "one full synchronisation";
    const auto complete = m_Host.All<SNMUpdateComplete>();
    ASSERT_EQ(complete.size(), 1u);
    EXPECT_EQ(complete[0]->m_AutosaveName, "SavedGames/AutoSave.sav");
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    EXPECT_EQ(log.Text().find("local player is not done"), std::string::npos);
    EXPECT_NE(log.Text().find("All combat complete msg received. New turn begins..."), std::string::npos);
}

TEST_F(NetworkClientTest, TheAutoSaveIsTheHostsAloneAndAFailedOneIsLogged)
{
    struct Case {
        bool m_bHost;
        const char* m_SaveResult;
        const char* m_Expected;
        int m_Saves;
        bool m_bWarned;
    };
    // In the first case the machine is not the host, so even with a usable path no save is tried
    // and the name stays empty. In the second it is the host and the save fails: one try, an empty
    // name and a warning. The turn is completed in both.
    const Case cases[] = {
        {false, "SavedGames/AutoSave.sav", "", 0, false},
        {true, "", "", 1, true},
    };
    // The game is loaded once, and the second case plays the next turn of the same game.
    Load();
    for (const Case& test : cases) {
        m_App.m_bHost = test.m_bHost;
        m_App.m_AutoSavePath = test.m_SaveResult;
        m_App.m_AutoSaves = 0;
        // The checks count per case, so the messages of the case before have to go, or two
        // SNMUpdateComplete would be found in the second.
        m_Host.m_Received.clear();
        LogCapture log(2);
        SNMUpdate update;
        Send(update);
        // The local player is not set to done in this test, so the line is expected in both cases.
        // The update runs in spite of it.
        EXPECT_NE(log.Text().find("Processing turn update, but the local player is not done."),
                  std::string::npos);
        SNMAllCombatDone done;
        Send(done);
        const auto complete = m_Host.All<SNMUpdateComplete>();
        ASSERT_EQ(complete.size(), 1u);
        EXPECT_EQ(complete[0]->m_AutosaveName, test.m_Expected);
        EXPECT_EQ(m_App.m_AutoSaves, test.m_Saves);
        EXPECT_EQ(log.Text().find("Auto saving of game failed.") != std::string::npos, test.m_bWarned);
    }
}

TEST_F(NetworkClientTest, BadPlayerAndEncounterIndexesAreRefusedWithALogLine)
{
    Load();
    // A valid change comes first to show that the message works. Index 2 is the last of the three
    // players, which makes 3 the first index out of range.
    SetStatus(2, 1);
    ASSERT_EQ(m_World.Player(2).m_Status, 1);

    LogCapture log(2);
    // The values lie just below the range 0 to 2, just above it and far above it.
    for (int32_t index : {-1, 3, 1000}) {
        SetStatus(index, 4);
        EXPECT_NE(
            log.Text().find("SNMSetPlayerStatus for player index " + std::to_string(index) + " out of range"),
            std::string::npos);
    }
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_NE(m_World.Player(i).m_Status, 4);

    // The turn has no encounters: no index names one.
    for (int32_t index : {-1, 0, 7}) {
        SNMHostCombat host;
        // Index 0 is refused as well, because the list of encounters is empty.
        host.m_EncounterIndex = index;
        Send(host);
        SNMJoinCombat join;
        join.m_EncounterIndex = index;
        Send(join);
        // Both handlers end their line with the same words. The 0 in it is the number of
        // encounters, so index 7 gives "encounter 7 is not one of the turn's 0, refused."
        const std::string named =
            "encounter " + std::to_string(index) + " is not one of the turn's 0, refused.";
        EXPECT_NE(log.Text().find("OnHostCombat: " + named), std::string::npos) << index;
        EXPECT_NE(log.Text().find("OnJoinCombat: " + named), std::string::npos) << index;
    }
    EXPECT_EQ(m_App.m_CombatsHosted, 0);
    EXPECT_EQ(m_App.m_CombatsJoined, 0);
    const auto hostReplies = m_Host.All<SNMHostCombatReply>();
    const auto joinReplies = m_Host.All<SNMJoinCombatReply>();
    ASSERT_EQ(hostReplies.size(), 3u) << "the host hears of every refusal and can go on";
    ASSERT_EQ(joinReplies.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_FALSE(hostReplies[i]->m_bSuccess);
        EXPECT_FALSE(joinReplies[i]->m_bSuccess);
    }
    // A refusal must leave no trace: no current encounter, and the state from before the requests.
    EXPECT_EQ(m_Client.GetCurrentEncounter(), -1);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_NEW_TURN);
    EXPECT_EQ(m_Client.GetEncounter(-1), nullptr);
}

// The fake client has no UI, so nobody can be asked for decisions. The client sends an empty list
// in the same round instead of leaving the host to wait for an answer.
TEST_F(NetworkClientTest, AnEncounterQueryWithoutASetupScreenIsAnsweredAtOnce)
{
    Load();
    SetStatus(0, 1);
    SNMDoEncounterQuery query;
    Send(query);
    const auto answers = m_Host.All<SNMEncounterQueryResults>();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0]->m_PlayerId, static_cast<int32_t>(servertest::PlayerId(0)))
        << "the answer names the local player";
    EXPECT_TRUE(answers[0]->m_Decisions.m_Entries.empty());
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PROCESSED);
}

TEST_F(NetworkClientTest, TimerChangesWaitForTheTurnAndCompareWithThePendingOnes)
{
    Load();
    GameTimers first;
    first.m_StrategyTurnLimit = 120.0f;
    SNMSetTimers change;
    change.m_Timers = first;
    Send(change);
    // Each change adds one line per limit that differs and one closing notice, so a single changed
    // limit makes two.
    ASSERT_EQ(m_App.m_ChatLines.size(), 2u) << "the turn limit's line and the notice";
    EXPECT_TRUE(m_Client.AreTimersPending());
    EXPECT_EQ(m_World.m_Server.GetTimers().m_StrategyTurnLimit, GameTimers::kNoLimit) << "not applied yet";

    // The same values again: compared with the pending ones, nothing to say.
    Send(change);
    EXPECT_EQ(m_App.m_ChatLines.size(), 2u);
    EXPECT_TRUE(m_Client.AreTimersPending());

    // Starts from the first change, so only the battle limit differs from the pending timers.
    // Compared with the server's timers, the turn limit would count again and the total would be
    // five lines instead of four.
    GameTimers second = first;
    second.m_CombatLimit = 300.0f;
    change.m_Timers = second;
    Send(change);
    EXPECT_EQ(m_App.m_ChatLines.size(), 4u) << "only the battle limit changed against the pending timers";
    GameTimers seen;
    // The result tells whether a change is still waiting. While it is, the pending timers are
    // given; after the update the result is false and the values are the server's.
    EXPECT_TRUE(m_Client.GetTimers(seen));
    EXPECT_EQ(seen.m_CombatLimit, 300.0f);

    SNMUpdate update;
    // Processing the turn is the moment at which the pending timers move into the server. Until
    // then the running turn keeps its old limits.
    Send(update);
    EXPECT_FALSE(m_Client.AreTimersPending());
    EXPECT_EQ(m_World.m_Server.GetTimers().m_StrategyTurnLimit, 120.0f) << "the last change is applied";
    EXPECT_EQ(m_World.m_Server.GetTimers().m_CombatLimit, 300.0f);
    EXPECT_EQ(m_Client.GetPendingTimers().m_CombatLimit, GameTimers().m_CombatLimit)
        << "back to the defaults";
    EXPECT_FALSE(m_Client.GetTimers(seen));
    EXPECT_EQ(seen.m_CombatLimit, 300.0f) << "the server's timers now";
}

TEST(StrategyNetworkClientDelay, TheEndTurnDelayIsWholeSecondsWithinZeroToThirty)
{
    const std::string profile = "NetworkClientDelayTest.ini";
    struct Case {
        const char* m_Stored; // null: no key yet
        float m_Expected;
        bool m_bWarned;
    };
    // A missing key gives the default of 3. The value 45 is cut to 30 and -2 is raised to 0, both
    // with a warning, while 12.9 loses its fraction without one because 12 is within the range.
    const Case cases[] = {
        {nullptr, 3.0f, false}, {"7", 7.0f, false}, {"0", 0.0f, false},
        {"45", 30.0f, true},    {"-2", 0.0f, true}, {"12.9", 12.0f, false},
    };
    for (const Case& test : cases) {
        // The file is removed before each case, so the case without a key really finds none and no
        // value is left from the case before.
        std::remove(GetIniFilePath(profile.c_str()).c_str());
        if (test.m_Stored)
            WriteIniString(profile.c_str(), "GameOptions", "EndTurnDelay", test.m_Stored);
        LogCapture log(0);
        EXPECT_EQ(StrategyNetworkClient::ReadEndTurnDelay(profile), test.m_Expected)
            << (test.m_Stored ? test.m_Stored : "none");
        EXPECT_EQ(log.Text().find("Constraining EndTurnDelay") != std::string::npos, test.m_bWarned);
        std::string written;
        // The fallback is empty, so a non-empty result can only come from a key in the file.
        ReadIniString(profile.c_str(), "GameOptions", "EndTurnDelay", written, "");
        EXPECT_FALSE(written.empty()) << "the key is written back";
    }
    std::remove(GetIniFilePath(profile.c_str()).c_str());
    EXPECT_EQ(StrategyNetworkClient::ReadEndTurnDelay(""), 3.0f) << "without a profile";
}

TEST_F(NetworkClientTest, TheTurnEndsOnceTheLocalPlayerIsDoneOrItsTimeRunsOut)
{
    Load();
    SNMSetAIPolicy policy;
    policy.m_PlayerId = static_cast<int32_t>(servertest::PlayerId(1));
    policy.m_Policy = SNMSetAIPolicy::POLICY_DEFEND;
    Send(policy);
    EXPECT_EQ(m_World.Player(1).m_Policy, SNMSetAIPolicy::POLICY_DEFEND) << "applied at the next update";

    SNMResumePlaying resume;
    // The client watches for the end of the turn while it is in STATE_PLAYING, and the resume is
    // what takes it there from the new turn.
    Send(resume);
    ASSERT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PLAYING);

    // Orders closed but the end-turn delay still running, then no time limit: the turn goes on.
    m_App.m_bOrdersClosed = true;
    m_App.m_DelayLeft = 1.0f;
    // Closed orders are not enough while the delay runs, since the end of turn can still be
    // cancelled during it. The second update has open orders and no limit, so it gives no reason
    // to end the turn either.
    m_Client.Update();
    m_App.m_bOrdersClosed = false;
    m_App.m_DelayLeft = 0.0f;
    m_Client.Update();
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PLAYING);
    EXPECT_TRUE(m_App.m_Forced.empty());

    // The turn timer runs out: the local player's turn is ended for it, then the computer player's.
    m_App.m_TurnTimeLeft = 0.0f;
    // The orders are open here, so the time left of 0 is the one reason for the end. kNoLimit, in
    // contrast, let the turn go on above.
    m_Client.Update();
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_TURN_OVER);
    EXPECT_EQ(m_App.m_Forced, (std::vector<uint32_t>{servertest::PlayerId(0), servertest::PlayerId(1)}));
    EXPECT_EQ(m_App.m_Speeches, 1);

    // Next turn the player ends it himself: only the computer player is forced.
    m_App.m_TurnTimeLeft = GameTimers::kNoLimit;
    // A resume also starts the next turn from STATE_TURN_OVER. The time limit is lifted
    // beforehand, because Send updates the client and an expired timer could end the new turn
    // again.
    Send(resume);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PLAYING);
    m_App.m_Forced.clear();
    m_App.m_bOrdersClosed = true;
    // The delay is 0, so closed orders end the turn in this update. Player 0 has already ended its
    // turn and is left out of m_Forced.
    m_Client.Update();
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_TURN_OVER);
    EXPECT_EQ(m_App.m_Forced, std::vector<uint32_t>{servertest::PlayerId(1)});
}

// Takes one battle through hosting, waiting for the connections, launch, time reports and results.
// Two servers are involved: m_Host runs the strategy game, and a second one stands for the battle.
TEST_F(NetworkClientTest, AHostedBattleLaunchesOnceEveryParticipantIsConnectedAndReportsItsTime)
{
    Load();
    auto encounter = std::make_unique<TurnEncounter>();
    // The encounter goes straight into the client's list, so no turn has to be processed first.
    // Its system is set, and the in-system mission is the one expected below.
    encounter->m_pSystem = m_World.m_Server.GetSystemAt(0);
    m_Client.EncounterList().push_back(std::move(encounter));

    SNMHostCombat host;
    host.m_EncounterIndex = 0;
    host.m_bSyncCheck = true;
    host.m_bSyncLog = false;
    Send(host);
    EXPECT_EQ(m_App.m_Mission, "CombatMissions/Encounter/InSystem.combat");
    EXPECT_EQ(m_App.m_CombatFlags, 0x02 | 0x08);
    ASSERT_EQ(m_Host.All<SNMHostCombatReply>().size(), 1u);
    EXPECT_TRUE(m_Host.All<SNMHostCombatReply>()[0]->m_bSuccess);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_HOSTING);
    EXPECT_EQ(m_Client.GetCurrentEncounter(), 0);

    // The battle's server on this machine, with its connections.
    HostStub battle;
    // The client reaches this server through the app and counts its connections to decide when all
    // participants are there.
    ASSERT_TRUE(battle.Start(SyncServer::MODE_LOCAL, true, -1, 8, MakeRequest()));
    m_App.m_pCombatServer = &battle;
    BattlePeer first;
    BattlePeer second;
    ASSERT_EQ(first.Start(0, battle.GetImplStatus(), MakeRequest()), 0);
    // The battle's server has to run an update before the new peer is among its clients. The same
    // holds for the second peer further down.
    battle.Update();

    m_Client.Update();
    EXPECT_TRUE(m_App.m_Launched.empty()) << "no launch before the host's go, however many are connected";

    SNMLaunchCombat launch;
    launch.m_EncounterIndex = 0;
    // The number of entries is what counts here: with two of them, the launch has to wait for two
    // connections.
    launch.m_Clients.resize(2);
    Send(launch);
    EXPECT_EQ(m_Client.GetCombatParticipants().size(), 2u);
    m_Client.Update();
    EXPECT_TRUE(m_App.m_Launched.empty()) << "one of two participants connected";

    ASSERT_EQ(second.Start(0, battle.GetImplStatus(), MakeRequest()), 0);
    battle.Update();
    m_Client.Update();
    // The single entry shows one launch, and its value 2 is the number of participants handed
    // over.
    EXPECT_EQ(m_App.m_Launched, std::vector<int32_t>{2});
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_IN_BATTLE);
    // The list is emptied by the launch, so later updates find nothing left to wait for and do not
    // launch again.
    EXPECT_TRUE(m_Client.GetCombatParticipants().empty());

    // In battle: the time left goes to the host at most every 5 seconds.
    m_App.m_bBattle = true;
    // The first update reports at once. At 1.0 and 4.9 seconds fewer than 5 have passed since
    // then, and at 5.0 the next report is due, which makes two.
    for (double step : {0.0, 1.0, 4.9, 5.0}) {
        m_App.m_Clock = 2.0e6 + step;
        m_Client.Update();
    }
    m_Host.Update();
    const auto reports = m_Host.All<SNMCombatTimeRemaining>();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0]->m_Encounter, 0);
    EXPECT_EQ(reports[0]->m_TimeLeft, 140.0f);

    CombatResultRecord result;
    // Sending the results also closes the encounter on this machine. The message still carries
    // index 0, and afterwards there is no current encounter and the client is back in the
    // processed state.
    m_Client.SendEncounterResults(result);
    m_Host.Update();
    const auto results = m_Host.All<SNMEncounterResults>();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0]->m_EncounterIndex, 0);
    EXPECT_EQ(m_Client.GetCurrentEncounter(), -1);
    EXPECT_EQ(m_Client.GetState(), StrategyNetworkClient::STATE_PROCESSED);

    // Both peers disconnect while the server they are connected to still runs.
    first.Shutdown();
    second.Shutdown();
    battle.Shutdown();
}

TEST_F(NetworkClientTest, MessagesForLocalPlayersReachTheirClientsAndTheServerAtTheTurnsEnd)
{
    Load();
    LogCapture log(2);
    // Alliance notices: to the local client of the player, else a warning.
    SNMAllianceNotify notify;
    // Player 1 is the computer player with a client on this machine, so the notice is delivered.
    // Player 2 has no client here, so the same message ends in a warning.
    notify.m_RecipientId = static_cast<int32_t>(servertest::PlayerId(1));
    Send(notify);
    notify.m_RecipientId = static_cast<int32_t>(servertest::PlayerId(2)); // played on another machine
    Send(notify);
    SNMUpdateAlliances alliances;
    alliances.m_PlayerId = static_cast<int32_t>(servertest::PlayerId(2));
    Send(alliances);
    EXPECT_NE(log.Text().find("Alliances: Cannot notify player " + std::to_string(servertest::PlayerId(2)) +
                              ", player not found."),
              std::string::npos);
    EXPECT_NE(
        log.Text().find("Alliances: Player " + std::to_string(servertest::PlayerId(2)) + "(id) not found."),
        std::string::npos);

    // A communication message for player 0 from player 1: only player 0's client
    // hears of it now; the server files it when the turn's battles are done.
    std::unique_ptr<CommMessage> comm = CreateCommMessage(0);
    ASSERT_NE(comm, nullptr);
    comm->m_Sender = 1;
    // The value is 113, since 7 shifted by four bits is 112. The check at the end expects it as
    // the last object id of player 1, the sender.
    comm->m_CommId = (7 << 4) | 1;
    comm->m_RecipientMask = 1u << 0;
    SNMCommMessage carrier(comm.get());
    Send(carrier);
    // The repeated message is still delivered to the client, which is why the list below has two
    // SNMCommMessage entries, but the queue for the server keeps one.
    Send(carrier); // the same again is not queued twice
    SNMRemoveCommMessage removal;
    // A removal goes to both local clients, although it names player 2, who has none here. A new
    // message, in contrast, follows its recipient mask, which holds bit 0 alone.
    removal.m_PlayerId = static_cast<int32_t>(servertest::PlayerId(2));
    removal.m_CommId = 99;
    Send(removal);
    EXPECT_EQ(m_App.m_Delivered,
              (std::vector<std::string>{"16 SNMAllianceNotify", "0 SNMCommMessage", "0 SNMCommMessage",
                                        "0 SNMRemoveCommMessage", "16 SNMRemoveCommMessage"}));
    EXPECT_EQ(m_Client.GetPendingCommMessages().GetCount(), 1);
    EXPECT_EQ(m_Client.GetPendingCommRemovals().size(), 1u);
    EXPECT_EQ(m_World.Player(0).m_CommMessages.GetCount(), 0) << "not before the turn's end";

    SNMUpdate update;
    Send(update);
    SNMAllCombatDone done;
    Send(done);
    EXPECT_EQ(m_World.Player(0).m_CommMessages.GetCount(), 1);
    // Player 2 is not in the recipient mask, so filing the message gives it nothing.
    EXPECT_EQ(m_World.Player(2).m_CommMessages.GetCount(), 0);
    // Filing it moved the sender's id series on to the message's id.
    EXPECT_EQ(m_World.Player(1).GetLastObjectId(), static_cast<uint32_t>((7 << 4) | 1));
    // Both queues are emptied once filed, so the next turn does not file the same message or
    // removal again.
    EXPECT_EQ(m_Client.GetPendingCommMessages().GetCount(), 0);
    EXPECT_TRUE(m_Client.GetPendingCommRemovals().empty());
}

TEST_F(NetworkClientTest, ARejoinPasswordReachesTheClientsOnlyAsAMark)
{
    Load();
    SNMSetSlotPassword password;
    password.m_PlayerId = static_cast<int32_t>(servertest::PlayerId(1));
    password.m_Password = "swordfish";
    Send(password);
    // The stored text only tells that a password is set. It is not empty, so the player still
    // shows as protected, and it does not contain the password itself.
    const std::string mark = m_World.Player(1).m_PasswordHash;
    EXPECT_FALSE(mark.empty());
    EXPECT_EQ(mark.find("swordfish"), std::string::npos);

    // The host's own server keeps the hash it made; the relayed mark leaves it.
    m_World.Player(2).m_PasswordHash = "hash-made-by-the-host";
    password.m_PlayerId = static_cast<int32_t>(servertest::PlayerId(2));
    // Sends the mark in place of a password, as a relayed message carries it. The stored hash must
    // survive, because the mark could not take its place when a password is checked.
    password.m_Password = mark;
    Send(password);
    EXPECT_EQ(m_World.Player(2).m_PasswordHash, "hash-made-by-the-host");

    // An empty password is told apart from the mark and does overwrite the hash; otherwise a
    // password could not be removed again.
    password.m_Password.clear();
    Send(password);
    EXPECT_TRUE(m_World.Player(2).m_PasswordHash.empty()) << "a cleared password clears everywhere";
}

TEST_F(NetworkClientTest, ReceivedFilesInTempGoWithTheConnection)
{
    qvtest::ScopedTempDir folder;
    // The host's files travel under their own names; both ends share this
    // folder, where a received file replaces its identical source.
    for (const char* name : {"Temp/Game.sav", "SavedGames/Keep.sav"}) {
        std::filesystem::create_directories(std::filesystem::path(name).parent_path());
        std::ofstream source(name, std::ios::binary);
        source << std::string(10000, 'x');
    }
    // Drives a transfer by hand: the sender sends, the client reads, and the host passes the
    // answers back through m_pSender. The limit of 200 rounds turns a stuck transfer into a failed
    // check instead of an endless loop. m_pSender is reset before the local sender is destroyed,
    // since later messages would otherwise go to a dead object.
    const auto receive = [&](const char* name) {
        FileSender sender;
        m_Host.m_pSender = &sender;
        sender.Start(&m_Host, m_Host.GetClients()[0], name, name);
        for (int i = 0; i < 200 && sender.GetState() == FileSender::STATE_SENDING; ++i) {
            sender.Update();
            m_Client.Update();
            m_Host.Update();
        }
        m_Host.m_pSender = nullptr;
        return sender.GetState() == FileSender::STATE_SENT;
    };
    ASSERT_TRUE(receive("Temp/Game.sav"));
    ASSERT_TRUE(receive("SavedGames/Keep.sav"));
    ASSERT_EQ(m_Client.GetTempFiles().size(), 1u) << "only the file in Temp is the game's own";
    EXPECT_TRUE(std::filesystem::exists(m_Client.GetTempFiles()[0]));
    EXPECT_EQ(std::filesystem::path(m_Client.GetTempFiles()[0]).filename(), "Game.sav");

    // The path is copied because Shutdown empties the list it comes from.
    const std::string temp = m_Client.GetTempFiles()[0];
    // Deletes the received file in Temp and leaves the one in SavedGames. TearDown calls Shutdown
    // once more, so a second call on a closed client has to be harmless.
    m_Client.Shutdown();
    EXPECT_FALSE(std::filesystem::exists(temp));
    EXPECT_TRUE(std::filesystem::exists("SavedGames/Keep.sav"));
    EXPECT_TRUE(m_Client.GetTempFiles().empty());
}
