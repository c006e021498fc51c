// The game's Application started in this process: its start-up steps, the
// requests its tick carries out in their fixed order, and its shutdown.
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetworkService.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/ScreenRootPanel.h"
#include "game/app/Application.h"
#include "game/combat/entities/DamageEffectTables.h"
#include "game/ui/setup/IntroSequence.h"
#include "game/ui/setup/MainMenu.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

void StartupWriteSettings(const std::string& config)
{
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", config);
}

// A UDP port on 127.0.0.1 that nothing listens on while the test runs.
int FreeLoopbackPort()
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

StartupInfo Hidden()
{
    StartupInfo info;
    info.m_ShowCommand = 0;
    return info;
}

// "/join 127.0.0.1:PORT": no title sequence; the first tick starts the join
// and asks for the main menu, the second opens it and creates the strategy
// AI, and later ticks never create it again.
TEST(ApplicationStartupTest, CommandLineJoinStartsOnTheFirstTickAndOpensTheMainMenuOnTheSecond)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    const std::string address = "127.0.0.1:" + std::to_string(FreeLoopbackPort());
    const char* arguments[] = {"quorvane", "/join", address.c_str()};
    Application application;
    application.SetCommandLine(3, arguments);
    ASSERT_TRUE(application.Startup(Hidden()));
    EXPECT_TRUE(Network::GetService().IsStarted());
    EXPECT_FALSE(application.HasTitleSequence());
    EXPECT_TRUE(application.IsJoinRequested());
    EXPECT_FALSE(application.IsOpenMainMenuRequested());
    EXPECT_FALSE(application.IsStrategyAICreated());
    EXPECT_EQ(application.GetGameDefinitions(), nullptr);

    EXPECT_TRUE(application.Tick());
    EXPECT_FALSE(application.IsJoinRequested());
    EXPECT_TRUE(application.IsOpenMainMenuRequested());
    EXPECT_FALSE(application.IsMainMenuShown());
    EXPECT_FALSE(application.IsStrategyAICreated());

    EXPECT_TRUE(application.Tick());
    EXPECT_FALSE(application.IsOpenMainMenuRequested());
    EXPECT_TRUE(application.IsMainMenuShown());
    EXPECT_TRUE(application.IsStrategyAICreated());
    const GameDefinitions* definitions = application.GetGameDefinitions();
    EXPECT_NE(definitions, nullptr);

    // Asked again, the AI and the definitions stay the ones made first.
    application.RequestOpenMainMenu();
    EXPECT_TRUE(application.Tick());
    EXPECT_TRUE(application.IsMainMenuShown());
    EXPECT_EQ(application.GetGameDefinitions(), definitions);

    // The quit request ends the loop before any later request runs.
    application.RequestQuit();
    application.RequestLeaveStrategyGame();
    EXPECT_FALSE(application.Tick());
    EXPECT_TRUE(application.IsMainMenuShown());
    application.Shutdown();
    EXPECT_FALSE(Network::GetService().IsStarted());
    EXPECT_EQ(application.GetGameDefinitions(), nullptr);
}

