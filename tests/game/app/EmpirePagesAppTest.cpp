// The empire pages and the combat setup card in the running game: a
// single-player game hosted in process by the real Application (SDL
// offscreen, Mesa). The empire info panel's open button enters the empire
// overview (mode 6); its colonies, fleets, explored and rival tabs, clicked
// through the application's event entry, show their pages: the colonies
// page its statement, the fleet page its table, which sorts when a heading is
// clicked. The encounter list fills the card from an encounter record of the
// game, writes the player option's key into the profile, and stores what a
// click on the card's chooser chose. QV_TEST_SHOTS=<folder> keeps pictures of
// the pages there.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "LoggedCall.h"
#include "engine/core/IniSettings.h"
#include "engine/render/DrawDevice.h"
#include "game/app/LocalStrategyServer.h"
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/strategy/server/StrategyServer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/EmpireColoniesPage.h"
#include "game/ui/panels/EmpireFleetPage.h"
#include "game/ui/panels/EmpireInfoPanel.h"
#include "game/ui/panels/EmpirePanel.h"
#include "game/ui/panels/EncounterList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace empirepagesapp {

int CountLit(const qvtest::BackBufferPixels& pixels, const Rect& r)
{
    int count = 0;
    for (int y = std::max(r.y, 0); y < std::min(r.y + r.height, pixels.m_Height); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.width, pixels.m_Width); ++x)
            if ((pixels.Rgb(x, y) & 0xC0C0C0u) != 0)
                ++count;
    return count;
}

