#include "ChildProcess.h"
#include "KillMidWrite.h"
#include "ServerWorld.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StringTable.h"
#include "engine/net/BitStream.h"
#include "game/defs/GameEnums.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/AutosaveWorker.h"
#include "game/strategy/model/GameInfo.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "platform/system/AtomicFileWriter.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using servertest::PlayerId;
using servertest::ServerWorld;

// The running game as the application hands it to the savers: the server and
// this machine's clients, none by default.
class SavingGame : public ISavingGame {
public:
    explicit SavingGame(IStrategySim* sim) : m_pSim(sim) {}
    IStrategySim* GetSimulation() const override { return m_pSim; }
    bool IsActive() const override { return m_bActive; }
    int32_t GetLocalClientCount() const override { return static_cast<int32_t>(m_Clients.size()); }
    IStrategyClient* GetLocalClient(int32_t index) const override { return m_Clients[index]; }
    ISerializable* BorrowAIState(IStrategyClient&) override
    {
        ++m_Borrowed;
        return m_pAIState;
    }
    void ReturnAIState(IStrategyClient&, ISerializable*) override { --m_Borrowed; }
    bool CopyPendingOrders(IStrategyClient& client, PlayerOrders& out) const override
    {
        out.m_PlayerId = static_cast<int32_t>(client.GetPlayerId());
        return true;
    }
    int32_t GetHostingMode() const override { return m_HostingMode; }
    std::string GetSavedGamePath() const override { return m_Path; }

    IStrategySim* m_pSim;
    bool m_bActive = true;
    std::vector<IStrategyClient*> m_Clients;
    ISerializable* m_pAIState = nullptr;
    int32_t m_Borrowed = 0;
    int32_t m_HostingMode = -1;
    std::string m_Path = "SavedGames/Campaign.sav";
};

// A client of this machine: a computer player's when it has an AI context.
class LocalClient : public IStrategyClient {
public:
    LocalClient(uint32_t id, bool ai) : m_Id(id), m_bAI(ai) {}
    uint32_t GetPlayerId() const override { return m_Id; }
    StrategyPlayer* GetPlayer() const override { return nullptr; }
    void Update() override {}
    bool HasEndedTurn() const override { return false; }
    float GetTurnTimeLeft() const override { return 0.0f; }
    bool HandleEvent(int32_t, const StrategyEvent*) override { return false; }
    StrategyAIContext* GetAIContext() const override
    {
        return m_bAI ? reinterpret_cast<StrategyAIContext*>(const_cast<LocalClient*>(this)) : nullptr;
    }
    float GetEncounterTimeLimit() const override { return 0.0f; }
    float GetEncounterTimeLeft() const override { return 0.0f; }
    ClientUI* GetClientUI() const override { return nullptr; }

    uint32_t m_Id;
    bool m_bAI;
};

class AIState : public ISerializable {
public:
    void Save(IDataStream& stream) override { stream.WriteInt("Mood", m_Mood); }
    void Load(IDataStream& stream) override { stream.ReadInt("Mood", m_Mood); }
    int32_t m_Mood = 0;
};

// The uncompressed content of a gzip file.
std::string Inflate(const std::string& path)
{
    std::string out;
    gzFile file = gzopen(path.c_str(), "rb");
    if (!file)
        return out;
    char buffer[65536];
    int got;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0)
        out.append(buffer, static_cast<size_t>(got));
    gzclose(file);
    return out;
}

// Level-2 warnings on, and what goes to stderr kept.
struct VerboseLog {
    VerboseLog() : m_Verbosity(GetConsoleVerbosity()) { SetConsoleVerbosity(2); }
    ~VerboseLog()
    {
        m_Err.Restore();
        SetConsoleVerbosity(m_Verbosity);
    }
    unsigned m_Verbosity;
    qvtest::CaptureFd m_Err{2};
};

class ServerSavedGameTest : public ::testing::Test {
protected:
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
        std::filesystem::create_directory("SavedGames");
        m_World.m_Server.SetCurrentTurn(9);
        m_World.m_Server.m_GameName = "Long War";
        m_World.m_Server.m_RandomEncOdds = 0.5f;
        m_World.m_Server.GetRandom().IntInRange(0, 100);
        for (int32_t i = 0; i < 3; ++i)
            m_World.Player(i).m_Savings = 1000 * (i + 1);
    }
    void TearDown() override
    {
        AutosaveWorker::Get().Wait();
        SetSavingGame(nullptr);
        FileSystem::Shutdown();
    }

    static GameSetupParams Launch(const char* name)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = name;
        return launch;
    }
    static int32_t Checksum(const StrategyServer& server) { return server.ComputeSyncChecksum(); }
    static int32_t TurnOf(const std::string& path)
    {
        GameInfo summary;
        return SaveGame::ReadSummary(&summary, path.c_str()) ? summary.m_Turn : -1;
    }
    static std::vector<std::string> SavedGames()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("SavedGames"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    qvtest::ScopedTempDir m_Dir;
    ServerWorld m_World{3, 2};
};

