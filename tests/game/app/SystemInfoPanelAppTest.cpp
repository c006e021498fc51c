// The left column of the strategy main screen in the running game: a
// single-player game hosted in process by the real Application (SDL
// offscreen, Mesa). The system info panel shows the selected home system;
// its trade slider, dragged through the application's event entry, orders
// the rates once and changes the client's copy at once; a single click on
// the card leaves the map alone and a double click centres it; the button
// bar opens the research, design and build modes. The icon of an unexplored
// system is the sun, and an icon half outside its parent is clipped, not
// squeezed. QV_TEST_SHOTS=<folder> keeps pictures of the column there.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemIconWidget.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/starmap/StarMapView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace sysinfoapp {

using qvtest::RunFrames;
using qvtest::RunFramesUntil;

void WithGame(const std::function<void(Application&, StarMapScreen&, StrategyClient&)>& body)
{
    qvtest::WithSinglePlayerGame("Column", body);
}

void Mouse(Application& application, int32_t x, int32_t y, int32_t up, bool isDouble = false)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
    event.type = InputEventType::MouseButton;
    event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, uint8_t(isDouble ? 1 : 0)};
    application.HandleEvent(event);
}

void Click(Application& application, const Rect& rect)
{
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    Mouse(application, x, y, 0);
    Mouse(application, x, y, 1);
}

size_t RatesOrders(StrategyClient& client)
{
    PlayerOrders orders;
    client.CopyPendingOrders(orders);
    return orders.m_SystemRates.size();
}

int CountLit(const qvtest::BackBufferPixels& pixels, const Rect& r)
{
    int count = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, pixels.m_Height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, pixels.m_Width); ++x)
            if ((pixels.Rgb(x, y) & 0xC0C0C0u) != 0) // brighter than the panel's dark frame
                ++count;
    return count;
}

void KeepShot(DrawDevice* device, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// A panel that draws nothing and clips its children to itself.
class ClipPanel : public Panel {};

} // namespace sysinfoapp

using namespace sysinfoapp;

TEST(SystemInfoPanelAppTest, TheLeftColumnShowsTheHomeSystemOrdersItsRatesAndOpensTheModes)
{
    WithGame([](Application& application, StarMapScreen& screen, StrategyClient& client) {
        SystemInfoPanel& panel = *screen.GetSystemInfoPanel();
        auto* home = dynamic_cast<StarSystem*>(client.GetLocalPlayer()->m_pHomeSystem);
        EXPECT_EQ(panel.GetParent(), &screen);
        EXPECT_EQ(panel.GetSystem(), home);
        EXPECT_EQ(panel.GetSummary().GetRowKind(4), SystemSummary::ROW_OUTPUT) << "the viewer's own system";
        EXPECT_FALSE(panel.GetInfo().GetSlider(SystemInfo::ROW_TRADE).IsHidden());
        KeepShot(application.GetDrawDevice(), "leftcolumn.tga");

        // Dragging the trade slider to its right end orders the rates once;
        // the client's copy has them at once.
        Slider& trade = panel.GetInfo().GetSlider(SystemInfo::ROW_TRADE);
        const Rect track = trade.GetRect();
        EXPECT_EQ(RatesOrders(client), 0u);
        Mouse(application, track.x + track.width - 2, track.y + 2, 0);
        InputEvent drag;
        drag.type = InputEventType::MouseMove;
        drag.mouseMove = PointEventData{track.x + track.width + 30, track.y + 2};
        application.HandleEvent(drag);
        Mouse(application, track.x + track.width + 30, track.y + 2, 1);
        EXPECT_EQ(RatesOrders(client), 1u);
        if (home) {
            EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, 1.0f);
            EXPECT_FLOAT_EQ(home->m_OutputRates.m_ShipConstruction, 0.0f);
            EXPECT_FLOAT_EQ(home->m_OutputRates.m_Terraforming + home->m_OutputRates.m_Infrastructure, 0.0f);
        }
        RunFrames(application, 2);
        KeepShot(application.GetDrawDevice(), "leftcolumn-trade.tga");

        // A single click on the card leaves the map where it is; a double
        // click centres it on the system.
        StarMapView& view = *screen.GetStarMapView();
        StarSystem* other = nullptr;
        for (int32_t i = 0; i < client.GetSystemCount() && !other; ++i)
            if (auto* system = dynamic_cast<StarSystem*>(client.GetSystemAt(i)); system && system != home)
                other = system;
        view.SetFocusObject(other);
        const Rect card = panel.GetSummary().GetRect();
        const int32_t x = card.x + card.width / 2, y = card.y + card.height / 2;
        Mouse(application, x, y, 0);
        Mouse(application, x, y, 1);
        EXPECT_EQ(view.GetFocusObject(), other) << "a single click does nothing";
        Mouse(application, x, y, 0, true);
        Mouse(application, x, y, 1);
        EXPECT_EQ(view.GetFocusObject(), home) << "a double click centres the map";

        // The bar's buttons run the research, design and build commands.
        SysInfoButtonBar* bar = nullptr;
        for (Panel* child : screen.GetChildren())
            if (auto* found = dynamic_cast<SysInfoButtonBar*>(child))
                bar = found;
        EXPECT_NE(bar, nullptr);
        if (!bar)
            return;
        EXPECT_TRUE(bar->GetButton(SysInfoButtonBar::BUTTON_BUILD).IsEnabled()) << "the home system is own";
        const struct {
            int32_t button;
            int32_t mode;
        } cases[] = {{SysInfoButtonBar::BUTTON_RESEARCH, StarMapScreen::MODE_RESEARCH},
                     {SysInfoButtonBar::BUTTON_DESIGN, StarMapScreen::MODE_DESIGN},
                     {SysInfoButtonBar::BUTTON_BUILD, StarMapScreen::MODE_BUILD}};
        for (const auto& c : cases) {
            screen.SwitchMode(StarMapScreen::MODE_STAR_MAP);
            RunFrames(application, 1);
            Click(application, bar->GetButton(c.button).GetRect());
            EXPECT_EQ(screen.GetMode(), c.mode) << "button " << c.button;
        }
        screen.SwitchMode(StarMapScreen::MODE_STAR_MAP);
    });
}