void PagesShot(DrawDevice* device, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

// Clicks the tab's button and lets the page draw.
TabPage* ClickTab(Application& application, EmpirePanel& empire, int32_t tab)
{
    LCRButton* button = empire.GetPageRow().GetTabButton(tab);
    if (!button)
        return nullptr;
    qvtest::ClickPanel(application, *button);
    qvtest::RunFrames(application, 3);
    return empire.GetPageRow().GetSelectedPage();
}

TEST(EmpirePagesAppTest, TheEmpireTabsShowTheirPagesAndTheCardStoresTheChosenAction)
{
    qvtest::WithSinglePlayerGame(
        "Pages", [](Application& application, StarMapScreen& screen, StrategyClient& client) {
            // Into the overview through the empire info panel's open button.
            EmpireInfoPanel* info = nullptr;
            for (Panel* child : screen.GetChildren())
                if (auto* panel = dynamic_cast<EmpireInfoPanel*>(child))
                    info = panel;
            ASSERT_NE(info, nullptr);
            qvtest::ClickPanel(application, info->GetOpenButton());
            ASSERT_EQ(screen.GetMode(), StarMapScreen::MODE_EMPIRE);
            EmpirePanel* empire = screen.GetEmpirePanel();
            ASSERT_NE(empire, nullptr);
            qvtest::RunFrames(application, 3);

            // The colonies tab: the home system beside the statement, worked out at the draw.
            auto* colonies =
                dynamic_cast<EmpireColoniesPage*>(ClickTab(application, *empire, EmpirePanel::TAB_COLONIES));
            ASSERT_NE(colonies, nullptr);
            EXPECT_TRUE(colonies->IsActive());
            EXPECT_FALSE(colonies->IsDirty());
            EXPECT_EQ(colonies->GetList().GetItemCount(), 1);
            EXPECT_FALSE(colonies->GetRow(EmpireColoniesPage::ROW_SAVINGS).m_RightText.empty());
            {
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
                EXPECT_GT(CountLit(pixels, colonies->GetStatementFrame()), 100) << "the statement is drawn";
            }
            PagesShot(application.GetDrawDevice(), "empire_colonies.tga");

            // The fleets tab: the player's fleets, sorted by a heading clicked twice.
            auto* fleets =
                dynamic_cast<EmpireFleetPage*>(ClickTab(application, *empire, EmpirePanel::TAB_FLEETS));
            ASSERT_NE(fleets, nullptr);
            EXPECT_FALSE(colonies->IsActive()) << "the colonies page was hidden";
            EXPECT_EQ(fleets->GetFleetList().GetRowCount(), fleets->GetCountedFleets());
            qvtest::ClickPanel(application, fleets->GetFleetList().GetHeading(2));
            EXPECT_EQ(fleets->GetFleetList().GetSortColumn(), 2) << "the click reached the heading";
            EXPECT_TRUE(fleets->GetFleetList().IsAscending());
            qvtest::ClickPanel(application, fleets->GetFleetList().GetHeading(2));
            EXPECT_FALSE(fleets->GetFleetList().IsAscending());
            qvtest::RunFrames(application, 2);
            {
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
                EXPECT_GT(CountLit(pixels, fleets->GetFleetList().GetRect()), 100) << "the table is drawn";
            }
            PagesShot(application.GetDrawDevice(), "empire_fleets.tga");

            // The explored and rival tabs: each fills its system list and its title when shown.
            for (int32_t tab : {EmpirePanel::TAB_EXPLORED, EmpirePanel::TAB_ENEMY}) {
                auto* list = dynamic_cast<EmpireSystemListPage*>(ClickTab(application, *empire, tab));
                ASSERT_NE(list, nullptr) << tab;
                const std::string count = std::to_string(list->GetList().GetItemCount());
                EXPECT_NE(list->GetTitle().GetText().find(count), std::string::npos)
                    << list->GetTitle().GetText();
            }
            PagesShot(application.GetDrawDevice(), "empire_rivals.tga");
            // The screen bar's exit button leaves the overview.
            qvtest::ClickPanel(application, *screen.GetScreenBar()->GetExitButton());
            EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_STAR_MAP);

            // The card over an encounter record at the home system: the player and a
            // pirate. The turn's records hold the local strategy server's players and
            // fleets, as the network client copies them from there.
            StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
            ASSERT_NE(game, nullptr);
            StrategyPlayer* player = game->FindPlayerById(client.GetPlayerId());
            ASSERT_NE(player, nullptr);
            StarFleet* fleet = nullptr;
            for (int32_t i = 0; i < game->GetFleetCount() && !fleet; ++i)
                if (auto* candidate = dynamic_cast<StarFleet*>(game->GetFleetAt(i));
                    candidate && candidate->m_pOwner == player && candidate->GetShipCount() > 0)
                    fleet = candidate;
            TurnEncounter encounter;
            encounter.m_ID = 1;
            encounter.m_pSystem = fleet ? fleet->GetLocationSystem() : player->m_pHomeSystem;
            encounter.m_KindMask = 1u << ENCOUNTER_PIRATE;
            TurnEncounter::Participant own;
            own.m_pPlayer = player;
            if (fleet)
                own.m_Fleets = {fleet};
            encounter.m_Participants = {own};
            CombatSetupCard card(client, player);
            EncounterList list;
            CombatParticipantList choices;
            card.SetParent(&screen);
            const Rect area = screen.GetRect();
            card.SetRect(Rect{(area.width - 760) / 2, (area.height - 420) / 2, 760, 420});
            list.Fill({&encounter}, player, "Profiles/Profile_Pages.ini", choices, &card);
            EXPECT_EQ(card.GetEncounter(), &encounter);
            // A fleet to ask about starts on FIGHT; without one the rules decide (AUTO).
            const int32_t first = fleet ? ENCACTION_FIGHT : ENCACTION_AUTO;
            EXPECT_EQ(card.GetChooser().GetAction(), first);
            EXPECT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), 1);
            // The player's own ships are listed on its badge.
            if (fleet) {
                CombatParticipantBadge* mine = card.GetBadge(CombatSetupCard::COLUMN_LEFT, 0);
                ASSERT_NE(mine, nullptr);
                EXPECT_FALSE(mine->GetSummary().IsHidden());
                EXPECT_EQ(mine->GetSummary().GetTable().CountByClass().m_Total +
                              mine->GetSummary().GetTable().CountByClass().m_Excluded,
                          fleet->GetShipCount());
            }
            std::string option = "missing";
            ReadIniString("Profiles/Profile_Pages.ini", "GameOptions", "DefaultAutoResolveCombat", option,
                          "missing");
            EXPECT_EQ(option, "");
            qvtest::RunFrames(application, 3);
            {
                const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
                EXPECT_GT(CountLit(pixels, card.GetSlotRect(CombatSetupCard::COLUMN_LEFT, 0)), 100);
            }
            PagesShot(application.GetDrawDevice(), "combat_setup_card.tga");
            // The chooser clicked on screen steps the action; the list stores it through the record.
            qvtest::ClickPanel(application, card.GetChooser());
            const int32_t next = NextEncounterAction(first, false, false);
            EXPECT_EQ(card.GetChooser().GetAction(), next);
            EXPECT_TRUE(list.StoreCardAction(false));
            EXPECT_EQ(list.GetRowAction(0), next);
            EXPECT_EQ(choices.GetDecision(1, 0, 0), next);
            card.SetParent(nullptr);
        });
}

