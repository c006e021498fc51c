// What the tactical map asks of the markers in a real battle: the view
// spheres (ships by class, on the battle plane; platforms, planets and moons
// by their own picking spheres, at least 1 across), the ghost offsets and the
// tracked actor's velocity, which stands still while the battle is paused.
#include "engine/core/FileSystem.h"
#include "engine/core/Frame.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/SensorMarker.h"
#include "game/combat/entities/Ship.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"

#include "BattleTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace tacticalmap {

using battletest::LogCapture;

// A root frame standing at a point.
void PlaceFrame(Frame& frame, const Vec3& at)
{
    // m refers to the frame's own matrix, so the writes below change the frame itself. The reset
    // to identity drops any earlier placement, row 3 holds the translation, and UpdateWorld has to
    // come last to carry the finished matrix into the world transform.
    Mat4& m = frame.GetToParentMatrix();
    Mat4Identity(m);
    m(3, 0) = at.x;
    m(3, 1) = at.y;
    m(3, 2) = at.z;
    frame.UpdateWorld();
}

// Lets the test stand an actor of the battle somewhere with a root frame
// of its own and ask its world picking sphere afresh.
template <class Base> class Placed : public Base {
public:
    // The actor keeps a pointer to the caller's frame, so the frame must stay alive until Unplace.
    void PlaceAt(Frame& frame, const Vec3& at)
    {
        PlaceFrame(frame, at);
        this->SetRootFrame(&frame);
        // The world picking sphere is cached with the time it was computed. A negative stamp marks
        // it as out of date, so the next query uses the new frame.
        this->m_WorldPickingTime = -1.0f;
    }
    // Call this before the frame goes out of scope. The tests declare the frame after the actor,
    // so it is destroyed first and the actor would be left with a dangling pointer.
    void Unplace() { this->SetRootFrame(nullptr); }
    void SetPickingRadius(float radius) { this->m_PickingRadius = radius; }
};

// An actor whose picking radius and marker kind the test sets.
class ProbeActor : public Placed<Actor> {
public:
    explicit ProbeActor(int32_t kind) : m_Kind(kind) {}
    // The probe cases never write m_IconKind, so this override is how their kind reaches the
    // marker.
    int32_t GetMarkerKind() const override { return m_Kind; }

private:
    int32_t m_Kind;
};

class TacticalMapQueryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_pDefinitions = battletest::LoadShippedDefinitions(); }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        battletest::RegisterCommandsOnce();
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // The battle goes after each test, while the definitions stay until the suite ends, so no
    // battle outlives them.
    void TearDown() override { m_pBattle.reset(); }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> TacticalMapQueryTest::s_pDefinitions;

} // namespace tacticalmap

using namespace tacticalmap;