// Without a join, a demo battle or a saved encounter the intro sequence runs
// and takes the input; clicks skip the splash and the (missing) movies, the
// white fade and the maker's splash run their time, and once the splash shows
// the next tick opens the main menu behind it. The sequence then goes.
TEST(ApplicationStartupTest, WithoutAJoinTheIntroSequenceLeadsToTheMainMenu)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    Application application;
    ASSERT_TRUE(application.Startup(Hidden()));
    ASSERT_TRUE(application.HasTitleSequence());
    EXPECT_FALSE(application.IsJoinRequested());
    InputEvent click;
    click.type = InputEventType::MouseButton;
    click.mouseButton = MouseButtonEventData{10, 10, 0, KEY_MOUSE_LEFT, 0};
    application.OnRender();
    EXPECT_EQ(application.GetTitleSequence()->GetState(), 1);
    EXPECT_TRUE(application.HandleEvent(click)) << "the intro takes every event";
    application.OnRender();
    EXPECT_FALSE(application.IsOpenMainMenuRequested());
    for (int i = 0; i < 400 && !application.IsOpenMainMenuRequested(); ++i) {
        application.OnRender();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(application.IsOpenMainMenuRequested());
    EXPECT_TRUE(application.HasTitleSequence()) << "the splash still shows";
    EXPECT_TRUE(application.Tick());
    EXPECT_TRUE(application.IsMainMenuShown());
    EXPECT_NE(application.GetMainMenu(), nullptr);
    EXPECT_TRUE(application.IsStrategyAICreated());
    for (int i = 0; i < 400 && application.HasTitleSequence(); ++i) {
        application.OnRender();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_FALSE(application.HasTitleSequence());
    application.Shutdown();
    EXPECT_EQ(application.GetMainMenu(), nullptr);
}

// The start-up step makes the GUI resources from the shipped art: the default
// font, the white block, the stock sets and frames; shutdown takes them away.
TEST(ApplicationStartupTest, TheGUIResourcesLiveFromStartUpToShutdown)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    Application application;
    ASSERT_TRUE(application.Startup(Hidden()));
    GUIResources* resources = GUIResources::Get();
    ASSERT_NE(resources, nullptr);
    EXPECT_TRUE(resources->GetDefaultFont().IsLoaded());
    EXPECT_EQ(resources->GetDefaultFont().GetDesc().ToString(), "Arial 15 B");
    EXPECT_FALSE(resources->GetWhiteBlock().GetTexture().IsPlaceholder());
    EXPECT_FALSE(resources->GetSelection().GetTexture().IsPlaceholder());
    const Sprite& left = resources->GetLCRButtonAppearance()->GetState(CONTROL_STATE_IDLE).GetPart(1);
    EXPECT_EQ(left.GetTextureName(), "GUI/BrimControls.tga");
    EXPECT_FALSE(left.GetTexture().IsPlaceholder());
    EXPECT_FALSE(GetThinBorderFillFrame(0).GetCentre()->GetTexture().IsPlaceholder());
    application.Shutdown();
    EXPECT_EQ(GUIResources::Get(), nullptr);
}

// A demo battle creates the strategy AI and hosts the battle in-process: the
// application's own battle server and client, joined at once.
TEST(ApplicationStartupTest, ADemoBattleHostsItsBattleInProcess)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("democombat demo.mission\n");
    Application application;
    std::string log = qvtest::Logged([&] { EXPECT_TRUE(application.Startup(Hidden())); });
    EXPECT_EQ(log.find("step 32 (HostCombatGame) failed"), std::string::npos) << log;
    EXPECT_FALSE(application.HasTitleSequence());
    EXPECT_TRUE(application.IsStrategyAICreated());
    ASSERT_NE(application.GetCombatServer(), nullptr);
    EXPECT_EQ(application.GetCombatServer()->GetMode(), SyncServer::MODE_LOCAL);
    EXPECT_NE(application.GetCombatClient(), nullptr);
    application.Shutdown();
}

// The tick's requests run in their fixed order: a quit request ends the loop
// before an end-of-battle request in the same frame is carried out; alone, the
// end of a battle outside a strategy game opens the main menu, and leaving the
// strategy game does too.
TEST(ApplicationStartupTest, AQuitRequestComesBeforeTheEndOfABattleInTheSameFrame)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    Application application;
    ASSERT_TRUE(application.Startup(Hidden()));
    ASSERT_FALSE(application.IsMainMenuShown());

    application.RequestEndCombat();
    EXPECT_TRUE(application.Tick());
    EXPECT_TRUE(application.IsMainMenuShown());
    application.RemoveActivePanelRoot();

    application.RequestLeaveStrategyGame();
    EXPECT_TRUE(application.Tick());
    EXPECT_TRUE(application.IsMainMenuShown());
    EXPECT_EQ(application.GetStrategyNetworkMode(), 0);
    application.RemoveActivePanelRoot();

    application.RequestEndCombat();
    application.RequestQuit();
    EXPECT_FALSE(application.Tick());
    EXPECT_FALSE(application.IsMainMenuShown());
    application.Shutdown();
}