TEST_F(ServerSavedGameTest, TextAndGzipFilesLoadToTheSameState)
{
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Text.sav", false, {}));
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Gzip.sav", true, {}));
    EXPECT_EQ(qvtest::ReadFile("SavedGames/Text.sav").substr(0, 3), "TXT");

    StrategyServer fromText(1), fromGzip(2);
    ASSERT_TRUE(SaveGame::LoadOnServer(&fromText, Launch("Text")));
    ASSERT_TRUE(SaveGame::LoadOnServer(&fromGzip, Launch("Gzip.sav")));
    EXPECT_EQ(Checksum(fromText), Checksum(fromGzip));
    ASSERT_EQ(fromText.GetPlayerCount(), 3);
    EXPECT_EQ(fromText.GetCurrentTurn(), 9);
    EXPECT_EQ(fromText.m_GameName, "Long War");
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(fromGzip.GetPlayerAt(i)->GetID(), PlayerId(i));
        EXPECT_EQ(fromGzip.GetPlayerAt(i)->m_Savings, 1000 * (i + 1));
    }
    // Ids handed out after the load follow the loaded ones.
    EXPECT_GT(fromText.NextObjectID(), PlayerId(2));

    // A second load of the same file gives the same checksum again, and a
    // game that differs only in its encounter rate another one.
    StrategyServer again(3);
    ASSERT_TRUE(SaveGame::LoadOnServer(&again, Launch("Text")));
    EXPECT_EQ(Checksum(again), Checksum(fromText));
    again.m_RandomEncOdds = 0.25f;
    EXPECT_NE(Checksum(again), Checksum(fromText));
    // The random source goes on where the saved one stood.
    EXPECT_EQ(fromText.GetRandom().IntInRange(0, 1000000),
              m_World.m_Server.GetRandom().IntInRange(0, 1000000));
}

TEST_F(ServerSavedGameTest, PlayersTakeBackTheirSlots)
{
    for (int32_t i = 0; i < 3; ++i) {
        m_World.Player(i).m_Status = 2;
        m_World.Player(i).m_ProfileId = 70 + i;
    }
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Slots.sav", true, {}));
    GameInfo summary;
    ASSERT_TRUE(SaveGame::ReadSummary(&summary, "SavedGames/Slots.sav"));

    GameSetupParams launch = Launch("Slots");
    launch.m_PlayerSetups.resize(2);
    launch.m_PlayerSetups[0].m_ProfileId = 5;
    ASSERT_TRUE(launch.m_PlayerSetups[0].m_Password.SetClearText("secret"));
    launch.m_PlayerSetups[1].m_ProfileId = -1; // an open slot: the summary's holder
    launch.m_PlayerSetups[1].m_bPlayable = false;
    StrategyServer loaded(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, launch));
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetPlayerAt(i)->m_Status, 0) << i;
    EXPECT_EQ(loaded.GetPlayerAt(0)->m_ProfileId, 5);
    EXPECT_TRUE(VerifySlotPassword(loaded.GetPlayerAt(0)->m_PasswordHash, "secret"));
    EXPECT_EQ(loaded.GetPlayerAt(1)->m_ProfileId, summary.m_Players.at(1).m_Slot.m_Tag);
    EXPECT_TRUE(loaded.GetPlayerAt(0)->m_bPlayable);
    EXPECT_FALSE(loaded.GetPlayerAt(1)->m_bPlayable);
}

TEST_F(ServerSavedGameTest, RebelsTakeTheRebelColour)
{
    for (int32_t i : {1, 2}) {
        m_World.Player(i).m_bComputerControlled = true;
        m_World.Player(i).m_Color.m_Code[0] = 3;
    }
    m_World.Player(1).m_bRebelAI = true;
    m_World.Player(2).m_bRebelAI = false;
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Rebels.sav", true, {}));

    const PlayerColor rebel = ColorFromFloats(1.0f, 0.0f, 0.0f);
    StrategyServer loaded(1);
    loaded.m_RebelColor = rebel;
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("Rebels")));
    for (int32_t b = 0; b < 4; ++b)
        EXPECT_EQ(loaded.GetPlayerAt(1)->m_Color.m_Code[b], rebel.m_Code[b]) << b;
    EXPECT_EQ(loaded.GetPlayerAt(2)->m_Color.m_Code[0], 3);

    // A game that knows no rebel colour keeps the saved one.
    StrategyServer plain(1);
    plain.m_RebelColor.reset(); // whether or not the shipped constants were loaded
    ASSERT_TRUE(SaveGame::LoadOnServer(&plain, Launch("Rebels")));
    EXPECT_EQ(plain.GetPlayerAt(1)->m_Color.m_Code[0], 3);
}

