// Running computer players on this machine: RunAI's clients, their AIs, the
// AI's saved data and KillAI's removal, over stand-ins for the server, the
// network client, the application and the AI runner.
#include "game/app/StrategyApp.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/NetMessage.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/GameRunningFlag.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include "LoggedCall.h"
#include "QuietAppHost.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace runaitest {

using qvtest::Logged;

// Everything the stand-ins saw, in order.
std::vector<std::string> s_Log;

// Writes the base class's fields directly, so a test player is just an id, a name and the computer
// flag. Its status keeps the base class's value unless a test changes it, as SetUp does for the
// third player.
class Player : public StrategyPlayer {
public:
    Player(uint32_t id, const char* name, bool computer)
    {
        m_id = id;
        m_Name = name;
        m_bComputerControlled = computer;
    }
    int32_t GetSpecialProjectCount() const override { return 0; }
    SpecialProjectInfo* GetSpecialProjectAt(int32_t) const override { return nullptr; }
};

class FakeHost : public apptest::QuietAppHost {
public:
    void PushScriptClient(IStrategyClient* client) override
    {
        // Ids go into the log in decimal, so player 0x21 shows up as 33 in the expected lines.
        s_Log.push_back("push script client " + std::to_string(client->GetPlayerId()));
    }
    void PopScriptClient() override { s_Log.push_back("pop script client"); }
};

class FakeNetwork : public IStrategyNetworkClient {
public:
    // Keeps the address and not a copy, so the sender's message must outlive the check. That lets
    // a test prove that the very same object was passed on.
    void SendMessage(NetMessage& message) override { m_Sent.push_back(&message); }
    void SendChat(const char*) override {}
    int32_t GetClientId() const override { return 1; }
    bool SendCombatSetup(const CombatParticipantList&) override { return true; }
    std::vector<NetMessage*> m_Sent;
};

class FakeServer : public IStrategyServer {
public:
    void CleanupClient(uint32_t playerId) override { s_Log.push_back("cleanup " + std::to_string(playerId)); }
    void SyncPlayer(uint32_t, bool, bool, bool) override {}
    StrategyPlayer* GetPlayerByIndex(int32_t) const override { return nullptr; }
    // Compares each player's own id and returns a pointer that m_Players still owns. An id that
    // matches nobody, such as 0x99, gives null, and RunAI then reports the player as not found.
    StrategyPlayer* FindPlayerByNetworkId(uint32_t playerId) const override
    {
        for (const auto& player : m_Players)
            if (player->GetID() == playerId)
                return player.get();
        return nullptr;
    }
    void OnAIClientCreated(uint32_t playerId, bool fromSave) override
    {
        s_Log.push_back("server: client for " + std::to_string(playerId) + (fromSave ? " from save" : ""));
    }
    void RegisterAI(uint32_t playerId, StrategyAIContext* ai) override
    {
        s_Log.push_back("server: AI for " + std::to_string(playerId));
        // Borrowed: the AI itself belongs to FakeAIRunner's list.
        m_RegisteredAI = ai;
    }

    // The order matters to the tests: SetUp puts the human at 0, player 0x21 at 1 and player 0x31
    // at 2.
    std::vector<std::unique_ptr<Player>> m_Players;
    StrategyAIContext* m_RegisteredAI = nullptr;
};

// An AI's saved data in the tests: one int.
class Memory : public ISerializable {
public:
    // The default of -1 marks data that was made but not filled from a file; WriteSavedGame's
    // entries start at 100, so the two cannot be confused.
    explicit Memory(int32_t value = -1) : m_Value(value) {}
    void Load(IDataStream& stream) override { stream.ReadInt("Mem", m_Value); }
    void Save(IDataStream& stream) override { stream.WriteInt("Mem", m_Value); }
    int32_t m_Value;
};

