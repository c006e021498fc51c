// Starting and ending a strategy game on this machine, with the real server
// and client and a small stand-in for the application.
#include "HiddenWindow.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/core/RefCounted.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetMessage.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/NPCActor.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategySceneRenderer.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyAIContext.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/galaxy/SystemColourTable.h"
#include "game/strategy/model/AICustomDataTable.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ShipIconGenerator.h"
#include "platform/Window.h"

#include <epoxy/gl.h>

#include "QuietAppHost.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything the app asked of the application, in order.
class StartHost : public apptest::QuietAppHost {
public:
    // Records its draws and its own destruction in the host's call list, which lets a test see
    // when the app drops it. It holds a reference, so the host must outlive it.
    class Screen : public ILoadingScreen {
    public:
        explicit Screen(StartHost& host) : m_Host(host) {}
        ~Screen() override { m_Host.m_Calls.push_back("loading screen gone"); }
        void Draw(bool force) override
        {
            // The flag is read at the moment of drawing, so "showing" in the record proves the app
            // had raised it before the draw. A forced draw with the flag up reads "draw forced
            // showing".
            const bool showing = (m_Host.m_Flags & StrategyApp::FLAG_LOADING_SCREEN) != 0;
            m_Host.m_Calls.push_back(std::string("draw") + (force ? " forced" : "") +
                                     (showing ? " showing" : ""));
        }
        StartHost& m_Host;
    };

    double GetClockSeconds() override { return 1234.5; }

    std::string GetProfileFileName() const override { return m_Profile; }
    void AddChatLine(const char* text) override { m_Calls.push_back(std::string("chat ") + text); }
    std::unique_ptr<ILoadingScreen> CreateLoadingScreen() override
    {
        m_Calls.push_back("loading screen");
        return std::make_unique<Screen>(*this);
    }
    void ShowStrategyScreen(IStrategyClient* client) override
    {
        // A null client is written as 0, so the record tells "show 0" from a screen shown for a
        // real player.
        m_Calls.push_back("show " + std::to_string(client ? client->GetPlayerId() : 0));
    }
    void SetScriptClient(IStrategyClient* client) override
    {
        m_Calls.push_back("script client " + std::to_string(client ? client->GetPlayerId() : 0));
    }
    void ForgetScriptClients() override { m_Calls.push_back("forget script clients"); }
    void OnStrategyStopped() override { m_Calls.push_back("stopped"); }
    DrawDevice* GetStrategyDrawDevice() override { return m_pDevice; }

    std::string m_Profile;
    std::vector<std::string> m_Calls;
    // Null stands for a machine that does not draw. The host does not own the device; a test that
    // sets one releases it itself.
    DrawDevice* m_pDevice = nullptr;
};

// Carries no data: SendMessage needs some message with a type, and the test only looks at how it
// is turned down.
class TestMessage : public NetMessage {
public:
    const NetMessageType& GetType() const override { return s_Type; }
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
    static NetMessageType s_Type;
};
NetMessageType TestMessage::s_Type("StartTestMessage", nullptr, SENDER_ANY_CLIENT);

