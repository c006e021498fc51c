// The fleet info side panel on the main screen of a launched game: what it
// shows without a fleet, at a system and in deep space, its buttons through
// the turn, folded groups that stay as the player leaves them, and fleets
// that leave the game.
#include "game/ui/panels/FleetInfoPanel.h"

#include "engine/core/StringTable.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fleetinfopaneltest {

class QuietHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

class FleetInfoPanelTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        ASSERT_TRUE(Client(0).CreateUI());
        StringTable::Load("Locale/English/Strings.csv");
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
        m_pPanel = m_pScreen->GetFleetInfoPanel();
        m_pFleet = OwnFleets(Client(0)).front();
    }
    void TearDown() override
    {
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    void Show(StarFleet* fleet)
    {
        m_pScreen->SelectFleet(fleet);
        m_pScreen->Update(0.0f);
    }

    QuietHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
    FleetInfoPanel* m_pPanel = nullptr;
    StarFleet* m_pFleet = nullptr;
};

TEST_F(FleetInfoPanelTest, WithoutAFleetNothingShowsAndEveryButtonIsDisabled)
{
    // The screen may start on the home system's own fleet: no fleet now.
    m_pScreen->SelectFleet(nullptr);
    m_pScreen->Update(0.0f);
    EXPECT_EQ(m_pPanel->GetFleet(), nullptr);
    EXPECT_EQ(m_pPanel->GetTitle().GetText(), "");
    EXPECT_TRUE(m_pPanel->GetTitle().IsHidden());
    EXPECT_TRUE(m_pPanel->GetList().IsHidden());
    EXPECT_FALSE(m_pPanel->GetMoveButton().IsEnabled());
    EXPECT_FALSE(m_pPanel->GetActionButton().IsEnabled());
    EXPECT_FALSE(m_pPanel->GetManageButton().IsEnabled());
}

TEST_F(FleetInfoPanelTest, TheTitleNamesTheSystemOrDeepSpaceAndTheEndedTurnLeavesOnlyMove)
{
    Show(m_pFleet);
    auto* home = dynamic_cast<StarSystem*>(m_pFleet->GetLocationSystem());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(m_pPanel->GetFleet(), m_pFleet) << "the panel follows the screen's selection";
    EXPECT_EQ(m_pPanel->GetTitle().GetText(), "Fleets at " + home->m_Name);
    EXPECT_EQ(m_pPanel->GetList().GetEntries().size(), 1u) << "the other player's fleet is not listed";
    EXPECT_TRUE(m_pPanel->GetMoveButton().IsEnabled());
    EXPECT_TRUE(m_pPanel->GetActionButton().IsEnabled());
    EXPECT_TRUE(m_pPanel->GetManageButton().IsEnabled());

    // The local player ends the turn: Action and Manage Fleets go.
    Client(0).GetLocalPlayer()->m_Status = 4;
    m_pScreen->Update(0.0f);
    EXPECT_TRUE(m_pPanel->GetMoveButton().IsEnabled());
    EXPECT_FALSE(m_pPanel->GetActionButton().IsEnabled());
    EXPECT_FALSE(m_pPanel->GetManageButton().IsEnabled());

    // In flight between places: the deep-space title, with no name.
    StarMapNode* location = m_pFleet->GetLocation();
    m_pFleet->SetLocation(nullptr);
    m_pPanel->Refresh();
    EXPECT_EQ(m_pPanel->GetTitle().GetText(), "Fleets in deep space");
    m_pFleet->SetLocation(location);
}

TEST_F(FleetInfoPanelTest, ANewGuardFleetStartsFoldedAndAGroupThePlayerOpenedStaysOpen)
{
    Show(m_pFleet);
    const uint32_t shipId = m_pFleet->GetShip(0)->GetID();
    StarFleet* split =
        Client(0).OrderTransfer(m_pFleet->GetLocation(), {static_cast<int32_t>(shipId)}, nullptr);
    ASSERT_NE(split, nullptr);
    split->SetFlags(StarFleet::FLAG_GUARD, true);
    m_pPanel->SetFleet(m_pFleet);
    FleetShipList& list = m_pPanel->GetList();
    ASSERT_NE(list.EntryOfFleet(split->GetID()), nullptr);
    EXPECT_FALSE(list.EntryOfFleet(split->GetID())->m_bExpanded) << "a guard fleet new to the list";
    EXPECT_TRUE(list.EntryOfFleet(m_pFleet->GetID())->m_bExpanded);
    list.SetEntryExpanded(split->GetID(), true);
    m_pPanel->Refresh();
    EXPECT_TRUE(list.EntryOfFleet(split->GetID())->m_bExpanded) << "the player's choice stays";

    // The split fleet leaves the game: its entry goes; the shown fleet stays.
    const ValueEventRecord gone(static_cast<int32_t>(split->GetID()));
    m_pScreen->OnClientEvent(SEFleetDeleted, &gone);
    EXPECT_EQ(list.EntryOfFleet(split->GetID()), nullptr);
    EXPECT_EQ(m_pPanel->GetFleet(), m_pFleet);
    // The shown fleet leaves: the panel empties.
    const ValueEventRecord shown(static_cast<int32_t>(m_pFleet->GetID()));
    m_pScreen->OnClientEvent(SEFleetDeleted, &shown);
    EXPECT_EQ(m_pPanel->GetFleet(), nullptr);
    EXPECT_TRUE(list.GetEntries().empty());
}

} // namespace fleetinfopaneltest
