// The battle view's overlay choices over a real battle: target markers from
// the attack orders of armed ships, the snapshot limits, the pointer table,
// the blinking and fading rules and the marker placements.
#include "game/combat/view/BattleOverlays.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/combat/entities/CombatViewConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/view/CombatSelection.h"
#include "game/combat/view/WeaponIconPanel.h"

#include "game/combat/session/BattleTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// Builds a launch record from three shipped sections. The icon panel test relies on this design
// carrying at least one weapon bank.
ShipLaunchParams ArmedPicket(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

class BattleOverlaysTest : public ::testing::Test {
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
        // The selection borrows the battle, so it is connected before a test adds ships to it.
        m_Selection.SetBattle(m_pBattle.get());
    }
    void TearDown() override
    {
        LogCapture quiet(0);
        m_pBattle.reset();
    }
    // Returns null when the battle refuses the ship, so callers check the result before using it.
    ShipBase* Spawn(int32_t player, const Vec3& at)
    {
        LogCapture quiet(0);
        ShipBase* ship = m_pBattle->SpawnShip(ArmedPicket(player), at, Quat());
        // Cleared right after the spawn, before the battle is stepped, so that being close to a
        // planet cannot kill the ship in the middle of a test.
        if (ship)
            ship->m_bDeathByPlanetProximity = false;
        return ship;
    }
    // The order as the combat screen sends it for the player.
    void OrderAttack(ShipBase& ship, const ShipBase* target, const Vec3& point = Vec3())
    {
        LogCapture quiet(0);
        const int32_t id = static_cast<int32_t>(ship.GetID());
        // Hold fire is lifted on all banks first, so that the attack order goes to weapons that
        // are free to act on it.
        CombatCommandShipSetHoldFire release;
        release.m_Ships = {id};
        release.m_Banks = WeaponBankMask::All();
        release.m_bHold = false;
        m_pBattle->ExecuteCommand(release);
        CombatCommandShipAttack attack;
        attack.m_Attackers.push_back({static_cast<int32_t>(ship.GetID()), WeaponBankMask::All()});
        // A null target is sent as id 0 and leaves only the point in m_Offset to describe the
        // order.
        attack.m_TargetId = target ? static_cast<int32_t>(target->GetID()) : 0;
        attack.m_Offset = point;
        m_pBattle->ExecuteCommand(attack);
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
    CombatSelection m_Selection;
    BattleOverlays m_Overlays;
};

std::unique_ptr<GameDefinitions> BattleOverlaysTest::s_pDefinitions;

TEST_F(BattleOverlaysTest, TwoShipsOrderedOntoOneTargetGiveOneEnemyMarker)
{
    // The ships stand in a line at y = 0, 300 and 900, so the attackers are 900 and 600 units from
    // the enemy, which belongs to another player.
    ShipBase* first = Spawn(0, Vec3(6000.0f, 0.0f, 0.0f));
    ShipBase* second = Spawn(0, Vec3(6000.0f, 300.0f, 0.0f));
    ShipBase* enemy = Spawn(2, Vec3(6000.0f, 900.0f, 0.0f));
    ASSERT_TRUE(first && second && enemy);
    {
        LogCapture quiet(0);
        m_pBattle->Update(1.0f / 30.0f, true);
    }
    OrderAttack(*first, enemy);
    OrderAttack(*second, enemy);
    Actor* selected[2] = {first, second};
    m_Selection.Add(selected, 2);
    m_Overlays.BuildTargetMarkers(m_Selection);
    // Both orders lead to the same sphere, so the second marker merges into the first under the
    // near-duplicate rule tested below.
    ASSERT_EQ(m_Overlays.GetTargetMarkers().size(), 1u);
    const Sphere& sphere = enemy->GetWorldPickingSphere();
    // Markers have a minimum radius, so the query is raised in the same way: a sphere of radius 12
    // is looked up as 20, while one of 35 stays 35.
    EXPECT_TRUE(m_Overlays.MatchesTargetMarker(sphere.center, std::max(sphere.radius, 20.0f)));
    EXPECT_GE(m_Overlays.GetTargetMarkers()[0].m_Radius, BattleOverlays::kMinTargetRadius);

    m_Selection.Clear();
    // With nothing selected, the build must also remove the marker left from the previous call.
    m_Overlays.BuildTargetMarkers(m_Selection);
    EXPECT_TRUE(m_Overlays.GetTargetMarkers().empty()) << "rebuilt from the selection every frame";
}

TEST_F(BattleOverlaysTest, TheWeaponIconPanelShowsAFieldedShipsBanksAndTheirState)
{
    ShipBase* ship = Spawn(0, Vec3(6000.0f, 0.0f, 0.0f));
    ASSERT_NE(ship, nullptr);
    ASSERT_NE(ship->GetWeapons(), nullptr);
    qvtest::ScopedTempDir folder;
    WeaponIconPanel panel(s_pDefinitions->GetSectionDictionary(), s_pDefinitions->GetWeaponDictionary(),
                          s_pDefinitions->GetDefaultWeaponTable(), nullptr);
    {
        LogCapture quiet(0);
        panel.RebuildForShip(ship);
    }
    // A reference into the panel, so the checks after the later rebuilds see the new state without
    // fetching it again.
    WeaponPanel& layout = panel.GetLayout();
    int32_t icons = 0;
    for (int32_t slot = 0; slot < ship->GetSectionCount(); ++slot) {
        EXPECT_EQ(layout.GetGroupSelection(slot), 0) << "a row per section slot, shown";
        icons += layout.GetIconCount(slot);
    }
    const std::vector<WeaponBank>& banks = ship->GetWeapons()->GetBanks();
    ASSERT_FALSE(banks.empty());
    // Comparing the totals catches a bank without an icon as well as one shown twice; the loop
    // below then checks each bank's own icon.
    EXPECT_EQ(icons, static_cast<int32_t>(banks.size()));
    for (const WeaponBank& bank : banks) {
        // Icons are found by section and bank index together, since a bank index alone can repeat
        // in another section.
        const WeaponPanel::BankIcon* icon = layout.GetIcon(bank.m_SectionIndex, bank.m_BankIndex);
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->m_pWeapon, bank.GetWeapon()) << "the icon shows the weapon the bank carries";
        EXPECT_FLOAT_EQ(icon->m_Readiness, bank.GetChargeFraction());
        // A bank counts as destroyed only when its last gun is gone; one with some live guns still
        // shows as working.
        EXPECT_EQ(icon->m_bDestroyed, bank.m_LiveGuns <= 0);
    }
    uint32_t masks[3] = {};
    panel.GetSelectedMasks(masks);
    // One bit is set per icon: with 2 icons, (1 << 2) - 1 = 3 sets bits 0 and 1, and a section
    // without icons gives 0.
    EXPECT_EQ(masks[0], (1u << layout.GetIconCount(0)) - 1u) << "every bank starts in its group";
    // A second ship of the same design reuses the rows.
    ShipBase* twin = Spawn(0, Vec3(6000.0f, 400.0f, 0.0f));
    ASSERT_NE(twin, nullptr);
    panel.RebuildForShip(twin);
    // Still one row after the twin: rows go with the design and not with the single ship, so
    // cycling through sister ships does not pile them up.
    EXPECT_EQ(layout.GetRowCount(0), 1);
    // A null ship deselects everything. The masks array still holds the earlier result, so
    // GetSelectedMasks must write zeros and not just leave the entries alone.
    panel.RebuildForShip(nullptr);
    panel.GetSelectedMasks(masks);
    EXPECT_EQ(masks[0] | masks[1] | masks[2], 0u);
    EXPECT_EQ(layout.GetSelectedRow(0), nullptr);
}