TEST_F(TacticalMapQueryTest, ShipsTakeTheirClassRadiusOnTheBattlePlaneAndOthersTheirOwnSphere)
{
    // Indexed by ship class, 0 to 2.
    const float radii[3] = {25.0f, 75.0f, 200.0f};
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass) {
        Placed<Ship> ship;
        ship.m_ShipClass = shipClass;
        Frame frame;
        ship.PlaceAt(frame, Vec3(400.0f, -60.0f, 300.0f));
        // Proves that the ship really stands 300 up, so that the 0 expected below comes from the
        // marker and not from a failed placement.
        ASSERT_NEAR(ship.GetWorldPickingSphere().center.z, 300.0f, 1e-3f);
        SensorMarker& marker = ship.GetSensorMarker();
        marker.Reset(&ship);
        // Written after Reset, so that binding the marker cannot overwrite it.
        marker.m_IconKind = SensorMarker::KIND_HOSTILE_SHIP;
        marker.RefreshSphere();
        EXPECT_EQ(marker.m_ViewRadius, radii[shipClass]) << "whatever its model: class " << shipClass;
        EXPECT_EQ(marker.m_ViewCentre.z, 0.0f) << "a ship 300 above the plane is shown on it";
        EXPECT_NEAR(marker.m_ViewCentre.x, 400.0f, 1e-3f);
        EXPECT_NEAR(marker.m_ViewCentre.y, -60.0f, 1e-3f);
        // Unbind the marker while the ship and its frame are both still alive.
        marker.Reset(nullptr);
        ship.Unplace();
    }

    {
        // The carrier has no frame of its own here, so the radius is checked and the centre is
        // not.
        Placed<Carrier> carrier;
        carrier.m_ShipClass = 1;
        SensorMarker& marker = carrier.GetSensorMarker();
        marker.Reset(&carrier);
        marker.RefreshSphere();
        EXPECT_EQ(marker.m_ViewRadius, 75.0f) << "a carrier is a ship";
        marker.Reset(nullptr);
    }

    auto* platform = static_cast<DefencePlatform*>(
        m_pBattle->CreateEntity(&DefencePlatform::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    ASSERT_NE(platform, nullptr);
    // Class 2 would give 200 if the platform went through the ship table. The last check on this
    // marker rules that value out by name.
    platform->m_ShipClass = 2;
    SensorMarker& platformMarker = platform->GetSensorMarker();
    platformMarker.Reset(platform);
    platformMarker.m_IconKind = SensorMarker::KIND_FRIENDLY_SHIP;
    platformMarker.RefreshSphere();
    EXPECT_EQ(platformMarker.m_ViewRadius,
              std::max(platform->GetLocalPickingSphere().radius, SensorMarker::kMinViewRadius))
        << "a platform is no ship: its own picking radius, not the class table";
    EXPECT_NE(platformMarker.m_ViewRadius, 200.0f);

    struct Case {
        int32_t m_Kind;
        float m_Radius;
        float m_ViewRadius;
        bool m_bKeepsHeight;
    };
    // The asteroid rows test the lower limit: 0.4 and 0.0 are raised to 1, and exactly 1.0 stays.
    // The probe stands 120 above the plane, and the planet and moon rows keep that height while
    // the others drop to 0.
    const Case cases[] = {
        {SensorMarker::KIND_ASTEROID, 0.4f, 1.0f, false},
        {SensorMarker::KIND_ASTEROID, 1.0f, 1.0f, false},
        {SensorMarker::KIND_ASTEROID, 0.0f, 1.0f, false},
        {SensorMarker::KIND_NODE_POINT, 35.5f, 35.5f, false},
        {SensorMarker::KIND_PLANET, 900.0f, 900.0f, true},
        {SensorMarker::KIND_MOON, 300.0f, 300.0f, true},
    };
    for (const Case& each : cases) {
        ProbeActor probe(each.m_Kind);
        Frame frame;
        probe.PlaceAt(frame, Vec3(5.0f, 6.0f, 120.0f));
        probe.SetPickingRadius(each.m_Radius);
        SensorMarker& marker = probe.GetSensorMarker();
        marker.Reset(&probe);
        marker.RefreshSphere();
        EXPECT_EQ(marker.m_ViewRadius, each.m_ViewRadius) << each.m_Kind << " " << each.m_Radius;
        EXPECT_EQ(marker.m_ViewCentre.z, each.m_bKeepsHeight ? 120.0f : 0.0f) << each.m_Kind;
        EXPECT_EQ(marker.m_ViewCentre.x, 5.0f) << each.m_Kind;
        marker.Reset(nullptr);
        probe.Unplace();
    }

    SensorMarker unbound;
    // Filled with other values first, so the zeroes below show that a refresh without an actor
    // really clears the centre and falls back to the smallest radius.
    unbound.m_ViewCentre = Vec3(1.0f, 2.0f, 3.0f);
    unbound.RefreshSphere();
    EXPECT_EQ(unbound.m_ViewRadius, 1.0f);
    EXPECT_EQ(unbound.m_ViewCentre.x, 0.0f);
    EXPECT_EQ(unbound.m_ViewCentre.z, 0.0f);
}

TEST_F(TacticalMapQueryTest, GhostsOutsideTheCountAreZeroAndAPausedBattleShowsNoVelocity)
{
    SensorMarker marker;
    marker.m_GhostOffsets = {Vec3(1, 2, 0), Vec3(3, 4, 0), Vec3(5, 6, 0)};
    // Three offsets are stored but two count. Index 2 therefore has to give zero although (5, 6)
    // lies there, index 3 is past the array and -1 is before it.
    marker.m_GhostCount = 2;
    EXPECT_EQ(marker.GetGhostOffset(1).x, 3.0f);
    for (int32_t index : {2, 3, -1}) {
        const Vec3 offset = marker.GetGhostOffset(index);
        EXPECT_EQ(offset.x, 0.0f) << index;
        EXPECT_EQ(offset.y, 0.0f) << index;
    }

    ShipBase* ship = battletest::FieldShip(*m_pBattle, 1, 0);
    ship->SetVelocity(Vec3(0.0f, 12.0f, 0.0f));
    SensorMarker& tracked = ship->GetSensorMarker();
    tracked.Reset(ship);
    EXPECT_NEAR(tracked.GetActorVelocity().y, 12.0f, 1e-3f);
    m_pBattle->SetPaused(true);
    // The zero comes from the marker's query: the test changes the pause state and leaves the
    // ship's velocity at 12.
    EXPECT_EQ(tracked.GetActorVelocity().y, 0.0f);
    m_pBattle->SetPaused(false);

    // The range includes -1 as well, which also counts as a plane marker; 0 and 1 are the two
    // exceptions.
    for (int32_t kind = -1; kind <= 9; ++kind)
        EXPECT_EQ(IsPlaneMarkerKind(kind), kind != 0 && kind != 1) << kind;

    Moon* moon = Moon::EnsureMoon(*m_pBattle);
    ASSERT_NE(moon, nullptr);
    // Clearing must leave an empty list, whether or not the moon had view objects before.
    moon->ClearViewObjects();
    EXPECT_TRUE(moon->GetViewObjects().empty());
}
