#include "ShipActionWorld.h"
#include "game/strategy/model/SensorMap.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

namespace {

using servertest::ShipActionWorld;

// Two players and three systems (at x = 0, 3 and 6); player 0 watches, player
// 1 is watched. Species factors are 1.
class SensorsTest : public ::testing::Test {
protected:
    SensorsTest()
    {
        for (int32_t i = 0; i < 2; ++i)
            m_World.Player(i).m_Species = -1;
        m_Scanner = m_World.MakeDesign(0);
        m_Scanner->m_Summary.m_ScanRange = 5.0f;
        m_Plain = m_World.MakeDesign(0);
    }

    // A fleet of the player in flight at x, with one ship of the design.
    StarFleet* FleetInFlight(int32_t player, float x, ShipDesign* design)
    {
        StarFleet* fleet = m_World.AddFleet(player, -1);
        fleet->m_Position = Vec3(x, 10.0f, 0.0f);
        m_World.AddShip(fleet, design);
        return fleet;
    }

    uint32_t Level(const StarMapNode* node, int32_t player = 0) const
    {
        return node->GetSensorLevelA(player);
    }
    static uint32_t ShipLevel(const StarShip* ship, int32_t player = 0)
    {
        return StarMapNode::ReadLevel(ship->m_SensorLevels, player);
    }

