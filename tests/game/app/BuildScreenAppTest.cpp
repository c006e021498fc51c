// The build screen in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). The build key opens
// mode 4 for the selected home system; mouse moves, double clicks and keys
// go through the application's event entry. Hovering a design shows its
// info line, one the system cannot build only the red error line, and empty
// space the info line again; a Shift double click places up to five orders,
// each checked; the queue removes orders by its rows' buttons and keeps the
// selection rule; a defence platform is refused at a small system and at the
// limit of a large one; leaving confirms the placed orders and opening again
// starts with none. QV_TEST_SHOTS=<folder> keeps a picture of the screen there.
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/app/Application.h"
#include "engine/net/NetClientRecord.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/CommandRegistry.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/controls/GroupedDesignList.h"
#include "game/ui/panels/BuildQueue.h"
#include "game/ui/screens/BuildScreen.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace buildscreenapp {

// Polls a condition while the application runs frame by frame, and tells whether it came true in
// time. The condition is tested before the first frame, so one that already holds costs no frame
// at all. It is also tested ahead of the deadline, so a condition met by the last frame still
// counts when that frame ended late.
bool RunFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 30.0)
{
    // The steady clock is used because it never jumps when the system time is changed, which could
    // cut the wait short or stretch it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        // The short sleep keeps the wait from spinning a processor core at full load between
        // frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// True when exactly the given number of clients is connected and each of them owns a player slot.
// A connected client can still lack a slot, which FindSlotByOwner reports as -1, so the count
// alone would let the launch come too early.
bool Joined(StrategyNetworkServer& server, size_t count)
{
    if (server.GetClients().size() != count)
        return false;
    for (NetClientRecord* record : server.GetClients())
        if (server.GetSlotList()->FindSlotByOwner(record->m_ID) == -1)
            return false;
    return true;
}

// Setup of a new game for one player. The limit of one player matches the single client that the
// test waits for with Joined; settings not named here keep their defaults.
GameSetupParams OnePlayerGame()
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Game.m_Settings.m_GameName = "Shipyards";
    setup.m_Game.m_Settings.m_MaxPlayers = 1;
    setup.m_Game.m_Settings.m_SystemCount = 40;
    return setup;
}

// Sends a mouse move through the application's event entry. It runs no frame, so a caller that
// reads hover results runs one first.
void MoveTo(Application& application, int32_t x, int32_t y)
{
    InputEvent event;
    event.type = InputEventType::MouseMove;
    event.mouseMove = PointEventData{x, y};
    application.HandleEvent(event);
}

// Sends a full left click, and with twice a double click, at one point. The cursor is moved there
// first, as it would be with a real mouse. No frame runs between the events, so a caller runs one
// before it looks at rebuilt lists.
void ClickAt(Application& application, int32_t x, int32_t y, bool twice = false)
{
    MoveTo(application, x, y);
    InputEvent event;
    event.type = InputEventType::MouseButton;
    // The third value is the up flag, 0 for a press and 1 for a release; the last one is 1 for the
    // second press of a double click.
    event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0};
    application.HandleEvent(event);
    event.mouseButton.up = 1;
    application.HandleEvent(event);
    if (twice) {
        // The second press is the double click; its release is a plain one.
        event.mouseButton = MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 1};
        application.HandleEvent(event);
        event.mouseButton = MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0};
        application.HandleEvent(event);
    }
}

// Centre of a rectangle with whole-number division: x 10 and width 5 give 12, which is still
// inside the rectangle.
void Centre(const Rect& rect, int32_t& x, int32_t& y)
{
    x = rect.x + rect.width / 2;
    y = rect.y + rect.height / 2;
}

// Modifier keys that the test pretends are held. It lives outside the functions so that the
// lambdas given to SetModifierStateSource can read it without a capture, and they read its value
// at the moment they are called.
uint32_t s_HeldModifiers = 0;

// Presses and releases one key with the modifiers held throughout. The modifier source is taken
// away at the end, so a caller that had set a source of its own must set it again afterwards.
void PressKey(Application& application, int32_t key, uint32_t modifiers = 0)
{
    s_HeldModifiers = modifiers;
    SetModifierStateSource([] { return s_HeldModifiers; });
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, key, 1};
    application.HandleEvent(event);
    event.key.action = KEY_ACTION_RELEASED;
    application.HandleEvent(event);
    SetModifierStateSource(nullptr);
}

// Presses whatever key the registry binds to the command, with its modifiers, so the test keeps
// working when the binding changes. Returns false without sending an event when the command is
// missing or has no key.
bool PressCommandKey(Application& application, int32_t id)
{
    Command* command = application.GetCommandRegistry()->Find(id);
    if (!command || command->m_Key == 0)
        return false;
    PressKey(application, command->m_Key, command->m_Modifiers);
    return true;
}

