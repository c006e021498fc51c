// The selection's orders over a real battle: each order hands exactly one
// combat command to the session's command path, with the ships as network
// ids, the attack list without the target itself, the move's formation
// (facing, points on the plane around the clicked point, offsets only for a
// partial group) and the screen's stance keys.
#include "game/combat/view/CombatSelection.h"

#include "engine/core/MathOps.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/view/CombatScreen.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// The session's command path as the orders see it: every submission is kept.
class OrderLinks : public ICombatSessionLinks {
public:
    bool SubmitCombatCommand(NetMessage& command, bool force) override
    {
        // Each submission adds one name and one flag, so equal indices in m_Names and m_Forced
        // describe the same command. The typed members keep just the latest command of their type.
        m_Names.push_back(command.GetType().m_pName);
        m_Forced.push_back(force);
        // The command is borrowed for the length of the call, so its content is copied out.
        if (auto* attack = dynamic_cast<CombatCommandShipAttack*>(&command))
            m_Attack = *attack;
        if (auto* move = dynamic_cast<CombatCommandShipSetWaypoint*>(&command))
            m_Move = *move;
        if (auto* stance = dynamic_cast<CombatCommandShipSetStance*>(&command))
            m_Stance = *stance;
        // Reports acceptance, on which the selection's order methods return true.
        return true;
    }

    std::vector<std::string> m_Names;
    std::vector<bool> m_Forced;
    CombatCommandShipAttack m_Attack;
    CombatCommandShipSetWaypoint m_Move;
    CombatCommandShipSetStance m_Stance;
};

class CombatOrdersTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_NE(s_pDefinitions, nullptr);
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        // Starts without ships, so a test's battle holds the ships it fields itself and the
        // expected id lists can be exact.
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
        // The selection gets its battle before any ship is added or ordered.
        m_Selection.SetBattle(m_pBattle.get());
        SetCombatSessionLinks(&m_Links);
    }
    void TearDown() override
    {
        // Withdrawn first, so that nothing submitted while the battle is torn down reaches the
        // fixture.
        SetCombatSessionLinks(nullptr);
        LogCapture quiet(0);
        m_pBattle.reset();
    }

    // Own ships at the points, selected.
    std::vector<ShipBase*> Select(const std::vector<Vec3>& points)
    {
        LogCapture quiet(0);
        std::vector<ShipBase*> ships;
        for (const Vec3& point : points) {
            ShipBase* ship = battletest::FieldShip(*m_pBattle, 0, 0);
            ship->SetPosition(point);
            ships.push_back(ship);
            // Add takes an array of Actor pointers and a count. The address of a ShipBase pointer
            // does not convert to that, so a local Actor pointer serves as an array of one.
            Actor* actor = ship;
            m_Selection.Add(&actor, 1);
        }
        // The ships come back in the order they were selected, which the tests use to match
        // ships[i] with entry i of a command.
        return ships;
    }

    // Commands carry ids as int32_t, so the actor's id is cast to the same type for comparison.
    static int32_t Id(const Actor* actor) { return static_cast<int32_t>(actor->GetID()); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatSelection m_Selection;
    OrderLinks m_Links;
};

std::unique_ptr<GameDefinitions> CombatOrdersTest::s_pDefinitions;

TEST_F(CombatOrdersTest, AMoveIsOneWaypointCommandWhoseFormationMeanLandsOnThePointInThePlane)
{
    // The centroid in the plane is (150, 20): x is (100 + 200 + 150) / 3 and y is (0 + 0 + 60) /
    // 3. The differing heights must not matter.
    const std::vector<ShipBase*> ships =
        Select({Vec3(100.0f, 0.0f, 40.0f), Vec3(200.0f, 0.0f, -20.0f), Vec3(150.0f, 60.0f, 0.0f)});
    // The destination lies exactly 1000 along +y from the centroid, so the travel direction has no
    // x part.
    EXPECT_TRUE(m_Selection.MoveTo(Vec3(150.0f, 1020.0f, 0.0f), false));
    ASSERT_EQ(m_Links.m_Names, std::vector<std::string>{"CombatCommandShipSetWaypoint"});
    EXPECT_FALSE(m_Links.m_Forced[0]) << "orders submit with flag 0";
    const CombatCommandShipSetWaypoint& move = m_Links.m_Move;
    ASSERT_EQ(move.m_Slots.size(), 3u);
    ASSERT_EQ(move.m_Offsets.size(), 3u) << "a partial group keeps its relative positions";
    float meanX = 0.0f, meanY = 0.0f;
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(move.m_Slots[i].m_ShipId, Id(ships[i]));
        // The check is on the mean and not on single slots: it is the middle of the formation that
        // has to land on the clicked point.
        meanX += move.m_Slots[i].m_X / 3.0f;
        meanY += move.m_Slots[i].m_Y / 3.0f;
    }
    EXPECT_NEAR(meanX, 150.0f, 1e-3f);
    EXPECT_NEAR(meanY, 1020.0f, 1e-3f);
    // Ship 1 stands at x 200 and the first ship at 100, hence 100; ship 2 has y 60 against 0,
    // hence 60.
    EXPECT_FLOAT_EQ(move.m_Offsets[1].m_X, 100.0f) << "offsets from the first ship";
    EXPECT_FLOAT_EQ(move.m_Offsets[2].m_Y, 60.0f);
    // Travel along +y from the centroid (150, 20): the identity facing.
    EXPECT_NEAR(std::fabs(move.m_Facing.w), 1.0f, 1e-5f);
}

