// The status box, the news ticker, the rankings panel and the empire panels in
// the running game: a single-player game hosted in process by the real
// Application (SDL offscreen, Mesa). With the cursor away the status box is
// faint while its turn text stays white; diplomacy clicked twice comes back to
// the map; the rankings button shows the six ranks; the empire info panel's
// open button enters the empire overview. QV_TEST_SHOTS=<folder> keeps
// pictures of the map and of the overview there.
#include "BackBuffer.h"
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/CommonLabels.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerEvents.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EventsPanel.h"
#include "game/ui/panels/PlayerStatusList.h"
#include "game/ui/panels/RankingsPanel.h"
#include "game/ui/panels/ScrollContentView.h"
#include "game/ui/panels/StatusBox.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace starmappanelsapp {

// Runs frames until the condition holds or the time is up. The condition is tested before the
// clock, so one that already holds returns true without running a frame, and one that comes true
// in the last frame still counts. The deadline is looked at only between frames, so a slow frame
// can overrun it.
bool PanelsRun(Application& application, const std::function<bool()>& done, double seconds = 30.0)
{
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A connection alone is not enough: the client must also own a player slot before the game may be
// launched. FindSlotByOwner gives -1 while it has none.
bool PanelsJoined(StrategyNetworkServer& server)
{
    // Exactly one client is expected, as the test hosts a game for one player. The check also
    // keeps an empty client list from passing the loop below without a single slot having been
    // looked up.
    if (server.GetClients().size() != 1)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

// Only delivers the event and runs no frame, so a caller that reads pixels afterwards has to run
// frames first.
void PanelsMove(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

// Clicks the middle of the rectangle: x 100 and width 41 give 100 + 20 = 120. The cursor is moved
// there first, then the button goes down and up at the same point, and one frame runs so that
// callers see the state after it.
void PanelsClick(Application& application, const Rect& rect)
{
    const int32_t x = rect.x + rect.width / 2, y = rect.y + rect.height / 2;
    PanelsMove(application, x, y);
    // 0 is the press and 1 the release, so the order of the list matters.
    for (int32_t up : {0, 1}) {
        InputEvent event;
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
        application.HandleEvent(event);
    }
    application.RunFrame();
}

// Runs a fixed number of frames without testing anything, for changes that need to be drawn before
// a picture is read.
void PanelsFrames(Application& application, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        application.RunFrame();
}

// The mean brightness (0-255) of the rectangle's pixels and whether one is near white.
double MeanBrightness(const qvtest::BackBufferPixels& pixels, const Rect& rect, bool* nearWhite)
{
    double sum = 0.0;
    int32_t count = 0;
    // The rectangle is cut off at the right and bottom edges of the picture, and only pixels
    // inside count towards the mean. Its left and top are used as they are.
    for (int32_t y = rect.y; y < rect.y + rect.height && y < pixels.m_Height; ++y)
        for (int32_t x = rect.x; x < rect.x + rect.width && x < pixels.m_Width; ++x) {
            const uint32_t rgb = pixels.Rgb(x, y);
            // Red is in the high byte and blue in the low one: 0xFF8000 gives 255, 128 and 0, a
            // brightness of about 127.7.
            const int32_t r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
            sum += (r + g + b) / 3.0;
            // The flag is only ever set, never cleared, so the caller must start it at false. All
            // three channels must be 216 or more, which keeps bright but coloured pixels out. Null
            // skips the test.
            if (nearWhite && r > 215 && g > 215 && b > 215)
                *nearWhite = true;
            ++count;
        }
    // A rectangle wholly past the right or bottom edge has no pixels and gives 0 instead of a
    // division by zero.
    return count ? sum / count : 0.0;
}

// Does nothing unless QV_TEST_SHOTS is set and a draw device exists, so ordinary runs write no
// pictures through it.
void PanelsShot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

} // namespace starmappanelsapp

using namespace starmappanelsapp;

// One game serves all the checks, which build on each other: each part leaves the screen on the
// star map for the next, and the turn ended midway supplies the later turn numbers. Apart from the
// one on startup, the checks are expectations, so that control reaches the shutdown at the end.
TEST(StarMapPanelsAppTest, TheStatusBoxFadesAwayFromTheCursorAndItsButtonsAndTheEmpirePanelsWork)
{
    // Declared first and so destroyed last, after the application is gone and the file system has
    // been shut down.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        // The folder must exist before the profile file is created in it, and the profile is made
        // current before the game is hosted.
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Panels.ini", "Panels"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Panels.ini"));
        GameSetupParams setup;
        setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        setup.m_Game.m_Settings.m_GameName = "Panels";
        // One player at most, which matches the single client that PanelsJoined waits for.
        setup.m_Game.m_Settings.m_MaxPlayers = 1;
        setup.m_Game.m_Settings.m_SystemCount = 40;
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, setup));
        StrategyNetworkServer* server = application.GetStrategyServer();
        // The order matters from here: the client must own its slot before the launch, the map
        // screen appears only some frames after it, and the turn can be played only once orders
        // are open. Each wait runs frames, since the game makes no progress in this loop without
        // them.
        EXPECT_TRUE(server && PanelsRun(application, [&] { return PanelsJoined(*server); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(PanelsRun(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        EXPECT_TRUE(client && PanelsRun(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        DrawDevice* device = application.GetDrawDevice();
        // The expectations above don't stop the test, so this guard keeps the rest from following
        // null pointers and goes straight to the shutdown.
        if (screen && client && device) {
            StatusBox& box = *screen->GetStatusBox();
            EXPECT_EQ(box.GetParent(), screen);
            // One pixel of play is allowed for rounding.
            EXPECT_GE(box.GetRect().width, box.GetPreferredWidth() - 1);
            // A stretch of the bar between the turn text and the gate group.
            const Rect bar{box.GetRect().x + 130, box.GetRect().y + 6, 40, box.GetBarHeight() - 12};

            // The cursor far from the box: faint bar, white turn text.
            PanelsMove(application, box.GetRect().x + box.GetRect().width + 200, box.GetRect().y + 300);
            // The frames let the fade follow the cursor and bring the result to the back buffer
            // before it is read.
            PanelsFrames(application, 5);
            EXPECT_FLOAT_EQ(box.GetFadeAlpha(), StatusBox::kAwayAlpha);
            qvtest::BackBufferPixels away = qvtest::ReadBackBuffer(device, "away.tga");
            PanelsShot(application, "starmap-panels.tga");
            bool turnWhite = false;
            // The bar's stretch is measured without the white test, because only its mean matters.
            // It is kept for the comparison below: a mean of 20 here requires more than 50 with
            // the cursor over the box.
            const double awayBar = MeanBrightness(away, bar, nullptr);
            MeanBrightness(away, box.GetTurnRect(), &turnWhite);
            EXPECT_TRUE(turnWhite) << "the turn text stays opaque";
            // The cursor over the box: the bar at full strength.
            PanelsMove(application, box.GetRect().x + box.GetRect().width / 2, box.GetRect().y + 4);
            PanelsFrames(application, 5);
            EXPECT_FLOAT_EQ(box.GetFadeAlpha(), StatusBox::kOverAlpha);
            qvtest::BackBufferPixels over = qvtest::ReadBackBuffer(device, "over.tga");
            EXPECT_GT(MeanBrightness(over, bar, nullptr), awayBar + 30.0) << "faint while the cursor is away";
            bool overTurnWhite = false;
            MeanBrightness(over, box.GetTurnRect(), &overTurnWhite);
            EXPECT_TRUE(overTurnWhite);

            // Diplomacy twice comes back to the star map. The diplomacy mode
            // hides the box, so the second click comes from the button itself.
            PanelsClick(application, box.GetBarButton(StatusBox::BUTTON_DIPLOMACY).GetRect());
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_DIPLOMACY);
            // NotifyParents takes a pointer to the code, so the 0 needs a variable that lives
            // through the call.
            const int32_t click = 0;
            box.GetBarButton(StatusBox::BUTTON_DIPLOMACY).NotifyParents(&click);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            PanelsFrames(application, 2);

            // The arrow unfolds the players; the local one is listed.
            PanelsClick(application, box.GetExpandArrow().GetRect());
            EXPECT_TRUE(box.IsExpanded());
            PanelsFrames(application, 3);
            EXPECT_EQ(box.GetPlayerList().GetShownPlayers().size(), 1u);
            PanelsShot(application, "status-expanded.tga");

            // The local row: no time while the turn is played; once the turn is
            // ended the time the player took shows (while the turn is still run).
            PlayerStatusList& list = box.GetPlayerList();
            EXPECT_EQ(list.GetRowTexts(0, false).m_Time, g_strCommonNotAvail);
            EXPECT_EQ(list.GetRowTexts(0, false).m_Rounds, g_strCommonNotAvail);
            // Remembered before the turn is ended, since the waits below recognise the new turn by
            // a number greater than this one.
            const int32_t turn = client->GetCurrentTurn();
            client->EndTurn(true);
            application.RunFrame();
            // With a single player the host may finish the turn within the one frame run above,
            // and the row would then belong to the new turn already. The time is therefore checked
            // only while the turn number is unchanged and the player's status is not 0; otherwise
            // these two checks are skipped.
            if (client->GetCurrentTurn() == turn && client->GetLocalPlayer()->m_Status != 0) {
                const std::string time = list.GetRowTexts(0, false).m_Time;
                EXPECT_NE(time, g_strCommonNotAvail);
                EXPECT_NE(time.find(':'), std::string::npos) << time;
            }
            // Both conditions are needed: the number must have moved on and orders must be open
            // again, or the following steps would act in a turn that can't be played yet. Running
            // a turn gets 60 seconds instead of the usual 30.
            EXPECT_TRUE(PanelsRun(
                application, [&] { return client->GetCurrentTurn() > turn && !client->AreOrdersClosed(); },
                60.0));
            PanelsFrames(application, 2);
            EXPECT_EQ(list.GetRowTexts(0, false).m_Time, g_strCommonNotAvail) << "a new turn starts again";

            // A research event's information button opens the research screen.
            const int32_t now = client->GetCurrentTurn();
            PlayerEvent research;
            research.m_Description = "Research complete";
            research.m_Action = StarMapScreen::MODE_RESEARCH;
            // The event is written straight into the client's record of the current turn. It must
            // be a reference, as a copy of the bucket would leave the record unchanged.
            PlayerEventTurn& bucket = client->GetLocalPlayer()->m_Events.GetBucket(now);
            bucket.m_Events.push_back(research);
            // The turn may already hold events of its own, so the index is taken from the end:
            // with two there before, the new one is at 2.
            const int32_t index = static_cast<int32_t>(bucket.m_Events.size()) - 1;
            screen->SetEventsPanelShown(true, false);
            EventsPanel* news = screen->GetEventsPanel();
            EXPECT_TRUE(news && news->ShowEvent(now, index, false));
            PanelsFrames(application, 2);
            // A missing or hidden button is reported as a failure instead of being clicked, as a
            // click at its place could hit something else.
            if (news && !news->GetDisplay().GetInfoButton().IsHidden()) {
                PanelsShot(application, "news-info.tga");
                PanelsClick(application, news->GetDisplay().GetInfoButton().GetRect());
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_RESEARCH);
                // Back to the map, because the next check clicks the status box, which other modes
                // may hide.
                screen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
            } else {
                ADD_FAILURE() << "no information button on the research event";
            }
            screen->SetEventsPanelShown(false, false);
            PanelsFrames(application, 2);

            // Rankings: the local player's six ranks.
            PanelsClick(application, box.GetBarButton(StatusBox::BUTTON_RANKINGS).GetRect());
            EXPECT_TRUE(screen->IsRankingsShown());
            RankingsPanel* rankings = nullptr;
            // The panel is found by its type among the screen's direct children. If there is none,
            // the pointer stays null, nothing clicks the close button, and the check after this
            // block fails because the rankings are still shown.
            for (Panel* child : screen->GetChildren())
                if (auto* panel = dynamic_cast<RankingsPanel*>(child))
                    rankings = panel;
            if (rankings) {
                const std::string ranks = rankings->GetRankColumn().GetText();
                // Each of the six ranks ends with a line break, the last one too; breaks only
                // between them would give 5.
                EXPECT_EQ(std::count(ranks.begin(), ranks.end(), '\n'), 6) << ranks;
                EXPECT_EQ(ranks.find("00"), std::string::npos) << "filled from the game";
                PanelsFrames(application, 3);
                PanelsShot(application, "rankings.tga");
                PanelsClick(application, rankings->GetCloseButton().GetRect());
            }
            EXPECT_FALSE(screen->IsRankingsShown());

            // The empire info panel's open button enters the overview.
            EmpireInfoPanel* info = nullptr;
            for (Panel* child : screen->GetChildren())
                if (auto* panel = dynamic_cast<EmpireInfoPanel*>(child))
                    info = panel;
            EXPECT_NE(info, nullptr);
            if (info) {
                // The click runs one frame before it returns, so the new mode can be checked at
                // once.
                PanelsClick(application, info->GetOpenButton().GetRect());
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_EMPIRE);
                PanelsFrames(application, 3);
                PanelsShot(application, "empire.tga");
                // The event history scrolls when its turns are taller than the page.
                PlayerEvent news;
                news.m_Description = "News of the turn";
                const int32_t last = client->GetCurrentTurn();
                // Covers up to nine turns and never goes below turn 1: at turn 2 it fills turns 1
                // and 2, at turn 12 turns 4 to 12. Each bucket ends up with exactly three events,
                // as resize keeps the first ones, adds copies of the news where there are fewer
                // and drops what is beyond the third.
                for (int32_t turn = std::max(1, last - 8); turn <= last; ++turn)
                    client->GetLocalPlayer()->m_Events.GetBucket(turn).m_Events.resize(3, news);
                EmpirePanel* empire = screen->GetEmpirePanel();
                if (empire) {
                    // The tab is selected only after the buckets are filled, so the history page
                    // is opened on the full record.
                    empire->GetPageRow().SelectTab(EmpirePanel::TAB_EVENTS);
                    PanelsFrames(application, 3);
                    auto* history =
                        dynamic_cast<EventHistoryPanel*>(empire->GetPage(EmpirePanel::TAB_EVENTS));
                    EXPECT_NE(history, nullptr);
                    // Without items there is no first one to measure, and front() must not be
                    // called on an empty list.
                    if (history && !history->GetItems().empty()) {
                        ScrollContentView& view = history->GetView();
                        EXPECT_TRUE(view.IsScrollBarShown())
                            << view.GetContentHeight() << " in " << view.GetRect().height;
                        // The position is copied as a number before the wheel turns, so that it
                        // can be compared with the same item's position afterwards.
                        const int32_t top = history->GetItems().front()->GetRect().y;
                        const Rect& area = view.GetRect();
                        // The cursor is put over the view first, and the wheel event carries the
                        // same point.
                        PanelsMove(application, area.x + area.width / 2, area.y + area.height / 2);
                        InputEvent wheel;
                        wheel.type = InputEventType::Wheel;
                        // A delta of -3 scrolls down, which moves the items up, so the first
                        // item's y must become smaller.
                        wheel.wheel = WheelEventData{area.x + area.width / 2, area.y + area.height / 2, -3};
                        application.HandleEvent(wheel);
                        PanelsFrames(application, 2);
                        EXPECT_LT(history->GetItems().front()->GetRect().y, top) << "the wheel scrolls down";
                        PanelsShot(application, "empire-history.tga");
                    }
                    empire->GetPageRow().SelectTab(EmpirePanel::TAB_COLONIES);
                    PanelsFrames(application, 2);
                }
                // The screen bar's exit button leaves the overview.
                PanelsClick(application, screen->GetScreenBar()->GetExitButton()->GetRect());
                EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            }
        }
        // Reached whichever of the guarded parts above were skipped, and called while the
        // application object still exists.
        application.Shutdown();
    }
    // The block above has ended, so the application is already destroyed when the file system is
    // closed.
    FileSystem::Shutdown();
}