// A fresh working folder (settings, profile, saved games) with the game's
// data mounted behind it.
class StartFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Closes whatever an earlier test left mounted, so that the roots given next are the only
        // ones.
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        SpeciesInfo::Init();
        StringTable::Load("Locale/English/Strings.csv");
        // Verbosity is global to the process, so the old value is kept and put back in TearDown.
        // The tests search the log for exact lines and need a fixed level.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(2);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    // Species alternate between 0 and 1, so three players get 0, 1, 0. With players at 0 the list
    // stays empty, which StartFailsCleanly uses as a game the server refuses.
    static GameSetupParams NewGame(int32_t players)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        for (int32_t i = 0; i < players; ++i) {
            PlayerSetupRecord setup;
            setup.m_Name = "Player " + std::to_string(i);
            setup.m_Species = i % 2;
            launch.m_PlayerSetups.push_back(setup);
        }
        return launch;
    }
    // The name is passed on as given, with or without folder and extension; sorting that out is
    // left to StartGame.
    static GameSetupParams SavedGame(const char* name)
    {
        GameSetupParams launch;
        launch.m_Game.m_Kind = GameSetupVariant::KIND_SAVED_GAME;
        launch.m_Game.m_SavedGame.m_Text = name;
        return launch;
    }

    // Runs StartGame and returns its result; the log goes to m_Log.
    bool Start(StrategyApp& app, const GameSetupParams& launch, int32_t localIndex)
    {
        // Both streams are captured because log lines may go to either. They are restored before
        // the text is read, and m_Log holds all of stderr ahead of stdout, so order between the
        // two streams is lost.
        qvtest::CaptureFd err(2);
        qvtest::CaptureFd out(1);
        const bool started = app.StartGame(launch, localIndex, false);
        err.Restore();
        out.Restore();
        m_Log = err.Text() + out.Text();
        return started;
    }

    // Nothing of the game is left, and no game runs.
    static void ExpectNoGame(const StrategyApp& app, const StartHost& host)
    {
        // The running and loading flags live in the host while the objects live in the app, so
        // both are checked: a start that fails halfway must clear up on both sides.
        EXPECT_FALSE(app.IsRunning());
        EXPECT_EQ(app.GetServer(), nullptr);
        EXPECT_EQ(app.GetStrategyServer(), nullptr);
        EXPECT_TRUE(app.GetClients().empty());
        EXPECT_EQ(app.GetClient(), nullptr);
        EXPECT_EQ(app.GetLoadingScreen(), nullptr);
        EXPECT_EQ(host.m_Flags & (StrategyApp::FLAG_RUNNING | StrategyApp::FLAG_LOADING_SCREEN), 0u);
    }

    qvtest::ScopedTempDir m_Dir;
    unsigned m_Verbosity = 2;
    std::string m_Log;
};

TEST_F(StartFixture, ProcessingTimeAndAutoRefuelComeFromTheSettings)
{
    struct Case {
        const char* m_MinTime; // nullptr: key absent
        float m_Seconds;
    };
    // The setting is in milliseconds and is held between 0 and 10 seconds: 25000 would be 25 and
    // is cut to 10, -5 is raised to 0, and 2500 gives 2.5. Without the key it is 1 second.
    const Case cases[] = {{"25000", 10.0f}, {"-5", 0.0f}, {nullptr, 1.0f}, {"2500", 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_MinTime ? c.m_MinTime : "absent");
        // Removes what the previous case wrote; otherwise the "absent" case would still find the
        // -5 of the case before it.
        std::filesystem::remove("qvne.ini");
        if (c.m_MinTime) {
            ASSERT_TRUE(
                WriteIniString(GetSettingsFileName(), "GameOptions", "AIProcessMinTime", c.m_MinTime));
        }
        StartHost host;
        StrategyApp app(host);
        // Settings are read before the saved game is opened.
        EXPECT_FALSE(Start(app, SavedGame("Nowhere"), 0));
        // The value is there even though the start failed, which is why a missing saved game is
        // enough and no galaxy has to be built for each case.
        EXPECT_FLOAT_EQ(app.GetMinProcessingTime(), c.m_Seconds);
    }

    // A profile without the key gets "True" written; one saying "false" keeps it.
    StartHost host;
    host.m_Profile = "Profile.ini";
    StrategyApp app(host);
    ASSERT_TRUE(Start(app, NewGame(2), 0)) << m_Log;
    EXPECT_TRUE(app.IsAutoRefuelDefault());
    // GetDefaultAutoRefuel belongs to the concrete client, not the interface. The assertion stops
    // the test here if the cast fails, before the next line uses the pointer.
    ASSERT_NE(dynamic_cast<StrategyClient*>(app.GetClient()), nullptr);
    EXPECT_TRUE(dynamic_cast<StrategyClient*>(app.GetClient())->GetDefaultAutoRefuel());
    std::string written;
    // The fallback "absent" tells a key that was never written from one written with some other
    // value.
    ReadIniString("Profile.ini", "GameOptions", "DefaultAutoRefuel", written, "absent");
    EXPECT_EQ(written, "True");
    app.EndGame();
    // The same app is started again after the file changes, so this also shows that the option is
    // read at every start and not kept from the first one.
    ASSERT_TRUE(WriteIniString("Profile.ini", "GameOptions", "DefaultAutoRefuel", "false"));
    ASSERT_TRUE(Start(app, NewGame(2), 0)) << m_Log;
    EXPECT_FALSE(app.IsAutoRefuelDefault());
    EXPECT_FALSE(dynamic_cast<StrategyClient*>(app.GetClient())->GetDefaultAutoRefuel())
        << "the local player's new fleets take the option";
    ReadIniString("Profile.ini", "GameOptions", "DefaultAutoRefuel", written, "absent");
    EXPECT_EQ(written, "false");
}

