// The game's non-player side as the running game makes it: the strategy
// server of a started game holds its NPCPlayer, which makes the "_NPC"
// player and the encounter scripts, hears every script event of the game in
// order, and is saved and loaded with it.
#include "TestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/defs/SpeciesInfo.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/strategy/EncounterScript.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/NPCPlayer.h"

#include "QuietAppHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the recording script heard, in order.
std::vector<int32_t> g_NonPlayerEvents;

// The "traps" script of these games: the game's own, noting every event.
class RecordingTraps : public EncounterScript {
public:
    RecordingTraps() : EncounterScript(ENCOUNTER_GRAVTRAP) {}
    int32_t HandleEvent(int32_t code, ScriptEventArgs&) override
    {
        g_NonPlayerEvents.push_back(code);
        return 0;
    }
};

std::unique_ptr<ScriptObject> RecordingExtraScript(const std::string& name)
{
    if (name == NPCPlayer::kTrapsName)
        return std::make_unique<RecordingTraps>();
    return MakeExtraScript(name);
}

// The client each event 10 named.
std::vector<IStrategyClient*> g_AttachedClients;

class AttachRecordingTraps : public RecordingTraps {
public:
    void OnAIAttached(IStrategyClient* client) override { g_AttachedClients.push_back(client); }
};

std::unique_ptr<ScriptObject> AttachRecordingExtraScript(const std::string& name)
{
    if (name == NPCPlayer::kTrapsName)
        return std::make_unique<AttachRecordingTraps>();
    return MakeExtraScript(name);
}

// The events of a turn's rule steps, without those of single fleets and ships.
std::vector<int32_t> TurnSteps()
{
    std::vector<int32_t> steps;
    for (int32_t code : g_NonPlayerEvents)
        if (code != ScriptObject::CODE_FLEET_DELETED && code != ScriptObject::CODE_SHIP_DELETED &&
            code != ScriptObject::CODE_FLEET_ARRIVES && code != ScriptObject::CODE_FLEET_LEAVES)
            steps.push_back(code);
    return steps;
}

class NonPlayerSide : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The shipped definitions: the players' trees, the non-player one's too.
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        std::filesystem::create_directories("SavedGames");
        g_NonPlayerEvents.clear();
    }
    void TearDown() override
    {
        InstallEncounterFramework();
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    static GameSetupParams NewGame(int32_t players)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        launch.m_Game.m_Settings.m_EncounterRate = 0.0f;
        for (int32_t i = 0; i < players; ++i) {
            PlayerSetupRecord setup;
            setup.m_Name = "Player " + std::to_string(i);
            setup.m_Species = i % 2;
            launch.m_PlayerSetups.push_back(setup);
        }
        return launch;
    }
    static GameSetupParams SavedGame(const char* name)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = name;
        return launch;
    }
    static void PlayTurn(StrategyServer& server)
    {
        for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
            PlayerOrders orders;
            orders.m_PlayerId = static_cast<int32_t>(server.GetPlayerAt(i)->GetID());
            server.SetPlayerTurnOrders(orders);
        }
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        server.ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(server.GetEncounters().size());
        server.ApplyEncounterResults(results);
        server.CheckDefeats();
        server.EndTurnCleanup();
        server.ResumeGame();
    }

    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
};

TEST_F(NonPlayerSide, ANewGameHasTheNPCPlayerAndTheStartingScripts)
{
    LocalStrategyServer server;
    ASSERT_TRUE(server.StartGame(NewGame(2), false));
    NPCPlayer* actor = server.GetNPCPlayerObject();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(server.GetNPCActor(), actor);

    // Two players, their rebels, then the non-player side.
    ASSERT_EQ(server.GetPlayerCount(), 5);
    StrategyPlayer* npc = server.GetPlayerAt(4);
    EXPECT_EQ(actor->GetPlayer(), npc);
    EXPECT_EQ(server.GetNPCPlayer(), npc);
    EXPECT_TRUE(npc->IsNPC());
    EXPECT_FALSE(npc->IsRebelAI());
    EXPECT_FALSE(npc->IsComputerControlled());
    EXPECT_EQ(npc->m_Species, SPECIES_NPC);
    EXPECT_EQ(npc->m_Name, "The Wild");
    EXPECT_FALSE(npc->m_bReqCL);
    EXPECT_EQ(npc->m_Color.m_Red + npc->m_Color.m_Green + npc->m_Color.m_Blue + npc->m_Color.m_Alpha, 4.0f);
    for (uint8_t byte : npc->m_Color.m_Code)
        EXPECT_EQ(byte, 255);

    std::vector<int32_t> kinds;
    for (const NPCPlayer::EncounterScript& entry : actor->GetEncounterScripts())
        kinds.push_back(entry.m_Kind);
    EXPECT_EQ(kinds,
              (std::vector<int32_t>{ENCOUNTER_SWARM, ENCOUNTER_DERELICT, ENCOUNTER_MONITOR,
                                    ENCOUNTER_SLAVERSREFUEL, ENCOUNTER_SWARMQUEEN, ENCOUNTER_VONNEUMANN}));
    EXPECT_NE(actor->FindTrapScript(), nullptr);
    EXPECT_NE(actor->FindExtraScript("crowdefs"), nullptr);
    EXPECT_EQ(actor->GetScenarioObject(), nullptr);

    // A second event 3 duplicates nothing.
    ScriptEventArgs args;
    actor->Dispatch(ScriptObject::CODE_NEW_GAME_BEGINS, args);
    EXPECT_EQ(actor->GetEncounterScripts().size(), 6u);
    EXPECT_EQ(actor->GetDispatchList().size(), 8u);

    // The save holds the actor as the game's scenario object, without scenario.
    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Wild.sav", false, {}));
    const std::string saved = qvtest::ReadFile("SavedGames/Wild.sav");
    const size_t actorAt = saved.find("SvSctOb");
    ASSERT_NE(actorAt, std::string::npos);
    EXPECT_NE(saved.find("ScnID 0", actorAt), std::string::npos);
    EXPECT_EQ(saved.find("ScnObj", actorAt), std::string::npos);
}

