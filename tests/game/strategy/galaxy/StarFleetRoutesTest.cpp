#include "PathTestSupport.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StutterDrive.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/TradeSector.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using modeltest::LogCapture;
using modeltest::TestPlayer;
using pathtest::Galaxy;

// Sets the stutter tunables for one test and puts them back afterwards.
class StutterTunables {
public:
    StutterTunables(float radius, float minSpeed, float maxSpeed)
        : m_Radius(g_StutterSystemInfluenceRadius), m_Min(g_StutterMinSpeed), m_Max(g_StutterMaxSpeed)
    {
        g_StutterSystemInfluenceRadius = radius;
        g_StutterMinSpeed = minSpeed;
        g_StutterMaxSpeed = maxSpeed;
    }
    ~StutterTunables()
    {
        g_StutterSystemInfluenceRadius = m_Radius;
        g_StutterMinSpeed = m_Min;
        g_StutterMaxSpeed = m_Max;
    }

private:
    float m_Radius, m_Min, m_Max;
};

// A point on the map standing for a star.
class Star : public StarSystem {
public:
    Star(float x, float y) { m_Position = Vec3(x, y, 0.0f); }
};

NodePath OpenedPath(int32_t from, int32_t to, int32_t createdTurn, int32_t decayTurns, uint32_t canUse)
{
    NodePath path = Galaxy::MakePath(from, to, NodePath::TYPE_OPENED, canUse);
    path.m_CreatedTurn = createdTurn;
    path.m_DecayTurns = decayTurns;
    return path;
}

Waypoint NodeLeg(int32_t from, int32_t to, int32_t pathId = -1)
{
    return {Galaxy::SystemId(to), DRIVE_NODE,
            NodeRoute(pathId, Galaxy::SystemId(from), Galaxy::SystemId(to))};
}

