// The selection command panel and its weapon control panel over a real
// battle's screen: ships of two designs list two lines with their counts,
// activating a line narrows the selection to its design, a group's hold
// fire addresses only the design shown, a bank moved into another group
// leaves the first, and an observer's HUD shows neither command panel.
#include "game/combat/view/SelectionCommandPanel.h"

#include "engine/net/NetMessage.h"
#include "engine/ui/Button.h"
#include "engine/ui/List.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerCommands.h"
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
        if (auto* rally = dynamic_cast<CombatCommandFleetRally*>(&command))
            m_Rallies.push_back(*rally);
        return true;
    }
    std::vector<CombatCommandShipSetHoldFire> m_HoldFire;
    std::vector<CombatCommandFleetRally> m_Rallies;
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

// The cloak box over the selection: hidden without a ship that can cloak,
// blinking every 0.2 s while one changes its cloak, and the time until a
// ship may cloak again under it; the retreat countdowns run to the moment
// the slowest drive is ready, and the fleet's rally box sends a rally.
TEST_F(SelectionPanelsTest, CloakBoxTimersCountdownsAndRallyFollowTheShips)
{
    ShipBase* plain = Field(7, "Lancer");
    ShipBase* recharging = Field(3, "Shade");
    ShipBase* cloaker = Field(3, "Shade");
    for (ShipBase* ship : {recharging, cloaker}) {
        ship->m_bCanCloak = true;
        ship->m_AllCTFOptions.ctf |= 0x2000; // a cloaking device: it recharges
    }
    CombatScreen& screen = Screen();
    SelectionCommandPanel& panel = screen.GetHudBar()->GetSelectionPanel();
    Actor* first = plain;
    screen.GetSelection().Add(&first, 1);
    EXPECT_TRUE(panel.GetCloakBox().IsHidden()) << "no selected ship can cloak";

    // A cloak just ended: the box shows the recharge's seconds left under it.
    recharging->OnCloakFadeEnd();
    Actor* second = recharging;
    screen.GetSelection().Add(&second, 1);
    EXPECT_FALSE(panel.GetCloakBox().IsHidden());
    EXPECT_FALSE(panel.IsTransitionBlinking());
    EXPECT_FLOAT_EQ(panel.GetCloakTime(), recharging->GetCloakRechargeLeft());
    EXPECT_GT(panel.GetCloakTime(), 0.0f);
    bool phase = true;
    EXPECT_FALSE(panel.GetTimerText(phase).empty());
    EXPECT_FALSE(phase);

    // A cloak under way: the box blinks on first, off from 0.2 s, on from 0.4 s.
    cloaker->SetCloaked(true, true);
    ASSERT_TRUE(cloaker->IsGoingCloak());
    Actor* third = cloaker;
    screen.GetSelection().Add(&third, 1);
    ASSERT_TRUE(panel.IsTransitionBlinking());
    const struct {
        double m_At;
        bool m_bShown;
    } blink[] = {{0.0, true}, {0.19, true}, {0.21, false}, {0.39, false}, {0.41, true}};
    const double start = 0.0; // the panel's clock without an application
    for (const auto& step : blink) {
        panel.UpdateCloakBox(start + step.m_At);
        EXPECT_EQ(!panel.GetCloakBox().IsHidden(), step.m_bShown) << step.m_At;
    }

    // The countdowns: the latest time a drive is ready, or none once passed.
    auto* ship = dynamic_cast<Ship*>(cloaker);
    ASSERT_NE(ship, nullptr);
    ship->m_AllCTFOptions.ctf2 |= 0x1; // a drive that needs a while
    float ready = 0.0f;
    ship->IsDriveReady(&ready);
    screen.RefreshStanceButtons();
    FleetCommandPanel& fleet = screen.GetHudBar()->GetFleetPanel();
    EXPECT_FLOAT_EQ(fleet.GetRetreatEndTime(), ready > m_pBattle->GetTime() ? ready : 0.0f);
    EXPECT_FLOAT_EQ(panel.GetRetreatEndTime(), fleet.GetRetreatEndTime());
    if (ready > m_pBattle->GetTime())
        EXPECT_NE(fleet.GetRetreatCountdown().find(':'), std::string::npos) << fleet.GetRetreatCountdown();
    EXPECT_EQ(FormatRetreatCountdown(90.0f, 5.0f), "1:25");
    EXPECT_EQ(FormatRetreatCountdown(5.0f, 90.0f), "");
    EXPECT_EQ(FormatRetreatCountdown(0.0f, 0.0f), "");

    // The rally box: checked calls the fleet to the view's middle, unchecked
    // takes the rally back; the box shows the player's rally as it stands.
    LabeledCheckbox& rally = fleet.GetRallyBox();
    EXPECT_FALSE(rally.IsChecked());
    const ControlNotification click{CONTROL_NOTIFY_CLICKED};
    rally.SetChecked(true);
    rally.NotifyParents(&click);
    ASSERT_EQ(m_Links.m_Rallies.size(), 1u);
    EXPECT_TRUE(m_Links.m_Rallies[0].m_bHasPoint);
    EXPECT_FALSE(rally.IsChecked()) << "not yet carried out";
    m_Links.m_Rallies[0].Execute(*m_pBattle);
    fleet.RefreshRally();
    EXPECT_TRUE(rally.IsChecked());
    rally.SetChecked(false);
    rally.NotifyParents(&click);
    ASSERT_EQ(m_Links.m_Rallies.size(), 2u);
    EXPECT_FALSE(m_Links.m_Rallies[1].m_bHasPoint);
}

// A group can fire while one of its banks has guns left and does not hold fire.
TEST_F(SelectionPanelsTest, AGroupCanFireWhileABankOfItHasGunsAndDoesNotHoldFire)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    ShipBase* ship = nullptr;
    {
        LogCapture quiet(0);
        ship = m_pBattle->SpawnShip(record, Vec3(6000.0f, 0.0f, 0.0f), Quat());
    }
    ASSERT_NE(ship, nullptr);
    ShipWeapons* weapons = ship->GetWeapons();
    ASSERT_NE(weapons, nullptr);
    ASSERT_FALSE(weapons->GetBanks().empty());
    for (WeaponBank& other : weapons->GetBanks())
        other.SetGroup(0);
    WeaponBank& bank = weapons->GetBanks().front();
    bank.SetGroup(1);
    bank.SetHoldFire(false);
    const std::vector<ShipBase*> ships{ship};
    EXPECT_TRUE(WeaponControlPanel::GroupCanFire(ships, 1));
    EXPECT_FALSE(WeaponControlPanel::GroupCanFire(ships, 2)) << "no bank in the group";
    bank.SetHoldFire(true);
    EXPECT_FALSE(WeaponControlPanel::GroupCanFire(ships, 1)) << "held";
    bank.SetHoldFire(false);
    bank.m_LiveGuns = 0;
    EXPECT_FALSE(WeaponControlPanel::GroupCanFire(ships, 1)) << "its guns are gone";
}

} // namespace selectionpanels