// This game adds a third system, a path and fleets as its load ends, with
// node legs as files that kept no route ends give them.
class GameWithFleets : public StrategyServer {
public:
    GameWithFleets() : StrategyServer(1) {}
    bool LoadGameState(IDataStream& stream) override
    {
        if (!StrategyServer::LoadGameState(stream))
            return false;
        for (int32_t i = 0; i < 3; ++i) {
            StarSystem* system = LookupObject<StarSystem>(servertest::SystemId(i));
            if (!system)
                system = CreateSystem(servertest::SystemId(i));
            if (!system)
                return false;
            system->m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
        }
        auto* graph = dynamic_cast<NodeGraph*>(GetNodePathStore());
        NodePath path;
        path.m_From = 0;
        path.m_To = 1;
        path.m_PlayerCanUse = 0x1;
        m_PathId = graph ? graph->AddPath(path) : -1;

        const uint32_t s0 = servertest::SystemId(0), s1 = servertest::SystemId(1);
        StrategyPlayer* owner = GetPlayerAt(0);
        StarFleet* docked = CreateFleet(0x30000000u, owner, Vec3(0.0f, 0.0f, 0.0f), "Docked");
        StarFleet* adrift = CreateFleet(0x30000010u, owner, Vec3(1.0f, 1.0f, 1.0f), "Adrift");
        if (!docked || !adrift)
            return false;
        docked->m_FlightPlan.m_Waypoints = {
            Waypoint(s1, DRIVE_NODE), Waypoint(s0, DRIVE_NODE, NodeRoute(9, 0, 0)), Waypoint(s1, DRIVE_STL),
            Waypoint(s0, DRIVE_NODE, NodeRoute(5, s0, s1))};
        adrift->m_FlightPlan.m_Waypoints = {Waypoint(s1, DRIVE_NODE)};
        return true;
    }
    int32_t m_PathId = -1;
};

TEST_F(ServerSavedGameTest, NodeLegsGetTheirEndsBack)
{
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Legs.sav", false, {}));
    GameWithFleets loaded;
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("Legs")));
    ASSERT_EQ(loaded.GetFleetCount(), 2);
    ASSERT_GE(loaded.m_PathId, 0);
    const uint32_t s0 = servertest::SystemId(0), s1 = servertest::SystemId(1);
    const std::vector<Waypoint>& legs = loaded.GetStarFleet(0)->m_FlightPlan.m_Waypoints;
    ASSERT_EQ(legs.size(), 4u);
    // From the system the fleet stands at, on the owner's best path.
    EXPECT_EQ(legs[0].m_Route.m_From, s0);
    EXPECT_EQ(legs[0].m_Route.m_To, s1);
    EXPECT_EQ(legs[0].m_Route.m_PathId, loaded.m_PathId);
    // From where the leg before ends; a kept path id stays.
    EXPECT_EQ(legs[1].m_Route.m_From, s1);
    EXPECT_EQ(legs[1].m_Route.m_To, s0);
    EXPECT_EQ(legs[1].m_Route.m_PathId, 9);
    // Legs of another drive and legs that kept their ends are left alone.
    EXPECT_FALSE(legs[2].m_Route.HasEnds());
    EXPECT_EQ(legs[3].m_Route.m_From, s0);
    EXPECT_EQ(legs[3].m_Route.m_To, s1);
    EXPECT_EQ(legs[3].m_Route.m_PathId, 5);
    // Away from any system the first leg has no start and so no path.
    const Waypoint& lost = loaded.GetStarFleet(1)->m_FlightPlan.m_Waypoints.at(0);
    EXPECT_EQ(lost.m_Route.m_From, 0u);
    EXPECT_EQ(lost.m_Route.m_To, s1);
    EXPECT_EQ(lost.m_Route.m_PathId, -1);
}

// A game saved with a last build order id below a queued order's (an older
// file, an edited one) hands out no id that is still queued.
// Who is at war with whom is kept in no saved game: a loaded game rebuilds
// it from the discoveries and treaties at once, or its first turn would have
// no battles between players that met.
TEST_F(ServerSavedGameTest, PlayersThatMetAreAtWarAgainOnceLoaded)
{
    m_World.Player(0).MarkDiscovered(&m_World.Player(1));
    m_World.m_Server.UpdateWarMasks();
    ASSERT_TRUE(m_World.Player(0).IsAtWarWith(&m_World.Player(1)));
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/War.sav", false, {}));

    StrategyServer loaded(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("War")));
    EXPECT_TRUE(loaded.GetPlayerAt(0)->IsAtWarWith(loaded.GetPlayerAt(1)));
    EXPECT_TRUE(loaded.GetPlayerAt(1)->IsAtWarWith(loaded.GetPlayerAt(0)));
    EXPECT_FALSE(loaded.GetPlayerAt(0)->IsAtWarWith(loaded.GetPlayerAt(2))) << "they never met";
}

