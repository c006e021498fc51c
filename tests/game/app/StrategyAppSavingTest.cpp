// The application's running game as the one saving during play works on:
// the automatic saves and the save with player data reach the strategy
// server's simulation and the AI state of this machine's computer players.
#include "game/app/StrategyApp.h"

#include "engine/core/FileSystem.h"
#include "engine/core/IDataStream.h"
#include "engine/core/StringTable.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include "QuietAppHost.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace {

using Host = apptest::QuietAppHost;

// The strategy server of the game, running a real simulation.
class Server : public IStrategyServer {
public:
    // Only GetSimulation matters to saving here; the other overrides do nothing or return null,
    // since the tests never send clients or players through them.
    void CleanupClient(uint32_t) override {}
    void SyncPlayer(uint32_t, bool, bool, bool) override {}
    StrategyPlayer* GetPlayerByIndex(int32_t) const override { return nullptr; }
    // The method is const but the interface hands out a pointer that can change the simulation,
    // hence the cast. The pointer leads into this object and dies with it.
    IStrategySim* GetSimulation() const override { return const_cast<StrategyServer*>(&m_Sim); }

    StrategyServer m_Sim{5};
};

// One integer under one key is enough to show that AI state went through a file. Save and Load
// have to agree on the key "Mood".
class AIState : public ISerializable {
public:
    void Save(IDataStream& stream) override { stream.WriteInt("Mood", m_Mood); }
    void Load(IDataStream& stream) override { stream.ReadInt("Mood", m_Mood); }
    int32_t m_Mood = 0;
};

class AI : public StrategyAIContext {
public:
    void AttachClient(StrategyClient*) override {}
    void CreateCustomData(AICustomDataRequest&) override {}
    void UseCustomData(std::unique_ptr<ISerializable>) override {}
    // Returns the address of a member, so this AI stays the owner and a change to m_State before a
    // save is what gets written.
    ISerializable* GetCustomData() override { return &m_State; }
    AIState m_State;
};

class Client : public IStrategyClient {
public:
    Client(uint32_t id, StrategyAIContext* ai) : m_Id(id), m_pAI(ai) {}
    uint32_t GetPlayerId() const override { return m_Id; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t, const StrategyEvent*) override { return false; }
    StrategyAIContext* GetAIContext() const override { return m_pAI; }
    float GetEncounterTimeLimit() const override { return 0.0f; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }
    // Fills in nothing but the player id. That id is what a test can recognise after reading the
    // orders back: client 0x11 gives m_PlayerId 17.
    bool CopyPendingOrders(PlayerOrders& out) const override
    {
        out.m_PlayerId = static_cast<int32_t>(m_Id);
        return true;
    }

    uint32_t m_Id;
    StrategyAIContext* m_pAI;
};

class StrategyAppSavingTest : public ::testing::Test {
protected:
    // The strings come from the game's data folder, while each test mounts only its own temporary
    // folder. So the table is loaded once here and the file system closed again before the first
    // SetUp.
    static void SetUpTestSuite()
    {
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
        FileSystem::Shutdown();
    }
    static void TearDownTestSuite() { StringTable::ClearLoadedFlags(); }
    void SetUp() override
    {
        FileSystem::Initialise({m_Dir.Path().string()});
        m_pApp = std::make_unique<StrategyApp>(m_Host);
        auto server = std::make_unique<Server>();
        // The plain pointer has to be taken before the move empties the local one. The app owns
        // the server from then on, so m_pServer is valid only until m_pApp is reset.
        m_pServer = server.get();
        m_pApp->SetServer(std::move(server));
        m_pApp->AddClient(std::make_unique<Client>(0x11, nullptr));
        // Client 0x21 has an AI context and so plays the computer player, while 0x11 has none and
        // plays the human. The app gets only a pointer to the fixture's m_AI.
        m_pApp->AddClient(std::make_unique<Client>(0x21, &m_AI));
        m_AI.m_State.m_Mood = 42;
        m_pApp->SetRunning(true);
    }
    void TearDown() override
    {
        // The app goes first, while the host, the AI and the file system it was set up with still
        // exist. After a test that has already reset it, this does nothing.
        m_pApp.reset();
        FileSystem::Shutdown();
    }
    // Builds the expected path from the localised label, so the tests follow the string table
    // instead of fixed file names.
    static std::string SaveName(const char* label)
    {
        return "SavedGames/" + std::string(Localize(label)) + ".sav";
    }