// Records how it is used by the application. The custom data makes a round trip: CreateCustomData
// supplies a blank Memory, the application fills it if the saved game has a matching entry, and
// UseCustomData takes it back and keeps the number.
class FakeAI : public StrategyAIContext {
public:
    explicit FakeAI(int32_t number) : m_Number(number) {}
    void AttachClient(StrategyClient* client) override { m_pClient = client; }
    void CreateCustomData(AICustomDataRequest& request) override
    {
        s_Log.push_back("AI " + std::to_string(m_Number) + " makes data for " + request.m_Key);
        request.m_pData = std::make_unique<Memory>();
    }
    void UseCustomData(std::unique_ptr<ISerializable> data) override
    {
        // The cast holds because CreateCustomData makes nothing but Memory objects, and the data
        // must not be null. The object is freed when this call ends, so the number is copied out
        // first.
        m_Loaded = static_cast<Memory*>(data.get())->m_Value;
        s_Log.push_back("AI " + std::to_string(m_Number) + " uses " + std::to_string(m_Loaded));
    }
    ISerializable* GetCustomData() override { return nullptr; }
    int32_t ChooseEncounter(const TurnEncounter& encounter) override
    {
        s_Log.push_back("AI " + std::to_string(m_Number) + " answers encounter " +
                        std::to_string(encounter.m_ID));
        // An arbitrary answer that the encounter test looks for again in the reply's decision.
        return 4;
    }

    int32_t m_Number;
    StrategyClient* m_pClient = nullptr;
    // Tells three outcomes apart: -2 means no data was ever handed over, -1 means fresh data, and
    // 100 or more means data read from a saved game.
    int32_t m_Loaded = -2;
};

// Installs itself as the runner shared by all StrategyClient objects for as long as it lives, and
// clears it again on destruction. Two of these alive at once would displace each other.
class FakeAIRunner : public IClientAIRunner {
public:
    FakeAIRunner() { StrategyClient::SetAIRunner(this); }
    ~FakeAIRunner() override { StrategyClient::SetAIRunner(nullptr); }
    StrategyAIContext* CreateAIContext(StrategyClient& client, bool flag) override
    {
        // Logged before the failure check, so a refused AI still leaves its request in the log.
        s_Log.push_back("runner: AI for " + std::to_string(client.GetPlayerId()) + (flag ? " flagged" : ""));
        if (m_bFail)
            return nullptr;
        // The number is the list's size before the insertion: the first AI becomes 0, the one made
        // after a restart becomes 1.
        m_AIs.push_back(std::make_unique<FakeAI>(static_cast<int32_t>(m_AIs.size())));
        return m_AIs.back().get();
    }
    void ReleaseAIContext(StrategyAIContext* context) override
    {
        // Only logs. The object stays in m_AIs, so a test can still look at a released AI, for
        // instance to see that its m_pClient was set back to null.
        s_Log.push_back("runner: free AI " + std::to_string(static_cast<FakeAI*>(context)->m_Number));
    }
    FakeAI* AI(size_t index) const { return index < m_AIs.size() ? m_AIs[index].get() : nullptr; }

    std::vector<std::unique_ptr<FakeAI>> m_AIs;
    bool m_bFail = false;
};

// A saved game whose custom data holds, for each key, 100 + its place.
void WriteSavedGame(const char* path, const std::vector<std::string>& keys)
{
    // Writes the list of keys that goes ahead of the data objects: first the count, then one ID
    // per key. It refers to the caller's vector, which must outlive it.
    class Table : public ISerializable {
    public:
        explicit Table(const std::vector<std::string>& keys) : m_Keys(keys) {}
        void Load(IDataStream&) override {}
        void Save(IDataStream& stream) override
        {
            stream.WriteInt("NumIDs", static_cast<int32_t>(m_Keys.size()));
            for (const std::string& key : m_Keys)
                stream.WriteString("ID", key.c_str());
        }
        const std::vector<std::string>& m_Keys;
    };
    TextFileStream out;
    ASSERT_TRUE(out.OpenWrite(path));
    // Placeholder content for the two objects that precede the custom data; its 7 differs from
    // every value the tests expect an AI to receive.
    Memory filler(7);
    out.WriteObject("Summary", &filler);
    out.WriteObject("Sim", &filler);
    Table table(keys);
    out.WriteObject("CDT", &table);
    // The data objects follow in the same order as the IDs, so position is what links them: with
    // two keys, the first one's data holds 100 and the second one's 101.
    for (size_t i = 0; i < keys.size(); ++i) {
        Memory data(100 + static_cast<int32_t>(i));
        out.WriteObject("CD", &data);
    }
    ASSERT_TRUE(out.Close());
}