TEST_F(StartFixture, NewGameRunsWithTheLocalPlayersClient)
{
    StartHost host;
    StrategyApp app(host);
    ASSERT_TRUE(Start(app, NewGame(3), 1)) << m_Log;
    EXPECT_TRUE(app.IsRunning());
    LocalStrategyServer* server = app.GetStrategyServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(app.GetServer(), server);
    // Human, Rezid and Human players, then a Human and a Rezid rebel and
    // the non-player side, whose actor the application answers.
    ASSERT_EQ(server->GetPlayerCount(), 6);
    // Indices 0 to 2 are the players, 3 and 4 the rebels and 5 the non-player side. The species 0,
    // 1, 0 of NewGame make two kinds, hence two rebels and 3 + 2 + 1 = 6 in all.
    EXPECT_TRUE(server->GetPlayerAt(3)->m_bRebelAI);
    EXPECT_EQ(server->GetPlayerAt(5), server->GetNPCPlayer());
    ASSERT_NE(GetNPCPlayer(), nullptr);
    EXPECT_EQ(GetNPCPlayer(), server->GetNPCPlayerObject());
    // Player ids are not the same as indices, so the id is asked of the server and then compared
    // with the client's.
    const uint32_t localId = server->GetPlayerAt(1)->GetID();
    ASSERT_EQ(app.GetClients().size(), 1u);
    ASSERT_NE(app.GetClient(), nullptr);
    EXPECT_EQ(app.GetClient()->GetPlayerId(), localId);
    EXPECT_EQ(server->GetPlayerAt(1)->m_Name, "Player 1");
    ASSERT_NE(app.GetSystemColourTable(), nullptr);
    EXPECT_GT(app.GetSystemColourTable()->GetEntryCount(), 0);
    EXPECT_EQ(app.GetLoadingScreen(), nullptr);
    // No draw device here: no scene renderer.
    EXPECT_EQ(app.GetSceneRenderer(), nullptr);

    const std::string id = std::to_string(localId);
    // The whole list is compared, so order counts: the loading screen is drawn before the strategy
    // screen is shown, and it is gone before scripts get their client. An extra or repeated call
    // fails too.
    const std::vector<std::string> expected = {"chat Starting the game...",
                                               "loading screen",
                                               "draw forced showing",
                                               "show " + id,
                                               "chat Waiting while the other players load the game...",
                                               "loading screen gone",
                                               "script client " + id};
    EXPECT_EQ(host.m_Calls, expected);

    // Server events reach the local player's client; other players have none here.
    {
        qvtest::CaptureFd err(2);
        // Event 17 is one the client does not know, so each client that receives it logs one line.
        // The number of lines is then the number of clients reached.
        server->OnEvent(17, 5);
        err.Restore();
        const std::string log = err.Text();
        const std::string line = "StrategyClient: Ignoring unrecognized event 17.";
        const size_t first = log.find(line);
        EXPECT_NE(first, std::string::npos) << log;
        // Searches again just behind the first hit, so a second line would mean a second client
        // heard the event. If there was no hit, npos + 1 wraps to 0 and the search covers the
        // whole log.
        EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    }

    // Ending: the application hears of it once; everything goes.
    host.m_Calls.clear();
    // Raised by hand so that the check after EndGame can show the flag being cleared, not merely
    // never set.
    host.m_Flags |= StrategyApp::FLAG_LEFT_GAME;
    app.EndGame();
    EXPECT_EQ(host.m_Calls, (std::vector<std::string>{"stopped", "forget script clients"}));
    ExpectNoGame(app, host);
    EXPECT_EQ(host.m_Flags & StrategyApp::FLAG_LEFT_GAME, 0u);
    EXPECT_EQ(app.GetSystemColourTable(), nullptr);
    host.m_Calls.clear();
    // Ending twice is allowed. With no game running "stopped" is not reported again, but the
    // script clients are still forgotten.
    app.EndGame();
    EXPECT_EQ(host.m_Calls, (std::vector<std::string>{"forget script clients"}));

    // Nothing is sent once the game has ended.
    TestMessage message;
    // Only stderr is captured, as the refusal is expected there. The message is dropped with a log
    // line and not an error to the caller.
    qvtest::CaptureFd err(2);
    app.SendMessage(message);
    err.Restore();
    EXPECT_NE(err.Text().find("StrategyApp: Unable to send message.  No strategy game is running.\n"),
              std::string::npos);
}