TEST(BattleOverlayRulesTest, NearDuplicatesMergeAndSmallTargetsGrow)
{
    std::vector<BattleOverlays::TargetMarker> markers;
    BattleOverlays::AppendTargetMarker(markers, Vec3(0, 0, 0), 20.0f);
    // Centre and radius each differ by only 0.05, which is close enough to merge.
    BattleOverlays::AppendTargetMarker(markers, Vec3(0.05f, 0, 0), 20.05f);
    EXPECT_EQ(markers.size(), 1u);
    BattleOverlays::AppendTargetMarker(markers, Vec3(0.2f, 0, 0), 20.0f);
    EXPECT_EQ(markers.size(), 2u) << "0.2 units apart are two targets";
    // The centre equals the first marker's, but the radius is 5 larger. Both have to be close for
    // a merge, so this one is added.
    BattleOverlays::AppendTargetMarker(markers, Vec3(0, 0, 0), 25.0f);
    EXPECT_EQ(markers.size(), 3u);
}

TEST_F(BattleOverlaysTest, SnapshotsStopAtTheirSizeAndSayItOncePerOverflow)
{
    std::vector<Actor*> ships;
    {
        LogCapture quiet(0);
        // 300 ships exceed the 256 a snapshot can hold, so 44 of them must be left out.
        for (int i = 0; i < 300; ++i)
            ships.push_back(battletest::FieldShip(*m_pBattle, 0, 0));
    }
    // The selection takes more ships than a snapshot does; the cut happens in CollectAllies.
    m_Selection.Add(ships.data(), static_cast<int32_t>(ships.size()));
    ShipBase* allies[MAX_SELECTION_SIZE];
    Ship* movers[MAX_SELECTION_SIZE];
    // Starts after the ships are fielded, so only the collecting is recorded, and one capture
    // spans all three frames so that a repeated message would show.
    LogCapture log(4);
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(m_Overlays.CollectAllies(m_Selection, allies), MAX_SELECTION_SIZE);
        // Receives exactly as many ships as its array holds. This is the boundary case: full, but
        // not an overflow, so it must log nothing.
        EXPECT_EQ(m_Overlays.CollectWaypointShips(allies, MAX_SELECTION_SIZE, movers), MAX_SELECTION_SIZE);
    }
    const std::string text = log.Text();
    const std::string line = "BattleView: allies MAX_SELECTION_SIZE\n";
    ASSERT_NE(text.find(line), std::string::npos);
    // The second search starts one character past the first hit, so finding nothing proves that
    // the line was logged once over three frames.
    EXPECT_EQ(text.find(line, text.find(line) + 1), std::string::npos) << text;
    EXPECT_EQ(text.find("waypoints MAX_SELECTION_SIZE"), std::string::npos)
        << "256 movers fill the array without overflowing it";
}