// The design's row in the open group of the list, by its centre; false when absent.
bool RowCentre(GroupedDesignList& list, const ShipDesign* design, int32_t& x, int32_t& y)
{
    // Rows of the other groups are not searched, so a design in a closed group counts as absent.
    // The test therefore selects the design and lays the list out before it asks for the row. When
    // nothing is found, x and y keep their old values.
    DesignGroupList& group = list.GetGroup(list.GetOpenGroup());
    for (int32_t i = 0; i < group.GetItemCount(); ++i)
        if (group.GetRow(i) && group.GetRow(i)->GetDesign() == design) {
            Centre(group.GetItemRect(i), x, y);
            return true;
        }
    return false;
}

TEST(BuildScreenAppTest, OrdersArePlacedCheckedExplainedAndRemovedThroughTheWindow)
{
    // One application and one game serve every step below, so a step that changes the home
    // system's size or the screen's system puts it back for the steps after it.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // Two mounts: the current folder, and the folder with the test data.
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
    {
        // The inner block destroys the application before the file system is shut down at the end
        // of the test.
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        ASSERT_TRUE(application.Startup(info));
        // No ASSERT from here on: the application must shut down.
        EXPECT_TRUE(qvtest::RunIntroToItsEnd(application));
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Builder.ini", "Builder"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Builder.ini"));
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, OnePlayerGame()));
        StrategyNetworkServer* server = application.GetStrategyServer();
        // The launch has to wait until the local client holds its slot. A null server fails here
        // before the lambda could use it.
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return Joined(*server, 1); }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        // Orders cannot be placed while they are closed, so the test waits for the client to open
        // them.
        EXPECT_TRUE(client && RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        StrategyPlayer* player = client ? client->GetLocalPlayer() : nullptr;
        auto* home = player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
        EXPECT_NE(home, nullptr);
        // The EXPECT checks above carry on after a failure, so this guard is what keeps null
        // pointers out of the steps below. When it fails, control still reaches the shutdown.
        if (screen && client && player && home) {
            application.RunFrame();
            screen->SelectSystem(home);
            application.RunFrame();
            // The build key opens mode 4 on the selected system.
            EXPECT_TRUE(PressCommandKey(application, 12));
            // No frame runs between the key and this check, so the key event itself has to switch
            // the mode.
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_BUILD);
            BuildScreen& build = *screen->GetBuildScreen();
            EXPECT_EQ(build.GetParent(), screen);
            EXPECT_TRUE(build.IsActive());
            EXPECT_EQ(build.GetSystem(), home);
            EXPECT_TRUE(build.GetPlacedOrders().empty());
            EXPECT_EQ(build.GetQueue().GetSystem(), home);
            for (int i = 0; i < 3; ++i)
                application.RunFrame();

            // The first design the home system can build.
            const ShipDesign* buildable = nullptr;
            for (ShipDesign* design : player->m_Designs) {
                int32_t flags = 0;
                // The first match is kept. Platforms are left out because they have limits of
                // their own, tried further down; the flags are not looked at here, just the
                // answer.
                if (!buildable && client->CanBuild(home, design, &flags) &&
                    !design->m_Summary.m_bDefencePlatform)
                    buildable = design;
            }
            EXPECT_NE(buildable, nullptr) << "the home system builds some design";
            GroupedDesignList& list = build.GetDesignList();
            int32_t x = 0, y = 0;
            if (buildable) {
                // Selecting, laying out and running a frame come before RowCentre, so that the
                // row's rectangle is current when the mouse is aimed at it.
                list.SelectDesign(buildable);
                list.Layout();
                application.RunFrame();
                EXPECT_TRUE(RowCentre(list, buildable, x, y));
                MoveTo(application, x, y);
                application.RunFrame();
                EXPECT_FALSE(build.GetInfoLine().IsHidden()) << "a buildable design shows the info line";
                EXPECT_TRUE(build.GetErrorLine().IsHidden());

                // Shift and a double click: five passes, each checked.
                const int32_t before = home->GetBuildOrderCount();
                // The modifier source is set by hand here, because it has to stay in place for all
                // the mouse events of the double click.
                s_HeldModifiers = MODIFIER_SHIFT;
                SetModifierStateSource([] { return s_HeldModifiers; });
                ClickAt(application, x, y, true);
                SetModifierStateSource(nullptr);
                application.RunFrame();
                // Counted as a difference, since the queue may already hold orders. The checks may
                // stop some of the five passes, hence a range and not an exact number. With 2
                // orders before and 5 placed, the placed set has 5 entries while the queue has 7
                // rows and "(7)" in its title.
                const int32_t placed = home->GetBuildOrderCount() - before;
                EXPECT_GE(placed, 1);
                EXPECT_LE(placed, BuildScreen::kShiftOrders);
                EXPECT_EQ(static_cast<int32_t>(build.GetPlacedOrders().size()), placed);
                EXPECT_EQ(build.GetQueue().GetList().GetItemCount(), home->GetBuildOrderCount());
                EXPECT_NE(build.GetQueue().GetTitleText().find(
                              "(" + std::to_string(home->GetBuildOrderCount()) + ")"),
                          std::string::npos)
                    << build.GetQueue().GetTitleText();
                // The info line names the design.
                EXPECT_NE(build.GetInfoLine().GetText().find(buildable->m_Blueprint.m_Name),
                          std::string::npos);
                EXPECT_EQ(build.GetDesignName().GetText(), buildable->m_Blueprint.m_Name);
                for (int i = 0; i < 5; ++i)
                    application.RunFrame();
                // The picture is written just when the variable is set and a draw device exists; a
                // normal run leaves no file.
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/build.tga").c_str(), false);

                // Removing the selected last row by its button selects the new last.
                BuildQueueList& rows = build.GetQueue().GetList();
                // Three rows are needed because one is removed first and the reorder after it
                // needs two.
                EXPECT_GE(rows.GetItemCount(), 3);
                if (rows.GetItemCount() >= 3) {
                    const int32_t last = rows.GetItemCount() - 1;
                    rows.SelectOnly(last);
                    application.RunFrame();
                    int32_t bx = 0, by = 0;
                    Centre(rows.GetRow(last)->GetRow().GetRemoveButton().GetRect(), bx, by);
                    // The id is read before the click, as the row is gone afterwards.
                    const int32_t removedId = rows.GetRow(last)->GetOrderId();
                    ClickAt(application, bx, by);
                    application.RunFrame();
                    EXPECT_EQ(home->FindBuildOrder(removedId), nullptr)
                        << "the order left the system's queue";
                    // With 5 rows, last is 4: after the removal 4 rows remain and row 3 is
                    // selected.
                    EXPECT_EQ(rows.GetItemCount(), last);
                    EXPECT_EQ(rows.GetLastSelectedIndex(), last - 1);
                    EXPECT_EQ(build.GetPlacedOrders().count(removedId), 0u);
                    // A reorder through the queue moves the last order to the front of
                    // the unstarted ones and keeps it selected.
                    const int32_t moved = rows.GetRow(rows.GetItemCount() - 1)->GetOrderId();
                    rows.SelectOnly(rows.GetItemCount() - 1);
                    // The payload names orders by id, not by row, so it stays valid when rows
                    // shift. It is a local object handed over by address, and has to outlive both
                    // the enter and the drop.
                    BuildOrderDragPayload payload({moved});
                    // The target is the row above the last, hit near its top left corner, so the
                    // moved order takes that row's place. With 4 rows, the order from row 3 ends
                    // at index 2.
                    const Rect first = rows.GetItemRect(rows.GetItemCount() - 2);
                    rows.GetDropTarget()->DragEnter(&payload, first.x + 5, first.y + 3);
                    rows.GetDropTarget()->Drop(&payload, first.x + 5, first.y + 3);
                    application.RunFrame();
                    // The row is looked up afresh after the drop, and a negative index, meaning no
                    // selection, gives null instead of a bad access.
                    BuildQueueListRow* selected =
                        rows.GetLastSelectedIndex() >= 0 ? rows.GetRow(rows.GetLastSelectedIndex()) : nullptr;
                    EXPECT_TRUE(selected && selected->GetOrderId() == moved)
                        << "the moved order stays selected";
                    EXPECT_EQ(home->GetBuildOrderAt(rows.GetItemCount() - 2)->m_OrderID, moved);
                }

                // Empty space restores the info line.
                MoveTo(application, 2, build.GetRect().height / 2);
                application.RunFrame();
                EXPECT_FALSE(build.GetInfoLine().IsHidden());
                EXPECT_TRUE(build.GetErrorLine().IsHidden());
            }

            // A defence platform: refused at a system below size 1, and at
            // the limit of 10 at a large one.
            const ShipDesign* platform = nullptr;
            for (const ShipDesign* design : player->m_Designs)
                if (!platform && design->m_Summary.m_bDefencePlatform && design->GetShipClass() == 0)
                    platform = design;
            EXPECT_NE(platform, nullptr) << "the starting designs hold a destroyer-class platform";
            if (platform) {
                // The real size is kept and restored below, because the later steps use the same
                // home system.
                const int32_t size = home->m_Size;
                home->m_Size = 0;
                list.SelectDesign(platform);
                list.Layout();
                application.RunFrame();
                EXPECT_TRUE(RowCentre(list, platform, x, y));
                MoveTo(application, x, y);
                application.RunFrame();
                // Hovering is enough to show the refusal; nothing has been clicked yet.
                EXPECT_TRUE(build.GetInfoLine().IsHidden()) << "only the error line shows";
                EXPECT_FALSE(build.GetErrorLine().IsHidden());
                // The expected text comes from the screen's own ErrorText, so this checks which
                // reason is shown and not its wording.
                EXPECT_EQ(build.GetErrorLine().GetText(), BuildScreen::ErrorText(0x10, platform, home));
                home->m_Size = 9;
                // Twelve tries against a limit of 10: at the latest the eleventh and twelfth are
                // refused, so the error line is showing when the loop ends. The orders that pass
                // stay in the home queue and are part of the count taken near the end.
                for (int i = 0; i < 12; ++i)
                    build.GetQueue().DoAddOrder(platform);
                application.RunFrame();
                EXPECT_FALSE(build.GetErrorLine().IsHidden());
                EXPECT_NE(build.GetErrorLine().GetText().find("10"), std::string::npos)
                    << build.GetErrorLine().GetText();
                home->m_Size = size;
            }

            // A system of someone else: every design is refused, in red.
            StarSystem* other = nullptr;
            // Takes the first system whose owner is not this player.
            for (int32_t i = 0; i < client->GetSystemCount() && !other; ++i)
                if (auto* system = dynamic_cast<StarSystem*>(client->GetSystemByIndex(i));
                    system && system->GetOwner() != player)
                    other = system;
            EXPECT_NE(other, nullptr);
            if (other && buildable) {
                build.SetSystem(other);
                build.Refresh();
                list.SelectDesign(buildable);
                list.Layout();
                application.RunFrame();
                EXPECT_TRUE(RowCentre(list, buildable, x, y));
                MoveTo(application, x, y);
                // The double click that follows is the same gesture that placed orders at home, so
                // an unchanged count shows that the refusal stopped it.
                const int32_t before = other->GetBuildOrderCount();
                ClickAt(application, x, y, true);
                application.RunFrame();
                EXPECT_EQ(other->GetBuildOrderCount(), before) << "a refused design is never queued";
                // Every row is red there, also one that was selected and let go.
                DesignGroupList& rowsShown = list.GetGroup(list.GetOpenGroup());
                for (int32_t i = 0; i < rowsShown.GetItemCount(); ++i)
                    if (const DesignRow* row = rowsShown.GetRow(i))
                        EXPECT_TRUE(row->GetColour()[0] == 1.0f && row->GetColour()[1] == 0.0f)
                            << row->GetDesign()->m_Blueprint.m_Name;
                EXPECT_TRUE(build.GetInfoLine().IsHidden());
                EXPECT_FALSE(build.GetErrorLine().IsHidden());
                EXPECT_EQ(build.GetErrorLine().GetText(), g_strBuilderrorGeneric);
                application.RunFrame();
                if (const char* shots = std::getenv("QV_TEST_SHOTS"))
                    if (DrawDevice* device = application.GetDrawDevice())
                        device->SaveBackBufferToTGA(0, (std::string(shots) + "/build_refused.tga").c_str(),
                                                    false);
                // Back to the home system, so that leaving and opening again are tried on the
                // queue that holds the orders.
                build.SetSystem(home);
                build.Refresh();
            }

            // Escape leaves and confirms; opening again starts with no placed orders.
            PressKey(application, KEY_ESCAPE);
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_STAR_MAP);
            EXPECT_FALSE(build.IsActive());
            EXPECT_TRUE(build.GetPlacedOrders().empty());
            // Taken after leaving, so it holds what is really in the system's queue. The placed
            // set starts empty on reopening, yet the list must show this many rows.
            const int32_t queued = home->GetBuildOrderCount();
            EXPECT_TRUE(PressCommandKey(application, 12));
            EXPECT_EQ(screen->GetMode(), StarMapScreen::MODE_BUILD);
            EXPECT_TRUE(build.GetPlacedOrders().empty());
            EXPECT_EQ(build.GetQueue().GetList().GetItemCount(), queued) << "orders placed before stay";
            PressKey(application, KEY_ESCAPE);
        }
        // Reached even after failed checks, since EXPECT does not return from the test.
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace buildscreenapp