// A computer player's AI made on this machine is its client's listener: the
// server's turn start for the AI comes with every full synchronisation of
// its player (the client's first one came before its AI was made).
TEST_F(StartFixture, AComputerPlayersAIHearsTheServersTurnStart)
{
    // Keeps the ids of all client events in order of arrival, so the test can count one kind
    // before and after each synchronisation.
    class RecordingAI : public StrategyAIContext {
    public:
        void AttachClient(StrategyClient*) override {}
        void CreateCustomData(AICustomDataRequest&) override {}
        void UseCustomData(std::unique_ptr<ISerializable>) override {}
        ISerializable* GetCustomData() override { return nullptr; }
        void OnClientEvent(int32_t eventId, const StrategyEvent*) override { m_Events.push_back(eventId); }
        int32_t Count(int32_t eventId) const
        {
            return static_cast<int32_t>(std::count(m_Events.begin(), m_Events.end(), eventId));
        }
        std::vector<int32_t> m_Events;
    };
    // Registers itself as the global AI runner for as long as it lives. Every client AI it is
    // asked for is the same m_AI member, which is why releasing a context does nothing.
    class Runner : public IClientAIRunner {
    public:
        Runner() { StrategyClient::SetAIRunner(this); }
        ~Runner() override { StrategyClient::SetAIRunner(nullptr); }
        StrategyAIContext* CreateAIContext(StrategyClient&, bool) override { return &m_AI; }
        void ReleaseAIContext(StrategyAIContext*) override {}
        RecordingAI m_AI;
    };
    // Declared before the app so that it is destroyed after it: the app's AI client points at
    // runner.m_AI until the game is gone.
    Runner runner;
    StartHost host;
    StrategyApp app(host);
    GameSetupParams launch = NewGame(2);
    launch.m_PlayerSetups[1].m_bAI = true;
    ASSERT_TRUE(Start(app, launch, 0)) << m_Log;
    LocalStrategyServer* server = app.GetStrategyServer();
    const uint32_t computer = server->GetPlayerAt(1)->GetID();
    ASSERT_TRUE(server->GetPlayerAt(1)->IsComputerControlled());
    // This call is what gives the computer player a client on this machine; FindAIClient is
    // expected to find it straight afterwards.
    app.RunAI(computer, nullptr, false, 7);
    ASSERT_NE(app.FindAIClient(computer), nullptr);
    EXPECT_EQ(app.FindAIClient(computer)->GetListener(), &runner.m_AI);
    EXPECT_EQ(dynamic_cast<StrategyClient*>(app.GetClient())->GetListener(), nullptr)
        << "the human's has none";
    // The starting point for the counts below: making the AI does not bring a turn start by
    // itself.
    EXPECT_EQ(runner.m_AI.Count(SEAITurn), 0);

    // The first flag asks for a partial synchronisation, which must leave the count at 0. The next
    // call passes false for the same player and raises it to exactly 1.
    server->SyncPlayer(computer, true, false, false);
    EXPECT_EQ(runner.m_AI.Count(SEAITurn), 0) << "not on a partial synchronisation";
    server->SyncPlayer(computer, false, false, false);
    EXPECT_EQ(runner.m_AI.Count(SEAITurn), 1);
    app.EndGame();
}