TEST(BattleOverlayRulesTest, PointerFollowsTheModifiersAndWhatIsUnderTheCursor)
{
    struct Case {
        bool over;
        uint32_t modifiers;
        bool targeting;
        bool plane;
        int32_t pointer;
    };
    // The first row shows that nothing under the cursor wins over every other input and gives 1.
    // Targeting gives 5 even when plane is false. With no modifier and no targeting, plane decides
    // between 3 and 1.
    const Case cases[] = {
        {false, 0x300, true, true, 1}, {true, 0x200, false, true, 5}, {true, 0, true, false, 5},
        {true, 0x001, false, true, 4}, {true, 0x040, false, true, 6}, {true, 0, false, true, 3},
        {true, 0, false, false, 1},
    };
    // The inputs are printed on failure because the rows have no names.
    for (const Case& c : cases)
        EXPECT_EQ(BattleOverlays::ChooseMousePointer(c.over, c.modifiers, c.targeting, c.plane), c.pointer)
            << c.over << " " << c.modifiers << " " << c.targeting << " " << c.plane;
}

TEST(BattleOverlayRulesTest, SprintGhostsBlinkAndOverlaysFadeBetweenTheirDistances)
{
    // On 0.5 s, off 1.0 s: the last half second of every 1.5 s shows.
    EXPECT_FALSE(BattleOverlays::SprintGhostVisible(0.2, 0.5f, 1.0f));
    // Just short of the 1.0 s mark, where the visible part begins.
    EXPECT_FALSE(BattleOverlays::SprintGhostVisible(0.99, 0.5f, 1.0f));
    EXPECT_TRUE(BattleOverlays::SprintGhostVisible(1.2, 0.5f, 1.0f));
    // Times wrap at 1.5 s: 1.6 becomes 0.1, in the hidden part, and 2.9 becomes 1.4, in the
    // visible one.
    EXPECT_FALSE(BattleOverlays::SprintGhostVisible(1.6, 0.5f, 1.0f));
    EXPECT_TRUE(BattleOverlays::SprintGhostVisible(2.9, 0.5f, 1.0f));

    // The fade distances are read after the definitions have been loaded. The returned object is
    // dropped at once; only the global constants are used below.
    ASSERT_NE(battletest::LoadShippedDefinitions(), nullptr);
    const float low = COMBATHUD_SHIPOVERLAY_FADE_MIN_DIST;
    const float high = COMBATHUD_SHIPOVERLAY_FADE_MAX_DIST;
    // Without a real gap between the distances, the halfway check below would mean nothing.
    ASSERT_LT(low, high);
    EXPECT_FLOAT_EQ(BattleOverlays::ShipOverlayAlpha(low - 1.0f), 0.0f);
    // The fade is linear: with distances of 100 and 300, for example, 200 gives (200 - 100) / (300
    // - 100) = 0.5.
    EXPECT_FLOAT_EQ(BattleOverlays::ShipOverlayAlpha(0.5f * (low + high)), 0.5f);
    EXPECT_FLOAT_EQ(BattleOverlays::ShipOverlayAlpha(high), 1.0f);
    EXPECT_FLOAT_EQ(BattleOverlays::ShipOverlayAlpha(high * 3.0f), 1.0f);
}