TEST(StarFleetRoutes, NodeRoutesNeedAPathOrAnOpener)
{
    Galaxy galaxy;
    StarSystem& from = galaxy.System(1);
    StarSystem& to = galaxy.System(2);
    StarFleet& plain = galaxy.MakeFleet(galaxy.m_Human, &from);
    uint32_t bits = 0;
    NodeRoute route(5, 1, 1);
    EXPECT_EQ(plain.GetRouteKind(&plain, &to, std::nullopt, &bits, &route), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_NO_PATH);
    EXPECT_EQ(route.m_PathId, -1);
    EXPECT_EQ(route.m_From, 0u);

    // An opener needs a node drive; with one and free slots it opens a path.
    StarFleet& opener = galaxy.MakeFleet(galaxy.m_Human, &from, true);
    EXPECT_EQ(opener.GetRouteKind(&from, &to, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_CANNOT_OPEN);
    galaxy.Research(galaxy.m_Human, "DRV_Rip");
    EXPECT_EQ(opener.GetRouteKind(&opener, &to, std::nullopt, &bits, &route), DRIVE_NODE);
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(route.m_PathId, -1);
    EXPECT_EQ(route.m_From, Galaxy::SystemId(1));
    EXPECT_EQ(route.m_To, Galaxy::SystemId(2));
    // Out of range while opening, or on a path.
    EXPECT_EQ(opener.GetRouteKind(&from, &to, 5.0f, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_OPENING_OUT_OF_RANGE);
    galaxy.m_Graph.AddPath(Galaxy::MakePath(1, 2, NodePath::TYPE_LAID_OUT, 0x1));
    EXPECT_EQ(plain.GetRouteKind(&from, &to, 5.0f, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_OUT_OF_RANGE);
    EXPECT_EQ(plain.GetRouteKind(&from, &to, 10.0f, &bits, &route), DRIVE_NODE);
    EXPECT_EQ(route.m_PathId, 1);
    // The same system, or no end: no route and no reason.
    EXPECT_EQ(plain.GetRouteKind(&from, &from, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, 0u);

    // A busy ship is reported with the route.
    plain.GetShip(0)->m_Action = 4;
    EXPECT_EQ(plain.GetRouteKind(&from, &to, std::nullopt, &bits), DRIVE_NODE);
    EXPECT_EQ(bits, StarFleet::ROUTE_SHIP_BUSY);
}

TEST(StarFleetRoutes, RouteTakesThePathWithTheMostTurnsLeft)
{
    Galaxy galaxy;
    galaxy.m_Sim.m_Turn = 30;
    galaxy.m_Graph.AddPath(OpenedPath(3, 4, 30, 3, 0x1));
    const int32_t longer = galaxy.m_Graph.AddPath(OpenedPath(4, 3, 30, 12, 0x1));
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(3));
    NodeRoute route;
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &galaxy.System(4), std::nullopt, nullptr, &route), DRIVE_NODE);
    EXPECT_EQ(route.m_PathId, longer);
}

TEST(StarFleetRoutes, GatesTeleportWithinTheirCapacity)
{
    Galaxy galaxy;
    TestPlayer rezid(&galaxy.m_Sim, 2);
    rezid.m_Species = SPECIES_REZID;
    rezid.m_NumGates = 2;
    rezid.m_TrafficPerGate = 3;
    const uint32_t bit = rezid.GetPlayerBit();
    StarSystem& from = galaxy.System(0);
    StarSystem& gated = galaxy.System(2);
    StarSystem& near = galaxy.System(1);
    from.m_PlayerHasGate = bit;
    gated.m_PlayerHasGate = bit;
    StarFleet& fleet = galaxy.MakeFleet(rezid, &from);
    fleet.m_GateTraffic = 4;
    uint32_t bits = 0;
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &gated, std::nullopt, &bits), DRIVE_TELEPORT);
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &near, std::nullopt, &bits), DRIVE_STL); // no farcast range
    rezid.m_CostR = 15.0f;
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &near, std::nullopt, &bits), DRIVE_FARCAST);
    rezid.m_GateTraffic = 3; // 3 + 4 > 6
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &gated, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_GATE_CAPACITY);
    // A fleet already on a gate leg has its traffic counted.
    fleet.m_FlightPlan.m_Waypoints.push_back({Galaxy::SystemId(2), DRIVE_TELEPORT});
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &gated, std::nullopt, &bits), DRIVE_TELEPORT);
}

TEST(StarFleetRoutes, LocationsMustBeKnownAndFriendly)
{
    TradeSector sector; // outlives the galaxy's id map
    Galaxy galaxy;
    sector.m_Position = Vec3(15.0f, 5.0f, 0.0f);
    galaxy.m_Ids.Insert(&sector, 0x7000);
    StarSystem& home = galaxy.System(1);
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &home);
    uint32_t bits = 0;
    EXPECT_EQ(fleet.GetRouteKind(&home, &sector, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_UNKNOWN_LOCATION);
    sector.m_TradingMask = galaxy.m_Human.GetPlayerBit();
    EXPECT_EQ(fleet.GetRouteKind(&home, &sector, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_UNFRIENDLY_ORIGIN);
    home.m_pOwner = &galaxy.m_Human;
    NodeRoute route;
    EXPECT_EQ(fleet.GetRouteKind(&home, &sector, std::nullopt, &bits, &route), DRIVE_NODE);
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(route.m_To, 0x7000u);
    // From the location to a system of someone else.
    fleet.SetLocation(&sector);
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &galaxy.System(2), std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_UNFRIENDLY_DESTINATION);
    EXPECT_EQ(fleet.GetRouteKind(&fleet, &home, std::nullopt, &bits), DRIVE_NODE);
}