TEST_F(StartFixture, StartFailsCleanly)
{
    StartHost host;
    StrategyApp app(host);
    // Saved games that are not there or cannot be read, a name with nothing
    // usable, and local players the game does not have.
    std::filesystem::create_directory("SavedGames");
    qvtest::WriteFile("SavedGames/Broken.sav", "TXT\nnot a saved game\n");
    struct Case {
        GameSetupParams m_Launch;
        int32_t m_LocalIndex;
        const char* m_Line;
    };
    // The failures come from different stages: no file, an unreadable file, a name with nothing
    // left once the folder part is gone, a game without players, and a local index just past the
    // end (2 of 2) or below 0.
    const Case cases[] = {
        {SavedGame("Nowhere"), 0, "The saved game could not be loaded."},
        {SavedGame("Broken"), 0, "The saved game could not be loaded."},
        {SavedGame("../"), 0, "The saved game has no usable name."},
        {NewGame(0), 0, "The server could not start the game."},
        {NewGame(2), 2, "No local player."},
        {NewGame(2), -1, "No local player."},
    };
    // One app goes through all the cases in turn, so anything a failed start left behind would
    // show up in the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Line);
        // Starts each record afresh, so that the search for "stopped" at the end of the loop sees
        // only this case's calls.
        host.m_Calls.clear();
        EXPECT_FALSE(Start(app, c.m_Launch, c.m_LocalIndex));
        EXPECT_NE(m_Log.find(std::string("StrategyApp::StartGame: ") + c.m_Line + "\n"), std::string::npos)
            << m_Log;
        ExpectNoGame(app, host);
        // Never heard of as a running game.
        for (const std::string& call : host.m_Calls)
            EXPECT_NE(call, "stopped");
    }
    // A failed start leaves the app ready for the next one.
    EXPECT_TRUE(Start(app, NewGame(2), 0)) << m_Log;
}

