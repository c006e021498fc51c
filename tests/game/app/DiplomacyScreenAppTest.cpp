// The diplomacy screen in the running game: a game of one person and
// computer players hosted in process by the real Application (SDL offscreen,
// Mesa). The alliance key opens mode 8; at first only the local player's
// panel stands there, centred in one cell; players the local player
// discovers get panels at the new turn (three on the first row, two under the
// third and second cell), their facts with rises and falls from the local
// player's intelligence; an answer to an invitation ends its pending
// relation; an ally's panel stands next to the local player's
// and both are joined by an outline in the alliance's colour (read back from
// the screen between the two cells); the relation line stands in a panel's
// status strip, its compose button opens the communication screen's composer,
// its agreements button that player's agreements popup inside the screen,
// and the own panel's leave button asks for confirmation first; an eliminated player's panel turns black
// with the species' defeat splash and no facts; with fourteen players every
// panel's facts stay apart; the exit button leaves.
// QV_TEST_SHOTS=<folder> keeps pictures of the screen there.
#include "AppDriving.h"
#include "BackBuffer.h"
#include "engine/core/CommonLabels.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/MessageDialog.h"
#include "engine/ui/PanelManager.h"
#include "game/strategy/model/ClientPlayer.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/PlayerRelationRecords.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/diplomacy/AllianceManagerPanel.h"
#include "game/ui/diplomacy/CommScreen.h"
#include "game/ui/diplomacy/DiplomacyScreen.h"
#include "game/ui/diplomacy/RelationActionPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace diplomacyscreenapp {

using qvtest::RunFrames;

constexpr int32_t kToggleAlly = 23;

void Shot(Application& application, const char* name)
{
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name).c_str(), false);
}

GameSetupParams ComputerGame(int32_t players, int32_t systems)
{
    GameSetupParams setup = qvtest::OnePlayerGame("Envoy", systems);
    setup.m_Game.m_Settings.m_MaxPlayers = players;
    return setup;
}

void FillWithComputers(StrategyNetworkServer& server)
{
    PlayerSlotList& slots = *server.GetSlotList();
    for (int32_t slot = 0; slot < slots.GetSlotCount(); ++slot)
        if (!slots.GetSlot(slot)->IsInUse())
            EXPECT_TRUE(slots.MakeComputer(slot)) << slot;
}

// The other players of the game that the screen may show, in index order.
std::vector<StrategyPlayer*> Others(StrategyClient& client)
{
    std::vector<StrategyPlayer*> out;
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (StrategyPlayer* player = client.GetPlayer(i))
            if (!player->IsNPC() && player != client.GetLocalPlayer())
                out.push_back(player);
    return out;
}