TEST(StarFleetRoutes, FleetsOnNodeLegsAreMetAtTheFarEnd)
{
    Galaxy galaxy;
    galaxy.m_Graph.AddPath(Galaxy::MakePath(2, 3, NodePath::TYPE_LAID_OUT, 0x3));
    StarFleet& target = galaxy.MakeFleet(galaxy.m_Varu, nullptr);
    target.m_Position = Vec3(25.0f, 0.0f, 0.0f);
    target.m_FlightPlan.m_Waypoints.push_back(NodeLeg(2, 3, 1));
    target.m_FlightPlan.m_DepartureId = Galaxy::SystemId(2);

    StarFleet& chaser = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(3));
    const IStarSystem* meeting = nullptr;
    EXPECT_TRUE(chaser.CanFollowTarget(&target, std::nullopt));
    EXPECT_TRUE(chaser.GetInterceptSystem(&target, std::nullopt, meeting));
    EXPECT_EQ(meeting, &galaxy.System(2));
    uint32_t bits = 0;
    NodeRoute route;
    EXPECT_EQ(chaser.GetRouteKind(&chaser, &target, std::nullopt, &bits, &route), DRIVE_NODE);
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(route.m_To, Galaxy::SystemId(2));

    // Away from the leg's ends, or out of range, the target cannot be met.
    chaser.SetLocation(&galaxy.System(5));
    EXPECT_FALSE(chaser.GetInterceptSystem(&target, std::nullopt, meeting));
    EXPECT_EQ(meeting, nullptr);
    EXPECT_EQ(chaser.GetRouteKind(&chaser, &target, std::nullopt, &bits), DRIVE_STL);
    EXPECT_EQ(bits, StarFleet::ROUTE_TARGET_UNREACHABLE);
    chaser.SetLocation(&galaxy.System(2));
    EXPECT_FALSE(chaser.CanFollowTarget(&target, 5.0f));
    EXPECT_TRUE(chaser.CanFollowTarget(&target, 10.0f));

    // A target off node legs can always be followed; the route goes by drive.
    target.m_FlightPlan.m_Waypoints[0].m_Transport = DRIVE_WARP;
    EXPECT_TRUE(chaser.CanFollowTarget(&target, 1.0f));
    EXPECT_FALSE(chaser.GetInterceptSystem(&target, std::nullopt, meeting));
}

TEST(StarFleetRoutes, NextWaypointAndPathEndpoints)
{
    Galaxy galaxy;
    StarFleet& opener = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(1), true);
    NodeRoute route(3, 3, 3);
    EXPECT_FALSE(opener.GetNextWaypoint(route));
    EXPECT_EQ(route.m_PathId, -1);
    opener.m_FlightPlan.m_Waypoints.push_back(NodeLeg(1, 2));
    EXPECT_TRUE(opener.GetNextWaypoint(route));
    EXPECT_EQ(route.m_To, Galaxy::SystemId(2));
    EXPECT_TRUE(opener.GetPathEndpoints(route));
    EXPECT_TRUE(opener.GetPathEndpoints(route, &galaxy.m_Human));
    EXPECT_FALSE(opener.GetPathEndpoints(route, &galaxy.m_Varu));
    opener.m_FlightPlan.m_Waypoints[0].m_Route.m_PathId = 4; // an existing path
    EXPECT_FALSE(opener.GetPathEndpoints(route));
    opener.m_FlightPlan.m_Waypoints[0].m_Route = NodeRoute(-1, Galaxy::SystemId(1), 0x7777);
    EXPECT_FALSE(opener.GetPathEndpoints(route)); // an end that is no system
    opener.m_FlightPlan.m_Waypoints[0].m_Route.m_To = 0;
    EXPECT_FALSE(opener.GetNextWaypoint(route));
}

