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
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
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
    // The script announces itself under the gravity trap kind, while the maker below hands it out
    // by name.
    RecordingTraps() : EncounterScript(ENCOUNTER_GRAVTRAP) {}
    // Nothing is passed on to the base class, so this script notes a code and does nothing else
    // with it. The list is a global because the makers are plain functions and the game owns the
    // script objects they return.
    int32_t HandleEvent(int32_t code, ScriptEventArgs&) override
    {
        g_NonPlayerEvents.push_back(code);
        return 0;
    }
};

// Stands in for the game's maker of extra scripts. It swaps one name and leaves the others to
// MakeExtraScript, so the "crowdefs" script is still the game's own.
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
    // HandleEvent is inherited unchanged, so the codes still go to g_NonPlayerEvents while this
    // hook keeps the client pointer. The pointers are borrowed and serve for comparing addresses.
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
    // Fleet and ship events depend on what moves or dies in a turn, so an exact comparison would
    // be unstable with them. The remaining codes keep the order in which they were heard.
    std::vector<int32_t> steps;
    for (int32_t code : g_NonPlayerEvents)
        if (code != ScriptObject::CODE_FLEET_DELETED && code != ScriptObject::CODE_SHIP_DELETED &&
            code != ScriptObject::CODE_FLEET_ARRIVES && code != ScriptObject::CODE_FLEET_LEAVES)
            steps.push_back(code);
    return steps;
}

// What the Von Neumann script heard of its battles' results (event 8).
struct HeardResult {
    // Borrowed from the server. The test compares this address after the turn has been cleaned up
    // and does not follow it.
    TurnEncounter* m_pEncounter = nullptr;
    // Also the value noted when the script is handed no result, so a missing result cannot pass
    // for a real outcome.
    int32_t m_Outcome = -1;
    // Copied while the event is being handled, so it can be checked later without touching the
    // encounter.
    uint32_t m_KindMask = 0;
};
std::vector<HeardResult> g_HeardResults;

class ResultRecordingScript : public EncounterScript {
public:
    ResultRecordingScript() : EncounterScript(ENCOUNTER_VONNEUMANN) {}
    // Reads the outcome out of the battle's record at once, since the record is the caller's. A
    // null encounter or result is noted as mask 0 or outcome -1 and then fails the expectations
    // instead of crashing.
    void OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result) override
    {
        g_HeardResults.push_back({encounter, result ? EncounterOutcome(*result, ENCOUNTER_VONNEUMANN) : -1,
                                  encounter ? encounter->m_KindMask : 0u});
    }
};

std::unique_ptr<ScriptObject> ResultRecordingEncounterScript(int32_t kind)
{
    if (kind == ENCOUNTER_VONNEUMANN)
        return std::make_unique<ResultRecordingScript>();
    return MakeEncounterScript(kind);
}

class NonPlayerSide : public ::testing::Test {
protected:
    // If the first assertion fails, the rest of this function and the test body are skipped, but
    // TearDown still runs.
    void SetUp() override
    {
        // The shipped definitions: the players' trees, the non-player one's too.
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        // Whatever file system an earlier step left mounted is dropped first, then the current
        // directory and the data directory are mounted in that order.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        std::filesystem::create_directories("SavedGames");
        // The other two recording lists are cleared by the tests that use them.
        g_NonPlayerEvents.clear();
    }
    void TearDown() override
    {
        // Three tests replace the script makers, a setting that outlives their servers.
        // Reinstalling the framework here keeps a recording script out of the next test, even when
        // an assertion ended this one early.
        InstallEncounterFramework();
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    // Builds a launch with the given number of players, whose species alternate between 0 and 1.
    // The encounter rate is zero so that random encounters do not disturb the exact event lists
    // and encounter counts expected below.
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
    // Takes the bare name of the save: "Heard" loads what was written to "SavedGames/Heard.sav".
    static GameSetupParams SavedGame(const char* name)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = name;
        return launch;
    }
    // Drives one full turn by hand, in the order the server's phases need. The game must have been
    // resumed before the first call; the last step resumes it again, so calls can follow one
    // another.
    static void PlayTurn(StrategyServer& server)
    {
        // The count covers rebels and the non-player side too, so with two players five empty
        // order sets are handed in.
        for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
            PlayerOrders orders;
            orders.m_PlayerId = static_cast<int32_t>(server.GetPlayerAt(i)->GetID());
            server.SetPlayerTurnOrders(orders);
        }
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        server.ProcessTurn(1.0f);
        // Sized after ProcessTurn, when the turn's encounters are known, with one default record
        // for each of them.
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
    // Indexes 0 and 1 are the players, 2 and 3 their rebels, which leaves 4 for the non-player
    // side.
    StrategyPlayer* npc = server.GetPlayerAt(4);
    EXPECT_EQ(actor->GetPlayer(), npc);
    EXPECT_EQ(server.GetNPCPlayer(), npc);
    EXPECT_TRUE(npc->IsNPC());
    EXPECT_FALSE(npc->IsRebelAI());
    EXPECT_FALSE(npc->IsComputerControlled());
    EXPECT_EQ(npc->m_Species, SPECIES_NPC);
    EXPECT_EQ(npc->m_Name, "The Wild");
    EXPECT_FALSE(npc->m_bReqCL);
    // Four channels at 1.0 add up to exactly 4.0, so the float comparison needs no tolerance.
    EXPECT_EQ(npc->m_Color.m_Red + npc->m_Color.m_Green + npc->m_Color.m_Blue + npc->m_Color.m_Alpha, 4.0f);
    for (uint8_t byte : npc->m_Color.m_Code)
        EXPECT_EQ(byte, 255);