// The host's source of the battles it settles itself goes on from the save,
// so a loaded game settles them as the unsaved game would; a game saved
// without it leaves the source as it is.
TEST_F(ServerSavedGameTest, TheHostsBattleSourceGoesOnFromTheSave)
{
    RandomSource& battles = AutoResolveRandom();
    battles.GetGenerator().Seed(77);
    battles.GetGenerator().NextUInt32();
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Battles.sav", false, {}));
    MersenneTwister expected = battles.GetGenerator();
    const uint32_t next = expected.NextUInt32();

    battles.GetGenerator().Seed(5);
    StrategyServer loaded(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("Battles")));
    EXPECT_EQ(battles.GetGenerator().NextUInt32(), next);

    // An older file: the same game without the source's key.
    std::ifstream in("SavedGames/Battles.sav");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t at = text.find("AutoRes");
    ASSERT_NE(at, std::string::npos);
    const size_t lineStart = text.rfind('\n', at) + 1;
    size_t end = text.find("END", at);
    end = text.find('\n', end) + 1;
    text.erase(lineStart, end - lineStart);
    std::ofstream("SavedGames/Older.sav") << text;
    battles.GetGenerator().Seed(5);
    MersenneTwister untouched = battles.GetGenerator();
    StrategyServer older(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&older, Launch("Older")));
    EXPECT_EQ(battles.GetGenerator().NextUInt32(), untouched.NextUInt32());
}

TEST_F(ServerSavedGameTest, QueuedBuildOrdersRaiseTheLastOrderId)
{
    StarSystem& colony = m_World.System(1);
    colony.SetOwner(&m_World.Player(2));
    BuildOrder order;
    order.m_InitialConCost = 100;
    order.m_RemainingConCost = 100;
    order.m_InitialSavCost = 0;
    order.m_OrderID = 57;
    order.m_pSystem = &colony;
    colony.m_BuildQueue.push_back(order);
    m_World.Player(2).m_LastBuildOrderId = 3;
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Queue.sav", false, {}));

    StrategyServer loaded(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("Queue")));
    StrategyPlayer* owner = loaded.GetPlayerAt(2);
    EXPECT_EQ(owner->m_LastBuildOrderId, 57);
    EXPECT_EQ(owner->NextBuildOrderId(), 58);
    EXPECT_EQ(loaded.GetPlayerAt(0)->m_LastBuildOrderId, 0);
}

TEST_F(ServerSavedGameTest, DamagedGamesFailTheLoad)
{
    StrategyServer missing(1);
    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(SaveGame::LoadOnServer(&missing, Launch("Missing")));
        EXPECT_FALSE(SaveGame::LoadOnServer(nullptr, Launch("Missing")));
        EXPECT_FALSE(SaveGame::LoadOnServer(&missing, Launch("")));
    }
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/Whole.sav", false, {}));
    const std::string whole = qvtest::ReadFile("SavedGames/Whole.sav");
    std::vector<size_t> loaded;
    std::string log;
    {
        qvtest::CaptureFd err(2);
        for (size_t length = 0; length + 1 < whole.size(); length += 7) {
            std::ofstream("SavedGames/Cut.sav", std::ios::binary | std::ios::trunc)
                .write(whole.data(), length);
            StrategyServer server(1);
            if (SaveGame::LoadOnServer(&server, Launch("Cut")))
                loaded.push_back(length);
        }
        log = err.Text();
    }
    EXPECT_TRUE(loaded.empty());
    EXPECT_NE(log.find("SaveGame::LoadOnServer:"), std::string::npos);

    // A game loads only into a fresh server.
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(SaveGame::LoadOnServer(&m_World.m_Server, Launch("Whole")));
}

TEST_F(ServerSavedGameTest, SavingWithPlayerDataKeepsAIStateAndHostOrders)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    AIState state;
    state.m_Mood = 17;
    game.m_pAIState = &state;
    LocalClient computer(PlayerId(1), true), human(PlayerId(0), false);
    game.m_Clients = {&human, &computer};

    // Without a network server in mode 0 only the AI's state is kept.
    ASSERT_TRUE(SaveGameWithAIData("SavedGames/Data.sav"));
    EXPECT_EQ(game.m_Borrowed, 0);
    AIState read;
    CustomDataTarget aiTarget{AIAgentDataName(PlayerId(1)), &read};
    ASSERT_TRUE(SaveGame::LoadFromFile(aiTarget, "SavedGames/Data.sav"));
    EXPECT_EQ(read.m_Mood, 17);
    PlayerOrders orders;
    CustomDataTarget ordersTarget{TurnCommandsDataName(PlayerId(0)), &orders};
    EXPECT_FALSE(SaveGame::LoadFromFile(ordersTarget, "SavedGames/Data.sav"));

    game.m_HostingMode = 0;
    ASSERT_TRUE(SaveGameWithAIData("SavedGames/Data.sav"));
    ASSERT_TRUE(SaveGame::LoadFromFile(ordersTarget, "SavedGames/Data.sav"));
    EXPECT_EQ(orders.m_PlayerId, static_cast<int32_t>(PlayerId(0)));
    // The file is always the compressed form.
    EXPECT_NE(qvtest::ReadFile("SavedGames/Data.sav").substr(0, 3), "TXT");

    // No game running, or no game at all: nothing is written.
    game.m_bActive = false;
    EXPECT_FALSE(SaveGameWithAIData("SavedGames/Off.sav"));
    SetSavingGame(nullptr);
    EXPECT_FALSE(SaveGameWithAIData("SavedGames/Off.sav"));
    EXPECT_FALSE(std::filesystem::exists("SavedGames/Off.sav"));
}

