// A combat player's start formation: built from fleet template positions or
// from ship groups, points handed to arriving ships (their own in the opening
// wave, free ones or generated ones behind the rear line later, a defender's
// gate by the planet), asteroids cut at opening-wave points, and the slot
// layouts and slot lists of ship groups.
#include "game/combat/session/CombatFieldTemplate.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/CombatReserve.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/EncounterBattleTunables.h"
#include "game/strategy/model/FleetTemplate.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using TemplatePoint = CombatFieldTemplate::Point;

// An actor with one box object, placed where the test puts it.
class TemplateTestBody : public Actor {
public:
    TemplateTestBody()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
    }
    ~TemplateTestBody() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = GetWorld()) {
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }

    qvtest::BoxModel m_Model{2.0f};
    Frame m_Frame;
    SceneObject m_Object;
    static ClassDesc s_ClassDesc;
};
const EntityFactoryOf<TemplateTestBody> s_TemplateTestBodyFactory;
ClassDesc TemplateTestBody::s_ClassDesc("TemplateTestBody", "Actor", &s_TemplateTestBodyFactory);

// Stands in for an asteroid: its class, registered only while a test holds
// it, is named as asteroids are (in other letter case).
class TemplateTestRock : public TemplateTestBody {
public:
    const ClassDesc& GetClassDesc() const override { return *s_pClassDesc; }
    static const ClassDesc* s_pClassDesc;
};
const ClassDesc* TemplateTestRock::s_pClassDesc = nullptr;
const EntityFactoryOf<TemplateTestRock> s_TemplateTestRockFactory;

Mat4 StartAt(const Vec3& at)
{
    Mat4 m;
    m(3, 0) = at.x;
    m(3, 1) = at.y;
    m(3, 2) = at.z;
    return m;
}

// Turned a quarter right: the template's x axis points along the world's y.
Mat4 QuarterTurnStartAt(const Vec3& at)
{
    Mat4 m = StartAt(at);
    m(0, 0) = 0.0f;
    m(0, 1) = 1.0f;
    m(1, 0) = -1.0f;
    m(1, 1) = 0.0f;
    return m;
}

void ExpectPointAt(const TemplatePoint* point, const Vec3& at, const char* what)
{
    ASSERT_NE(point, nullptr) << what;
    EXPECT_FLOAT_EQ(point->m_TM(3, 0), at.x) << what;
    EXPECT_FLOAT_EQ(point->m_TM(3, 1), at.y) << what;
    EXPECT_FLOAT_EQ(point->m_TM(3, 2), at.z) << what;
}

FleetTemplatePosition FleetPosition(int32_t shipId, int32_t x, int32_t y, int32_t squad = 0)
{
    FleetTemplatePosition position;
    position.m_ShipId = shipId;
    position.m_DesignId = 500 + shipId;
    position.m_X = x;
    position.m_Y = y;
    position.m_Squad = squad;
    return position;
}

class FieldTemplateTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        {
            LogCapture quiet;
            EntityClassRegistry::RelinkHierarchy();
            GlobalConsts::LoadAll();
            m_pBattle = GameCombatSim::Create(battletest::MakeLaunch(), 0);
        }
        ASSERT_TRUE(m_pBattle);
    }
    void TearDown() override
    {
        LogCapture quiet;
        m_pBattle.reset();
    }

    // A ship waiting in a player's reserve: built, not in the battle.
    Ship* MakeShip(int32_t shipClass, int32_t strategyId, int32_t rating = 0)
    {
        auto* ship =
            static_cast<Ship*>(m_pBattle->CreateEntity(&Ship::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        ship->SetPlayerIndex(0);
        ship->m_ShipClass = shipClass;
        ship->m_StrategyId = strategyId;
        ship->m_CommandRating = rating;
        return ship;
    }
    CombatReserve Reserve(ShipBase* ship)
    {
        CombatReserve entry;
        entry.m_pPrecachedShipBase.Assign(ship);
        entry.UpdatePointType();
        return entry;
    }
    CombatReserve Reserve(int32_t shipClass, int32_t strategyId, int32_t rating = 0)
    {
        return Reserve(MakeShip(shipClass, strategyId, rating));
    }
    TemplateTestBody* Blocker(const Vec3& at)
    {
        auto* body =
            static_cast<TemplateTestBody*>(m_pBattle->CreateEntity(&TemplateTestBody::s_ClassDesc, 0));
        body->PlaceAt(at);
        return body;
    }

    std::unique_ptr<GameCombatSim> m_pBattle;
};

TEST_F(FieldTemplateTest, FleetPositionsBecomeGridPointsOfTheirShipsListAndSetTheExtent)
{
    ASSERT_GT(g_EncounterStartPointSeparation, 0.0f);
    CombatFieldTemplate tmpl;
    EXPECT_EQ(tmpl.m_Radius, 0.0f);
    EXPECT_EQ(tmpl.m_BackLine, 0.0f);
    std::vector<CombatReserve> queue = {Reserve(ShipBase::kClassDestroyer, 11),
                                        Reserve(ShipBase::kClassCruiser, 12),
                                        Reserve(ShipBase::kClassDreadnought, 13)};

    // Nothing to place: no back line, the radius is half the separation.
    tmpl.Build(queue, {});
    EXPECT_EQ(tmpl.m_BackLine, 0.0f);
    EXPECT_FLOAT_EQ(tmpl.m_Radius, g_EncounterStartPointSeparation / 2);

    std::string log;
    {
        LogCapture capture;
        tmpl.Build(queue, {FleetPosition(12, 3, 2, 1), FleetPosition(99, 1, 1), FleetPosition(11, 0, 0, 2)});
        log = capture.Text();
    }
    EXPECT_NE(
        log.find("Warning: CombatFieldTemplate: Template point specifies nonexistant ship (StratID=99).\n"),
        std::string::npos)
        << log;
    ASSERT_EQ(tmpl.m_TemplatePoints[0].size(), 1u);
    ASSERT_EQ(tmpl.m_TemplatePoints[1].size(), 1u);
    EXPECT_TRUE(tmpl.m_TemplatePoints[2].empty());
    const TemplatePoint& cruiser = tmpl.m_TemplatePoints[1][0];
    ExpectPointAt(&cruiser, Vec3(60.0f, -40.0f, 0.0f), "grid cell (3, 2)");
    EXPECT_EQ(cruiser.m_OriginalStrategyShipID, 12u);
    EXPECT_EQ(cruiser.m_StrategyDesignID, 512u);
    EXPECT_EQ(cruiser.m_InitialSquad, 1);
    EXPECT_FALSE(cruiser.m_Reserved);
    EXPECT_EQ(tmpl.FindPoint(12), &cruiser);
    EXPECT_EQ(tmpl.FindPoint(11), &tmpl.m_TemplatePoints[0][0]);
    EXPECT_EQ(tmpl.FindPoint(13), nullptr);
    // The cruiser reaches 130 below its own y of -40; small formations keep
    // the radius of half the separation.
    EXPECT_FLOAT_EQ(tmpl.m_BackLine, -170.0f);
    EXPECT_FLOAT_EQ(tmpl.m_Radius, g_EncounterStartPointSeparation / 2);

    // A dreadnought 2000 ahead sets the radius by its reach.
    tmpl.Build(queue, {FleetPosition(13, 0, -100)});
    EXPECT_TRUE(tmpl.m_TemplatePoints[0].empty()) << "a build replaces the earlier points";
    EXPECT_FLOAT_EQ(tmpl.m_Radius, 2290.0f);
    EXPECT_FLOAT_EQ(tmpl.m_BackLine, 1710.0f);

    tmpl.Clear();
    EXPECT_EQ(tmpl.FindPoint(13), nullptr);
    EXPECT_EQ(tmpl.m_BackLine, 0.0f);
    EXPECT_FLOAT_EQ(tmpl.m_Radius, g_EncounterStartPointSeparation / 2);
}

TEST_F(FieldTemplateTest, GroupLayoutsPutTheLargestShipFirstThenWedgeLineOrKeepPlaces)
{
    struct Case {
        const char* name;
        int32_t kind;
        std::vector<int32_t> classes; // in the order handed over; 3 is a deployed gate destroyer
        std::vector<Vec3> offsets;    // by slot, largest class first
    };
    const std::vector<Case> cases = {
        {"wedge of five destroyers",
         1,
         {0, 0, 0, 0, 0},
         {{0, 0, 0}, {100, -100, 0}, {-100, -100, 0}, {200, -200, 0}, {-200, -200, 0}}},
        {"line of radii 290, 130, 50", 0, {0, 2, 1}, {{0, 0, 0}, {420, 0, 0}, {-340, 0, 0}}},
        {"line by kind 5 as well", 5, {1, 1}, {{0, 0, 0}, {260, 0, 0}}},
        {"a deployed gate counts 290 wide", 1, {0, 3, 0}, {{0, 0, 0}, {340, -100, 0}, {-100, -100, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<ShipBase*> ships;
        for (int32_t shipClass : c.classes) {
            Ship* ship = MakeShip(shipClass == 3 ? 0 : shipClass, 0);
            ship->m_bDeployedGate = shipClass == 3;
            ships.push_back(ship);
        }
        ships.insert(ships.begin() + 1, nullptr); // dropped
        std::vector<GroupSlot> slots(7);          // replaced
        LayoutGroupSlots(slots, ships, c.kind);
        ASSERT_EQ(slots.size(), c.offsets.size()) << c.name;
        for (size_t i = 0; i < slots.size(); ++i) {
            EXPECT_FLOAT_EQ(slots[i].m_Offset.x, c.offsets[i].x) << c.name << " slot " << i;
            EXPECT_FLOAT_EQ(slots[i].m_Offset.y, c.offsets[i].y) << c.name << " slot " << i;
            EXPECT_FLOAT_EQ(slots[i].m_Offset.z, c.offsets[i].z) << c.name << " slot " << i;
            ASSERT_NE(slots[i].m_pShip, nullptr);
            EXPECT_EQ(slots[i].m_ShipClass, slots[i].m_pShip->GetShipClass());
            if (i > 0) {
                EXPECT_LE(slots[i].m_ShipClass, slots[i - 1].m_ShipClass) << c.name;
            }
        }
    }

    // Keep: where the ships are, from the largest one, flat.
    Ship* destroyer = MakeShip(0, 0);
    Ship* dreadnought = MakeShip(2, 0);
    destroyer->SetPosition(Vec3(150.0f, 20.0f, 75.0f));
    dreadnought->SetPosition(Vec3(100.0f, -30.0f, 5.0f));
    std::vector<GroupSlot> slots;
    LayoutGroupSlots(slots, {destroyer, dreadnought}, 2);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].m_pShip, dreadnought);
    EXPECT_FLOAT_EQ(slots[0].m_Offset.x, 0.0f);
    EXPECT_FLOAT_EQ(slots[1].m_Offset.x, 50.0f);
    EXPECT_FLOAT_EQ(slots[1].m_Offset.y, 50.0f);
    EXPECT_FLOAT_EQ(slots[1].m_Offset.z, 0.0f);

    LayoutGroupSlots(slots, {nullptr}, 1);
    EXPECT_TRUE(slots.empty());
}

TEST_F(FieldTemplateTest, SlotListsFindCountAndLoseShipsThatLeavePlay)
{
    Ship* a = MakeShip(0, 1);
    Ship* b = MakeShip(1, 2);
    std::vector<GroupSlot> slots = {{Vec3(), 0, nullptr}, {Vec3(), 0, a}, {Vec3(), 1, b}, {Vec3(), 0, a}};
    EXPECT_EQ(FindGroupSlot(slots, b), &slots[2]);
    EXPECT_EQ(FindGroupSlot(slots, nullptr), nullptr);
    EXPECT_EQ(FirstGroupSlotWithShip(slots), &slots[1]);
    EXPECT_TRUE(AnyGroupSlotHasShip(slots));
    EXPECT_EQ(CountGroupSlotShips(slots), 3);

    // Only leaving play, being deleted or changing sides clears the ship.
    for (int32_t event : {SHIP_EVENT_CREATED, SHIP_EVENT_SPAWNED, SHIP_EVENT_RESERVE_FIELDED,
                          SHIP_EVENT_BROKE_OFF, SHIP_EVENT_ACQUIRED_FROM_OTHER})
        EXPECT_FALSE(ClearShipFromGroupSlots(slots, a, event)) << event;
    EXPECT_TRUE(ClearShipFromGroupSlots(slots, a, SHIP_EVENT_UNSPAWNED));
    EXPECT_EQ(slots[1].m_pShip, nullptr);
    EXPECT_EQ(slots[3].m_pShip, nullptr);
    EXPECT_FALSE(ClearShipFromGroupSlots(slots, a, SHIP_EVENT_REMOVED)) << "already gone";
    EXPECT_TRUE(ClearShipFromGroupSlots(slots, b, SHIP_EVENT_LOST_TO_OTHER));
    EXPECT_FALSE(AnyGroupSlotHasShip(slots));
    EXPECT_EQ(CountGroupSlotShips(slots), 0);
    EXPECT_EQ(FirstGroupSlotWithShip(slots), nullptr);

    slots = {{Vec3(), 2, b}};
    EXPECT_TRUE(ClearShipFromGroupSlots(slots, b, SHIP_EVENT_REMOVED));
}

TEST_F(FieldTemplateTest, TheOpeningWaveIsTheCommandShipAndWhatItsPointsPayFor)
{
    // Costs: destroyer 2, cruiser 6, dreadnought 18; a command ship costs nothing.
    Ship* d1 = MakeShip(0, 1);
    Ship* c1 = MakeShip(1, 2);
    Ship* command = MakeShip(1, 3, 20);
    Ship* d2 = MakeShip(0, 4);
    Ship* big = MakeShip(2, 5);
    Ship* d3 = MakeShip(0, 6);
    const std::vector<CombatReserve> withCommand = {Reserve(d1), Reserve(c1),  Reserve(command),
                                                    Reserve(d2), Reserve(big), Reserve(d3)};
    // 20 points: 2 + 6 + 2, then the dreadnought's 18 is more than the 10 left.
    EXPECT_EQ(SelectFirstWave(withCommand), (std::vector<ShipBase*>{command, d1, c1, d2}));

    // Without a command ship 12 points: two cruisers use them up.
    Ship* c2 = MakeShip(1, 7);
    EXPECT_EQ(SelectFirstWave({Reserve(c1), Reserve(c2), Reserve(d1)}), (std::vector<ShipBase*>{c1, c2}));
    EXPECT_EQ(SelectFirstWave({Reserve(big), Reserve(d1)}), std::vector<ShipBase*>{});
    EXPECT_TRUE(SelectFirstWave({}).empty());
}

TEST_F(FieldTemplateTest, ShipGroupsStandOneBehindTheOtherWedgesFirst)
{
    Ship* cruiser = MakeShip(1, 21);
    Ship* lead = MakeShip(0, 22);
    Ship* wing = MakeShip(0, 23);
    Ship* gate = MakeShip(0, 24);
    gate->m_bDeployedGate = true;
    std::vector<TemplateGroup> groups(3);
    groups[0].m_Kind = 3;
    groups[0].m_Slots = {{Vec3(), 1, cruiser}};
    groups[1].m_Kind = 2;
    groups[1].m_Slots = {{Vec3(), 0, gate}, {Vec3(300.0f, 0.0f, 0.0f), 0, nullptr}};
    groups[2].m_Kind = 1;
    groups[2].m_Slots = {{Vec3(), 0, lead}, {Vec3(100.0f, -100.0f, 0.0f), 0, wing}};

    CombatFieldTemplate tmpl;
    std::vector<CombatReserve> queue = {Reserve(cruiser)};
    tmpl.Build(queue, {FleetPosition(21, 9, 9)});
    tmpl.m_GeneratedPoints[2].push_back(TemplatePoint());
    tmpl.BuildFromGroups(groups);
    EXPECT_TRUE(tmpl.m_GeneratedPoints[2].empty()) << "the groups replace the whole template";

    // The wedge (y -150..50) stands at the start; the cruiser (+-130) moves
    // on in steps of 130 until clear of it, at 260; the gate group (+-290
    // deep) at 780, clear of both.
    ASSERT_EQ(tmpl.m_TemplatePoints[0].size(), 2u);
    ASSERT_EQ(tmpl.m_TemplatePoints[1].size(), 1u);
    ASSERT_EQ(tmpl.m_TemplatePoints[3].size(), 1u);
    ExpectPointAt(tmpl.FindPoint(22), Vec3(0.0f, 0.0f, 0.0f), "wedge lead");
    ExpectPointAt(tmpl.FindPoint(23), Vec3(100.0f, -100.0f, 0.0f), "wedge wing");
    ExpectPointAt(tmpl.FindPoint(21), Vec3(0.0f, 260.0f, 0.0f), "cruiser");
    ExpectPointAt(tmpl.FindPoint(24), Vec3(0.0f, 780.0f, 0.0f), "gate");
    EXPECT_EQ(tmpl.FindPoint(22)->m_InitialSquad, 0);
    EXPECT_EQ(tmpl.FindPoint(21)->m_InitialSquad, 1);
    EXPECT_EQ(tmpl.FindPoint(24)->m_InitialSquad, 2);
    EXPECT_EQ(tmpl.FindPoint(21)->m_PointType, 1);
    EXPECT_EQ(tmpl.FindPoint(24)->m_PointType, 3);
    EXPECT_EQ(tmpl.FindPoint(21)->m_StrategyDesignID, 0u);
    // The empty slot keeps its place as a point of no type.
    ASSERT_EQ(tmpl.m_GeneratedPoints[0].size(), 1u);
    ExpectPointAt(&tmpl.m_GeneratedPoints[0][0], Vec3(300.0f, 780.0f, 0.0f), "empty slot");
    EXPECT_EQ(tmpl.m_GeneratedPoints[0][0].m_PointType, 4);
    EXPECT_EQ(tmpl.m_GeneratedPoints[0][0].m_OriginalStrategyShipID, 0u);
    EXPECT_FLOAT_EQ(tmpl.m_BackLine, -150.0f);
    EXPECT_FLOAT_EQ(tmpl.m_Radius, 1070.0f);
}

TEST_F(FieldTemplateTest, LaterWavesTakeFreePointsThenGenerateThemBehindTheRearLine)
{
    const Mat4 start = StartAt(Vec3(-6000.0f, -6000.0f, 0.0f));
    Ship* first = MakeShip(1, 31);
    Ship* second = MakeShip(1, 32);
    Ship* third = MakeShip(1, 33);
    Ship* fourth = MakeShip(1, 34);
    Ship* unknown = MakeShip(0, 0);
    std::vector<CombatReserve> queue = {Reserve(first), Reserve(second), Reserve(third)};
    CombatFieldTemplate tmpl;
    tmpl.Build(queue, {FleetPosition(31, 0, 0), FleetPosition(32, 20, 0)});
    ASSERT_FLOAT_EQ(tmpl.m_BackLine, -130.0f);

    // The opening wave: each ship its own point.
    const TemplatePoint* own = tmpl.AssignPoint(*m_pBattle, true, second, start, 1, false);
    EXPECT_EQ(own, tmpl.FindPoint(32));
    EXPECT_TRUE(own->m_Reserved);
    // No strategy id, no template point: it stands behind the formation.
    ExpectPointAt(tmpl.AssignPoint(*m_pBattle, true, unknown, start, 0, false), Vec3(50.0f, -180.0f, 0.0f),
                  "a ship of no strategy id");
    EXPECT_EQ(tmpl.m_GeneratedPoints[0].size(), 1u);
    tmpl.ReleaseReservations();
    EXPECT_FALSE(tmpl.FindPoint(32)->m_Reserved);
    EXPECT_TRUE(tmpl.m_GeneratedPoints[0].empty());

    // A later wave takes the first free cruiser point: something stands on
    // the first, so the ship gets the second whoever owned it.
    TemplateTestBody* blocker = Blocker(Vec3(-6000.0f, -6000.0f, 0.0f));
    EXPECT_FALSE(tmpl.IsPointFree(*m_pBattle, start, *tmpl.FindPoint(31), 1));
    EXPECT_EQ(tmpl.AssignPoint(*m_pBattle, false, third, start, 1, false), tmpl.FindPoint(32));
    m_pBattle->DestroyEntity(blocker);
    EXPECT_EQ(tmpl.AssignPoint(*m_pBattle, false, first, start, 1, false), tmpl.FindPoint(31));
    EXPECT_FALSE(tmpl.IsPointFree(*m_pBattle, start, *tmpl.FindPoint(31), 1)) << "reserved";

    // Every cruiser point reserved: generated at (130, back line - 130), then
    // (-260, ...) while the first is still taken.
    const TemplatePoint* generated = tmpl.AssignPoint(*m_pBattle, false, fourth, start, 1, false);
    EXPECT_EQ(generated, &tmpl.m_TempPoint);
    ExpectPointAt(generated, Vec3(130.0f, -260.0f, 0.0f), "first generated cruiser point");
    EXPECT_TRUE(generated->m_Reserved);
    EXPECT_EQ(generated->m_PointType, 1);
    ExpectPointAt(tmpl.AssignPoint(*m_pBattle, false, second, start, 1, false), Vec3(-260.0f, -260.0f, 0.0f),
                  "second generated cruiser point");
    ASSERT_EQ(tmpl.m_GeneratedPoints[1].size(), 2u);
    ExpectPointAt(&tmpl.m_GeneratedPoints[1][0], Vec3(130.0f, -260.0f, 0.0f), "kept");

    // The bounding sphere covers the reserved and generated points only.
    const Sphere bounds = tmpl.GetBoundingSphere();
    for (const Vec3& at : {Vec3(0, 0, 0), Vec3(400, 0, 0), Vec3(130, -260, 0), Vec3(-260, -260, 0)}) {
        const Vec3 d(at.x - bounds.center.x, at.y - bounds.center.y, at.z - bounds.center.z);
        EXPECT_LE(Vec3Length(d) + 130.0f, bounds.radius + 0.01f) << at.x << "," << at.y;
    }
    tmpl.ReleaseReservations();
    EXPECT_EQ(tmpl.GetBoundingSphere().radius, 0.0f);

    // A point type without a list gets no point.
    std::string log;
    {
        LogCapture capture;
        EXPECT_EQ(tmpl.AssignPoint(*m_pBattle, false, unknown, start, 4, false), nullptr);
        EXPECT_EQ(tmpl.AssignPoint(*m_pBattle, false, nullptr, start, 1, false), nullptr);
        log = capture.Text();
    }
    EXPECT_NE(log.find("CombatFieldTemplate::AssignPoint"), std::string::npos) << log;
}

TEST_F(FieldTemplateTest, ADefendersDeployedGateStandsByThePlanetFacingAway)
{
    const Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Sphere& sphere = planet->GetBoundingSphere();
    const Mat4 start = QuarterTurnStartAt(Vec3(sphere.center.x + 5000.0f, sphere.center.y, 0.0f));
    Ship* gate = MakeShip(0, 41);
    gate->m_bDeployedGate = true;
    std::vector<CombatReserve> queue = {Reserve(gate)};
    CombatFieldTemplate tmpl;
    tmpl.Build(queue, {FleetPosition(41, 1, 1)});

    // Later passes never give a gate a template point.
    const TemplatePoint* point = tmpl.AssignPoint(*m_pBattle, false, gate, start, 3, true);
    ASSERT_EQ(point, &tmpl.m_TempPoint);
    EXPECT_FALSE(tmpl.FindPoint(41)->m_Reserved);
    for (const std::vector<TemplatePoint>& list : tmpl.m_GeneratedPoints)
        EXPECT_TRUE(list.empty());
    // As the arrival places it: the point's transform under the start's.
    Mat4 world;
    Mat4Multiply(world, start, point->m_TM);
    const float distance = sphere.radius + SHIP_DEFENDING_GATE_ORBIT_DISTANCE;
    EXPECT_NEAR(world(3, 0), sphere.center.x + distance, 0.01f);
    EXPECT_NEAR(world(3, 1), sphere.center.y, 0.01f);
    EXPECT_NEAR(world(1, 0), 1.0f, 1e-5f) << "looks away from the planet";
    EXPECT_NEAR(world(1, 1), 0.0f, 1e-5f);

    // An attacker's gate goes behind the formation instead.
    ExpectPointAt(tmpl.AssignPoint(*m_pBattle, false, gate, start, 3, false), Vec3(290.0f, -600.0f, 0.0f),
                  "attacker's gate");
}

// The opening wave cuts asteroids where its ships arrive; later waves never do.
class FieldTemplateAsteroidTest : public FieldTemplateTest {
protected:
    FieldTemplateAsteroidTest() { TemplateTestRock::s_pClassDesc = &m_RockClass; }
    ~FieldTemplateAsteroidTest() override { TemplateTestRock::s_pClassDesc = nullptr; }

    TemplateTestRock* Rock(const Vec3& at)
    {
        auto* rock = static_cast<TemplateTestRock*>(m_pBattle->CreateEntity(&m_RockClass, 0));
        rock->PlaceAt(at);
        return rock;
    }

    ClassDesc m_RockClass{"ASTEROID", "Actor", &s_TemplateTestRockFactory};
};

TEST_F(FieldTemplateAsteroidTest, OpeningWavePointsCutTheAsteroidsInsideTheirRadius)
{
    // Turned a quarter: template (x, y) stands at start + (-y, x).
    const Mat4 start = QuarterTurnStartAt(Vec3(-6000.0f, -6000.0f, 0.0f));
    Ship* lead = MakeShip(1, 51);
    Ship* wing = MakeShip(1, 52);
    Ship* late = MakeShip(1, 53);
    std::vector<TemplateGroup> groups(1);
    groups[0].m_Kind = 1;
    LayoutGroupSlots(groups[0].m_Slots, {lead, wing}, 1); // (0, 0) and (260, -100)
    CombatFieldTemplate tmpl;
    tmpl.BuildFromGroups(groups);

    // The wing's point stands at (-5900, -5740); a rock 100 from it is cut, a
    // rock 200 away and another body 100 away stay.
    const uint32_t inside = Rock(Vec3(-5900.0f, -5640.0f, 0.0f))->GetID();
    const uint32_t outside = Rock(Vec3(-5700.0f, -5740.0f, 0.0f))->GetID();
    const uint32_t body = Blocker(Vec3(-5900.0f, -5840.0f, 0.0f))->GetID();
    const uint32_t laterRock = Rock(Vec3(-6000.0f, -5900.0f, 0.0f))->GetID();
    std::string log;
    {
        LogCapture capture;
        ExpectPointAt(tmpl.AssignPoint(*m_pBattle, true, wing, start, 1, false), Vec3(260.0f, -100.0f, 0.0f),
                      "wing");
        log = capture.Text();
    }
    EXPECT_NE(log.find("Cut 1 asteroids @(-5900.0,-5740.0,0.0).\n"), std::string::npos) << log;
    EXPECT_EQ(m_pBattle->FindActor(inside), nullptr);
    EXPECT_NE(m_pBattle->FindActor(outside), nullptr);
    EXPECT_NE(m_pBattle->FindActor(body), nullptr);

    // A later wave's point never cuts, even with a rock on it: the lead's
    // point is taken as free only without the rock, so the ship goes behind.
    {
        LogCapture capture;
        ExpectPointAt(tmpl.AssignPoint(*m_pBattle, false, late, start, 1, false), Vec3(130.0f, -360.0f, 0.0f),
                      "late cruiser");
        log = capture.Text();
    }
    EXPECT_EQ(log.find("Cut "), std::string::npos) << log;
    EXPECT_NE(m_pBattle->FindActor(laterRock), nullptr);

    // A defender's gate stands by the planet without asking whether the spot
    // is free: a later wave leaves the rock there, the opening wave cuts it.
    const Sphere& planet = m_pBattle->GetCombatPlanet()->GetBoundingSphere();
    const Mat4 gateStart = StartAt(Vec3(planet.center.x + 5000.0f, planet.center.y, 0.0f));
    Ship* gate = MakeShip(0, 0);
    gate->m_bDeployedGate = true;
    const float gateDistance = planet.radius + SHIP_DEFENDING_GATE_ORBIT_DISTANCE;
    const uint32_t gateRock =
        Rock(Vec3(planet.center.x + gateDistance, planet.center.y + 100.0f, planet.center.z))->GetID();
    {
        LogCapture capture;
        ASSERT_NE(tmpl.AssignPoint(*m_pBattle, false, gate, gateStart, 3, true), nullptr);
        log = capture.Text();
    }
    EXPECT_EQ(log.find("Cut "), std::string::npos) << log;
    EXPECT_NE(m_pBattle->FindActor(gateRock), nullptr);
    {
        LogCapture capture;
        ASSERT_NE(tmpl.AssignPoint(*m_pBattle, true, gate, gateStart, 3, true), nullptr);
        log = capture.Text();
    }
    EXPECT_NE(log.find("Cut 1 asteroids @("), std::string::npos) << log;
    EXPECT_EQ(m_pBattle->FindActor(gateRock), nullptr);

    // An opening-wave point with nothing to cut logs nothing.
    tmpl.ReleaseReservations();
    m_pBattle->DestroyEntity(m_pBattle->FindActor(laterRock));
    {
        LogCapture capture;
        EXPECT_EQ(tmpl.AssignPoint(*m_pBattle, true, lead, start, 1, false), tmpl.FindPoint(51));
        log = capture.Text();
    }
    EXPECT_EQ(log.find("Cut "), std::string::npos) << log;
}

} // namespace
