// The combat screen's own commands over a real battle: the fleet's stance
// and hold-fire orders, the weapon group orders for one design, the
// stepping through the enemies the local player detects, a flung ship
// releasing the camera, the text overlay's lines, and the tint and banner
// timings.
#include "game/combat/view/CombatScreen.h"

#include "engine/net/NetMessage.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreenOverlays.h"
#include "game/combat/view/PerformanceOverlay.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace screencommands {

using battletest::LogCapture;

// Every submission is kept; refuse turns the throttle on.
class CommandLinks : public ICombatSessionLinks {
public:
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        // Refusal comes before any recording, so a refused command leaves no trace and an empty
        // m_Names really means that nothing was accepted.
        if (m_bRefuse)
            return false;
        m_Names.push_back(command.GetType().m_pName);
        m_Forced.push_back(force);
        // A fleet stance carries no ship list, so its number is all that is kept; the latest one
        // wins.
        if (auto* stance = dynamic_cast<CombatCommandFleetSetStance*>(&command))
            m_FleetStance = stance->m_Stance;
        if (auto* hold = dynamic_cast<CombatCommandShipSetHoldFire*>(&command))
            m_HoldFire = *hold;
        // Casting to the shared base picks up the addressed ships of any command derived from it,
        // so one field serves hold fire, single shots and the other group orders.
        if (auto* ships = dynamic_cast<CombatShipCommand*>(&command))
            m_Ships = ships->m_Ships;
        return true;
    }

    // A test switches this on for a moment to see how the screen behaves when a command is turned
    // down.
    bool m_bRefuse = false;
    std::vector<std::string> m_Names;
    std::vector<bool> m_Forced;
    // Starts at -1, which is none of the stances the tests expect.
    int32_t m_FleetStance = -1;
    CombatCommandShipSetHoldFire m_HoldFire;
    std::vector<int32_t> m_Ships;
};

class CombatScreenCommandsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        // No ships are launched, so the enemy stepping below meets just those a test fields.
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        SetCombatSessionLinks(&m_Links);
    }
    void TearDown() override
    {
        // The links are a fixture member, so the session must let go of them before the fixture
        // ends, and it does so before the battle is reset.
        SetCombatSessionLinks(nullptr);
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    // Fields one ship for the given player; the capture lasts for this call.
    ShipBase* Field(int32_t player)
    {
        LogCapture quiet(0);
        return battletest::FieldShip(*m_pBattle, player, 0);
    }
    static int32_t Id(const Actor* actor) { return static_cast<int32_t>(actor->GetID()); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CommandLinks m_Links;
};

std::unique_ptr<GameDefinitions> CombatScreenCommandsTest::s_pDefinitions;

TEST_F(CombatScreenCommandsTest, TheFleetRowOrdersTheFleetStanceAndHoldFireIsKeptOnlyOnceAccepted)
{
    CombatScreen screen(m_pBattle.get());
    // Pairs each fleet key with the stance number its command must carry.
    const struct {
        int32_t m_Command;
        int32_t m_Stance;
    } keys[] = {{UIC_TAC_FLEET_STANDOFF, 2}, {UIC_TAC_FLEET_PURSUE, 0}, {UIC_TAC_FLEET_NORMAL, 3}};
    for (const auto& key : keys) {
        m_Links.m_Names.clear();
        screen.OnUICommand(key.m_Command);
        EXPECT_EQ(m_Links.m_Names, std::vector<std::string>{"CombatCommandFleetSetStance"});
        EXPECT_EQ(m_Links.m_FleetStance, key.m_Stance);
    }
    m_Links.m_Names.clear();
    // Stances 4 and 6 are turned down before anything is submitted, which the empty name list
    // confirms.
    EXPECT_FALSE(screen.SetFleetStance(4)) << "the fleet row never offers break off";
    EXPECT_FALSE(screen.SetFleetStance(6));
    EXPECT_TRUE(m_Links.m_Names.empty());

    m_Links.m_bRefuse = true;
    // The toggle submits first and changes its own state only when the links accept. Otherwise the
    // screen would show hold fire while the fleet had never been told.
    EXPECT_FALSE(screen.ToggleFleetHoldFire());
    EXPECT_FALSE(screen.IsFleetHoldFire()) << "a refused command changes nothing";
    m_Links.m_bRefuse = false;
    screen.OnUICommand(UIC_TAC_TOGGLE_FLEET_HOLD_FIRE);
    EXPECT_TRUE(screen.IsFleetHoldFire());
    // One name and not two: the refused attempt before it was not recorded.
    EXPECT_EQ(m_Links.m_Names, std::vector<std::string>{"CombatCommandFleetSetHoldFire"});
}

TEST_F(CombatScreenCommandsTest, WeaponGroupOrdersAddressOnlyTheSelectedShipsOfTheDesign)
{
    CombatSelection selection(m_pBattle.get());
    ShipBase* ships[3] = {Field(0), Field(0), Field(0)};
    // Read from a fielded ship instead of being assumed, so the test does not depend on the index
    // the battle assigns.
    const int32_t design = ships[0]->GetDesignIndex();
    // The third ship is of another design.
    const int32_t otherDesign = design + 1;
    // Changed before the ships are selected, so the filter by design has one selected ship to
    // leave out.
    ships[2]->m_DesignIndex = otherDesign;
    for (ShipBase* ship : ships) {
        Actor* actor = ship;
        selection.Add(&actor, 1);
    }
    // Addresses group 1 with hold on and the submit flag set; the checks below follow each of
    // these values into the command.
    EXPECT_TRUE(selection.SetHoldFire(design, 1, true, true));
    EXPECT_EQ(m_Links.m_Ships, (std::vector<int32_t>{Id(ships[0]), Id(ships[1])}));
    EXPECT_TRUE(m_Links.m_HoldFire.m_bHold);
    EXPECT_EQ(m_Links.m_HoldFire.m_Group, 1);
    EXPECT_TRUE(m_Links.m_Forced.back()) << "the group orders pass their flag on";
    // 3 is the first number past the last group, so this tests the upper limit itself.
    EXPECT_FALSE(selection.SetHoldFire(design, 3, true, false)) << "groups 0 to 2 only";

    const WeaponBankMask mask{{1u, 0u, 0u}};
    // The same selection ordered by the other design reaches the third ship alone. FireOnce takes
    // no submit flag and sends false.
    EXPECT_TRUE(selection.FireOnce(otherDesign, mask));
    EXPECT_EQ(m_Links.m_Ships, std::vector<int32_t>{Id(ships[2])});
    EXPECT_FALSE(m_Links.m_Forced.back());
    EXPECT_TRUE(selection.ToggleBank(design, mask, false));
    EXPECT_TRUE(selection.SetOnlyMyTarget(design, 0, mask, true, false));
    // The sum is 2 x design + 8, which for an index of 0 or more is larger than both designs in
    // the selection and so matches no ship.
    EXPECT_FALSE(selection.FireOnce(otherDesign + design + 7, mask))
        << "no ship of that design: nothing sent";
    // The last name is still that of the order before, so the failed FireOnce added nothing.
    EXPECT_EQ(m_Links.m_Names.back(), "CombatCommandShipSetOnlyMyTarget");
}

TEST_F(CombatScreenCommandsTest, EnemyKeysStepThroughDetectedHostileShipsAndPreviousClearsWhenNoneIsLeft)
{
    CombatScreen screen(m_pBattle.get());
    // Player 2 attacks the local player 0; player 1 defends beside it.
    ShipBase* friendly = Field(1);
    ShipBase* first = Field(2);
    ShipBase* second = Field(2);
    ShipBase* unseen = Field(2);
    for (ShipBase* ship : {friendly, first, second})
        ship->SetSeen(0, true);
    // Hostile but undetected: the counterpart to the friendly ship, testing the other half of the
    // condition.
    unseen->SetSeen(0, false);
    // With no focus yet, the step starts at the first detected enemy and also records that ship's
    // player.
    screen.NextEnemy();
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), first);
    EXPECT_EQ(screen.GetFocusPlayer(), 2);
    screen.OnUICommand(UIC_TAC_NEXT_ENEMY);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), second);
    // Goes from the second enemy past the unseen one and back to the first. The previous key then
    // wraps the other way, from the first to the second.
    screen.NextEnemy();
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), first) << "round again, the unseen one left out";
    screen.OnUICommand(UIC_TAC_PREV_ENEMY);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), second);

    // The focused ship leaves its player's list: the focus goes with it.
    screen.OnShipLeaving(2, second);
    EXPECT_EQ(screen.GetFocusPlayer(), -1);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), nullptr);

    // Nothing detectable: next keeps the focus, previous clears it.
    for (ShipBase* ship : {first, second})
        ship->SetSeen(0, false);
    // The focus is set on the tracker directly, with no enemy player chosen, so the two keys can
    // be compared from a focus that is not an enemy.
    screen.GetFocusTracker().SetFocus(friendly, 0);
    screen.NextEnemy();
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), friendly);
    EXPECT_EQ(screen.GetFocusPlayer(), -1);
    screen.PreviousEnemy();
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), nullptr);
}