// A game on this machine: the human 0x11 with its own client, computer
// players 0x21 (status 0) and 0x31 (status 2), all on the server.
class RunAITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_Log.clear();
        m_pApp = std::make_unique<StrategyApp>(m_Host);
        auto server = std::make_unique<FakeServer>();
        // Taken before the move below, because the unique_ptr is empty once the application owns
        // the server.
        m_pServer = server.get();
        m_pServer->m_Players.push_back(std::make_unique<Player>(0x11, "Aurelia", false));
        m_pServer->m_Players.push_back(std::make_unique<Player>(0x21, "Korrin", true));
        m_pServer->m_Players.push_back(std::make_unique<Player>(0x31, "Tessaly", true));
        // The one computer player with a status other than 0, which keeps it out of
        // GetStartedAIPlayers even when it has a client.
        m_pServer->m_Players[2]->m_Status = 2;
        m_pApp->SetServer(std::move(server));
        auto human = std::make_unique<StrategyClient>(1);
        human->SetPlayerId(0x11);
        m_pHuman = human.get();
        m_pApp->AddClient(std::move(human));
        m_pApp->SetLocalClient(m_pHuman);
    }
    void TearDown() override
    {
        // The application goes first, while the runner and the host it calls into still exist; the
        // running flag lives outside it and is cleared afterwards, so the next test starts with no
        // game running.
        m_pApp.reset();
        SetStrategyGameRunning(false);
    }

    // Declared ahead of m_pApp, so it is destroyed after it: clients that release their AIs on the
    // way out still find a runner.
    FakeAIRunner m_Runner;
    FakeHost m_Host;
    std::unique_ptr<StrategyApp> m_pApp;
    // Belongs to the application after SetUp, so it must not be used once SetServer has replaced
    // the server.
    FakeServer* m_pServer = nullptr;
    StrategyClient* m_pHuman = nullptr;
};

TEST_F(RunAITest, MakesAClientThatTheAIDrives)
{
    Logged([&] { m_pApp->RunAI(0x21, nullptr, true, 0xC0FFEE); });
    StrategyClient* client = m_pApp->FindAIClient(0x21);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(m_pApp->GetAIClients(), (std::vector<StrategyClient*>{client}));
    EXPECT_EQ(m_pApp->FindClient(0x21), client);
    EXPECT_EQ(m_pApp->GetClients().size(), 2u);
    EXPECT_EQ(client->GetPlayerId(), 0x21u);
    // Equal checksums against a client built directly from 0xC0FFEE show that RunAI's last
    // argument reaches the new client's random generator.
    EXPECT_EQ(client->GetClientRandom().StateChecksum(),
              StrategyClient(0xC0FFEE).GetClientRandom().StateChecksum());
    ASSERT_NE(m_Runner.AI(0), nullptr);
    EXPECT_EQ(client->GetAIContext(), m_Runner.AI(0));
    EXPECT_EQ(m_Runner.AI(0)->m_pClient, client);
    EXPECT_EQ(m_pServer->m_RegisteredAI, m_Runner.AI(0));
    // The order is the point: the server hears of the client before an AI is asked for, and
    // registers the AI last. The suffix "flagged" comes from the true passed as the third
    // argument, and "from save" is absent because no saved game was named.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"server: client for 33", "runner: AI for 33 flagged",
                                               "server: AI for 33"}));
    EXPECT_EQ(m_pApp->GetStartedAIPlayers(), (std::vector<uint32_t>{0x21}));

    // The AI's messages go out through the application, only while the game runs.
    FakeNetwork network;
    m_Host.m_pNetwork = &network;
    SNMRunAI message;
    Logged([&] { client->SendMessage(message); });
    EXPECT_TRUE(network.m_Sent.empty());
    m_pApp->SetRunning(true);
    client->SendMessage(message);
    EXPECT_EQ(network.m_Sent, (std::vector<NetMessage*>{&message}));

    // A player whose status is not 0 is not listed as started.
    Logged([&] { m_pApp->RunAI(0x31, "", false, 5); });
    EXPECT_EQ(m_pApp->GetAIClients().size(), 2u);
    EXPECT_EQ(m_pApp->GetStartedAIPlayers(), (std::vector<uint32_t>{0x21}));
}

