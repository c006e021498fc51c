// The selection command panel and its weapon control panel over a real
// battle's screen: ships of two designs list two lines with their counts,
// activating a line narrows the selection to its design, a group's hold
// fire addresses only the design shown, a bank moved into another group
// leaves the first, and an observer's HUD shows neither command panel.
#include "game/combat/view/SelectionCommandPanel.h"

#include "engine/net/NetMessage.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatHUDBar.h"
#include "game/combat/view/CombatScreen.h"
#include "game/combat/view/FleetCommandPanel.h"
#include "game/combat/view/WeaponControlPanel.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace selectionpanels {

using battletest::LogCapture;

class HoldFireLinks : public ICombatSessionLinks {
public:
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        if (auto* hold = dynamic_cast<CombatCommandShipSetHoldFire*>(&command))
            m_HoldFire.push_back(*hold);
        return true;
    }
    std::vector<CombatCommandShipSetHoldFire> m_HoldFire;
};

class SelectionPanelsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        SetCombatSessionLinks(&m_Links);
    }
    void TearDown() override
    {
        SetCombatSessionLinks(nullptr);
        LogCapture quiet(0);
        m_pScreen.reset();
        m_pBattle.reset();
    }
    ShipBase* Field(int32_t design, const char* name)
    {
        LogCapture quiet(0);
        ShipBase* ship = battletest::FieldShip(*m_pBattle, 0, 0);
        ship->m_DesignIndex = design;
        ship->m_DesignName = name;
        return ship;
    }
    CombatScreen& Screen()
    {
        LogCapture quiet(0);
        m_pScreen = std::make_unique<CombatScreen>(m_pBattle.get(), "Test", true);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
        m_pScreen->SetView(CombatView::VIEW_TACTICAL);
        return *m_pScreen;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::unique_ptr<CombatScreen> m_pScreen;
    HoldFireLinks m_Links;
};

std::unique_ptr<GameDefinitions> SelectionPanelsTest::s_pDefinitions;

TEST_F(SelectionPanelsTest, TwoDesignsListTwoLinesAndOrdersAddressTheDesignShown)
{
    ShipBase* a1 = Field(7, "Lancer");
    ShipBase* a2 = Field(7, "Lancer");
    ShipBase* b = Field(3, "Warden");
    CombatScreen& screen = Screen();
    SelectionCommandPanel& panel = screen.GetHudBar()->GetSelectionPanel();
    screen.GetSelection().Clear();
    EXPECT_TRUE(panel.IsHidden()) << "nothing selected";
    Actor* all[3] = {a1, b, a2};
    screen.GetSelection().Add(all, 3);
    EXPECT_FALSE(panel.IsHidden());
    TextList& list = panel.GetDesignList();
    ASSERT_EQ(list.GetItemCount(), 2);
    // In design order.
    EXPECT_NE(list.GetItemText(0).find("Warden (1)"), std::string::npos) << list.GetItemText(0);
    EXPECT_NE(list.GetItemText(1).find("Lancer (2)"), std::string::npos) << list.GetItemText(1);
    EXPECT_EQ(panel.GetCurrentDesign(), 3);

    // The second line chosen: the weapon panel shows design 7, and a
    // group's hold fire goes to its two ships only.
    list.SelectOnly(1);
    const int32_t selectionCode = LIST_NOTIFY_SELECTION;
    panel.OnNotify(&list, &selectionCode);
    WeaponControlPanel& weapons = panel.GetWeaponPanel();
    EXPECT_EQ(weapons.GetDesign(), 7);
    LabeledCheckbox& hold = weapons.GetGroupPanel().GetButton(1).GetHoldFireBox();
    hold.SetChecked(true);
    const ControlNotification click{CONTROL_NOTIFY_CLICKED};
    hold.NotifyParents(&click);
    ASSERT_EQ(m_Links.m_HoldFire.size(), 1u);
    EXPECT_EQ(m_Links.m_HoldFire[0].m_Ships,
              (std::vector<int32_t>{static_cast<int32_t>(a1->GetID()), static_cast<int32_t>(a2->GetID())}));
    EXPECT_EQ(m_Links.m_HoldFire[0].m_Group, 1);

    // A bank put into group 1 and then into group 2 leaves group 1.
    weapons.GetGroupPanel().SelectGroup(0);
    EXPECT_TRUE(weapons.AddBankToSelectedGroup(1, 2));
    EXPECT_TRUE(weapons.GetGroupMask(0).Test(1, 2));
    weapons.GetGroupPanel().SelectGroup(1);
    EXPECT_TRUE(weapons.AddBankToSelectedGroup(1, 2));
    EXPECT_FALSE(weapons.GetGroupMask(0).Test(1, 2));
    EXPECT_TRUE(weapons.GetGroupMask(1).Test(1, 2));
    EXPECT_EQ(a2->m_WeaponGroupMasks[1][1], 1u << 2) << "written into the design's ships";
    EXPECT_EQ(b->m_WeaponGroupMasks[1][1], 0u) << "another design's ship is untouched";
    // Select-all, then one group's box: that group alone.
    weapons.GetGroupPanel().SelectGroup(-1);
    EXPECT_EQ(weapons.GetGroupPanel().GetSelectedGroup(), -1);
    weapons.GetGroupPanel().GetButton(2).GetSelectBox().NotifyParents(&click);
    EXPECT_EQ(weapons.GetGroupPanel().GetSelectedGroup(), 2);
    EXPECT_FALSE(weapons.GetGroupPanel().GetButton(1).IsSelected());
    // With all selected none is the one a bank goes to.
    weapons.GetGroupPanel().SelectGroup(-1);
    EXPECT_FALSE(weapons.AddBankToSelectedGroup(0, 0));

    // Activating a line narrows the selection to its design.
    const int32_t activate = LIST_NOTIFY_DOUBLE_CLICK;
    panel.OnNotify(&list, &activate);
    EXPECT_EQ(screen.GetSelection().GetCount(), 2);
    EXPECT_EQ(screen.GetSelection().IndexOf(b), -1);
    EXPECT_EQ(list.GetItemCount(), 1);
}

TEST_F(SelectionPanelsTest, AnObserverSeesTheScreenBarButNeitherCommandPanel)
{
    ShipBase* ship = Field(7, "Lancer");
    m_pBattle->SetPlayerRole(0, 2);
    CombatScreen& screen = Screen();
    Actor* one = ship;
    screen.GetSelection().Add(&one, 1);
    CombatHUDBar* hud = screen.GetHudBar();
    ASSERT_NE(hud, nullptr);
    ASSERT_TRUE(m_pBattle->IsLocalPlayerObserver());
    EXPECT_FALSE(hud->IsHidden());
    EXPECT_TRUE(hud->GetFleetPanel().IsHidden());
    EXPECT_TRUE(hud->GetSelectionPanel().IsHidden());
}

} // namespace selectionpanels