TEST_F(CombatScreenCommandsTest, AShipTheCameraFollowsReleasesItWhenFlung)
{
    CombatScreen screen(m_pBattle.get());
    ShipBase* ship = Field(0);
    ShipBase* other = Field(0);
    screen.GetFocusTracker().SetFocus(ship, 1);
    screen.ReleaseCameraTarget(other);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), ship) << "another ship leaves the camera alone";
    // Goes through the interface to reach the same method as a caller that knows the screen only
    // as an ICombatScreen.
    static_cast<ICombatScreen&>(screen).ReleaseCameraTarget(ship);
    EXPECT_EQ(screen.GetFocusTracker().GetFocusActor(), nullptr);
    // Dropping the focus is not enough: the camera controller holds a follow target too, and it
    // has to be empty as well.
    EXPECT_EQ(screen.GetCameraController()->GetFollowTarget(), nullptr);
}

TEST_F(CombatScreenCommandsTest, TheOverlayListsThePlayersButObserversAndShowsASyncErrorAtFrameZero)
{
    // All inputs are arguments, so the lines can be checked without a screen. Here the statistics
    // are off and -1 stands for no sync error, which leaves the player names.
    const std::vector<PerformanceOverlay::Line> quiet =
        PerformanceOverlay::BuildLines(m_pBattle.get(), false, 60.0f, -1, 0.0f);
    ASSERT_EQ(quiet.size(), 3u) << "the observer is not listed";
    // The list runs backwards: index 0 holds the last player and index 2 the first.
    EXPECT_EQ(quiet[0].m_Text, "Corvo") << "the last player lowest";
    EXPECT_EQ(quiet[2].m_Text, "Aster");
    EXPECT_FLOAT_EQ(quiet[0].m_Colour[3], 0.7f);

    // Without a battle there are no player lines, so the frame rate, cut to one decimal, and the
    // error are all that remain.
    const std::vector<PerformanceOverlay::Line> loud =
        PerformanceOverlay::BuildLines(nullptr, true, 59.94f, 0, 0.0f);
    ASSERT_EQ(loud.size(), 2u);
    EXPECT_EQ(loud[0].m_Text, "59.9 fps");
    EXPECT_EQ(loud[1].m_Text, "SYNC ERROR DETECTED: Frame 0") << "only -1 means none";
    EXPECT_TRUE(loud[1].m_bBoxed);
    EXPECT_FLOAT_EQ(loud[1].m_Colour[3], 0.5f) << "(sin 0 + 1) / 2";

    // The switch is shared and another test may have changed it, so the checks compare with the
    // value found here. Toggling twice also leaves it as it was.
    const bool before = PerformanceOverlay::IsStatisticsShown();
    CombatScreen screen(m_pBattle.get(), std::string(), true);
    const bool once = screen.ToggleStatistics();
    EXPECT_NE(once, before);
    EXPECT_EQ(screen.ToggleStatistics(), before) << "one switch for every view";
}

TEST(CombatScreenOverlaysTest, TheBannerFadesInHoldsAndFadesOutAndTheTintBlendsFromItsCurrentColour)
{
    LocationBanner banner;
    banner.Show("Kessing Reach", 10.0);
    // Seconds since Show. At 0.5 the banner is active but still invisible; the alpha is half its
    // peak of 0.8 at 1.5 on the way in and at 4.0 on the way out.
    const struct {
        double m_Seconds;
        float m_Alpha;
    } times[] = {{0.5, 0.0f}, {1.5, 0.4f}, {2.0, 0.8f}, {3.0, 0.8f}, {4.0, 0.4f}};
    for (const auto& t : times) {
        banner.Update(10.0 + t.m_Seconds);
        EXPECT_TRUE(banner.IsActive()) << t.m_Seconds;
        EXPECT_NEAR(banner.GetAlpha(), t.m_Alpha, 1e-4f) << t.m_Seconds;
    }
    // 4.6 s after Show the banner has ended by itself, without a call to hide it.
    banner.Update(14.6);
    EXPECT_FALSE(banner.IsActive());
    banner.Show("", 20.0);
    EXPECT_FALSE(banner.IsActive()) << "an empty text shows nothing";

    ScreenTint tint;
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    // Blends towards red over 2 s from time 100. At 101 half the time is over, so red and alpha
    // both stand at 0.5.
    tint.FlashTint(red, 2.0f, 100.0);
    float colour[4];
    tint.GetColour(101.0, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.5f) << "from transparent black";
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    const float clear[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // Starts while the first blend is still running, from (0.5, 0, 0, 0.5). Halfway through its
    // single second, red has fallen to 0.25 and blue has risen to 0.5; a start from full red would
    // give 0.5 for red.
    tint.FlashTint(clear, 1.0f, 101.0);
    tint.GetColour(101.5, colour);
    EXPECT_FLOAT_EQ(colour[0], 0.25f) << "from the colour it had";
    EXPECT_FLOAT_EQ(colour[2], 0.5f);
    // Far past the end the blend must hold its final colour and not run on beyond it.
    tint.GetColour(500.0, colour);
    EXPECT_FLOAT_EQ(colour[3], 0.0f) << "the end colour once over";
}

} // namespace screencommands