TEST(SystemInfoPanelAppTest, TheIconDrawsThePlanetOrTheUnexploredSunAndIsClippedNotSqueezed)
{
    WithGame([](Application& application, StarMapScreen& screen, StrategyClient& client) {
        DrawDevice* device = application.GetDrawDevice();
        SystemInfoPanel& panel = *screen.GetSystemInfoPanel();
        SystemIconWidget& icon = panel.GetSummary().GetIcon();
        EXPECT_EQ(icon.GetRenderer().GetMode(), SystemIconRenderer::MODE_PLANET);
        EXPECT_GT(icon.GetRect().width, 40);
        // The map behind is hidden so that only the panels light pixels.
        screen.GetStarMapView()->SetHidden(true);
        RunFrames(application, 2);
        qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(device);
        EXPECT_GT(CountLit(pixels, icon.GetRect()), icon.GetRect().width * icon.GetRect().height / 20)
            << "the home planet";
        KeepShot(device, "leftcolumn-planet.tga");

        // An unexplored system shows the sun in the panel's icon (made with the sun).
        const StrategyPlayer* local = client.GetLocalPlayer();
        StarSystem* unexplored = nullptr;
        for (int32_t i = 0; i < client.GetSystemCount() && !unexplored; ++i)
            if (auto* system = dynamic_cast<StarSystem*>(client.GetSystemAt(i));
                system && !system->HasExplored(local))
                unexplored = system;
        EXPECT_NE(unexplored, nullptr);
        if (!unexplored)
            return;
        screen.SelectSystem(unexplored);
        RunFrames(application, 10);
        EXPECT_EQ(icon.GetRenderer().GetMode(), SystemIconRenderer::MODE_STAR);
        EXPECT_FALSE(panel.GetSummary().GetUnexplored().IsHidden());
        pixels = qvtest::ReadBackBuffer(device);
        EXPECT_GT(CountLit(pixels, icon.GetRect()), 20) << "the sun";
        KeepShot(device, "leftcolumn-unexplored.tga");

        // A widget without the sun shows the planet of the unexplored system;
        // half outside its parent it keeps its picture where the parent
        // shows it and draws nothing beyond.
        ClipPanel parent;
        SystemIconWidget plain(false, local);
        EXPECT_FALSE(plain.SetSystem(unexplored));
        EXPECT_EQ(plain.GetRenderer().GetMode(), SystemIconRenderer::MODE_PLANET);
        const Rect widget{500, 200, 160, 160};
        parent.SetRect(Rect{400, 100, 400, 400});
        plain.SetRect(widget);
        plain.SetParent(&parent);
        parent.SetParent(&screen);
        RunFrames(application, 2);
        const qvtest::BackBufferPixels whole = qvtest::ReadBackBuffer(device);
        parent.SetRect(Rect{400, 100, 180, 400}); // its right edge at x 580, the widget's middle
        RunFrames(application, 2);
        const qvtest::BackBufferPixels half = qvtest::ReadBackBuffer(device);
        KeepShot(device, "icon-clipped.tga");
        EXPECT_GT(CountLit(whole, widget), 200) << "the plain widget draws a planet";
        int differing = 0;
        for (int32_t y = widget.y; y < widget.y + widget.height; ++y)
            for (int32_t x = widget.x; x < 580; ++x)
                if (whole.Rgb(x, y) != half.Rgb(x, y))
                    ++differing;
        EXPECT_EQ(differing, 0) << "the visible half is the same picture";
        EXPECT_EQ(CountLit(half, Rect{580, widget.y, widget.x + widget.width - 580, widget.height}), 0)
            << "nothing beyond the parent";
        parent.SetParent(nullptr);
        plain.SetParent(nullptr);
        screen.GetStarMapView()->SetHidden(false);
    });
}