    // The kinds are compared as a list, so the order in which the scripts were made counts as well
    // as their number.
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
    // Six encounter scripts plus the traps and "crowdefs" scripts make eight listeners; with no
    // scenario object there is no ninth.
    EXPECT_EQ(actor->GetDispatchList().size(), 8u);

    // The save holds the actor as the game's scenario object, without scenario.
    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Wild.sav", false, {}));
    const std::string saved = qvtest::ReadFile("SavedGames/Wild.sav");
    const size_t actorAt = saved.find("SvSctOb");
    // Must stop the test here: a search starting from npos finds nothing, so the check that
    // "ScnObj" is absent would pass without having looked at anything.
    ASSERT_NE(actorAt, std::string::npos);
    EXPECT_NE(saved.find("ScnID 0", actorAt), std::string::npos);
    EXPECT_EQ(saved.find("ScnObj", actorAt), std::string::npos);
}

TEST_F(NonPlayerSide, ScriptsHearTheGamesEventsInOrderAndAgainAfterALoad)
{
    // The makers have to be in place before StartGame, because starting the game is what creates
    // the scripts.
    SetScriptObjectMakers(&MakeEncounterScript, &RecordingExtraScript, &MakeScenarioScript);
    LocalStrategyServer server;
    ASSERT_TRUE(server.StartGame(NewGame(2), false));
    // The unfiltered list is compared, so a stray fleet or ship event during the start would fail
    // here too.
    EXPECT_EQ(g_NonPlayerEvents, (std::vector<int32_t>{3, 4, 4, 5, 6, 16, 18, 21}));

    g_NonPlayerEvents.clear();
    server.ResumeGame();
    PlayTurn(server);
    // PlayTurn ends with its own ResumeGame, yet code 2 is expected once: resuming a game already
    // in play must not raise it again. The expected list is that one code plus two rounds of five,
    // eleven in all.
    PlayTurn(server);
    // Play resumes once; each turn begins, moves, fights, ends and refreshes.
    EXPECT_EQ(TurnSteps(), (std::vector<int32_t>{2, 19, 7, 9, 20, 21, 19, 7, 9, 20, 21}));

    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Heard.sav", false, {}));
    g_NonPlayerEvents.clear();
    // The first server is still alive and its scripts write to the same list, but it is not driven
    // any further, so what follows comes from the loaded game.
    LocalStrategyServer loaded;
    ASSERT_TRUE(loaded.StartGame(SavedGame("Heard"), false));
    // Event 3 is absent: a load does not begin a new game, and the six scripts checked below must
    // come back without it.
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
    // Code 2 leads again, since this server has not been resumed before, followed by one round of
    // five.
    EXPECT_EQ(TurnSteps(), (std::vector<int32_t>{2, 19, 7, 9, 20, 21}));
}