TEST(StarFleetRoutes, LegAndPlanTimes)
{
    Galaxy galaxy;
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(0)); // node 4, warp 3
    const StarMapNode* a = &galaxy.System(0);
    const StarMapNode* b = &galaxy.System(1); // 10 away
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_NODE, 4.0f, a, b), 2.5f);
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_WARP, 3.0f, a, b), 4.0f);
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_STL, 3.0f, a, b), 4.0f);
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_TELEPORT, 0.0f, a, b), 1.0f);
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_FARCAST, 3.0f, a, b), 1.0f);
    EXPECT_FLOAT_EQ(fleet.LegTurns(DRIVE_NODE, 4.0f, a, nullptr), 0.0f);
    EXPECT_EQ(fleet.TravelTurns(a, b, DRIVE_NODE), 3);
    EXPECT_FLOAT_EQ(fleet.TravelTime(a, b, DRIVE_WARP), 4.0f);

    // Legs at a speed of 0 or below never end.
    for (int32_t transport : {DRIVE_NODE, DRIVE_WARP, DRIVE_STUTTER})
        for (float speed : {0.0f, -2.0f})
            EXPECT_GE(fleet.LegTurns(transport, speed, a, b), static_cast<float>(INT_MAX)) << transport;

    const Waypoint legs[] = {NodeLeg(0, 1), NodeLeg(1, 3), {Galaxy::SystemId(3), DRIVE_WARP}};
    EXPECT_EQ(fleet.TotalTurns(legs, 2), 8); // 2.5 + 5
    EXPECT_EQ(fleet.TotalTurns(legs, 3), 8); // a leg of no length
    const Waypoint broken[] = {NodeLeg(0, 1), {0x7777, DRIVE_NODE}, NodeLeg(1, 3)};
    EXPECT_EQ(fleet.TotalTurns(broken, 3), 3);
    EXPECT_EQ(fleet.TotalTurns(broken + 1, 2), 0);

    fleet.SetFlightPlan(legs, 2, Galaxy::SystemId(0));
    EXPECT_EQ(fleet.m_FlightPlan.m_ETA, 8);
    EXPECT_FLOAT_EQ(fleet.m_FlightPlan.m_Speed, 4.0f);
    // A fleet whose ships have no speed never arrives.
    galaxy.m_Cruiser.m_Summary.m_NodeSpeed = 0.0f;
    fleet.UpdateETA();
    EXPECT_EQ(fleet.m_FlightPlan.m_ETA, INT_MAX);

    // A destination that is gone is logged; time and speed stay 0.
    fleet.m_FlightPlan.m_Waypoints.back().m_DestId = 0x7777;
    LogCapture log;
    fleet.UpdateETA();
    EXPECT_EQ(fleet.m_FlightPlan.m_ETA, 0);
    EXPECT_EQ(fleet.m_FlightPlan.m_Speed, 0.0f);
    EXPECT_NE(log.Err().find("UpdateETA() failed for Fleet 1 (): bad destination ID 30583."),
              std::string::npos)
        << log.Err();
}

TEST(StutterDrive, OverlappingWellsShareABound)
{
    StutterTunables tunables(12.5f, 0.5f, 1.0f);
    Star first(20.0f, 7.5f);  // (10, 30) along the segment
    Star second(37.5f, 0.0f); // (25, 50)
    Star aside(60.0f, 40.0f);
    std::vector<GravityWellInterval> wells;
    GravityWellIntervals({&second, &aside, &first}, Vec3(0.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f), wells);
    ASSERT_EQ(wells.size(), 2u);
    EXPECT_NEAR(wells[0].m_Start, 10.0, 1e-9);
    EXPECT_NEAR(wells[0].m_End, 32.5, 1e-9);
    EXPECT_NEAR(wells[1].m_Start, 32.5, 1e-9);
    EXPECT_NEAR(wells[1].m_End, 50.0, 1e-9);
    EXPECT_EQ(wells[0].m_Centre.y, 7.5f);

    // Near the destination no bound passes the segment's end.
    Star end(100.0f, 0.0f);
    Star close(97.0f, 8.0f);
    GravityWellIntervals({&end, &close}, Vec3(50.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f), wells);
    ASSERT_EQ(wells.size(), 2u);
    for (const GravityWellInterval& well : wells) {
        EXPECT_LE(well.m_Start, 50.0);
        EXPECT_LE(well.m_End, 50.0);
    }

    std::vector<const IStarSystem*> near;
    SystemsNearSegment(near, {&first, &aside, &second}, Vec3(0.0f, 0.0f, 0.0f), Vec3(100.0f, 0.0f, 0.0f),
                       12.5f);
    EXPECT_EQ(near, (std::vector<const IStarSystem*>{&first, &second}));
}