    ShipActionWorld m_World{2, 3};
    ShipDesign* m_Scanner = nullptr;
    ShipDesign* m_Plain = nullptr;
};

// A watcher fleet of sensor range 5 at x = 0 and a target two or four away.
TEST_F(SensorsTest, LevelsFromSignatureDeepScanAndJamming)
{
    const struct {
        const char* m_Case;
        uint32_t m_TargetFlags;
        bool m_DeepScan;
        float m_Distance;
        uint32_t m_Expected;
    } kCases[] = {
        {"plain target, close", 0, false, 2.0f, 2},
        {"plain target, far", 0, false, 4.0f, 2},
        {"out of range", 0, false, 5.0f, 0},
        {"stealth armour: 2 >= 5 x 0.33", kCapabilityStealthArmour, false, 2.0f, 0},
        {"stealth armour, deep scan", kCapabilityStealthArmour, true, 1.5f, 2},
        {"deep scan, close", 0, true, 2.0f, 3},
        {"deep scan, far", 0, true, 4.0f, 2},
        {"jammer, close", SECTIONFLAG_SENSORJAM, true, 2.0f, 1},
        {"jammer, far", SECTIONFLAG_SENSORJAM, true, 4.0f, 0},
    };
    for (const auto& entry : kCases) {
        ShipActionWorld world(2, 0);
        ShipDesign* scanner = world.MakeDesign(entry.m_DeepScan ? StarFleet::kScannerCapability : 0u);
        scanner->m_Summary.m_ScanRange = 5.0f;
        ShipDesign* target = world.MakeDesign(entry.m_TargetFlags);
        for (int32_t i = 0; i < 2; ++i)
            world.Player(i).m_Species = -1;
        StarFleet* watcher = world.AddFleet(0, -1);
        world.AddShip(watcher, scanner);
        StarFleet* watched = world.AddFleet(1, -1);
        watched->m_Position = Vec3(entry.m_Distance, 0.0f, 0.0f);
        StarShip* ship = world.AddShip(watched, target);

        world.m_Server.UpdateSensors();
        EXPECT_EQ(watched->GetSensorLevelA(0), entry.m_Expected) << entry.m_Case;
        EXPECT_EQ(StarMapNode::ReadLevel(ship->m_SensorLevels, 0), entry.m_Expected) << entry.m_Case;
        // The owners see their own fleets fully.
        EXPECT_EQ(watched->GetSensorLevelA(1), 3u) << entry.m_Case;
        EXPECT_EQ(watcher->GetSensorLevelA(0), 3u) << entry.m_Case;
    }
}

// Another player's jammer at the same place lowers what the watcher sees; the
// watcher's own jammer there does not.
TEST_F(SensorsTest, JammersAtTheSamePlace)
{
    ShipDesign* jammer = m_World.MakeDesign(SECTIONFLAG_SENSORJAM);
    ShipDesign* wide = m_World.MakeDesign(0);
    wide->m_Summary.m_ScanRange = 8.0f;
    m_World.AddShip(m_World.AddFleet(0, 0), wide);
    FleetInFlight(0, 0.0f, m_Scanner);
    // At system 1, three away (close for range 8): a plain fleet of player 1
    // beside player 1's jammer.
    StarFleet* atSystem = m_World.AddFleet(1, 1);
    m_World.AddShip(atSystem, m_Plain);
    m_World.AddShip(m_World.AddFleet(1, 1), jammer);
    // In flight, two away: a plain fleet beside the watcher's own jammer...
    StarFleet* besideOwn = FleetInFlight(1, 2.0f, m_Plain);
    FleetInFlight(0, 2.0f, jammer);
    // ... and one beside a jammer of player 1, a little off but at the same place.
    StarFleet* besideOther = FleetInFlight(1, -2.0f, m_Plain);
    FleetInFlight(1, -2.01f, jammer);

    m_World.m_Server.UpdateSensors();
    EXPECT_EQ(Level(&m_World.System(1)), 1u);
    EXPECT_EQ(Level(atSystem), 1u);
    EXPECT_EQ(Level(besideOwn), 2u);
    EXPECT_EQ(Level(besideOther), 1u);
}

TEST_F(SensorsTest, HiddenShipsAndEncounterFleets)
{
    FleetInFlight(0, 0.0f, m_Scanner);
    ShipDesign* cloaked = m_World.MakeDesign(SECTIONFLAG_CLOAK);

    // One hidden ship among seen ones: the fleet is seen, the hidden ship not.
    StarFleet* mixed = FleetInFlight(1, 1.0f, m_Plain);
    StarShip* hidden = m_World.AddShip(mixed, cloaked);
    // A fleet of hidden ships only is not seen at all, though its owner sees it.
    StarFleet* allHidden = FleetInFlight(1, 1.5f, cloaked);
    // An encounter's fleet stays unseen.
    StarFleet* encounter = FleetInFlight(1, 0.5f, m_Plain);
    encounter->SetFlags(StarFleet::FLAG_ENCOUNTER, true);

    m_World.m_Server.UpdateSensors();
    EXPECT_EQ(Level(mixed), 2u);
    EXPECT_EQ(ShipLevel(mixed->GetShip(0)), 2u);
    EXPECT_EQ(ShipLevel(hidden), 0u);
    EXPECT_EQ(Level(allHidden), 0u);
    EXPECT_EQ(ShipLevel(allHidden->GetShip(0)), 0u);
    EXPECT_EQ(Level(allHidden, 1), 3u);
    EXPECT_EQ(ShipLevel(allHidden->GetShip(0), 1), 3u);
    EXPECT_EQ(Level(encounter), 0u);
}

TEST_F(SensorsTest, SystemsByPresenceOwnedRangeAndSensorFactor)
{
    // An owned system sees 4.0 without ships: system 1 (3 away) is seen, 2 (6 away) not.
    m_World.System(0).SetOwner(&m_World.Player(0));
    m_World.m_Server.UpdateSensors();
    EXPECT_EQ(Level(&m_World.System(0)), 3u);
    EXPECT_EQ(Level(&m_World.System(1)), 2u);
    EXPECT_EQ(Level(&m_World.System(2)), 0u);
    EXPECT_EQ(Level(&m_World.System(1), 1), 0u);

    // Half the sensor factor: 2.0 reaches nothing.
    m_World.Player(0).m_SensorModifier = 0.5f;
    m_World.m_Server.UpdateSensors();
    EXPECT_EQ(Level(&m_World.System(0)), 3u);
    EXPECT_EQ(Level(&m_World.System(1)), 0u);

    // With a factor of 0 only what the player is present at is seen.
    m_World.Player(0).m_SensorModifier = 0.0f;
    m_World.AddFleet(0, 2);
    m_World.m_Server.UpdateSensors();
    EXPECT_EQ(Level(&m_World.System(1)), 0u);
    EXPECT_EQ(Level(&m_World.System(2)), 3u);
}

TEST_F(SensorsTest, SensorSourcesOfAPlayer)
{
    m_World.Player(0).m_SensorModifier = 0.5f;
    m_World.System(0).SetOwner(&m_World.Player(0));
    // A scanning fleet at an owned system lends it its range.
    m_World.AddShip(m_World.AddFleet(0, 1), m_Scanner);
    // Two fleets in flight at one place make one source, the larger range.
    ShipDesign* wide = m_World.MakeDesign(0);
    wide->m_Summary.m_ScanRange = 9.0f;
    FleetInFlight(0, 20.0f, m_Scanner);
    FleetInFlight(0, 20.0f, wide);
    // A fleet standing at a trade sector is no source, nor is another player's.
    TradeSector* sector = m_World.m_Server.CreateTradeSector(m_World.m_Server.NextObjectID());
    ASSERT_NE(sector, nullptr);
    StarFleet* atSector = FleetInFlight(0, 40.0f, wide);
    atSector->SetTradeSectorLink(sector);
    FleetInFlight(1, 60.0f, wide);

    std::vector<SensorSource> sources;
    SensorMap::BuildSensorSources(m_World.m_Server, &m_World.Player(0), sources);
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_FLOAT_EQ(sources[0].m_Range, 2.0f);
    EXPECT_FALSE(Vec3NotEqual(sources[0].m_Position, m_World.System(0).m_Position));
    EXPECT_FLOAT_EQ(sources[1].m_Range, 2.5f);
    EXPECT_FALSE(Vec3NotEqual(sources[1].m_Position, m_World.System(1).m_Position));
    EXPECT_FLOAT_EQ(sources[2].m_Range, 4.5f);
    EXPECT_FALSE(Vec3NotEqual(sources[2].m_Position, Vec3(20.0f, 10.0f, 0.0f)));
}

TEST_F(SensorsTest, AlliesPoolWhatTheySee)
{
    ShipActionWorld world(3, 0);
    for (int32_t i = 0; i < 3; ++i)
        world.Player(i).m_Species = -1;
    ShipDesign* scanner = world.MakeDesign(0);
    scanner->m_Summary.m_ScanRange = 5.0f;
    ShipDesign* plain = world.MakeDesign(0);
    // Player 1 watches a fleet of player 2 that player 0 cannot reach.
    world.AddShip(world.AddFleet(0, -1), scanner);
    StarFleet* watcher = world.AddFleet(1, -1);
    watcher->m_Position = Vec3(50.0f, 0.0f, 0.0f);
    world.AddShip(watcher, scanner);
    StarFleet* target = world.AddFleet(2, -1);
    target->m_Position = Vec3(52.0f, 0.0f, 0.0f);
    StarShip* ship = world.AddShip(target, plain);

    world.m_Server.UpdateSensors();
    EXPECT_EQ(target->GetSensorLevelA(0), 0u);
    EXPECT_EQ(target->GetSensorLevelA(1), 2u);

    // Allied, player 0 receives what player 1 sees; the target's owner is unaffected.
    world.Player(0).m_Team.m_AllianceMask = 0x3;
    world.Player(1).m_Team.m_AllianceMask = 0x3;
    world.m_Server.UpdateSensors();
    EXPECT_EQ(target->GetSensorLevelA(0), 2u);
    EXPECT_EQ(StarMapNode::ReadLevel(ship->m_SensorLevels, 0), 2u);
    EXPECT_EQ(target->GetSensorLevelA(2), 3u);
    EXPECT_EQ(watcher->GetSensorLevelA(0), 3u);
}

// The update works each node out once for all players and reuses a system's
// covering source for the fleets standing there: its levels must match a
// fresh detection node by node, and the sources built for all players at once
// must match each player's own list.
TEST(SensorsFreshDetection, TheUpdateMatchesAFreshDetection)
{
    ShipActionWorld world(3, 4);
    for (int32_t i = 0; i < 3; ++i)
        world.Player(i).m_Species = -1;
    world.Player(2).m_SensorModifier = 1.5f;
    ShipDesign* scanner = world.MakeDesign(0);
    scanner->m_Summary.m_ScanRange = 4.0f;
    ShipDesign* deep = world.MakeDesign(StarFleet::kScannerCapability);
    deep->m_Summary.m_ScanRange = 7.0f;
    ShipDesign* stealthy = world.MakeDesign(kCapabilityStealthArmour);
    ShipDesign* jammer = world.MakeDesign(SECTIONFLAG_SENSORJAM);
    ShipDesign* plain = world.MakeDesign(0);
    world.System(3).SetOwner(&world.Player(1));

    std::vector<StarFleet*> fleets;
    auto add = [&](int32_t player, int32_t system, float x, ShipDesign* design) {
        StarFleet* fleet = world.AddFleet(player, system);
        fleet->m_Position = system >= 0 ? world.System(system).m_Position : Vec3(x, 1.0f, 0.0f);
        world.AddShip(fleet, design);
        fleets.push_back(fleet);
    };
    add(0, 0, 0.0f, deep);
    add(1, 0, 0.0f, plain);
    add(1, 0, 0.0f, stealthy);
    add(2, 1, 0.0f, scanner);
    add(1, 1, 0.0f, jammer);
    add(2, 1, 0.0f, jammer);
    add(0, 1, 0.0f, plain);
    add(1, 2, 0.0f, stealthy);
    add(0, -1, 4.5f, scanner);
    add(2, -1, 4.5f, deep);
    add(1, -1, 7.0f, plain);
    add(1, -1, 7.01f, jammer);

    world.m_Server.UpdateSensors();
    SensorMap fresh;
    fresh.Build(world.m_Server);
    for (int32_t p = 0; p < 3; ++p) {
        const StrategyPlayer* player = &world.Player(p);
        std::vector<SensorSource> own;
        SensorMap::BuildSensorSources(world.m_Server, player, own);
        const std::vector<SensorSource>* built = fresh.FindSources(p);
        ASSERT_NE(built, nullptr);
        ASSERT_EQ(built->size(), own.size()) << "player " << p;
        for (size_t i = 0; i < own.size(); ++i) {
            EXPECT_EQ((*built)[i].m_Range, own[i].m_Range) << "player " << p << " source " << i;
            EXPECT_EQ((*built)[i].m_bPriority, own[i].m_bPriority) << "player " << p << " source " << i;
            EXPECT_FALSE(Vec3NotEqual((*built)[i].m_Position, own[i].m_Position));
        }
        for (int32_t s = 0; s < 4; ++s)
            EXPECT_EQ(world.System(s).GetSensorLevelA(p), fresh.DetectLevel(player, &world.System(s)))
                << "player " << p << " system " << s;
        for (size_t f = 0; f < fleets.size(); ++f)
            EXPECT_EQ(fleets[f]->GetSensorLevelA(p), fresh.DetectLevel(player, fleets[f]))
                << "player " << p << " fleet " << f;
    }
}

} // namespace