TEST(BattleOverlayRulesTest, MarkersLieFlatFaceTheCameraAndBobAlongTheirAxis)
{
    // The axis (1, 0, 5) loses its z and becomes (1, 0, 0), and the scale is 0.2 x 50 = 10. That
    // gives a forward row of (10, 0, 0), an up row ending in 10 and the position in row 3.
    const Mat4 flat = BattleOverlays::FlatMarker(Vec3(1, 2, 3), 50.0f, Vec3(1, 0, 5));
    // Forward is the horizontal part of the axis, scaled by 0.2 r.
    EXPECT_NEAR(flat(1, 0), 10.0f, 1e-4f);
    EXPECT_NEAR(flat(1, 2), 0.0f, 1e-4f);
    EXPECT_NEAR(flat(2, 2), 10.0f, 1e-4f);
    EXPECT_NEAR(flat(3, 0), 1.0f, 1e-6f);
    // The camera lies along (0, -1, 0) from the marker and the scale is 0.2 x 10 = 2, hence -2 in
    // the y column of the first row.
    const Mat4 facing = BattleOverlays::FacingMarker(Vec3(0, 0, 0), 10.0f, Vec3(0, -100, 0));
    // Turned a quarter about up: the first row looks at the camera.
    EXPECT_NEAR(facing(0, 1), -2.0f, 1e-4f);
    const Mat4 bob = BattleOverlays::BobbingMarker(Vec3(0, 0, 0), Vec3(0, 0, 1), 0.0f, 8.0f);
    EXPECT_NEAR(bob(3, 2), 4.0f, 1e-4f) << "(sin 0 + 1) x h / 2";
    // At pi/4 the sine has reached 1, so the wave's angle runs at twice the time, and the offset
    // is (1 + 1) x 8 / 2 = 8, the full height.
    const Mat4 top = BattleOverlays::BobbingMarker(Vec3(0, 0, 0), Vec3(0, 0, 1), 0.25f * 3.14159265f, 8.0f);
    EXPECT_NEAR(top(3, 2), 8.0f, 1e-3f);
}

TEST(BattleOverlayRulesTest, ThePointerGoesThroughTheInstalledFunction)
{
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer. The start value -1 is no pointer id used here.
    static int32_t s_Shown = -1;
    SetCombatMousePointerFn([](int32_t id) { s_Shown = id; });
    ShowCombatMousePointer(BattleOverlays::ChooseMousePointer(true, 0, false, true));
    EXPECT_EQ(s_Shown, 3);
    // Removes the global hook for later tests too. Showing a pointer with no function installed
    // does nothing, so the 3 stays.
    SetCombatMousePointerFn(nullptr);
    ShowCombatMousePointer(1);
    EXPECT_EQ(s_Shown, 3);
}

} // namespace