// The server applies a battle's result: the kind's script hears it with
// the encounter and the result the battle sent, the kind's outcome in it;
// an encounter that was not played (a dropped random one) reaches no script.
TEST_F(NonPlayerSide, AnEncounterBattlesResultReachesItsKindsScript)
{
    SetScriptObjectMakers(&ResultRecordingEncounterScript, &MakeExtraScript, &MakeScenarioScript);
    g_HeardResults.clear();
    LocalStrategyServer server;
    ASSERT_TRUE(server.StartGame(NewGame(2), false));
    server.ResumeGame();
    auto* home = dynamic_cast<StarSystem*>(server.GetPlayerAt(0)->m_pHomeSystem);
    ASSERT_NE(home, nullptr);

    // Both cases run on one server in consecutive turns, so the dropped battle also shows that
    // nothing lingers from the played one.
    for (const bool played : {true, false}) {
        SCOPED_TRACE(played ? "played" : "dropped");
        g_HeardResults.clear();
        // PlayTurn's steps are written out here because the encounter must be queued between
        // applying the orders and processing the turn, and its result filled in before it is
        // applied.
        for (int32_t i = 0; i < server.GetPlayerCount(); ++i) {
            PlayerOrders orders;
            orders.m_PlayerId = static_cast<int32_t>(server.GetPlayerAt(i)->GetID());
            server.SetPlayerTurnOrders(orders);
        }
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        ASSERT_TRUE(server.QueueScriptedEncounter(home, ENCOUNTER_VONNEUMANN));
        server.ProcessTurn(1.0f);
        // Exactly one encounter is needed, as the single result record below is meant for it.
        ASSERT_EQ(server.GetEncounters().size(), 1u);
        // The server keeps ownership. After the cleanup this pointer is compared by address and no
        // longer dereferenced.
        TurnEncounter* encounter = server.GetEncounters()[0].get();
        // The mask has one bit per kind, at the position given by the kind's number.
        EXPECT_NE(encounter->m_KindMask & (1u << ENCOUNTER_VONNEUMANN), 0u);

        std::vector<CombatResultRecord> results(1);
        // Set for the dropped case. The report below is filled in either way, so the script's
        // silence is due to this flag and not to an empty record.
        results[0].m_bFlagA = !played;
        EncounterResult* report = AddEncounterResult(results[0], ENCOUNTER_VONNEUMANN);
        ASSERT_NE(report, nullptr);
        // The recording script reads this value back through EncounterOutcome, which shows that
        // the record reached it intact.
        report->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
        server.ApplyEncounterResults(results);
        server.CheckDefeats();
        server.EndTurnCleanup();
        server.ResumeGame();

        if (!played) {
            EXPECT_TRUE(g_HeardResults.empty());
            continue;
        }
        ASSERT_EQ(g_HeardResults.size(), 1u);
        EXPECT_EQ(g_HeardResults[0].m_pEncounter, encounter);
        EXPECT_EQ(g_HeardResults[0].m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
        EXPECT_NE(g_HeardResults[0].m_KindMask & (1u << ENCOUNTER_VONNEUMANN), 0u);
    }
}

// The parts of a server's checksum, named, for a message that says which
// part of a loaded game differs.
std::string ChecksumParts(StrategyServer& server)
{
    // Used as a failure message: the text streamed after an expectation is evaluated only when
    // that expectation fails, so a passing run does not pay for it.
    std::string parts = "mod " + std::to_string(server.m_ModCount) + " turn " +
                        std::to_string(server.GetCurrentTurn()) + " random " +
                        std::to_string(server.GetRandom().StateChecksum()) + " ids " +
                        std::to_string(server.GetNetworkIDMap()->SyncLogState());
    for (int32_t i = 0; i < server.GetPlayerCount(); ++i)
        parts += " player" + std::to_string(i) + " " + std::to_string(server.GetPlayerAt(i)->SyncLogState());
    // The sums wrap around as unsigned numbers and do not depend on order, so they hint at the
    // differing part but do not pin down the system or fleet.
    uint32_t systems = 0;
    for (int32_t i = 0; i < server.GetSystemCount(); ++i)
        if (const ServerSystem* system = server.GetServerSystem(i))
            systems += system->WriteSyncLog();
    uint32_t fleets = 0;
    // A fleet of another type than StarFleet is left out of the sum.
    for (int32_t i = 0; i < server.GetFleetCount(); ++i)
        if (const auto* fleet = dynamic_cast<const StarFleet*>(server.GetFleetAt(i)))
            fleets += fleet->SyncLogState();
    return parts + " systems " + std::to_string(systems) + " fleets " + std::to_string(fleets);
}

// A saved game loads to the state it was saved in: a plain server reading
// the file has the saving game's lockstep checksum. A machine's own server
// starts the loaded game with every player waiting (status 4) until play
// resumes, as every machine of a loaded network game does; from then on it
// too has the saving game's checksum.
TEST_F(NonPlayerSide, ASavedGameLoadsToTheChecksumItWasSavedWith)
{
    LocalStrategyServer server;
    ASSERT_TRUE(server.StartGame(NewGame(2), false));
    server.ResumeGame();
    PlayTurn(server);
    PlayTurn(server);
    ASSERT_TRUE(SaveGame::Write(&server, "SavedGames/Sum.sav", false, {}));
    // No step runs between the save and this sum, so both describe the same state.
    const uint32_t saved = server.SyncLogState();

    StrategyServer plain(7);
    ASSERT_TRUE(SaveGame::LoadOnServer(&plain, SavedGame("Sum")));
    EXPECT_EQ(plain.SyncLogState(), saved) << ChecksumParts(plain) << "\n" << ChecksumParts(server);

    LocalStrategyServer own;
    ASSERT_TRUE(own.StartGame(SavedGame("Sum"), false));
    ASSERT_EQ(own.GetPlayerCount(), server.GetPlayerCount());
    // Has to be checked before ResumeGame, which takes the players out of this status; until then
    // the checksum is not expected to match.
    for (int32_t i = 0; i < own.GetPlayerCount(); ++i)
        EXPECT_EQ(own.GetPlayerAt(i)->m_Status, 4) << "player " << i;
    own.ResumeGame();
    EXPECT_EQ(own.SyncLogState(), saved) << ChecksumParts(own) << "\n" << ChecksumParts(server);
}

// A computer player's AI made on this machine: its client is event 10's.
TEST_F(NonPlayerSide, AComputerPlayersAIReachesTheScriptsWithItsClient)
{
    // Does nothing when attached and keeps no data, so the events heard come from the server and
    // client rather than from an AI's decisions.
    class QuietAI : public StrategyAIContext {
    public:
        void AttachClient(StrategyClient*) override {}
        void CreateCustomData(AICustomDataRequest&) override {}
        void UseCustomData(std::unique_ptr<ISerializable>) override {}
        ISerializable* GetCustomData() override { return nullptr; }
    };
    class Runner : public IClientAIRunner {
    public:
        // Registers itself for the whole process and unregisters when destroyed, so it must
        // outlive any client that may ask for an AI context.
        Runner() { StrategyClient::SetAIRunner(this); }
        ~Runner() override { StrategyClient::SetAIRunner(nullptr); }
        // Hands out the address of a member, which is why releasing a context deletes nothing. Any
        // client would share this one context.
        StrategyAIContext* CreateAIContext(StrategyClient&, bool) override { return &m_AI; }
        void ReleaseAIContext(StrategyAIContext*) override {}
        QuietAI m_AI;
    };
    SetScriptObjectMakers(&MakeEncounterScript, &AttachRecordingExtraScript, &MakeScenarioScript);
    g_AttachedClients.clear();
    // Runner, host and app are declared in this order so that they are destroyed in reverse: the
    // app goes first, while the host and the runner it relies on still exist.
    Runner runner;
    apptest::QuietAppHost host;
    StrategyApp app(host);
    GameSetupParams launch = NewGame(2);
    // Makes the player at index 1 the computer's, the same index its ID is fetched from below.
    launch.m_PlayerSetups[1].m_bAI = true;
    ASSERT_TRUE(app.StartGame(launch, 0, false));
    LocalStrategyServer* server = app.GetStrategyServer();
    const uint32_t computer = server->GetPlayerAt(1)->GetID();
    // Cleared after the start, so a code 10 found later must come from RunAI. The client list was
    // cleared before the start, so its count of one also shows that starting the game attached no
    // client.
    g_NonPlayerEvents.clear();
    app.RunAI(computer, nullptr, false, 7);
    StrategyClient* client = app.FindAIClient(computer);
    ASSERT_NE(client, nullptr);
    // Looks for the code anywhere in the list, since this test makes no claim about other events
    // around it.
    EXPECT_NE(std::find(g_NonPlayerEvents.begin(), g_NonPlayerEvents.end(), ScriptObject::CODE_AI_ATTACHED),
              g_NonPlayerEvents.end());
    ASSERT_EQ(g_AttachedClients.size(), 1u);
    // The list holds interface pointers, so the client is converted to the same type before the
    // addresses are compared.
    EXPECT_EQ(g_AttachedClients[0], static_cast<IStrategyClient*>(client));
    app.EndGame();
}

} // namespace