    qvtest::ScopedTempDir m_Dir;
    Host m_Host;
    AI m_AI;
    Server* m_pServer = nullptr;
    std::unique_ptr<StrategyApp> m_pApp;
};

TEST_F(StrategyAppSavingTest, TheAppIsTheRunningGameWhileItLives)
{
    EXPECT_EQ(GetSavingGame(), m_pApp.get());
    EXPECT_EQ(m_pApp->GetSimulation(), &m_pServer->m_Sim);
    EXPECT_EQ(m_pApp->GetLocalClientCount(), 2);
    // With two clients the valid indices are 0 and 1, so 2 is the first one past the end and must
    // give null.
    EXPECT_EQ(m_pApp->GetLocalClient(2), nullptr);
    m_pApp.reset();
    EXPECT_EQ(GetSavingGame(), nullptr);
}

TEST_F(StrategyAppSavingTest, AutosaveWritesTheGameWithTheAIState)
{
    const std::string endTurn = SaveName("@QVNE_GAME_ENDTURN_AUTOSAVE");
    // Two saves under the same name with different turns show the rotation: turn 4 is written
    // first, then moves to the backup when turn 5 takes its place.
    m_pServer->m_Sim.SetCurrentTurn(4);
    ASSERT_EQ(m_pApp->Autosave(false), endTurn);
    m_pServer->m_Sim.SetCurrentTurn(5);
    ASSERT_EQ(m_pApp->Autosave(false), endTurn);

    GameInfo summary;
    ASSERT_TRUE(SaveGame::ReadSummary(&summary, endTurn.c_str()));
    EXPECT_EQ(summary.m_Turn, 5);
    ASSERT_TRUE(SaveGame::ReadSummary(&summary, SaveName("@QVNE_GAME_ENDTURN_AUTOSAVEBACKUP").c_str()));
    EXPECT_EQ(summary.m_Turn, 4);

    // A new AIState starts with mood 0, so the 42 found after loading can only have come from the
    // file.
    AIState read;
    CustomDataTarget target{AIAgentDataName(0x21), &read};
    ASSERT_TRUE(SaveGame::LoadFromFile(target, endTurn.c_str()));
    EXPECT_EQ(read.m_Mood, 42);
    // Not hosted in mode 0: the human's orders stay out of the file.
    PlayerOrders orders;
    CustomDataTarget ordersTarget{TurnCommandsDataName(0x11), &orders};
    EXPECT_FALSE(SaveGame::LoadFromFile(ordersTarget, endTurn.c_str()));
}

TEST_F(StrategyAppSavingTest, HostInModeZeroKeepsTheHumansOrders)
{
    // Has to be set before the autosave, because the hosting mode decides whether the human's
    // orders are written along with the game.
    m_Host.m_HostingMode = 0;
    const std::string plain = SaveName("@QVNE_GAME_AUTOSAVE");
    ASSERT_EQ(m_pApp->Autosave(true), plain);
    PlayerOrders orders;
    CustomDataTarget target{TurnCommandsDataName(0x11), &orders};
    ASSERT_TRUE(SaveGame::LoadFromFile(target, plain.c_str()));
    EXPECT_EQ(orders.m_PlayerId, 0x11);
}

TEST_F(StrategyAppSavingTest, NothingIsSavedWhileNoGameRuns)
{
    // Undoes the SetRunning(true) of SetUp. The server and clients are still there, so the running
    // state alone makes Autosave return an empty name and write no file.
    m_pApp->SetRunning(false);
    EXPECT_EQ(m_pApp->Autosave(true), "");
    EXPECT_FALSE(std::filesystem::exists(SaveName("@QVNE_GAME_AUTOSAVE")));
}

} // namespace