TEST_F(CombatOrdersTest, FormationFacingFollowsTheTravelAndFacesPlusYOnTheCentroid)
{
    // The ships mirror each other around the origin, which puts the centroid at (0, 0). Their
    // height of 30 shows that the destinations below are really set to 0 and not carried over.
    const std::vector<ShipBase*> ships = Select({Vec3(-50.0f, 0.0f, 30.0f), Vec3(50.0f, 0.0f, 30.0f)});
    struct Case {
        Vec3 m_Destination;
        Vec3 m_Forward;
    } cases[] = {
        {Vec3(0.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},   // on the centroid
        {Vec3(500.0f, 0.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f)}, // east
        {Vec3(0.0f, -300.0f, 0.0f), Vec3(0.0f, -1.0f, 0.0f)},
    };
    for (const Case& c : cases) {
        FormationWaypoints out;
        // Calls the computation directly with the ships and a count, without submitting a command.
        CombatSelection::ComputeFormationWaypoints(ships.data(), 2, c.m_Destination, out);
        Mat3 rotation;
        // Comparing matrix rows avoids the quaternion's sign ambiguity and gives the forward axis
        // directly.
        Mat3FromQuat(rotation, out.m_Facing);
        // Row 1 is the forward axis.
        EXPECT_NEAR(rotation(1, 0), c.m_Forward.x, 1e-5f);
        EXPECT_NEAR(rotation(1, 1), c.m_Forward.y, 1e-5f);
        // Matters most for the -y case: half a turn about x would also point forward to -y but
        // would flip up to -z. A 1 here allows turns about z alone.
        EXPECT_NEAR(rotation(2, 2), 1.0f, 1e-5f) << "up stays +z";
        for (const Vec3& point : out.m_Destinations)
            EXPECT_EQ(point.z, 0.0f);
    }
}

TEST_F(CombatOrdersTest, ACompleteShipGroupKeepsItsSlotsAndSendsNoOffsets)
{
    // The ships stand 300 apart on both axes, far from their group slots, so keeping the current
    // positions would give visibly different results from the 40 between the slots.
    const std::vector<ShipBase*> ships = Select({Vec3(0.0f, 0.0f, 0.0f), Vec3(300.0f, 300.0f, 0.0f)});
    Formation group;
    group.m_Members.push_back(FormationMember{{-20.0f, 0.0f, 0.0f}, ships[0]});
    group.m_Members.push_back(FormationMember{{20.0f, 0.0f, 0.0f}, ships[1]});
    // The ships now point at a group on the test's stack. The loop at the end clears these
    // pointers before the group goes out of scope.
    for (ShipBase* ship : ships)
        ship->SetFormation(&group);
    EXPECT_TRUE(m_Selection.MoveTo(Vec3(1000.0f, 0.0f, 0.0f), true));
    const CombatCommandShipSetWaypoint& move = m_Links.m_Move;
    EXPECT_TRUE(move.m_bFlag) << "the sprint flag";
    EXPECT_TRUE(move.m_Offsets.empty());
    ASSERT_EQ(move.m_Slots.size(), 2u);
    // The slot offset is added as it is: 1000 - 20 = 980 and 1000 + 20 = 1020. It is not turned
    // with the travel, which runs obliquely from the centroid (150, 150) to (1000, 0).
    EXPECT_FLOAT_EQ(move.m_Slots[0].m_X, 980.0f);
    EXPECT_FLOAT_EQ(move.m_Slots[1].m_X, 1020.0f);
    for (ShipBase* ship : ships)
        ship->SetFormation(nullptr);
}

TEST_F(CombatOrdersTest, AttackingOneOfTheSelectionsOwnShipsLeavesItOutOfTheList)
{
    const std::vector<ShipBase*> ships = Select({Vec3(0.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f)});
    EXPECT_TRUE(m_Selection.AttackEntity(ships[1], nullptr, nullptr, 0, true));
    ASSERT_EQ(m_Links.m_Names, std::vector<std::string>{"CombatCommandShipAttack"});
    const CombatCommandShipAttack& attack = m_Links.m_Attack;
    EXPECT_EQ(attack.m_TargetId, Id(ships[1]));
    // Tests bit 0 alone and leaves the other flag bits open.
    EXPECT_EQ(attack.m_TargetFlags & 1, 1) << "an explicit target";
    // Two ships are selected, but the target is one of them, which leaves a single attacker.
    ASSERT_EQ(attack.m_Attackers.size(), 1u);
    EXPECT_EQ(attack.m_Attackers[0].m_ShipId, Id(ships[0]));
    EXPECT_EQ(attack.m_Attackers[0].m_Banks, WeaponBankMask::All()) << "no design: every bank";

    // A selection of only the target itself orders nothing.
    m_Selection.Clear();
    Actor* only = ships[1];
    m_Selection.Add(&only, 1);
    // With the target removed the attacker list is empty, so the method returns false, and the
    // count of names stays at the one from before.
    EXPECT_FALSE(m_Selection.AttackEntity(ships[1], nullptr, nullptr, 0, true));
    EXPECT_EQ(m_Links.m_Names.size(), 1u);
}

// The cloak key ends the cloak or intangibility of the ships that have one
// and leaves the others alone; with none, it starts both, intangibility first.
TEST_F(CombatOrdersTest, TheCloakKeyEndsWhatIsOnAndOtherwiseStartsIntangibilityBeforeTheCloak)
{
    constexpr uint32_t kCloakTech = 1u << 13;
    constexpr uint32_t kIntangTech = 1u << 15;
    // Entry i of m_Tech and m_bOn belongs to the i-th fielded ship. m_Orders lists the expected
    // commands in the order of submission.
    struct Case {
        const char* m_Name;
        uint32_t m_Tech[2];
        bool m_bOn[2];
        std::vector<std::string> m_Orders;
    };
    // In the first two cases the second ship could switch on as well, but the key must send the
    // off command alone. In the last case the cloak ship is selected first, so intangibility
    // coming first cannot result from the order of the ships.
    const Case cases[] = {
        {"one cloaked", {kCloakTech, kCloakTech}, {true, false}, {"CombatCommandDecloak"}},
        {"one intangible", {kIntangTech, kIntangTech}, {false, true}, {"CombatCommandIntangOff"}},
        {"none on",
         {kCloakTech, kIntangTech},
         {false, false},
         {"CombatCommandIntangOn", "CombatCommandCloak"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        // A new screen for each case starts with an empty selection. Ships of earlier cases remain
        // in the battle but take no part in the order.
        CombatScreen screen(m_pBattle.get());
        for (int i = 0; i < 2; ++i) {
            LogCapture quiet(0);
            ShipBase* ship = battletest::FieldShip(*m_pBattle, 0, 0);
            // Adds the bit to the options the ship already has, so nothing it was fielded with is
            // lost.
            ship->m_AllCTFOptions.ctf |= c.m_Tech[i];
            // The qualified call runs the base class version directly, whatever ShipBase
            // overrides.
            if (c.m_bOn[i] && c.m_Tech[i] == kCloakTech)
                ship->Actor::SetCloaked(true); // cloaked already, not cloaking
            if (c.m_bOn[i] && c.m_Tech[i] == kIntangTech)
                ship->SetIntangible(true);
            Actor* actor = ship;
            screen.GetSelection().Add(&actor, 1);
        }
        // Cleared just before the key, so the comparison with the whole list also catches a
        // command too many.
        m_Links.m_Names.clear();
        screen.OnUICommand(UIC_TAC_TOGGLE_CLOAK);
        EXPECT_EQ(m_Links.m_Names, c.m_Orders);
    }
}

TEST_F(CombatOrdersTest, TheStanceKeysOfTheScreenOrderTheSelectedShipsAndEmptyOrdersSubmitNothing)
{
    // The screen has a selection of its own, empty at this point; the fixture's m_Selection plays
    // no part in this test.
    CombatScreen screen(m_pBattle.get());
    screen.OnUICommand(UIC_TAC_STANDOFF);
    EXPECT_TRUE(m_Links.m_Names.empty()) << "nothing selected, nothing sent";
    EXPECT_FALSE(screen.GetSelection().MoveTo(Vec3(0.0f, 0.0f, 0.0f), false));
    EXPECT_FALSE(screen.GetSelection().AllStop());

    LogCapture quiet(0);
    ShipBase* ship = battletest::FieldShip(*m_pBattle, 0, 0);
    Actor* actor = ship;
    screen.GetSelection().Add(&actor, 1);
    const struct {
        int32_t m_Command;
        int32_t m_Stance;
    } keys[] = {{UIC_TAC_RETREAT, 5}, {UIC_TAC_STANDOFF, 2}, {UIC_TAC_PURSUE, 0}};
    // Each key must give exactly one command. Clearing the names for each round keeps the earlier
    // stances out of the comparison.
    for (const auto& key : keys) {
        m_Links.m_Names.clear();
        screen.OnUICommand(key.m_Command);
        ASSERT_EQ(m_Links.m_Names, std::vector<std::string>{"CombatCommandShipSetStance"});
        EXPECT_EQ(m_Links.m_Stance.m_Stance, key.m_Stance);
        EXPECT_EQ(m_Links.m_Stance.m_Ships, std::vector<int32_t>{Id(ship)});
    }
    m_Links.m_Names.clear();
    // Two keys are pressed without clearing in between, so the list checks both the commands and
    // their order.
    screen.OnUICommand(UIC_TAC_ALL_STOP);
    screen.OnUICommand(UIC_TAC_CLEAR_TARGETS);
    EXPECT_EQ(m_Links.m_Names,
              (std::vector<std::string>{"CombatCommandShipAllStop", "CombatCommandShipClearTargets"}));
}

} // namespace