TEST_F(RunAITest, RunningTheSamePlayerAgainLeavesOneClient)
{
    Logged([&] { m_pApp->RunAI(0x21, nullptr, false, 1); });
    // Drops the first run's entries so the comparison below covers just the second.
    s_Log.clear();
    const std::string log = Logged([&] { m_pApp->RunAI(0x21, nullptr, false, 2); });
    EXPECT_NE(log.find("KillAI: Destroying AI client for player 33.\n"), std::string::npos);
    // The old client is cleaned up and its AI released before the new client is announced, so the
    // server never has two clients for player 33.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"cleanup 33", "runner: free AI 0", "server: client for 33",
                                               "runner: AI for 33", "server: AI for 33"}));
    ASSERT_EQ(m_pApp->GetAIClients().size(), 1u);
    EXPECT_EQ(m_pApp->GetAIClients()[0]->GetAIContext(), m_Runner.AI(1));
    EXPECT_EQ(m_Runner.AI(0)->m_pClient, nullptr); // the old client let go of its AI
    EXPECT_EQ(m_pApp->GetClients().size(), 2u);
    EXPECT_EQ(m_pApp->GetStartedAIPlayers(), (std::vector<uint32_t>{0x21}));

    // KillAI takes the client off both lists; the human's client stays.
    Logged([&] { m_pApp->KillAI(0x21); });
    EXPECT_TRUE(m_pApp->GetAIClients().empty());
    EXPECT_TRUE(m_pApp->GetStartedAIPlayers().empty());
    EXPECT_EQ(m_pApp->GetClients().size(), 1u);
    // The local client is refused with this warning alone, and the next line shows it is still in
    // place.
    EXPECT_EQ(Logged([&] { m_pApp->KillAI(0x11); }), "Warning: KillAI: Cannot destroy local client.\n");
    EXPECT_EQ(m_pApp->GetClient(), m_pHuman);
}

TEST_F(RunAITest, RefusalsLogAndMakeNoClient)
{
    struct Case {
        const char* what;
        uint32_t playerId;
        bool withServer;
        const char* line;
    };
    // The case without a server comes last because SetServer(nullptr) is not undone within the
    // loop.
    const Case cases[] = {
        {"human", 0x11, true, "Warning: RunAI: Cannot create a StrategyClient/AI for a human player.\n"},
        {"unknown", 0x99, true, "Warning: RunAI: Could not run AI for player 153(id). Player not found.\n"},
        {"no server", 0x21, false, "Warning: RunAI: No StrategyServer created.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.withServer)
            m_pApp->SetServer(nullptr);
        s_Log.clear();
        // The whole log must equal the one line. A refusal therefore comes before the saved game
        // is looked at, since trying to read the missing any.sav would have added a warning of its
        // own.
        EXPECT_EQ(Logged([&] { m_pApp->RunAI(c.playerId, "SavedGames/any.sav", false, 1); }), c.line);
        EXPECT_TRUE(s_Log.empty());
        EXPECT_TRUE(m_pApp->GetAIClients().empty());
        EXPECT_EQ(m_pApp->GetClients().size(), 1u);
        EXPECT_TRUE(m_pApp->GetStartedAIPlayers().empty());
    }
}

// Without an AI the client stays and follows the game; nothing is loaded and
// no AI is registered.
TEST_F(RunAITest, AClientWithoutAnAIIsKept)
{
    m_Runner.m_bFail = true;
    const std::string log = Logged([&] { m_pApp->RunAI(0x21, "SavedGames/game.sav", false, 1); });
    EXPECT_NE(log.find("Warning: RunAI: Failed to create AI for Korrin (player 33).\n"), std::string::npos);
    // The client is announced as coming from a save because a name was given, but there is no
    // script client entry and no AI registration: both steps depend on having an AI.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"server: client for 33 from save", "runner: AI for 33"}));
    ASSERT_NE(m_pApp->FindAIClient(0x21), nullptr);
    EXPECT_EQ(m_pApp->FindAIClient(0x21)->GetAIContext(), nullptr);
    EXPECT_EQ(m_pApp->GetStartedAIPlayers(), (std::vector<uint32_t>{0x21}));
}

// The AI gets back the data of its own entry; a saved game without one, a
// missing file or damaged data leave it with fresh data; no saved game
// named, nothing is read.
TEST_F(RunAITest, TheAIGetsItsSavedDataBack)
{
    qvtest::ScopedTempDir dir;
    // Drops whatever was mounted before, so that the names below resolve in the temporary folder
    // alone.
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string()});
    std::filesystem::create_directory("SavedGames");
    std::filesystem::create_directory("Temp");
    // Keys carry the player id in decimal: 33 is 0x21, the player being run, 17 is the human and
    // 49 is 0x31. Player 33 therefore finds 101 in game.sav, 100 in hosted.sav and nothing in
    // other.sav.
    WriteSavedGame("SavedGames/game.sav", {"Player.00000017.TurnCommands2", "Player.00000033.AIAgent"});
    WriteSavedGame("Temp/hosted.sav", {"Player.00000033.AIAgent"});
    WriteSavedGame("SavedGames/other.sav", {"Player.00000049.AIAgent"});
    {
        std::string text = qvtest::ReadFile("SavedGames/game.sav");
        // The table now announces three IDs while two follow. Both strings are 8 characters long,
        // so the rest of the file stays as it was.
        text.replace(text.find("NumIDs 2"), 8, "NumIDs 3");
        std::ofstream("SavedGames/broken.sav", std::ios::binary) << text;
    }

    struct Case {
        const char* saveName; // in the host's message
        int32_t loaded;       // what the AI was handed; -1 fresh data
        bool warned;
    };
    // The host's folders do not exist here, so just the file name at the end counts, after either
    // kind of slash. It is found in SavedGames or in Temp. A readable file without the player's
    // entry gives fresh data silently; a missing or damaged one also warns.
    const Case cases[] = {
        {"game.sav", 101, false},
        {"C:\\Games\\Temp\\hosted.sav", 100, false},
        {"../../elsewhere/game.sav", 101, false},
        {"other.sav", -1, false},
        {"missing.sav", -1, true},
        {"broken.sav", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saveName);
        s_Log.clear();
        SNMRunAI message;
        message.m_PlayerId = 0x21;
        message.m_SavedGameName = c.saveName;
        const std::string log = Logged([&] { m_pApp->RunAI(message, 9); });
        // Each round replaces the previous round's client, so the newest AI is the one this call
        // made.
        FakeAI* ai = m_Runner.m_AIs.back().get();
        EXPECT_EQ(ai->m_Loaded, c.loaded);
        EXPECT_EQ(log.find("Warning: RunAI: ") != std::string::npos, c.warned) << log;
        // Guards the indexes counted from the end. They are counted that way because rounds after
        // the first begin with the removal of the old client.
        ASSERT_GE(s_Log.size(), 6u);
        EXPECT_EQ(s_Log[s_Log.size() - 1], "server: AI for 33");
        EXPECT_EQ(s_Log[s_Log.size() - 2], "pop script client");
        EXPECT_EQ(s_Log[s_Log.size() - 3],
                  "AI " + std::to_string(ai->m_Number) + " uses " + std::to_string(c.loaded));
        // The script client must already be pushed when the AI makes its data, and it is popped
        // only after the AI has used it.
        const auto push = std::find(s_Log.begin(), s_Log.end(), "push script client 33");
        ASSERT_NE(push, s_Log.end());
        EXPECT_EQ(*(push + 1),
                  "AI " + std::to_string(ai->m_Number) + " makes data for Player.00000033.AIAgent");
    }

    // No saved game named: the AI's data is neither made nor read.
    s_Log.clear();
    SNMRunAI fresh;
    fresh.m_PlayerId = 0x21;
    Logged([&] { m_pApp->RunAI(fresh, 9); });
    // Still the starting value, so UseCustomData was not called at all.
    EXPECT_EQ(m_Runner.m_AIs.back()->m_Loaded, -2);
    EXPECT_EQ(std::count(s_Log.begin(), s_Log.end(), "push script client 33"), 0);
    EXPECT_EQ(m_pApp->GetAIClients().size(), 1u);
    FileSystem::Shutdown();
}