TEST(StutterDrive, WellsSlowTheFleet)
{
    StutterTunables tunables(10.0f, 0.5f, 1.0f);
    const Vec3 from(0.0f, 0.0f, 0.0f);
    const Vec3 to(25.0f, 0.0f, 0.0f);
    // Open space: ceil(distance / speed) turns.
    EXPECT_EQ(StutterTurns(10.0f, from, to, {}), 3);
    Star aside(10.0f, 30.0f);
    EXPECT_EQ(StutterTurns(10.0f, from, to, {&aside}), 3);

    // Through a star's centre at half speed: 4 turns to the well, 4 through it, 4 beyond.
    Star centre(50.0f, 0.0f);
    const Vec3 far(100.0f, 0.0f, 0.0f);
    Vec3 position;
    EXPECT_FALSE(StutterStep(10.0f, 5.0f, {&centre}, from, far, position));
    EXPECT_FLOAT_EQ(position.x, 45.0f);
    EXPECT_TRUE(StutterStep(10.0f, 12.5f, {&centre}, from, far, position));
    EXPECT_EQ(position.x, 100.0f);
    EXPECT_EQ(StutterTurns(10.0f, from, far, {&centre}), 12);
    // Grazing the rim is nearly full speed.
    Star rim(50.0f, 9.99f);
    EXPECT_FALSE(StutterStep(10.0f, 6.0f, {&rim}, from, far, position));
    EXPECT_NEAR(position.x, 60.0f, 0.01f);

    // No speed: no movement and no arrival.
    EXPECT_FALSE(StutterStep(0.0f, 1.0f, {}, from, far, position));
    EXPECT_EQ(position.x, 0.0f);
    EXPECT_EQ(StutterTurns(0.0f, from, far, {}), kStutterNeverArrives);
    EXPECT_EQ(StutterTurns(-1.0f, from, far, {}), kStutterNeverArrives);
    EXPECT_TRUE(StutterStep(0.0f, 1.0f, {}, from, from, position));
}