TEST_F(ServerSavedGameTest, WithoutComputerPlayersOrServerThereIsNoTable)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    LocalClient human(PlayerId(0), false);
    game.m_Clients = {&human};
    ASSERT_TRUE(SaveGameWithAIData("SavedGames/Plain.sav"));
    PlayerOrders orders;
    CustomDataTarget target{TurnCommandsDataName(PlayerId(0)), &orders};
    EXPECT_FALSE(SaveGame::LoadFromFile(target, "SavedGames/Plain.sav"));
}

TEST_F(ServerSavedGameTest, EndOfTurnAutosaveKeepsExactlyOneBackup)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    const std::string backup =
        "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVEBACKUP")) + ".sav";
    const std::string plain = "SavedGames/" + std::string(Localize("@QVNE_GAME_AUTOSAVE")) + ".sav";

    for (int32_t turn = 9; turn <= 11; ++turn) {
        m_World.m_Server.SetCurrentTurn(turn);
        EXPECT_EQ(Autosave(false), endTurn);
    }
    EXPECT_EQ(TurnOf(endTurn), 11);
    EXPECT_EQ(TurnOf(backup), 10);
    EXPECT_EQ(SavedGames().size(), 2u);

    // The plain autosave leaves the end-of-turn pair alone.
    m_World.m_Server.SetCurrentTurn(12);
    EXPECT_EQ(Autosave(true), plain);
    EXPECT_EQ(TurnOf(plain), 12);
    EXPECT_EQ(TurnOf(endTurn), 11);
    EXPECT_EQ(TurnOf(backup), 10);
    EXPECT_EQ(SavedGames().size(), 3u);

    // A failed end-of-turn save keeps both its files as they were; a game
    // that is not hosted in mode 0 drops its plain pair on the way.
    game.m_bActive = false;
    EXPECT_EQ(Autosave(false), "");
    EXPECT_EQ(TurnOf(endTurn), 11);
    EXPECT_EQ(TurnOf(backup), 10);
    EXPECT_FALSE(std::filesystem::exists(plain));
    EXPECT_EQ(SavedGames().size(), 2u);

    SetSavingGame(nullptr);
    VerboseLog log;
    EXPECT_EQ(Autosave(false), "");
    EXPECT_NE(log.m_Err.Text().find("Can't autosave- Strat game doesn't exist."), std::string::npos);
}

TEST_F(ServerSavedGameTest, AutosaveKilledMidSaveKeepsThePreviousOne)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    ASSERT_EQ(Autosave(false), endTurn);
    AIState stopping;
    LocalClient computer(PlayerId(1), true);
    const bool killed = qvtest::KillChildMidWrite([&](const qvtest::MidWriteSignal& started) {
        class Stopper : public ISerializable {
        public:
            explicit Stopper(const qvtest::MidWriteSignal& signal) : m_Signal(signal) {}
            void Save(IDataStream&) override { m_Signal(); }
            void Load(IDataStream&) override {}
            const qvtest::MidWriteSignal& m_Signal;
        } stopper(started);
        game.m_pAIState = &stopper;
        game.m_Clients = {&computer};
        m_World.m_Server.SetCurrentTurn(30);
        Autosave(false);
    });
    ASSERT_TRUE(killed);
    EXPECT_EQ(TurnOf(endTurn), 9);
}

// The worker's file holds exactly what the direct write of the same game
// holds, once uncompressed: older builds read it as they read any save.
TEST_F(ServerSavedGameTest, TheWorkersFileHoldsWhatADirectWriteHolds)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    AIState state;
    state.m_Mood = 23;
    game.m_pAIState = &state;
    LocalClient computer(PlayerId(1), true);
    game.m_Clients = {&computer};
    ASSERT_TRUE(SaveGameWithAIData("SavedGames/Direct.sav"));
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    ASSERT_EQ(Autosave(false), endTurn);
    ASSERT_TRUE(AutosaveWorker::Get().Wait());
    const std::string direct = Inflate("SavedGames/Direct.sav");
    ASSERT_FALSE(direct.empty());
    EXPECT_EQ(Inflate(endTurn), direct);
    // A plain gzip stream, at the worker's quick level.
    const std::string file = qvtest::ReadFile(endTurn);
    ASSERT_GE(file.size(), 10u);
    EXPECT_EQ(static_cast<uint8_t>(file[0]), 0x1f);
    EXPECT_EQ(static_cast<uint8_t>(file[1]), 0x8b);
    StrategyServer loaded(5);
    const std::string name = endTurn.substr(endTurn.find('/') + 1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch(name.c_str())));
    EXPECT_EQ(Checksum(loaded), Checksum(m_World.m_Server));
}