// A turn's encounter: a monitor met at the player's home (queued on the host
// as the kind's script queues one), the host asks, the list fills the card
// from the network client's records, the player's choice is stored through
// the record and sent, the host holds it and the turn goes on.
TEST(EmpirePagesAppTest, ATurnsEncounterIsShownOnTheCardAndTheChosenActionReachesTheHost)
{
    qvtest::WithSinglePlayerGame(
        "Encounter",
        [](Application& application, StarMapScreen& screen, StrategyClient& client) {
            bool asked = false;
            application.SetCombatSetupOpener([&] {
                asked = true;
                return true;
            });
            StrategyServer* game = application.GetStrategyApp()->GetStrategyServer();
            StrategyNetworkClient* network = application.GetStrategyClient();
            StrategyNetworkServer* host = application.GetStrategyServer();
            EXPECT_TRUE(game && network && host);
            if (!game || !network || !host) {
                application.SetCombatSetupOpener(nullptr);
                return;
            }
            StrategyPlayer* player = game->FindPlayerById(client.GetPlayerId());
            auto* home = player ? dynamic_cast<StarSystem*>(player->m_pHomeSystem) : nullptr;
            EXPECT_TRUE(home && game->QueueScriptedEncounter(home, ENCOUNTER_MONITOR));
            const int32_t turn = game->GetCurrentTurn();
            client.EndTurn(true);
            EXPECT_TRUE(qvtest::RunFramesUntil(
                application, [&] { return asked; }, 60.0))
                << "the host asks about the turn's encounter";
            std::vector<TurnEncounter*> encounters;
            for (const auto& encounter : network->GetEncounters())
                encounters.push_back(encounter.get());
            CombatSetupCard card(client, player);
            EncounterList list;
            CombatParticipantList choices;
            card.SetParent(&screen);
            const Rect area = screen.GetRect();
            card.SetRect(Rect{(area.width - 760) / 2, (area.height - 420) / 2, 760, 420});
            list.Fill(encounters, player, "Profiles/Profile_Encounter.ini", choices, &card);
            EXPECT_EQ(list.GetItemCount(), 1);
            const TurnEncounter* shown = card.GetEncounter();
            int32_t id = -1, participant = -1;
            if (shown) {
                id = shown->m_ID;
                participant = PlayerRelationIndex(shown->m_Participants, player);
                EXPECT_NE(shown->m_KindMask & (1u << ENCOUNTER_MONITOR), 0u);
                EXPECT_GE(participant, 0);
                EXPECT_FALSE(list.GetRow(0)->GetDescription().GetText().empty());
                EXPECT_GE(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), 1) << "the monitor's badge";
                const CombatParticipantBadge* mine = card.GetBadge(CombatSetupCard::COLUMN_LEFT, 0);
                EXPECT_TRUE(mine && mine->GetPlayer() == player);
                list.SetEncounterAction(0, ENCACTION_AUTO, true);
                EXPECT_EQ(list.GetRowAction(0), ENCACTION_AUTO);
                EXPECT_EQ(choices.GetDecision(id, participant, 0), ENCACTION_AUTO);
                qvtest::RunFrames(application, 3);
                PagesShot(application.GetDrawDevice(), "combat_setup_turn.tga");
            }
            card.SetParent(nullptr);
            application.SetCombatSetupOpener(nullptr);
            // The host takes the choice as a place of the player's, then the next turn opens.
            bool next = false;
            const std::string log = qvtest::Logged([&] {
                application.SubmitEncounterChoices(choices);
                next = qvtest::RunFramesUntil(
                    application, [&] { return game->GetCurrentTurn() > turn && !client.AreOrdersClosed(); },
                    120.0);
            });
            EXPECT_TRUE(next) << "the turn goes on";
            EXPECT_NE(log.find("Received encounter query results from " + player->m_Name), std::string::npos)
                << log;
            EXPECT_EQ(log.find("name no place"), std::string::npos) << log;
            EXPECT_EQ(log.find("outside the encounter phase"), std::string::npos) << log;
        },
        nullptr);
}

} // namespace empirepagesapp
