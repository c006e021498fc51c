// The stance buttons: the blink's phases, the icon colours, the tooltips and
// the rows' enabled and checked states from a real battle's selection, as
// the combat screen keeps them.
#include "game/combat/view/StanceButton.h"

#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(StanceButtonTest, ACheckedButtonThatStartsBlinkingIsBlackFor005OfEvery01ThenSteady)
{
    // The blink keeps state between updates, so the times below run forward. Three periods of 0.1
    // s follow the start: 10.06 is in a dark half and 10.12 in the next lit one. At 10.31 the
    // blink is over, and 10.36 stays lit although it would have fallen in a dark half.
    StanceBlink blink;
    blink.Start(10.0);
    const struct {
        double m_At;
        bool m_Blinking;
        bool m_On;
    } cases[] = {{10.0, true, true},   {10.04, true, true},  {10.06, true, false}, {10.12, true, true},
                 {10.17, true, false}, {10.29, true, false}, {10.31, false, true}, {10.36, false, true}};
    for (const auto& c : cases) {
        bool on = false;
        EXPECT_EQ(blink.Update(c.m_At, on), c.m_Blinking) << c.m_At;
        EXPECT_EQ(on, c.m_On) << c.m_At;
        float colour[4];
        GetStanceIconColor(0, true, c.m_Blinking, on, 1.0f, colour);
        const bool black = colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f;
        // Black must appear in the dark half of a running blink and nowhere else, so the colour is
        // checked together with the phase at each time.
        EXPECT_EQ(black, c.m_Blinking && !c.m_On) << c.m_At;
    }
    float colour[4];
    GetStanceIconColor(1, true, false, true, 0.5f, colour);
    EXPECT_EQ(colour[0], 0.5f) << "disabled is grey";
    EXPECT_EQ(colour[3], 0.5f) << "the alpha passed in scales";
    GetStanceIconColor(0, true, false, true, 1.0f, colour);
    EXPECT_EQ(colour[0], g_BrimDefaultColor[0]);
}

TEST(StanceButtonTest, RowsShareOneAppearanceAndTooltipsJoinScopeAndStance)
{
    // Buttons that exist elsewhere may already be counted, so the test compares with this starting
    // value instead of zero.
    const int32_t before = StanceButton::GetSharedUsers();
    {
        StanceButtonRow fleet(0);
        StanceButtonRow selection(1);
        // Two rows of six buttons add 12 users, and the inner scope lets them be destroyed so that
        // the count can be seen to fall back.
        EXPECT_EQ(StanceButton::GetSharedUsers(), before + 12);
        // The buttons compared differ in both row and stance, so sharing is shown across the two
        // at once.
        EXPECT_EQ(fleet.GetButton(0).GetAppearanceSet(), selection.GetButton(5).GetAppearanceSet());
        fleet.RefreshFleet(false);
        EXPECT_FALSE(fleet.GetButton(4).IsEnabled()) << "the fleet row never offers break off";
        EXPECT_FALSE(fleet.GetButton(5).IsEnabled());
        EXPECT_TRUE(fleet.GetButton(2).IsEnabled());
        // The flag controls button 5 alone; button 4 stays disabled either way.
        fleet.RefreshFleet(true);
        EXPECT_TRUE(fleet.GetButton(5).IsEnabled());
        EXPECT_FALSE(fleet.GetButton(4).IsEnabled());
    }
    EXPECT_EQ(StanceButton::GetSharedUsers(), before);
    // Stance 2 exists, but without a known scope neither half gets any text and just the joining
    // space remains.
    EXPECT_EQ(MakeStanceTooltip(9, 2), " ") << "no scope, no stance";
}

// Each test gets a fresh battle over definitions shared by the suite. A screen made in a test body
// is a local, so it is gone before TearDown resets the battle it points to.
class StanceRowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        battletest::LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override
    {
        battletest::LogCapture quiet(0);
        m_pBattle.reset();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> StanceRowTest::s_pDefinitions;

TEST_F(StanceRowTest, TheSelectionRowFollowsTheSelectedShipsStancesAndIssuedOrders)
{
    CombatScreen screen(m_pBattle.get());
    // A reference to the screen's own row, so the checks below see each change without fetching it
    // again.
    StanceButtonRow& row = screen.GetSelectionStances();
    for (int32_t stance = 0; stance < kStanceCount; ++stance) {
        EXPECT_FALSE(row.GetButton(stance).IsEnabled()) << "nothing selected: " << stance;
        EXPECT_FALSE(row.GetButton(stance).IsChecked());
    }
    battletest::LogCapture quiet(0);
    ShipBase* normal = battletest::FieldShip(*m_pBattle, 0, 0);
    ShipBase* pursuing = battletest::FieldShip(*m_pBattle, 0, 0);
    // The other ship keeps the stance it was fielded with, which shows up as 3 below, so the
    // selection holds two different stances.
    pursuing->SetStance(0);
    Actor* both[] = {normal, pursuing};
    // Nothing refreshes the row by hand: adding to the selection must itself update the checks,
    // the enabled states and the blink.
    screen.GetSelection().Add(both, 2);
    EXPECT_TRUE(row.GetButton(3).IsChecked());
    EXPECT_TRUE(row.GetButton(0).IsChecked()) << "each selected ship's stance is checked";
    EXPECT_FALSE(row.GetButton(2).IsChecked());
    EXPECT_TRUE(row.GetButton(2).IsEnabled());
    EXPECT_TRUE(row.GetBlink().IsBlinking()) << "a change of checks blinks";

    // An issued standoff order marks standoff alone, in the selection row only.
    screen.ShowShipStance(2);
    for (int32_t stance = 0; stance < kStanceCount; ++stance)
        EXPECT_EQ(row.GetButton(stance).IsChecked(), stance == 2) << stance;
    EXPECT_FALSE(screen.GetFleetStances().GetButton(2).IsChecked());
    // A fleet order marks both rows, unlike the ship order above, which left the fleet row alone.
    screen.ShowFleetStance(1);
    EXPECT_TRUE(screen.GetFleetStances().GetButton(1).IsChecked());
    EXPECT_TRUE(row.GetButton(1).IsChecked());
}

} // namespace