// The application shows one root at a time: a replaced top-level screen is
// deactivated, detached and deleted at the start of the next tick; a root
// without the retire flag (the lobby's, a panel the battle owns) stays alive
// and detached; a current root destroyed by its owner leaves no pointer.
TEST(ApplicationStartupTest, AReplacedScreenIsDeletedOnTheNextTickOnlyWithItsRetireFlag)
{
    struct CountedScreen : TopLevelScreen {
        explicit CountedScreen(std::string* log) : m_pLog(log) {}
        ~CountedScreen() override { *m_pLog += "deleted "; }
        void OnActivated() override { *m_pLog += "activated "; }
        void OnDeactivated() override { *m_pLog += "deactivated "; }
        void SetHudVisible(bool visible) override { *m_pLog += visible ? "hud " : "nohud "; }
        void Update(float) override { *m_pLog += "update "; }
        std::string* m_pLog;
    };
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    Application application;
    ASSERT_TRUE(application.Startup(Hidden()));
    Panel* root = application.GetPanelManager() ? application.GetPanelManager()->GetRootPanel() : nullptr;
    std::string log;
    auto* owned = new CountedScreen(&log);
    EXPECT_TRUE(owned->RetiresOnReplace());
    application.SetHudShown(false);
    application.SetActivePanelRoot(owned);
    EXPECT_EQ(log, "nohud activated ");
    EXPECT_TRUE(owned->IsActiveRoot());
    EXPECT_EQ(owned->GetParent(), root);
    EXPECT_EQ(application.GetActivePanelRoot(), owned);
    log.clear();
    EXPECT_TRUE(application.Tick());
    EXPECT_EQ(log, "update ") << "the current screen's update runs every tick";

    ScreenRootPanel kept;
    log.clear();
    application.SetActivePanelRoot(&kept);
    EXPECT_EQ(log, "deactivated ") << "deleted only at the next tick";
    EXPECT_EQ(kept.GetParent(), root);
    EXPECT_TRUE(application.Tick());
    EXPECT_EQ(log, "deactivated deleted ");

    application.SetActivePanelRoot(nullptr);
    EXPECT_EQ(kept.GetParent(), nullptr) << "without the flag it stays detached";
    EXPECT_EQ(application.GetActivePanelRoot(), nullptr);
    EXPECT_TRUE(application.Tick());

    {
        ScreenRootPanel current;
        application.SetActivePanelRoot(&current);
        EXPECT_EQ(application.GetActivePanelRoot(), &current);
    }
    EXPECT_EQ(application.GetActivePanelRoot(), nullptr) << "the destroyed root left the application";
    EXPECT_TRUE(application.Tick());
    application.Shutdown();
}

// The damage effect tables are read after the avatar dictionary: a copy of
// the data tree made of links, leaving out one file, shows the step failing.
void StartupLinkTreeWithout(const std::filesystem::path& from, const std::filesystem::path& to,
                            const std::filesystem::path& left)
{
    std::filesystem::create_directories(to);
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(from)) {
        const std::filesystem::path target = to / entry.path().filename();
        if (entry.path() == left)
            continue;
        const std::filesystem::path relative = left.lexically_relative(entry.path());
        const bool holdsLeft = !relative.empty() && *relative.begin() != "..";
        if (entry.is_directory() && holdsLeft)
            StartupLinkTreeWithout(entry.path(), target, left);
        else
            std::filesystem::create_symlink(entry.path(), target);
    }
}

TEST(ApplicationStartupTest, DamageEffectsWithTheShippedTablesStartUpGoesOnAndShutdownReleasesThem)
{
    qvtest::ScopedTempDir dir;
    StartupWriteSettings("");
    Application application;
    const std::string log = qvtest::Logged([&] { EXPECT_TRUE(application.Startup(Hidden())); });
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_NE(GetDamageEffectTables(), nullptr);
    application.Shutdown();
    EXPECT_EQ(GetDamageEffectTables(), nullptr);
}

TEST(ApplicationStartupTest, DamageEffectsWithoutTheEffectRecordsStartUpStops)
{
    qvtest::ScopedTempDir dir;
    const std::filesystem::path data = std::filesystem::canonical(qvtest::DataDir());
    StartupLinkTreeWithout(data, dir.Path() / "tree", data / "Data" / "Combat" / "damfx_levels.txt");
    ASSERT_FALSE(std::filesystem::exists(dir.Path() / "tree" / "Data" / "Combat" / "damfx_levels.txt"));
    ASSERT_TRUE(std::filesystem::exists(dir.Path() / "tree" / "Data" / "Combat" / "damfx.txt"));
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + (dir.Path() / "tree").string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    // The file system is built once per process: this start-up mounts anew.
    FileSystem::Shutdown();
    Application application;
    std::string log = qvtest::Logged([&] { EXPECT_FALSE(application.Startup(Hidden())); });
    EXPECT_NE(log.find("LoadDamageEffectTables: cannot open Data/Combat/damfx_levels.txt"), std::string::npos)
        << log;
    EXPECT_NE(log.find("(Damage effects) failed."), std::string::npos) << log;
    EXPECT_EQ(GetDamageEffectTables(), nullptr);
    application.Shutdown();
    FileSystem::Shutdown();
}

} // namespace