// A new game on a custom map is played on the map's systems with its fixed
// values; a map that is missing, or from which no system can be read (junk, or
// every row damaged), is refused with a log line, and the game is played on a
// galaxy generated from the settings.
TEST_F(StartFixture, ACustomMapWithoutSystemsFallsBackToAGeneratedGalaxy)
{
    std::filesystem::create_directories("Maps");
    // The length is given because the text holds zero bytes; without it the string would end at
    // the first of them, after three characters.
    qvtest::WriteFile("Maps/Junk.map", std::string("\x1f\x8b\x08\0\xff\xfe,,\n\x01\x02sys\0\x7f,\xc3\n", 20));
    // Each sys row is spoilt in its own way: a word where the others have a number, a name that
    // starts with a digit, and a further field of 99. The remaining rows refer to systems that
    // were never read, so nothing is left to play on.
    qvtest::WriteFile("Maps/Damaged.map", "sys, east, 0, 0, Alder\n"
                                          "sys, 1, 2, 3, 9Lives\n"
                                          "sys, 1, 2, 3, Bryn, 99\n"
                                          "nodeline, Alder, Bryn\n"
                                          "colony, Home, Alder\n"
                                          "player, 0, Home\n");
    struct Case {
        const char* m_Map;
        int32_t m_Systems;
        const char* m_Refusal; // the loader's line; nullptr: no line of its own
    };
    const Case cases[] = {
        {"Crossroads.map", 17, nullptr},
        {"Junk.map", 40, "CustomMap::Load: no system could be read from Maps/Junk.map\n"},
        {"Damaged.map", 40, "CustomMap::Load: no system could be read from Maps/Damaged.map\n"},
        {"Missing.map", 40, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Map);
        GameSetupParams launch = NewGame(2);
        // Differs on purpose from the 17 systems of the good map, so the system count alone tells
        // which galaxy was built.
        launch.m_Game.m_Settings.m_SystemCount = 40;
        launch.m_Game.m_Settings.m_SettingText = c.m_Map;
        StartHost host;
        StrategyApp app(host);
        ASSERT_TRUE(Start(app, launch, 0)) << m_Log;
        StrategyServer* game = app.GetStrategyServer();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->GetSystemCount(), c.m_Systems);
        // Holds for both kinds of galaxy: whether the map was used or replaced, neither player may
        // be left without a home.
        for (int32_t p = 0; p < 2; ++p)
            EXPECT_NE(game->GetPlayerAt(p)->m_pHomeSystem, nullptr) << p;
        const std::string fallback = std::string("StrategyServer::LaunchNewGame: the custom map ") + c.m_Map +
                                     " cannot be used; the galaxy is generated instead\n";
        // The fallback line must appear exactly when the map was not used. For Missing.map it is
        // the only line checked, as that case expects none from the loader.
        const bool usable = c.m_Systems == 17;
        EXPECT_EQ(m_Log.find(fallback) != std::string::npos, !usable) << m_Log;
        if (c.m_Refusal)
            EXPECT_NE(m_Log.find(c.m_Refusal), std::string::npos) << m_Log;
        if (usable) {
            // The map's own values, and homes at the first systems of its groups.
            const StarSystem* middle = game->GetStarSystem(12);
            ASSERT_NE(middle, nullptr);
            EXPECT_EQ(middle->m_Name, "Crossroads");
            EXPECT_EQ(middle->m_Size, 10);
            EXPECT_EQ(middle->m_Resources, 2500);
            EXPECT_EQ(middle->m_Suitability, 20.0f);
            // Which home a player gets is not fixed, so any of these four names is accepted for
            // either player.
            const std::vector<std::string> homes = {"Harrowgate", "Oskar's Light", "Meridian Hold",
                                                    "Kestrel Gate"};
            for (int32_t p = 0; p < 2; ++p) {
                // The player holds its home through a more general type; the cast gets at the name
                // and fails the test if the home is not a star system.
                const auto* home = dynamic_cast<const StarSystem*>(game->GetPlayerAt(p)->m_pHomeSystem);
                ASSERT_NE(home, nullptr);
                EXPECT_NE(std::find(homes.begin(), homes.end(), home->m_Name), homes.end()) << home->m_Name;
            }
        }
        app.EndGame();
    }
}

TEST_F(StartFixture, SavedGameIsLoadedFromItsFolder)
{
    // A game of two players saved by a server of its own, with the first
    // player's pending orders.
    std::filesystem::create_directories("SavedGames");
    std::filesystem::create_directories("Temp");
    uint32_t firstId = 0;
    {
        // Lives in a block of its own, so the saving server is gone before any app starts its own
        // and the loaded game can only come from the files.
        LocalStrategyServer source;
        ASSERT_TRUE(source.InitGame(NewGame(2), nullptr));
        firstId = source.GetPlayerAt(0)->GetID();
        PlayerOrders orders;
        // The entry holds a pointer to orders, not the orders themselves, so they have to stay
        // alive until both files are written.
        std::vector<CustomDataEntry> entries = {{TurnCommandsDataName(firstId), &orders}};
        ASSERT_TRUE(SaveGame::Write(&source, "SavedGames/Campaign.sav", false, entries));
        ASSERT_TRUE(SaveGame::Write(&source, "Temp/Hosted.sav", false, entries));
    }
    // The extension may be left out, and a name under Temp is loaded from there. The last name
    // points to a folder that does not exist, yet still has to reach the campaign in SavedGames.
    for (const char* name : {"Campaign", "Campaign.sav", "Temp/Hosted", "elsewhere/../Campaign.sav"}) {
        SCOPED_TRACE(name);
        StartHost host;
        // Mode 0 is the one in which the human's orders belong to the saved game, so the entry
        // written above is relevant to these loads.
        host.m_HostingMode = 0;
        StrategyApp app(host);
        ASSERT_TRUE(Start(app, SavedGame(name), 0)) << m_Log;
        ASSERT_NE(app.GetStrategyServer(), nullptr);
        // The two players have species 0 and 1, so there is one rebel for each: 2 + 2 = 4.
        EXPECT_EQ(app.GetStrategyServer()->GetPlayerCount(), 4) << "two players and their rebels";
        EXPECT_EQ(app.GetClient()->GetPlayerId(), firstId);
        app.EndGame();
    }
}