TEST_F(RunAITest, TheHostsServerAsksTheComputerPlayersOfThisMachineAboutEncounters)
{
    Logged([&] { m_pApp->RunAI(0x21, nullptr, false, 1); });
    StrategyNetworkServer server;
    m_pApp->InstallAIEncounterDecider(server);
    StrategyNetworkServer::PhaseEncounter pending;
    pending.m_Encounter.m_ID = 9;
    // The participants follow the order of m_Players, so index 1 in the reply stands for player
    // 0x21.
    for (size_t p = 0; p < 3; ++p) {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = m_pServer->m_Players[p].get();
        pending.m_Encounter.m_Participants.push_back(participant);
    }
    // The server gets a copy, which is why the reply is read back from its list and not from
    // pending.
    server.GetPhaseEncounters().push_back(pending);
    s_Log.clear();

    server.AddAIEncounterReplies(0);

    // Only the computer player this machine runs answers: the person and the
    // computer player without a client here leave it to the rules.
    EXPECT_EQ(s_Log, (std::vector<std::string>{"AI 0 answers encounter 9"}));
    const CombatParticipantList& reply = server.GetPhaseEncounters()[0].m_Reply;
    ASSERT_EQ(reply.m_Entries.size(), 1u);
    EXPECT_EQ(reply.m_Entries[0].m_Participant, 1);
    EXPECT_EQ(reply.m_Entries[0].m_Decision, 4);
}

} // namespace runaitest
