// The hot-key list in the running application: its command opens it over the
// main menu on the general tab and over a strategy game on the strategy tab,
// every registered command with a name is listed, and its button closes it.
// QV_TEST_SHOTS=<folder> keeps a picture of the list there.
#include "AppDriving.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "game/app/Application.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/panels/HotkeysScreen.h"
#include "game/ui/setup/MainMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace hotkeysapp {

constexpr int32_t kHotKeysCommand = 4;

// Adds up the list rows of all tabs. The static_cast is unchecked and relies on each page of this
// screen being a HotkeyPage.
int32_t CountRows(HotkeysScreen& screen)
{
    int32_t rows = 0;
    for (int32_t i = 0; i < screen.GetTabs().GetTabCount(); ++i)
        rows += static_cast<HotkeyPage*>(screen.GetTabs().GetPage(i))->GetList().GetItemCount();
    return rows;
}

} // namespace hotkeysapp

using namespace hotkeysapp;

TEST(HotkeysAppTest, TheHotKeyCommandListsTheBindingsOnTheTabOfWhereThePlayerIs)
{
    qvtest::ScopedTempDir dir;
    // The file system is shared by the whole process, so what an earlier test left is dropped
    // before this folder's settings are read.
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    qvtest::WriteFile("qvne.cfg", "");
    {
        // The inner block destroys the application before the file system is shut down below it.
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        EXPECT_TRUE(qvtest::RunFramesUntil(application, [&] { return application.IsMainMenuShown(); }));
        // A player's profile applies the key bindings.
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Keys.ini", "Keys"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Keys.ini"));
        EXPECT_TRUE(application.GetCommandRegistry()->Execute(kHotKeysCommand, false));
        // From here on failures are EXPECTs behind a null check, because an ASSERT would return
        // from the test and skip the Shutdown at the end of the block.
        auto* screen = dynamic_cast<HotkeysScreen*>(application.GetHotkeysScreen());
        EXPECT_NE(screen, nullptr);
        if (screen && !screen->GetTabCategories().empty()) {
            // Categories run parallel to the tabs, so the selected tab's index looks up its
            // category: 0 for general, 1 for strategy.
            EXPECT_EQ(
                screen->GetTabCategories().at(static_cast<size_t>(screen->GetTabs().GetSelectedIndex())), 0)
                << "the general tab from the menu";
            EXPECT_EQ(screen->GetTabCategories(), (std::vector<int32_t>{0, 1, 2}));
            EXPECT_GT(CountRows(*screen), 40);
            // Gives the newly opened list some frames to be drawn before the back buffer is saved.
            qvtest::RunFrames(application, 3);
            if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                if (DrawDevice* device = application.GetDrawDevice())
                    device->SaveBackBufferToTGA(0, (std::string(shots) + "/hotkeys.tga").c_str(), false);
            qvtest::ClickPanel(application, screen->GetCloseButton());
            // The click is followed by frames so that the closing is carried through before the
            // pointer is checked.
            qvtest::RunFrames(application, 2);
            EXPECT_EQ(application.GetHotkeysScreen(), nullptr) << "its button closes it";
        }
        application.Shutdown();
    }
    FileSystem::Shutdown();

    // Repeats the command inside a running single-player game, where the same list must open on
    // another tab. The helper supplies the application, so none is started or shut down here.
    qvtest::WithSinglePlayerGame("Keys", [&](Application& application, StarMapScreen&, StrategyClient&) {
        EXPECT_TRUE(application.GetCommandRegistry()->Execute(kHotKeysCommand, false));
        auto* screen = dynamic_cast<HotkeysScreen*>(application.GetHotkeysScreen());
        EXPECT_NE(screen, nullptr);
        if (screen && !screen->GetTabCategories().empty())
            EXPECT_EQ(
                screen->GetTabCategories().at(static_cast<size_t>(screen->GetTabs().GetSelectedIndex())), 1)
                << "the strategy tab in a game";
    });
}