TEST_F(StartFixture, SceneRendererIsMadeOnceOnAMachineThatDraws)
{
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("strategy scene test", 64, 48);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 48, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    // The scene renderer builds its effect during the start of the game, so the effect library has
    // to be ready before then.
    ASSERT_TRUE(InitEffectLibrary(device));
    {
        // The block makes the app and its renderer go away before the effect library is shut down
        // and the device released below.
        StartHost host;
        host.m_pDevice = device;
        StrategyApp app(host);
        ASSERT_TRUE(Start(app, NewGame(2), 0)) << m_Log;
        StrategySceneRenderer* renderer = app.GetSceneRenderer();
        ASSERT_NE(renderer, nullptr) << m_Log;
        EXPECT_EQ(renderer->GetDrawDevice(), device);
        ASSERT_NE(renderer->GetEffect(), nullptr);
        // The scene effect and the shared library files it includes built.
        EXPECT_EQ(renderer->GetEffect()->GetTechniqueName(), "Scene");
        EXPECT_EQ(renderer->GetFirstSize(), 256);
        EXPECT_EQ(renderer->GetSecondSize(), 128);
        // It outlives the game and serves the next one.
        app.EndGame();
        ASSERT_TRUE(Start(app, NewGame(2), 1)) << m_Log;
        // The same pointer after a second start shows that the renderer belongs to the app and not
        // to the game. The second game uses the other local player, so the choice of player does
        // not matter either.
        EXPECT_EQ(app.GetSceneRenderer(), renderer);
    }
    ShutdownEffectLibrary();
    SafeRelease(device);
}