// The turn goes on while the worker writes; whoever reads or writes a saved
// game meanwhile waits for the new file.
TEST_F(ServerSavedGameTest, ReadersWaitForTheSaveTheWorkerWrites)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    ASSERT_EQ(Autosave(false), endTurn);
    ASSERT_TRUE(AutosaveWorker::Get().Wait());

    static std::atomic<bool> s_Held{false};
    static std::atomic<bool> s_Release{false};
    s_Held = false;
    s_Release = false;
    SetAtomicFileCommitHook([](const char*) {
        s_Held = true;
        while (!s_Release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    m_World.m_Server.SetCurrentTurn(10);
    EXPECT_EQ(Autosave(false), endTurn);
    while (!s_Held)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(AutosaveWorker::Get().IsBusy());
    std::atomic<int32_t> readTurn{-2};
    std::thread reader([&] { readTurn = TurnOf(endTurn); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(readTurn.load(), -2) << "read the file before the save was done";
    s_Release = true;
    reader.join();
    SetAtomicFileCommitHook(nullptr);
    EXPECT_EQ(readTurn.load(), 10);
    EXPECT_FALSE(AutosaveWorker::Get().IsBusy());
}

// A write that fails on the worker is logged, and the previous save stays.
TEST_F(ServerSavedGameTest, AFailedWriteOnTheWorkerIsLogged)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    ASSERT_EQ(Autosave(false), endTurn);
    ASSERT_TRUE(AutosaveWorker::Get().Wait());
    // A folder where the new file is written first: the write cannot finish.
    std::filesystem::create_directories(endTurn + ".new/in-the-way");
    VerboseLog log;
    m_World.m_Server.SetCurrentTurn(12);
    EXPECT_EQ(Autosave(false), endTurn);
    EXPECT_FALSE(AutosaveWorker::Get().Wait());
    const std::string logged = log.m_Err.Text();
    EXPECT_NE(logged.find("AutosaveWorker: the save of "), std::string::npos) << logged;
    EXPECT_NE(logged.find(endTurn + " failed; the previous file is kept"), std::string::npos) << logged;
    EXPECT_EQ(TurnOf(endTurn), 9);
    std::filesystem::remove_all(endTurn + ".new");
    m_World.m_Server.SetCurrentTurn(13);
    EXPECT_EQ(Autosave(false), endTurn);
    EXPECT_TRUE(AutosaveWorker::Get().Wait());
    EXPECT_EQ(TurnOf(endTurn), 13);
}

// The host killed at random moments while it saves turn after turn, the
// worker writing most of the time: whatever the moment, the end-of-turn save
// on disk is a whole one that the game loads.
TEST_F(ServerSavedGameTest, HostKilledWhileTheWorkerWritesLeavesAWholeSave)
{
    // A large private state keeps the worker compressing for a while.
    class BulkState : public ISerializable {
    public:
        BulkState() : m_Bytes(size_t(1) << 20)
        {
            uint32_t value = 12345;
            for (size_t i = 0; i < m_Bytes.size(); ++i) {
                value = value * 1103515245u + 12345u;
                m_Bytes[i] = static_cast<uint8_t>((value >> 16) % 23);
            }
        }
        void Save(IDataStream& stream) override
        {
            stream.WriteBytes("Bytes", m_Bytes.data(), m_Bytes.size());
        }
        void Load(IDataStream& stream) override
        {
            m_Bytes.assign(m_Bytes.size(), 0);
            stream.ReadBytes("Bytes", m_Bytes.data(), m_Bytes.size());
        }
        std::vector<uint8_t> m_Bytes;
    } bulk;
    const std::vector<uint8_t> expected = bulk.m_Bytes;
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    LocalClient computer(PlayerId(1), true);
    game.m_pAIState = &bulk;
    game.m_Clients = {&computer};
    const std::string endTurn = "SavedGames/" + std::string(Localize("@QVNE_GAME_ENDTURN_AUTOSAVE")) + ".sav";
    const std::string name = endTurn.substr(endTurn.find('/') + 1);

    // The first whole save; no worker thread may be running as the process forks.
    ASSERT_EQ(Autosave(false), endTurn);
    ASSERT_TRUE(AutosaveWorker::Get().Wait());
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> delayMs(0, 250);
    const int32_t firstTurn = m_World.m_Server.GetCurrentTurn();
    int32_t lastTurn = firstTurn;
    for (int32_t round = 0; round < 20; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            const char byte = 'w';
            if (write(fds[1], &byte, 1) != 1)
                _exit(4);
            // Each round goes on from the turn the last one reached.
            for (int32_t turn = lastTurn + 1;; ++turn) {
                m_World.m_Server.SetCurrentTurn(turn);
                if (Autosave(false).empty())
                    _exit(3);
            }
        }
        close(fds[1]);
        char byte = 0;
        const bool started = qvtest::ReadWithin(fds[0], &byte, 1, 30.0);
        close(fds[0]);
        if (started)
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(started) << "round " << round;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        // The production loader takes the save whole: the game and the
        // computer player's state.
        StrategyServer loaded(5);
        ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch(name.c_str()))) << "round " << round;
        EXPECT_GE(loaded.GetCurrentTurn(), lastTurn) << "round " << round;
        BulkState read;
        CustomDataTarget target{AIAgentDataName(PlayerId(1)), &read};
        ASSERT_TRUE(SaveGame::LoadFromFile(target, endTurn.c_str())) << "round " << round;
        EXPECT_TRUE(read.m_Bytes == expected) << "round " << round;
        lastTurn = loaded.GetCurrentTurn();
    }
    // The killed hosts did save on the way: the kills came amid their saving.
    EXPECT_GT(lastTurn, firstTurn);
}