bool Apart(const Rect& a, const Rect& b)
{
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

TEST(DiplomacyScreenAppTest, PanelsAreAddedOrderedJoinedByAllianceAndKeptForTheEliminated)
{
    const GameSetupParams setup = ComputerGame(6, 60);
    qvtest::WithSinglePlayerGame(
        "Envoy",
        [&](Application& application, StarMapScreen& screen, StrategyClient& client) {
            StrategyPlayer* local = client.GetLocalPlayer();
            ASSERT_NE(local, nullptr);
            std::vector<StrategyPlayer*> others = Others(client);
            ASSERT_GE(others.size(), 4u);
            // The key opens mode 8.
            EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleAlly));
            EXPECT_EQ(screen.GetMode(), StarMapScreen::MODE_DIPLOMACY);
            auto* diplomacy = screen.GetDiplomacyScreen();
            ASSERT_NE(diplomacy, nullptr);
            EXPECT_EQ(diplomacy->GetParent(), &screen);
            RunFrames(application, 3);

            // Nobody discovered yet: the local player's panel alone, centred in one cell.
            local->m_DiscoveredMask = local->GetPlayerBit();
            diplomacy->OnNewTurn();
            ASSERT_EQ(diplomacy->GetPanels().size(), 1u);
            const Rect content = diplomacy->GetContentRect();
            const Rect only = diplomacy->GetPanels()[0]->GetRect();
            EXPECT_EQ(diplomacy->GetPanels()[0]->GetPlayer(), local);
            EXPECT_GT(only.width, 0);
            EXPECT_LE(std::abs(only.x + only.width / 2 - (content.x + content.width / 2)), 1);
            EXPECT_LE(std::abs(only.y + only.height / 2 - (content.y + content.height / 2)), 1);
            EXPECT_TRUE(diplomacy->GetPanels()[0]->GetShipsLabel().IsHidden())
                << "no facts on one's own panel";
            RunFrames(application, 2);
            Shot(application, "diplomacy_alone.tga");

            // Four discovered: five panels, three on the first row, then under the third and second.
            for (size_t i = 0; i < 4; ++i)
                local->m_DiscoveredMask |= others[i]->GetPlayerBit();
            diplomacy->OnNewTurn();
            ASSERT_EQ(diplomacy->GetPanels().size(), 5u);
            const auto& panels = diplomacy->GetPanels();
            EXPECT_EQ(panels[0]->GetPlayer(), local);
            for (size_t i = 1; i < 5; ++i)
                EXPECT_EQ(panels[i]->GetPlayer(), others[i - 1]) << "by index with nobody allied";
            EXPECT_EQ(panels[0]->GetRect().y, panels[2]->GetRect().y);
            EXPECT_LT(panels[0]->GetRect().x, panels[1]->GetRect().x);
            EXPECT_LT(panels[1]->GetRect().x, panels[2]->GetRect().x);
            EXPECT_EQ(panels[3]->GetRect().x, panels[2]->GetRect().x);
            EXPECT_EQ(panels[4]->GetRect().x, panels[1]->GetRect().x);
            EXPECT_GT(panels[3]->GetRect().y, panels[2]->GetRect().y);
            EXPECT_FALSE(panels[1]->GetShipsLabel().IsHidden()) << "another living player shows its facts";
            EXPECT_TRUE(diplomacy->GetOutlines().empty());

            // Facts from the local player's intelligence: a trend only when both
            // refreshes knew the fact; negative savings always fall.
            DiplomacyPlayerPanel* watched = diplomacy->FindPanel(others[0]);
            ASSERT_NE(watched, nullptr);
            PlayerReport report;
            report.m_ObserverId = static_cast<int32_t>(local->GetID());
            report.m_PlayerId = static_cast<int32_t>(others[0]->GetID());
            report.m_KnownMask = PlayerReport::KNOWN_COLONIES | PlayerReport::KNOWN_SAVINGS;
            report.m_Colonies = 3;
            report.m_Savings = 500;
            local->SetPlayerReport(report);
            diplomacy->OnNewTurn();
            EXPECT_EQ(watched->GetColoniesLabel().GetValue(), "3");
            EXPECT_EQ(watched->GetColoniesLabel().GetValueSign(), 0.0f) << "nothing known before";
            report.m_Colonies = 5;
            report.m_Savings = -20;
            local->SetPlayerReport(report);
            diplomacy->OnNewTurn();
            EXPECT_EQ(watched->GetColoniesLabel().GetValueSign(), 1.0f);
            EXPECT_EQ(watched->GetSavingsLabel().GetValueSign(), -1.0f);
            report.m_Savings = -10;
            local->SetPlayerReport(report);
            diplomacy->OnNewTurn();
            EXPECT_EQ(watched->GetSavingsLabel().GetValueSign(), -1.0f)
                << "negative savings fall even when rising";
            EXPECT_EQ(watched->GetColoniesLabel().GetValueSign(), 0.0f) << "unchanged";
            EXPECT_EQ(watched->GetHomeLabel().GetValue(), g_strCommonUnknown);

            // An answer to an invitation (codes 0-3) ends the pending relation; other notices do not.
            watched->SetRelation(DiplomacyPlayerPanel::RELATION_WAR, DiplomacyPlayerPanel::RELATION_ALLIANCE);
            SNMAllianceNotify notice;
            notice.m_OtherId = static_cast<int32_t>(others[0]->GetID());
            notice.m_Kind = 5;
            AllianceNoticeEventRecord record(&notice);
            diplomacy->OnClientEvent(DiplomacyScreen::kAllianceNotice, &record);
            EXPECT_EQ(watched->GetPendingRelation(), DiplomacyPlayerPanel::RELATION_ALLIANCE);
            notice.m_Kind = 1;
            diplomacy->OnClientEvent(DiplomacyScreen::kAllianceNotice, &record);
            EXPECT_EQ(watched->GetPendingRelation(), DiplomacyPlayerPanel::RELATION_WAR);

            // The second discovered player joins the local player's alliance:
            // its panel moves next to the local one and an outline joins them.
            StrategyPlayer* ally = others[1];
            auto* localView = dynamic_cast<ClientPlayer*>(local);
            auto* allyView = dynamic_cast<ClientPlayer*>(ally);
            ASSERT_TRUE(localView && allyView);
            const int32_t alliance = 7;
            localView->m_ClientTeam.m_AllianceId = alliance;
            localView->m_ClientTeam.m_AllianceMask = local->GetPlayerBit() | ally->GetPlayerBit();
            allyView->m_ClientTeam.m_AllianceId = alliance;
            ally->m_Team.m_AllianceId = alliance;
            diplomacy->Refresh();
            EXPECT_EQ(panels[0]->GetPlayer(), local);
            EXPECT_EQ(panels[1]->GetPlayer(), ally);
            EXPECT_EQ(panels[1]->GetRelation(), DiplomacyPlayerPanel::RELATION_ALLIANCE);
            EXPECT_EQ(panels[2]->GetRelation(), DiplomacyPlayerPanel::RELATION_WAR);
            ASSERT_EQ(diplomacy->GetOutlines().size(), 1u);
            const AllianceOutline& outline = diplomacy->GetOutlines().at(alliance);
            EXPECT_EQ(outline.m_Panels.size(), 2u);
            EXPECT_EQ(outline.m_Connectors.size(), 1u);
            EXPECT_FLOAT_EQ(outline.m_Colour[0], local->m_Color.m_Red) << "the local player's colour";
            EXPECT_FLOAT_EQ(outline.m_Colour[1], local->m_Color.m_Green);
            EXPECT_FLOAT_EQ(outline.m_Colour[2], local->m_Color.m_Blue);
            RunFrames(application, 2);
            Shot(application, "diplomacy_alliance.tga");
            const qvtest::BackBufferPixels pixels = qvtest::ReadBackBuffer(application.GetDrawDevice());
            ASSERT_FALSE(pixels.IsEmpty());
            const Rect& a = panels[0]->GetRect();
            const Rect& c = panels[2]->GetRect();
            const int32_t gapX = a.x + a.width + DiplomacyScreen::kGap / 2;
            const int32_t gapY = a.y + a.height / 2;
            const uint32_t joined = pixels.Rgb(gapX, gapY);
            const uint32_t apart = pixels.Rgb(c.x - DiplomacyScreen::kGap / 2, c.y + c.height / 2);
            EXPECT_NE(joined, 0u) << "the outline fills the gap between the allies";
            EXPECT_EQ(apart, 0u) << "no outline between players of no alliance";
            // The outline's colour: the strongest channel of the local player's colour is the pixel's too.
            const float rgb[3] = {local->m_Color.m_Red, local->m_Color.m_Green, local->m_Color.m_Blue};
            const int strongest = rgb[0] >= rgb[1] && rgb[0] >= rgb[2] ? 0 : rgb[1] >= rgb[2] ? 1 : 2;
            const uint32_t channel[3] = {(joined >> 16) & 0xFF, (joined >> 8) & 0xFF, joined & 0xFF};
            EXPECT_GE(channel[strongest], channel[(strongest + 1) % 3]) << std::hex << joined;
            EXPECT_GE(channel[strongest], channel[(strongest + 2) % 3]) << std::hex << joined;

            // The relation line stands in the status strip of another living player's panel.
            ASSERT_TRUE(client.m_bEnAl) << "alliances are on in the game's settings";
            RelationActionPanel* line = watched->GetRelationPanel();
            ASSERT_NE(line, nullptr);
            EXPECT_FALSE(line->IsHidden());
            EXPECT_EQ(line->GetRect().y, watched->GetStatusBox().GetRect().y);
            EXPECT_EQ(line->GetRect().width, watched->GetStatusBox().GetRect().width);
            EXPECT_EQ(line->GetPlayer(), others[0]);
            EXPECT_EQ(line->GetCurrentRelation(), watched->GetRelation());

            // Compose: the communication screen opens on its composer page.
            ASSERT_FALSE(IsChatWindowOpen());
            qvtest::ClickPanel(application, watched->GetComposeButton());
            EXPECT_TRUE(IsChatWindowOpen());
            ASSERT_NE(screen.GetCommScreen(), nullptr);
            EXPECT_EQ(screen.GetCommScreen()->GetCurrentPage(), CommScreen::PAGE_COMPOSER);
            ShowChatWindow(false, -1);
            RunFrames(application, 2);

            // Agreements: that player's popup beside the button, inside the screen less 8 pixels.
            PanelManager* manager = PanelManager::GetCurrent();
            ASSERT_NE(manager, nullptr);
            qvtest::ClickPanel(application, watched->GetAgreementsButton());
            auto* agreements = dynamic_cast<AllianceManagerPanel*>(manager->GetPopup());
            ASSERT_NE(agreements, nullptr);
            EXPECT_EQ(agreements->GetTitle().GetText(), others[0]->m_Name);
            const Rect& root = manager->GetRootPanel()->GetRect();
            const Rect& shown = agreements->GetRect();
            EXPECT_GE(shown.x, root.x + 8);
            EXPECT_GE(shown.y, root.y + 8);
            EXPECT_LE(shown.x + shown.width, root.x + root.width - 8);
            EXPECT_LE(shown.y + shown.height, root.y + root.height - 8);
            RunFrames(application, 2);
            Shot(application, "diplomacy_agreements.tga");
            manager->SetPopup(nullptr, nullptr);
            RunFrames(application, 1);

            // Leaving the alliance, from the local player's own panel, asks first.
            DiplomacyPlayerPanel* own = diplomacy->FindPanel(local);
            ASSERT_NE(own, nullptr);
            ASSERT_FALSE(own->GetLeaveButton().IsHidden());
            qvtest::ClickPanel(application, own->GetLeaveButton());
            ASSERT_NE(own->GetRelationPanel(), nullptr);
            MessageDialog* confirm = own->GetRelationPanel()->GetLeaveDialog();
            ASSERT_NE(confirm, nullptr) << "the confirmation of leaving";
            confirm->Close(0);
            RunFrames(application, 2);
            EXPECT_EQ(own->GetRelationPanel()->GetLeaveDialog(), nullptr);

            // An eliminated player keeps its panel: black, the splash, no facts, no relation line.
            StrategyPlayer* beaten = others[2];
            beaten->m_bEliminated = true;
            diplomacy->OnNewTurn();
            ASSERT_EQ(diplomacy->GetPanels().size(), 5u);
            DiplomacyPlayerPanel* gone = diplomacy->FindPanel(beaten);
            ASSERT_NE(gone, nullptr);
            EXPECT_EQ(gone->GetAllianceNumber(), -1);
            EXPECT_TRUE(gone->GetShipsLabel().IsHidden());
            EXPECT_TRUE(gone->GetHomeLabel().IsHidden());
            EXPECT_TRUE(gone->GetStatusBox().IsHidden());
            EXPECT_TRUE(gone->GetComposeButton().IsHidden());
            ASSERT_NE(gone->GetRelationPanel(), nullptr);
            EXPECT_TRUE(gone->GetRelationPanel()->IsHidden());
            EXPECT_GT(gone->GetSplash().GetRect()[2], 0) << "the species' defeat splash";
            RunFrames(application, 2);
            Shot(application, "diplomacy_eliminated.tga");
            const qvtest::BackBufferPixels after = qvtest::ReadBackBuffer(application.GetDrawDevice());
            ASSERT_FALSE(after.IsEmpty());
            const Rect& g = gone->GetRect();
            EXPECT_EQ(after.Rgb(g.x + 4, g.y + 4), 0u) << "the black background";

            // The real turn reaches the screen: its panels stay.
            const int32_t turn = client.GetCurrentTurn();
            client.EndTurn(true);
            EXPECT_TRUE(qvtest::RunFramesUntil(
                application, [&] { return client.GetCurrentTurn() > turn && !client.AreOrdersClosed(); },
                120.0));
            EXPECT_GE(diplomacy->GetPanels().size(), 5u);

            // The exit button leaves the screen.
            if (ImageButton* exit = diplomacy->GetScreenBar().GetExitButton())
                qvtest::ClickPanel(application, *exit);
            EXPECT_NE(screen.GetMode(), StarMapScreen::MODE_DIPLOMACY);
        },
        &setup, std::string(), FillWithComputers);
}

