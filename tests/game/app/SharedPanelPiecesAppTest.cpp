// The shared panel pieces in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The hot-key list over
// the main screen is laid out the standard way (title line at the inner top,
// its button at the inner bottom right, the description a separation below
// the title, the key list above the button), and a star map button that
// becomes disabled under the cursor stops being the mouse-over panel.
// QV_TEST_SHOTS=<folder> keeps a picture of the hot-key list there.
#include "AppDriving.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/UIMetrics.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/controls/StockUIStyles.h"
#include "game/ui/panels/HotkeysScreen.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace sharedpiecesapp {

// The value is handed to the command registry's Execute; the test then sees its effect through
// GetHotkeysScreen.
constexpr int32_t kHotKeysCommand = 4;

// Sends the move through the application's own HandleEvent instead of setting the hover directly,
// so the panel manager's mouse-over panel is the result of normal event handling. Callers pass
// positions taken straight from panel rectangles.
void MoveMouse(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

// Searches the direct children only, not deeper descendants, and returns the first match. The
// result is null when there is none, so callers must check it before use.
SysInfoButtonBar* FindButtonBar(StarMapScreen& screen)
{
    for (Panel* child : screen.GetChildren())
        if (auto* bar = dynamic_cast<SysInfoButtonBar*>(child))
            return bar;
    return nullptr;
}

} // namespace sharedpiecesapp

using namespace sharedpiecesapp;

TEST(SharedPanelPiecesAppTest, TheHotKeyListOverTheMainScreenHasTheStandardLayout)
{
    // An ASSERT that fails inside the lambda returns from the lambda only; the helper that called
    // it still runs on.
    qvtest::WithSinglePlayerGame("Layout", [](Application& application, StarMapScreen&, StrategyClient&) {
        EXPECT_TRUE(application.GetCommandRegistry()->Execute(kHotKeysCommand, false));
        auto* screen = dynamic_cast<HotkeysScreen*>(application.GetHotkeysScreen());
        ASSERT_NE(screen, nullptr);
        // Frames run before any rectangle is read, so the checks see the screen as it stands in
        // the running game.
        qvtest::RunFrames(application, 3);
        const FrameStyle* frame = GetMainMenuDialogFrame();
        ASSERT_NE(frame, nullptr);
        Rect inner;
        // The expected positions come from the frame style and the screen's current rectangle, not
        // from fixed pixels, so the checks hold at other screen sizes.
        frame->GetInnerRect(&inner, screen->GetRect());
        const int32_t s = GetPanelSeparation();
        const Rect& title = screen->GetTitle().GetRect();
        const Rect& close = screen->GetCloseButton().GetRect();
        const Rect& description = screen->GetDisclaimer().GetRect();
        const Rect& tabs = screen->GetTabs().GetRect();
        EXPECT_EQ(title.x, inner.x);
        EXPECT_EQ(title.y, inner.y);
        EXPECT_EQ(title.width, inner.width);
        EXPECT_GT(title.height, 0) << "one line of the title's font";
        EXPECT_EQ(close.x + close.width, inner.x + inner.width) << "flush with the inner right edge";
        EXPECT_EQ(close.y + close.height, inner.y + inner.height) << "on the inner bottom edge";
        EXPECT_GE(close.width, 80);
        // With a title at y 40, height 20 and a separation of 5, the description must start at
        // exactly 65.
        EXPECT_EQ(description.y, title.y + title.height + s);
        EXPECT_GT(tabs.y, description.y + description.height);
        EXPECT_LE(tabs.y + tabs.height, close.y) << "the list ends above the button";
        // The picture is optional: with the variable unset, getenv returns null and nothing is
        // written.
        if (const char* shots = std::getenv("QV_TEST_SHOTS"))
            if (DrawDevice* device = application.GetDrawDevice())
                device->SaveBackBufferToTGA(0, (std::string(shots) + "/hotkeys-layout.tga").c_str(), false);
        // The screen pointer is not used after this click, since closing is expected to leave the
        // application without a hot-key screen.
        qvtest::ClickPanel(application, screen->GetCloseButton());
        qvtest::RunFrames(application, 2);
        EXPECT_EQ(application.GetHotkeysScreen(), nullptr);
    });
}

TEST(SharedPanelPiecesAppTest, AStarMapButtonDisabledUnderTheCursorIsNoLongerTheMouseOverPanel)
{
    qvtest::WithSinglePlayerGame(
        "Hover", [](Application& application, StarMapScreen& screen, StrategyClient& client) {
            SysInfoButtonBar* bar = FindButtonBar(screen);
            PanelManager* manager = PanelManager::GetCurrent();
            ASSERT_NE(bar, nullptr);
            ASSERT_NE(manager, nullptr);
            StarSystem* home = nullptr;
            StarSystem* foreign = nullptr;
            // Keeps the first system of each kind. Owners in the order other, own, own give
            // foreign index 0 and home index 1. A system whose owner differs from the local player
            // counts as foreign, even if nobody owns it.
            for (int32_t i = 0; i < client.GetSystemCount(); ++i)
                if (auto* system = dynamic_cast<StarSystem*>(client.GetSystemAt(i))) {
                    if (system->GetOwner() == client.GetLocalPlayer())
                        home = home ? home : system;
                    else
                        foreign = foreign ? foreign : system;
                }
            ASSERT_NE(home, nullptr);
            ASSERT_NE(foreign, nullptr);
            // The own system comes first because the button has to be enabled before the cursor
            // reaches it.
            screen.SelectSystem(home);
            qvtest::RunFrames(application, 2);
            LCRButton& build = bar->GetButton(SysInfoButtonBar::BUTTON_BUILD);
            ASSERT_TRUE(build.IsEnabled()) << "the home system is own";
            const Rect& rect = build.GetRect();
            MoveMouse(application, rect.x + rect.width / 2, rect.y + rect.height / 2);
            EXPECT_EQ(manager->GetHover(), &build);
            EXPECT_EQ(build.GetState(), CONTROL_STATE_MOUSEOVER);

            // No mouse move or frame runs between this selection and the checks, so the hover must
            // be dropped by the selection itself.
            screen.SelectSystem(foreign);
            EXPECT_FALSE(build.IsEnabled());
            EXPECT_EQ(build.GetState(), CONTROL_STATE_DISABLED);
            EXPECT_NE(manager->GetHover(), &build) << "forgotten as the mouse-over panel";
            screen.SelectSystem(foreign);
            EXPECT_EQ(build.GetState(), CONTROL_STATE_DISABLED) << "disabling again changes nothing";

            screen.SelectSystem(home);
            EXPECT_TRUE(build.IsEnabled());
            EXPECT_NE(build.GetState(), CONTROL_STATE_DISABLED);
            qvtest::RunFrames(application, 2);
            // One pixel off the earlier centre, so the position really changes while staying on
            // the button: a centre of 120, 50 becomes 121, 51.
            MoveMouse(application, rect.x + rect.width / 2 + 1, rect.y + rect.height / 2 + 1);
            EXPECT_EQ(manager->GetHover(), &build) << "the next move finds it again";
            qvtest::ClickPanel(application, build);
            EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_BUILD);
            // Leaves build mode again, so the game ends in the plain star map.
            screen.SwitchMode(StarMapScreen::MODE_STAR_MAP);
        });
}