TEST_F(ServerSavedGameTest, MigrationSaveLeavesNoTemporaryFile)
{
    SavingGame game(&m_World.m_Server);
    SetSavingGame(&game);
    std::string fileName;
    uint32_t crc = 0;
    int32_t size = 0;
    ASSERT_TRUE(SaveMigrationGame(fileName, crc, size));
    EXPECT_EQ(fileName, "SavedGames/" + std::string(Localize("@QVNE_GAME_REJOINSAVE")) + ".sav");
    EXPECT_EQ(TurnOf(fileName), 9);
    EXPECT_NE(crc, 0u);
    EXPECT_EQ(size, static_cast<int32_t>(std::filesystem::file_size(fileName)));
    EXPECT_EQ(SavedGames().size(), 1u);

    game.m_bActive = false;
    VerboseLog log;
    EXPECT_FALSE(SaveMigrationGame(fileName, crc, size));
    EXPECT_NE(log.m_Err.Text().find("HostMigration: Cannot migrate host, save game failed."),
              std::string::npos);
    EXPECT_EQ(SavedGames().size(), 1u);
}

} // namespace

TEST(SaveInfoTest, FolderAndExtensionOfTheSavedGamePath)
{
    struct Case {
        const char* path;
        const char* directory;
        const char* extension;
    };
    const Case cases[] = {
        {"", "SavedGames", "sav"},
        {"SavedGames/Empire.sav", "SavedGames", "sav"},
        {"Temp/Empire.txt", "Temp", "txt"},
        {"SavedGames/Empire", "SavedGames", "sav"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveInfo::GetSaveDirectory(c.path), c.directory) << c.path;
        EXPECT_EQ(SaveInfo::GetSaveExtension(c.path), c.extension) << c.path;
    }
}

// Rejoining and host migration hand the game state over in a bit stream,
// which carries no labels to find a field by.
TEST_F(ServerSavedGameTest, GameStateCrossesAnUnlabelledStream)
{
    BitStream out;
    m_World.m_Server.SaveGameState(out);
    ASSERT_FALSE(out.HasFailed());
    BitStream in(out.GetData(), out.GetSize());
    StrategyServer loaded(5);
    ASSERT_TRUE(loaded.LoadGameState(in));
    EXPECT_EQ(Checksum(loaded), Checksum(m_World.m_Server));
    EXPECT_EQ(loaded.GetPlayerAt(2)->m_Savings, 3000);
}

// Players without a tech tree (a game saved where no definitions were loaded)
// load where definitions are, over the bit stream and from a file: each gets
// an empty tree over the master tree.
TEST_F(ServerSavedGameTest, PlayersWithoutATreeLoadWhereDefinitionsAreLoaded)
{
    ASSERT_EQ(m_World.Player(0).GetTechTree(), nullptr);
    ASSERT_TRUE(SaveGame::Write(&m_World.m_Server, "SavedGames/NoTrees.sav", true, {}));
    BitStream out;
    m_World.m_Server.SaveGameState(out);
    ASSERT_FALSE(out.HasFailed());

    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    FileSystem::Shutdown();
    FileSystem::Initialise({m_Dir.Path().string()});
    const MasterTechTree* master = modeltest::ShippedDefinitions()->GetMasterTechTree();

    BitStream in(out.GetData(), out.GetSize());
    StrategyServer loaded(5);
    ASSERT_TRUE(loaded.LoadGameState(in));
    StrategyServer fromFile(1);
    ASSERT_TRUE(SaveGame::LoadOnServer(&fromFile, Launch("NoTrees")));
    for (const StrategyServer* server : {&loaded, &fromFile})
        for (int32_t i = 0; i < 3; ++i) {
            const TechTree* tree = server->GetPlayerAt(i)->GetTechTree();
            ASSERT_NE(tree, nullptr) << i;
            EXPECT_EQ(tree->GetMaster(), master);
            EXPECT_EQ(tree->CountResearched(), 0);
        }
    EXPECT_EQ(loaded.GetPlayerAt(2)->m_Savings, 3000);
    EXPECT_EQ(fromFile.GetPlayerAt(2)->m_Savings, 3000);
}