// A game set up on a machine that draws has a ship icon generator for its
// screens: the local players' starting designs get icons drawn from their
// sections, and closing the game takes the generator and its icons away.
TEST_F(StartFixture, AGameOnAMachineThatDrawsHasShipIconsOfItsDesigns)
{
    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("ship icon test", 64, 48);
    ASSERT_NE(window, nullptr);
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 48, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    // Icons are drawn from meshes, textures and effects, so all three systems are brought up on
    // the device before the game starts. They are shut down in the reverse order at the end.
    ASSERT_TRUE(InitEffectLibrary(device));
    ASSERT_TRUE(InitTextureSystem(device));
    ASSERT_TRUE(InitMeshSystem(device));
    // The sections and weapons, as the application loads them at start-up.
    GlobalConsts::LoadAll();
    ShipClassEdict::Init();
    auto definitions = std::make_unique<GameDefinitions>();
    {
        // Holds back what loading the definitions prints on stderr; the text is not checked.
        qvtest::CaptureFd err(2);
        definitions->LoadGameDefinitions();
    }
    {
        StartHost host;
        host.m_pDevice = device;
        StrategyApp app(host);
        // The generator comes with a game, not with the app, so there is none yet.
        EXPECT_EQ(app.GetShipIconGenerator(), nullptr);
        ASSERT_TRUE(Start(app, NewGame(2), 0)) << m_Log;
        ShipIconGenerator* generator = app.GetShipIconGenerator();
        ASSERT_NE(generator, nullptr);
        EXPECT_EQ(ShipIconGenerator::Get(), generator);

        // Designs of the local player from the game's own sections: one of
        // each class, the whole ship and the middle section alone.
        StrategyPlayer* player = app.GetStrategyServer()->GetPlayerAt(0);
        ASSERT_NE(player, nullptr);
        std::vector<std::unique_ptr<ShipDesign>> designs;
        for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
            // Cleared for every class, so a class that lacks a section type does not pick up one
            // from the class before.
            const SectionDictionary::Section* found[3] = {nullptr, nullptr, nullptr};
            // Takes the first section that fits for each of the three types. The range check on
            // the type has to stand before found[] is indexed with it, as a section may have a
            // type outside 0 to 2.
            for (const auto& section : definitions->GetSectionDictionary()->GetSections())
                if (section->m_Species == player->m_Species && section->m_ShipClass == shipClass &&
                    !section->m_Model.empty() && !section->m_NoDesign && section->m_SectionType >= 0 &&
                    section->m_SectionType < 3 && !found[section->m_SectionType])
                    found[section->m_SectionType] = section.get();
            for (bool whole : {true, false}) {
                auto design = std::make_unique<ShipDesign>();
                design->m_pOwner = player;
                // The designs point into the section dictionary and do not own the sections, so
                // definitions has to outlive them; it is reset only after this block.
                design->m_pSections[0] = found[0];
                design->m_pSections[1] = whole ? found[1] : nullptr;
                design->m_pSections[2] = whole ? found[2] : nullptr;
                // Without a section in slot 0 the class is skipped altogether, so each class adds
                // either two designs or none.
                if (found[0])
                    designs.push_back(std::move(design));
            }
        }
        int drawn = 0;
        for (const auto& design : designs) {
            // The caller gets a reference of its own to the icon and gives it back at the end of
            // the loop body.
            RenderTargetTexture* icon = generator->GetIcon(design.get());
            ASSERT_NE(icon, nullptr);
            EXPECT_EQ(icon->GetWidth(), ShipIconGenerator::kIconWidth);
            // Four bytes for each pixel, to match the RGBA format asked for when the texture is
            // read back.
            std::vector<uint8_t> pixels(size_t(icon->GetWidth()) * size_t(icon->GetHeight()) * 4, 0);
            glBindTexture(GL_TEXTURE_2D, icon->GetGLTexture());
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
            glBindTexture(GL_TEXTURE_2D, 0);
            int lit = 0;
            // Counts a pixel only if it is not fully transparent and has some colour: 10, 0, 0,
            // 255 counts, while 0, 0, 0, 255 and 10, 0, 0, 0 do not. An empty or all-black icon
            // therefore stays at 0.
            for (size_t i = 0; i < pixels.size(); i += 4)
                lit += pixels[i + 3] > 0 && (pixels[i] | pixels[i + 1] | pixels[i + 2]) != 0;
            EXPECT_GT(lit, 100) << ShipIconGenerator::MakeIconKey(*design);
            SafeRelease(icon);
            ++drawn;
        }
        // As each class gives two designs or none, four drawn icons mean that at least two classes
        // had usable sections.
        EXPECT_GE(drawn, 4) << "designs of at least two classes";
        // The test has released all its references by now, so the count shows that the generator
        // keeps the icons itself, one for each design.
        EXPECT_EQ(generator->GetKeptIconCount(), size_t(drawn));

        app.EndGame();
        // Checked on the app and on the global access point, since either one could be left
        // pointing to a generator that is gone.
        EXPECT_EQ(app.GetShipIconGenerator(), nullptr);
        EXPECT_EQ(ShipIconGenerator::Get(), nullptr);
    }
    // Comes after the block, once the app and the designs that pointed to the sections no longer
    // exist.
    definitions.reset();
    ShutdownMeshSystem();
    ShutdownTextureSystem();
    ShutdownEffectLibrary();
    // The device goes last, because the systems shut down above were set up on it.
    SafeRelease(device);
}

} // namespace