TEST(StarFleetRoutes, SettingAndCuttingPlans)
{
    Galaxy galaxy;
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(0));
    fleet.m_Position = Vec3(0.5f, 0.0f, 0.0f);
    const Waypoint legs[] = {{Galaxy::SystemId(2), DRIVE_WARP}, NodeLeg(2, 3)};
    fleet.SetFlightPlan(legs, 2, Galaxy::SystemId(0));
    EXPECT_EQ(fleet.m_FlightPlan.m_Waypoints.size(), 2u);
    EXPECT_EQ(fleet.m_FlightPlan.m_DepartureId, Galaxy::SystemId(0));
    EXPECT_EQ(fleet.m_FlightPlan.m_Origin.x, 0.5f);
    EXPECT_EQ(fleet.m_LastOrigin.x, 0.5f);
    EXPECT_EQ(fleet.m_LastTransport, DRIVE_WARP);
    EXPECT_EQ(fleet.m_FlightPlan.m_DestinationPosition.x, 20.0f);
    EXPECT_EQ(fleet.GetDepartureNode(), &galaxy.System(0));

    // On a warp leg the plan ends.
    fleet.RemovePathTarget(&galaxy.System(3));
    EXPECT_TRUE(fleet.m_FlightPlan.IsEmpty());
    EXPECT_EQ(fleet.m_FlightPlan.m_ETA, 0);

    // On a node leg the fleet finishes that leg only; when the leg's node is
    // the one going away, the leg ends at its route's far system.
    StarFleet& target = galaxy.MakeFleet(galaxy.m_Varu, &galaxy.System(4));
    const Waypoint chase[] = {
        {target.GetID(), DRIVE_NODE, NodeRoute(-1, Galaxy::SystemId(0), Galaxy::SystemId(4))}, NodeLeg(4, 5)};
    fleet.SetFlightPlan(chase, 2, Galaxy::SystemId(0));
    fleet.RemovePathTarget(&galaxy.System(5));
    ASSERT_EQ(fleet.m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(fleet.m_FlightPlan.m_Waypoints[0].GetDestID(), target.GetID());
    fleet.SetFlightPlan(chase, 2, Galaxy::SystemId(0));
    fleet.RemovePathTarget(&target);
    ASSERT_EQ(fleet.m_FlightPlan.m_Waypoints.size(), 1u);
    EXPECT_EQ(fleet.m_FlightPlan.m_Waypoints[0].GetDestID(), Galaxy::SystemId(4));
    EXPECT_EQ(fleet.m_FlightPlan.m_ETA, 10); // 40 at node speed 4

    fleet.SetFlightPlan(nullptr, 3, 0);
    EXPECT_TRUE(fleet.m_FlightPlan.IsEmpty());

    // A client copies the server's plan.
    FlightPlan sent;
    sent.m_Waypoints.push_back(NodeLeg(0, 1));
    sent.m_Origin = Vec3(2.0f, 0.0f, 0.0f);
    fleet.SetFlightPlanFromServer(sent);
    EXPECT_EQ(fleet.m_LastOrigin.x, 2.0f);
    EXPECT_EQ(fleet.m_LastTransport, DRIVE_NODE);
}

TEST(StarFleetRoutes, GateTrafficFollowsThePlan)
{
    Galaxy galaxy;
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(0));
    fleet.m_GateTraffic = 3;
    const Waypoint gate[] = {{Galaxy::SystemId(2), DRIVE_TELEPORT}};
    fleet.SetFlightPlan(gate, 1, Galaxy::SystemId(0));
    EXPECT_EQ(galaxy.m_Human.m_GateTraffic, 3);
    const Waypoint warp[] = {{Galaxy::SystemId(2), DRIVE_WARP}};
    fleet.SetFlightPlan(warp, 1, Galaxy::SystemId(0));
    EXPECT_EQ(galaxy.m_Human.m_GateTraffic, 0);
}

TEST(StarFleetRoutes, ChasersGiveUpATargetBehindThem)
{
    Galaxy galaxy;
    StarFleet& chaser = galaxy.MakeFleet(galaxy.m_Human, nullptr);
    StarFleet& target = galaxy.MakeFleet(galaxy.m_Varu, nullptr);
    auto setUp = [&](float chaserX, float targetX, const NodeRoute& targetRoute) {
        chaser.m_Position = Vec3(chaserX, 0.0f, 0.0f);
        chaser.m_LastOrigin = Vec3(10.0f, 0.0f, 0.0f);
        chaser.m_FlightPlan = FlightPlan();
        chaser.m_FlightPlan.m_Waypoints.push_back(
            {target.GetID(), DRIVE_NODE, NodeRoute(-1, Galaxy::SystemId(1), Galaxy::SystemId(3))});
        chaser.m_FlightPlan.m_Waypoints.push_back(NodeLeg(3, 4));
        target.m_Position = Vec3(targetX, 0.0f, 0.0f);
        target.m_FlightPlan = FlightPlan();
        target.m_FlightPlan.m_Waypoints.push_back({Galaxy::SystemId(3), DRIVE_NODE, targetRoute});
    };
    const NodeRoute sameLine(2, Galaxy::SystemId(3), Galaxy::SystemId(1));
    const NodeRoute otherLine(2, Galaxy::SystemId(3), Galaxy::SystemId(5));

    setUp(15.0f, 25.0f, sameLine); // ahead on the same line: the chase goes on
    chaser.RetargetNodeChase();
    EXPECT_EQ(chaser.m_FlightPlan.m_Waypoints[0].GetDestID(), target.GetID());
    EXPECT_EQ(chaser.m_FlightPlan.m_Waypoints.size(), 2u);

    setUp(15.0f, 12.0f, sameLine); // behind: the leg ends at its far system
    chaser.RetargetNodeChase();
    EXPECT_EQ(chaser.m_FlightPlan.m_Waypoints[0].GetDestID(), Galaxy::SystemId(3));
    EXPECT_EQ(chaser.m_FlightPlan.m_Waypoints.size(), 1u);

    setUp(15.0f, 25.0f, otherLine); // on another line
    chaser.RetargetNodeChase();
    EXPECT_EQ(chaser.m_FlightPlan.m_Waypoints[0].GetDestID(), Galaxy::SystemId(3));
}