TEST_F(NonPlayerSide, ScriptsHearTheGamesEventsInOrderAndAgainAfterALoad)
{
    SetScriptObjectMakers(&MakeEncounterScript, &RecordingExtraScript, &MakeScenarioScript);
    LocalStrategyServer server;
    ASSERT_TRUE(server.StartGame(NewGame(2), false));
    EXPECT_EQ(g_NonPlayerEvents, (std::vector<int32_t>{3, 4, 4, 5, 6, 16, 18, 21}));

    g_NonPlayerEvents.clear();
    server.ResumeGame();
    PlayTurn(server);
    PlayTurn(server);
    // Play resumes once; each turn begins, moves, fights, ends and refreshes.
    EXPECT_EQ(TurnSteps(), (std::vector<int32_t>{2, 19, 7, 9, 20, 21, 19, 7, 9, 20, 21}));

    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Heard.sav", false, {}));
    g_NonPlayerEvents.clear();
    LocalStrategyServer loaded;
    ASSERT_TRUE(loaded.StartGame(SavedGame("Heard"), false));
    EXPECT_EQ(g_NonPlayerEvents, (std::vector<int32_t>{17, 18, 21}));
    NPCPlayer* actor = loaded.GetNPCPlayerObject();
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->GetEncounterScripts().size(), 6u);
    ASSERT_NE(actor->GetPlayer(), nullptr);
    EXPECT_EQ(loaded.GetNPCPlayer(), actor->GetPlayer());
    EXPECT_EQ(actor->GetPlayer()->m_Name, "The Wild");

    // The loaded game plays on as the one it came from.
    g_NonPlayerEvents.clear();
    loaded.ResumeGame();
    PlayTurn(loaded);
    EXPECT_EQ(TurnSteps(), (std::vector<int32_t>{2, 19, 7, 9, 20, 21}));
}

// A computer player's AI made on this machine: its client is event 10's.
TEST_F(NonPlayerSide, AComputerPlayersAIReachesTheScriptsWithItsClient)
{
    class QuietAI : public StrategyAIContext {
    public:
        void AttachClient(StrategyClient*) override {}
        void CreateCustomData(AICustomDataRequest&) override {}
        void UseCustomData(std::unique_ptr<ISerializable>) override {}
        ISerializable* GetCustomData() override { return nullptr; }
    };
    class Runner : public IClientAIRunner {
    public:
        Runner() { StrategyClient::SetAIRunner(this); }
        ~Runner() override { StrategyClient::SetAIRunner(nullptr); }
        StrategyAIContext* CreateAIContext(StrategyClient&, bool) override { return &m_AI; }
        void ReleaseAIContext(StrategyAIContext*) override {}
        QuietAI m_AI;
    };
    SetScriptObjectMakers(&MakeEncounterScript, &AttachRecordingExtraScript, &MakeScenarioScript);
    g_AttachedClients.clear();
    Runner runner;
    apptest::QuietAppHost host;
    StrategyApp app(host);
    GameSetupParams launch = NewGame(2);
    launch.m_PlayerSetups[1].m_bAI = true;
    ASSERT_TRUE(app.StartGame(launch, 0, false));
    LocalStrategyServer* server = app.GetStrategyServer();
    const uint32_t computer = server->GetPlayerAt(1)->GetID();
    g_NonPlayerEvents.clear();
    app.RunAI(computer, nullptr, false, 7);
    StrategyClient* client = app.FindAIClient(computer);
    ASSERT_NE(client, nullptr);
    EXPECT_NE(std::find(g_NonPlayerEvents.begin(), g_NonPlayerEvents.end(), ScriptObject::CODE_AI_ATTACHED),
              g_NonPlayerEvents.end());
    ASSERT_EQ(g_AttachedClients.size(), 1u);
    EXPECT_EQ(g_AttachedClients[0], static_cast<IStrategyClient*>(client));
    app.EndGame();
}

} // namespace