TEST(DiplomacyScreenAppTest, FourteenPanelsKeepEveryFactApart)
{
    const GameSetupParams setup = ComputerGame(14, 120);
    qvtest::WithSinglePlayerGame(
        "Envoy",
        [&](Application& application, StarMapScreen& screen, StrategyClient& client) {
            StrategyPlayer* local = client.GetLocalPlayer();
            ASSERT_NE(local, nullptr);
            for (StrategyPlayer* other : Others(client))
                local->m_DiscoveredMask |= other->GetPlayerBit();
            EXPECT_TRUE(qvtest::PressCommandKey(application, kToggleAlly));
            auto* diplomacy = screen.GetDiplomacyScreen();
            ASSERT_NE(diplomacy, nullptr);
            diplomacy->OnNewTurn();
            const size_t count = diplomacy->GetPanels().size();
            EXPECT_GE(count, 13u);
            RunFrames(application, 3);
            Shot(application, "diplomacy_fourteen.tga");
            for (const auto& panel : diplomacy->GetPanels()) {
                const Rect& cell = panel->GetRect();
                EXPECT_GT(cell.width, 0);
                std::vector<const Panel*> facts;
                for (const Panel* part : std::initializer_list<const Panel*>{
                         &panel->GetHomeLabel(), &panel->GetColoniesLabel(), &panel->GetSavingsLabel(),
                         &panel->GetHazardLabel(), &panel->GetHazardSlider(), &panel->GetShipsLabel(),
                         &panel->GetSatellitesLabel(), &panel->GetClassLabel(), &panel->GetPowerLabel(),
                         &panel->GetWarheadLabel(), &panel->GetStatusBox()})
                    if (!part->IsHidden())
                        facts.push_back(part);
                for (size_t i = 0; i < facts.size(); ++i) {
                    const Rect& r = facts[i]->GetRect();
                    EXPECT_GE(r.y, cell.y) << panel->GetPlayer()->m_Name;
                    EXPECT_LE(r.y + r.height, cell.y + cell.height) << panel->GetPlayer()->m_Name;
                    for (size_t j = 0; j < i; ++j)
                        EXPECT_TRUE(Apart(r, facts[j]->GetRect()))
                            << panel->GetPlayer()->m_Name << " " << i << " " << j;
                }
            }
        },
        &setup, std::string(), FillWithComputers);
}

} // namespace diplomacyscreenapp