TEST(StarFleetRoutes, EvaluatePathChecksEveryLeg)
{
    Galaxy galaxy;
    galaxy.m_Graph.AddPath(Galaxy::MakePath(1, 2, NodePath::TYPE_LAID_OUT, 0x1));
    galaxy.m_Graph.AddPath(Galaxy::MakePath(3, 4, NodePath::TYPE_LAID_OUT, 0x1));
    StarFleet& fleet = galaxy.MakeFleet(galaxy.m_Human, &galaxy.System(1));
    const StarMapNode* nodes[] = {&galaxy.System(1), &galaxy.System(2), &galaxy.System(3), &galaxy.System(4)};
    uint32_t bits = 0;
    int32_t failIndex = 0;
    int32_t kinds[4] = {9, 9, 9, 9};
    NodeRoute routes[4];
    ASSERT_TRUE(fleet.EvaluatePath(&fleet, nodes, 4, bits, failIndex, kinds, routes));
    EXPECT_EQ(bits, StarFleet::ROUTE_NO_PATH);
    EXPECT_EQ(failIndex, 1); // the fleet's own system is skipped
    EXPECT_EQ(kinds[0], DRIVE_NODE);
    EXPECT_EQ(kinds[1], DRIVE_STL);
    EXPECT_EQ(kinds[2], DRIVE_NODE);
    EXPECT_EQ(kinds[3], 9);
    EXPECT_EQ(routes[0].m_PathId, 1);
    EXPECT_EQ(routes[2].m_PathId, 2);

    // The range left runs out along the way; a friendly system refuels.
    galaxy.m_Graph.AddPath(Galaxy::MakePath(2, 3, NodePath::TYPE_LAID_OUT, 0x1));
    fleet.GetShip(0)->m_Range = 25.0f;
    ASSERT_TRUE(fleet.EvaluatePath(&fleet, nodes + 1, 3, bits, failIndex, kinds));
    EXPECT_EQ(bits, StarFleet::ROUTE_OUT_OF_RANGE);
    EXPECT_EQ(failIndex, 2);
    galaxy.System(3).m_pOwner = &galaxy.m_Human;
    ASSERT_TRUE(fleet.EvaluatePath(&fleet, nodes + 1, 3, bits, failIndex));
    EXPECT_EQ(bits, 0u);
    EXPECT_EQ(failIndex, -1);

    // A failing first leg is reported at index 0.
    fleet.GetShip(0)->m_Range = 5.0f;
    ASSERT_TRUE(fleet.EvaluatePath(&fleet, nodes + 1, 1, bits, failIndex));
    EXPECT_EQ(bits, StarFleet::ROUTE_OUT_OF_RANGE);
    EXPECT_EQ(failIndex, 0);

    EXPECT_FALSE(fleet.EvaluatePath(nullptr, nodes, 1, bits, failIndex));
    EXPECT_FALSE(fleet.EvaluatePath(&fleet, nullptr, 1, bits, failIndex));
    EXPECT_TRUE(fleet.EvaluatePath(&fleet, nullptr, 0, bits, failIndex));
    EXPECT_EQ(failIndex, -1);
}

} // namespace