namespace {

// Player 0's events as its client hears them: id and the design a design
// event names.
struct HeardEvent {
    int32_t m_EventId = -1;
    uint32_t m_DesignId = 0;
    bool operator==(const HeardEvent&) const = default;
};

void ListenAsPlayer0(StrategyServer& server, std::vector<HeardEvent>& heard)
{
    server.SetEventCallback([&heard](uint32_t recipient, int32_t eventId, const StrategyEvent* record) {
        if (recipient != servertest::PlayerId(0))
            return;
        HeardEvent event;
        event.m_EventId = eventId;
        if (const auto* design = dynamic_cast<const InitDesignEventRecord*>(record))
            event.m_DesignId = design->m_DesignID;
        else if (const auto* value = dynamic_cast<const ValueEventRecord*>(record);
                 value && eventId == SETermDesign)
            event.m_DesignId = static_cast<uint32_t>(value->m_Value);
        heard.push_back(event);
    });
}

int32_t DesignEvents(const std::vector<HeardEvent>& heard, int32_t eventId, uint32_t designId)
{
    return static_cast<int32_t>(std::count(heard.begin(), heard.end(), HeardEvent{eventId, designId}));
}

StarFleet* FleetById(const StrategyServer& server, uint32_t id)
{
    for (int32_t i = 0; i < server.GetFleetCount(); ++i)
        if (server.GetStarFleet(i)->GetID() == id)
            return server.GetStarFleet(i);
    return nullptr;
}

void SeeInFull(StarFleet* fleet)
{
    fleet->SetSensorLevelA(0, 3);
    for (const auto& ship : fleet->m_Ships)
        ship->m_SensorLevels = StarMapNode::WriteLevel(ship->m_SensorLevels, 0, 3);
}

// A later turn: player 0 studies twenty newer designs of player 1, which
// pushes the first design out of its list, and one ship of the fleet is
// destroyed. The game then synchronises player 0.
void PlayLaterTurn(StrategyServer& server, uint32_t fleetId)
{
    StrategyPlayer* owner = server.GetPlayerAt(1);
    for (int32_t i = 0; i < 20; ++i) {
        ShipDesign* design = server.CreateDesign(server.NextObjectID());
        design->m_pOwner = owner;
        owner->m_Designs.push_back(design);
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), owner, Vec3(0.0f, 0.0f, 0.0f), nullptr);
        StarShip* ship = server.CreateShip(server.NextObjectID(), owner, design);
        fleet->AddShip(std::unique_ptr<StarShip>(ship));
        server.ObserveShip(server.GetPlayerAt(0), ship);
    }
    server.m_bGameInitialised = true;
    StarFleet* fleet = FleetById(server, fleetId);
    server.DetachShip(fleet->GetShip(0), false, 1);
    server.SyncPlayer(servertest::PlayerId(0), true, false, false);
}

} // namespace

// The design reference counts are not saved. A loaded game rebuilds them as
// it first tells each fresh client what it knows, so the loaded game keeps a
// design on the client exactly as long as the saved one: while a sighting of
// it or a known ship of it remains.
TEST_F(ServerSavedGameTest, DesignReferencesAreRebuiltAfterLoad)
{
    StrategyServer& server = m_World.m_Server;
    for (int32_t i = 0; i < 3; ++i)
        m_World.Player(i).m_Species = SPECIES_HUMAN;
    ShipDesign* design = server.CreateDesign(server.NextObjectID());
    design->m_pOwner = &m_World.Player(1);
    m_World.Player(1).m_Designs.push_back(design);
    StarFleet* fleet = server.CreateFleet(server.NextObjectID(), &m_World.Player(1),
                                          m_World.System(0).m_Position, "Raiders");
    for (int32_t s = 0; s < 2; ++s)
        fleet->AddShip(
            std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), &m_World.Player(1), design)));
    m_World.System(0).AddFleet(fleet);
    const uint32_t designId = design->GetID();
    const uint32_t fleetId = fleet->GetID();

    // Player 0 sees both ships and has studied the design: three references.
    std::vector<HeardEvent> savedHeard;
    ListenAsPlayer0(server, savedHeard);
    server.ObserveShip(&m_World.Player(0), fleet->GetShip(0));
    SeeInFull(fleet);
    server.InitPlayer(servertest::PlayerId(0), false);
    ASSERT_EQ(server.GetDesignRefCount(0, design), 3);
    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Refs.sav", false, {}));

    StrategyServer loaded(1);
    std::vector<HeardEvent> loadedHeard;
    ListenAsPlayer0(loaded, loadedHeard);
    ASSERT_TRUE(SaveGame::LoadOnServer(&loaded, Launch("Refs")));
    StarFleet* loadedFleet = FleetById(loaded, fleetId);
    const ShipDesign* loadedDesign = loaded.LookupObject<ShipDesign>(designId);
    ASSERT_TRUE(loadedFleet && loadedDesign);
    SeeInFull(loadedFleet);
    loaded.InitPlayer(servertest::PlayerId(0), true);
    EXPECT_EQ(loaded.GetDesignRefCount(0, loadedDesign), 3);
    // The fresh client is sent the design once, as the saved game's was.
    EXPECT_EQ(DesignEvents(loadedHeard, SEInitDesign, designId), 1);
    EXPECT_EQ(DesignEvents(savedHeard, SEInitDesign, designId), 1);

    savedHeard.clear();
    loadedHeard.clear();
    PlayLaterTurn(server, fleetId);
    PlayLaterTurn(loaded, fleetId);
    // The other ship is still known: neither client loses the design.
    EXPECT_EQ(server.GetDesignRefCount(0, design), 1);
    EXPECT_EQ(loaded.GetDesignRefCount(0, loadedDesign), 1);
    EXPECT_EQ(DesignEvents(savedHeard, SETermDesign, designId), 0);
    EXPECT_EQ(DesignEvents(loadedHeard, SETermDesign, designId), 0);
    EXPECT_EQ(loadedHeard, savedHeard);
}
