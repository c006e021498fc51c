// The empire pages and the combat setup card in the running game: a
// single-player game hosted in process by the real Application (SDL
// offscreen, Mesa). The fleet page, attached to the main screen, sorts its
// table when a heading is clicked through the application's event entry; the
// colonies page shows its statement; the encounter list fills the card from
// an encounter record of the game and writes the player option's key into the
// profile. QV_TEST_SHOTS=<folder> keeps pictures of the pages there.
#include "BackBuffer.h"
#include "IntroSkip.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IniSettings.h"
#include "engine/core/app/Application.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "game/app/Application.h"
#include "game/app/PlayerProfiles.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/panels/EmpireColoniesPage.h"
#include "game/ui/panels/EmpireFleetPage.h"
#include "game/ui/panels/EncounterList.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace empirepagesapp {

bool RunFramesUntil(Application& application, const std::function<bool()>& done, double seconds = 30.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void RunFrames(Application& application, int count)
{
    for (int i = 0; i < count; ++i)
        application.RunFrame();
}

void Click(Application& application, const Rect& rect)
{
    const int32_t x = rect.x + rect.width / 2;
    const int32_t y = rect.y + rect.height / 2;
    for (int32_t up : {0, 1}) {
        InputEvent event;
        event.type = InputEventType::MouseMove;
        event.mouseMove = PointEventData{x, y};
        application.HandleEvent(event);
        event.type = InputEventType::MouseButton;
        event.mouseButton = MouseButtonEventData{x, y, up, KEY_MOUSE_LEFT, 0};
        application.HandleEvent(event);
    }
}

int CountLit(const qvtest::BackBufferPixels& pixels, const Rect& r)
{
    int count = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, pixels.m_Height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, pixels.m_Width); ++x)
            if ((pixels.Rgb(x, y) & 0xC0C0C0u) != 0)
                ++count;
    return count;
}

void KeepShot(DrawDevice* device, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

TEST(EmpirePagesAppTest, ThePagesAndTheCardWorkOnTheRunningGame)
{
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
        std::filesystem::create_directories("Profiles");
        EXPECT_TRUE(CreateProfileFile("Profiles/Profile_Pages.ini", "Pages"));
        EXPECT_TRUE(SwitchProfile("Profiles/Profile_Pages.ini"));
        GameSetupParams setup;
        setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
        setup.m_Game.m_Settings.m_GameName = "Pages";
        setup.m_Game.m_Settings.m_MaxPlayers = 1;
        setup.m_Game.m_Settings.m_SystemCount = 40;
        EXPECT_TRUE(application.HostStrategyGame(SyncServer::MODE_LOCAL, false, setup));
        StrategyNetworkServer* server = application.GetStrategyServer();
        EXPECT_TRUE(server && RunFramesUntil(application, [&] { return server->GetClients().size() == 1; }));
        application.LaunchStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() != nullptr; }));
        auto* client = dynamic_cast<StrategyClient*>(application.GetStrategyApp()->GetClient());
        EXPECT_TRUE(client && RunFramesUntil(application, [&] { return !client->AreOrdersClosed(); }));
        StarMapScreen* screen = StarMapScreen::GetCurrent();
        if (screen && client) {
            RunFrames(application, 5);
            const Rect area{0, 0, screen->GetRect().width, screen->GetRect().height};

            // The fleet page: the player's fleets, sorted by a heading clicked twice.
            {
                EmpireFleetPage page(*client);
                page.SetParent(screen);
                page.SetRect(area);
                page.Refresh();
                EXPECT_EQ(page.GetFleetList().GetRowCount(), page.GetCountedFleets());
                RunFrames(application, 2);
                Click(application, page.GetFleetList().GetHeading(2).GetRect());
                EXPECT_EQ(page.GetFleetList().GetSortColumn(), 2) << "the click reached the heading";
                EXPECT_TRUE(page.GetFleetList().IsAscending());
                Click(application, page.GetFleetList().GetHeading(2).GetRect());
                EXPECT_FALSE(page.GetFleetList().IsAscending());
                RunFrames(application, 2);
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
                EXPECT_GT(CountLit(pixels, page.GetFleetList().GetRect()), 100) << "the table is drawn";
                KeepShot(application.GetDrawDevice(), "empire_fleets.tga");
                page.SetParent(nullptr);
            }
            // The colonies page: the home system and the statement, worked out at the draw.
            {
                EmpireColoniesPage page(*client);
                page.SetParent(screen);
                page.SetRect(area);
                page.Refresh();
                RunFrames(application, 3);
                EXPECT_FALSE(page.IsDirty());
                EXPECT_EQ(page.GetList().GetItemCount(), 1);
                EXPECT_FALSE(page.GetRow(EmpireColoniesPage::ROW_SAVINGS).m_RightText.empty());
                KeepShot(application.GetDrawDevice(), "empire_colonies.tga");
                page.SetParent(nullptr);
            }
            // The card over an encounter record at the home system: the player and a pirate.
            {
                StrategyPlayer* player = client->GetLocalPlayer();
                StarFleet* fleet = nullptr;
                for (int32_t i = 0; i < client->GetFleetCount() && !fleet; ++i)
                    if (client->GetStarFleet(i)->m_pOwner == player)
                        fleet = client->GetStarFleet(i);
                TurnEncounter encounter;
                encounter.m_ID = 1;
                encounter.m_pSystem = fleet ? fleet->GetLocationSystem() : nullptr;
                encounter.m_KindMask = 1u << ENCOUNTER_PIRATE;
                TurnEncounter::Participant own;
                own.m_pPlayer = player;
                if (fleet)
                    own.m_Fleets = {fleet};
                encounter.m_Participants = {own};
                CombatSetupCard card(*client, player);
                EncounterList list;
                CombatParticipantList choices;
                card.SetParent(screen);
                card.SetRect(Rect{(area.width - 760) / 2, (area.height - 420) / 2, 760, 420});
                list.Fill({&encounter}, player, "Profiles/Profile_Pages.ini", choices, &card);
                EXPECT_EQ(card.GetEncounter(), &encounter);
                // A new game gives the player no fleet yet: no unit to ask about, so AUTO.
                EXPECT_EQ(card.GetChooser().GetAction(), fleet ? ENCACTION_FIGHT : ENCACTION_AUTO);
                EXPECT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), 1);
                std::string option = "missing";
                ReadIniString("Profiles/Profile_Pages.ini", "GameOptions", "DefaultAutoResolveCombat", option,
                              "missing");
                EXPECT_EQ(option, "");
                RunFrames(application, 3);
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
                EXPECT_GT(CountLit(pixels, card.GetSlotRect(CombatSetupCard::COLUMN_LEFT, 0)), 100);
                KeepShot(application.GetDrawDevice(), "combat_setup_card.tga");
                card.SetParent(nullptr);
            }
        }
        application.RequestLeaveStrategyGame();
        EXPECT_TRUE(RunFramesUntil(application, [&] { return StarMapScreen::GetCurrent() == nullptr; }));
        application.Shutdown();
    }
    FileSystem::Shutdown();
}

} // namespace empirepagesapp
