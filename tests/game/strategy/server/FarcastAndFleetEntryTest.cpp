/*
 * Checks what the strategy server does when a fleet is cast or enters a system: where it ends up,
 * what its owner is told, which plagues come ashore and how many random numbers are used. A shared
 * fixture builds the world and its fleets; the tests then run a whole move or call one server step
 * directly, and read the result from positions, posted events and server records. Copies of the
 * generator must be taken before the move, since the move itself advances the server's own.
 */
#include "ShipActionWorld.h"
#include "TestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "game/defs/GameEnums.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/server/ScriptObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// Builds the expected text from the label's string, so rewording a string does not break the
// checks; arguments left out go through as null.
std::string Format(const char* label, const char* a, const char* b = nullptr, const char* c = nullptr)
{
    return FormatEventText(Text(label).c_str(), a, b, c);
}

double DistanceBetween(const Vec3& a, const Vec3& b)
{
    const double x = static_cast<double>(a.x) - b.x;
    const double y = static_cast<double>(a.y) - b.y;
    const double z = static_cast<double>(a.z) - b.z;
    return std::sqrt(x * x + y * y + z * z);
}

// The non-player side's script object: the arrivals it hears of.
class ArrivalScript : public ScriptObject {
public:
    int32_t HandleEvent(int32_t code, ScriptEventArgs& args) override
    {
        m_Codes.push_back(code);
        return 0;
    }
    void OnFleetArrives(StarSystem* system, StarFleet* fleet) override
    {
        m_Arrivals.emplace_back(system, fleet);
    }
    std::vector<int32_t> m_Codes;
    std::vector<std::pair<StarSystem*, StarFleet*>> m_Arrivals;
};

// Systems stand at x = 0, 3, 6, ... (ServerWorld).
class FarcastAndFleetEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShipClassEdict::Init();
        m_Design = m_World.MakeDesign(0, 0);
        m_Design->m_Summary.m_FtlSpeed = 1.0f;
        // The six systems span x = 0 to 15, so a range of 50 keeps fuel from stopping a fleet in
        // these tests.
        m_Design->m_Summary.m_Range = 50.0f;
    }

    StrategyServer& Server() { return m_World.m_Server; }

    // A system of -1 leaves the fleet at no system; such a fleet cannot be given to Plan, which
    // reads its location.
    StarFleet* Fleet(int32_t player, int32_t system, int32_t ships, const char* name)
    {
        StarFleet* fleet = m_World.AddFleet(player, system, name);
        for (int32_t i = 0; i < ships; ++i)
            m_World.AddShip(fleet, m_Design);
        return fleet;
    }

    // Legs to the systems, each by its drive; the plan departs from where the fleet stands.
    void Plan(StarFleet* fleet, const std::vector<std::pair<int32_t, int32_t>>& legs)
    {
        std::vector<Waypoint> waypoints;
        for (const auto& [system, drive] : legs)
            waypoints.emplace_back(m_World.System(system).GetID(), drive);
        fleet->SetFlightPlan(waypoints.data(), static_cast<int32_t>(waypoints.size()),
                             fleet->GetLocation()->GetID());
    }

    std::vector<PlayerEvent> EventsOf(int32_t player, const char* label)
    {
        std::vector<PlayerEvent> out;
        for (const PlayerEvent& event : m_World.Events(player))
            if (event.m_Image == label)
                out.push_back(event);
        return out;
    }

    // The next 32-bit draw of the server's generator, without taking it.
    uint32_t PeekDraw()
    {
        MersenneTwister copy = Server().GetRandomSource()->GetGenerator();
        return copy.NextUInt32();
    }

    ShipActionWorld m_World{3, 6};
    ShipDesign* m_Design = nullptr;
};

TEST_F(FarcastAndFleetEntry, AMissLandsTheDrawnDistanceOffTargetAndGoesOnByAnotherDrive)
{
    StrategyPlayer& owner = m_World.Player(0);
    StarFleet* fleet = Fleet(0, 0, 2, "Lancers");
    Plan(fleet, {{2, DRIVE_FARCAST}, {3, DRIVE_WARP}});
    // The largest miss chosen so that the first draw makes a miss of 12.34.
    owner.m_CostE = static_cast<float>(12.34 * 4294967296.0 / PeekDraw());
    owner.m_CostT = 0.0f;
    owner.m_CostR = 100.0f;
    owner.m_NumGates = 1;
    owner.m_TrafficPerGate = 100;
    m_World.System(0).m_PlayerHasGate = owner.GetPlayerBit();
    // The draw divided by 4294967296 is the share of the largest miss that is used. A draw of
    // 2147483648 would give a largest miss of 24.68 and a distance of 24.68 x 0.5 = 12.34. It is
    // worked out again here because m_CostE was rounded to float, so the result is close to 12.34
    // but need not equal it.
    const double expected = static_cast<double>(owner.m_CostE) * PeekDraw() / 4294967296.0;

    // Taken before the move and stepped on by two; if the next numbers agree afterwards, the move
    // used exactly two draws.
    MersenneTwister after = Server().GetRandomSource()->GetGenerator();
    after.NextUInt32();
    after.NextUInt32(); // a miss draws the direction's seed besides

    Server().MoveFleets();

    EXPECT_NEAR(DistanceBetween(fleet->m_Position, m_World.System(2).GetPosition()), expected, 1e-3);
    EXPECT_NEAR(expected, 12.34, 1e-3);
    EXPECT_EQ(fleet->GetLocation(), nullptr);
    ASSERT_FALSE(fleet->m_FlightPlan.IsEmpty());
    // The missed leg stays in the plan with its target unchanged but with a drive other than
    // farcast, so the fleet still makes for system 2 before the leg to system 3.
    EXPECT_NE(fleet->m_FlightPlan.m_Waypoints.front().GetTransport(), DRIVE_FARCAST);
    EXPECT_EQ(fleet->m_FlightPlan.m_Waypoints.front().GetDestID(), m_World.System(2).GetID());
    EXPECT_EQ(Server().GetRandomSource()->GetGenerator().NextUInt32(), after.NextUInt32());

    const std::vector<PlayerEvent> failed = EventsOf(0, "EVENT_FARCAST_FAILED");
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].m_Description, Format("EVENTSUM_FLEET_FARCAST_FAILED", "Lancers"));
    // The miss is told with one decimal, so 12.34 becomes 12.3.
    EXPECT_EQ(failed[0].m_Message, Format("EVENTMSG_FLEET_FARCAST_FAILED_SYSTEM", "Lancers", "12.3",
                                          m_World.System(2).m_Name.c_str()));
    EXPECT_NE(failed[0].m_Message.find("12.3 "), std::string::npos);
    EXPECT_TRUE(EventsOf(0, "EVENT_FARCAST_SUCCESS").empty());
}

TEST_F(FarcastAndFleetEntry, EveryFarcastHitsWithoutMissesOrWithinTheTolerance)
{
    struct Case {
        float largest;
        float tolerance;
    };
    // No draw can miss in these cases: a largest miss of 0 gives distance 0, and a largest miss of
    // 5 stays within a tolerance of 5 or 9.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{5.0f, 5.0f}, Case{5.0f, 9.0f}}) {
        SCOPED_TRACE(c.largest);
        ShipActionWorld world(2, 4);
        ShipDesign* design = world.MakeDesign(0, 0);
        design->m_Summary.m_FtlSpeed = 1.0f;
        design->m_Summary.m_Range = 50.0f;
        world.Player(0).m_CostE = c.largest;
        world.Player(0).m_CostT = c.tolerance;
        StarFleet* fleet = world.AddFleet(0, 0, "Lancers");
        world.AddShip(fleet, design);
        const Waypoint leg(world.System(3).GetID(), DRIVE_FARCAST);
        fleet->SetFlightPlan(&leg, 1, world.System(0).GetID());
        // The draw is expected even with a largest miss of 0, so these settings do not change how
        // many numbers a hit uses.
        MersenneTwister after = world.m_Server.GetRandomSource()->GetGenerator();
        after.NextUInt32(); // a hit draws the distance only

        world.System(0).m_PlayerHasGate = world.Player(0).GetPlayerBit();
        world.Player(0).m_CostR = 100.0f;
        world.Player(0).m_NumGates = 1;
        world.Player(0).m_TrafficPerGate = 100;
        world.m_Server.MoveFleets();

        EXPECT_EQ(fleet->GetLocation(), &world.System(3));
        EXPECT_EQ(world.m_Server.GetRandomSource()->GetGenerator().NextUInt32(), after.NextUInt32());
        std::vector<std::string> labels;
        for (const PlayerEvent& event : world.Events(0))
            labels.push_back(event.m_Image);
        // The farcast tells of the arrival; the fleet arrivals do not repeat it.
        EXPECT_EQ(labels, std::vector<std::string>{"EVENT_FARCAST_SUCCESS"});
        EXPECT_EQ(world.Events(0)[0].m_Message,
                  Format("EVENTMSG_FLEET_FARCAST_SUCCESS_SYSTEM", "Lancers", world.System(3).m_Name.c_str()));
    }
}

TEST_F(FarcastAndFleetEntry, AHitAwayFromASystemIsToldGenericallyAndLeavesTheArrivalsAlone)
{
    StarFleet* fleet = Fleet(0, 0, 1, "Lancers");
    StarFleet* target = Fleet(1, -1, 1, "Quarry");
    target->m_Position = Vec3(4.0f, 1.0f, 0.0f);
    Server().Farcast(fleet, target);
    // A null fleet or a null target must leave no trace: the count of one success event below
    // covers all three calls.
    Server().Farcast(nullptr, target);
    Server().Farcast(fleet, nullptr);

    EXPECT_EQ(fleet->m_Position.x, 4.0f);
    EXPECT_EQ(fleet->m_Position.y, 1.0f);
    EXPECT_TRUE(Server().m_ReportedArrivals.empty());
    const std::vector<PlayerEvent> success = EventsOf(0, "EVENT_FARCAST_SUCCESS");
    ASSERT_EQ(success.size(), 1u);
    EXPECT_EQ(success[0].m_Message, Format("EVENTMSG_FLEET_FARCAST_SUCCESS_GENERIC", "Lancers", ""));
    // With no system to point to, the event's location is the fleet's own ID.
    EXPECT_EQ(success[0].m_Location, static_cast<int32_t>(fleet->GetID()));
}

TEST_F(FarcastAndFleetEntry, InfectedShipsEnteringTheirOwnCleanSystemStartOneOutbreak)
{
    m_World.System(1).SetOwner(&m_World.Player(0));
    StarFleet* fleet = Fleet(0, 0, 2, "Carriers");
    // The first ship's plague takes hold; the second then finds the system already infected.
    fleet->GetShip(0)->m_Plague = PLAGUE_BASIC;
    fleet->GetShip(1)->m_Plague = PLAGUE_BEAST;
    Plan(fleet, {{1, DRIVE_STL}});
    // The systems are 3 apart, so a speed of 5 brings the fleet in within one move.
    fleet->m_FlightPlan.m_Speed = 5.0f;

    const unsigned verbosity = GetConsoleVerbosity();
    // The line about the ignored plague goes to the console, so the verbosity is raised for the
    // move and put back afterwards to leave other tests alone.
    SetConsoleVerbosity(2);
    qvtest::CaptureFd out(1);
    Server().MoveFleets();
    out.Restore();
    SetConsoleVerbosity(verbosity);

    ASSERT_EQ(fleet->GetLocation(), &m_World.System(1));
    EXPECT_EQ(fleet->GetShip(0)->m_Plague, -1);
    // -1 means no plague aboard. The second ship is cleared too, although its plague did not start
    // an outbreak.
    EXPECT_EQ(fleet->GetShip(1)->m_Plague, -1);
    ASSERT_EQ(m_World.System(1).GetPlagueCount(), 1);
    EXPECT_EQ(m_World.System(1).GetPlague(0)->GetType(), PLAGUE_BASIC);
    const std::string name = m_World.System(1).m_Name;
    EXPECT_NE(out.Text().find("PLAGUE: BeastPlague ignored(and cleared) for player 0's(" +
                              m_World.Player(0).m_Name + ") ship.  " + name + " is already infected.\n"),
              std::string::npos)
        << out.Text();

    const std::vector<PlayerEvent> outbreaks = EventsOf(0, "EVENT_PLAGUE_OUTBREAK");
    ASSERT_EQ(outbreaks.size(), 1u);
    const char* plague = PlagueTypeUIName(PLAGUE_BASIC);
    EXPECT_EQ(outbreaks[0].m_Description, Format("EVENTSUM_PLAGUE_SPREAD", "Carriers", plague));
    EXPECT_EQ(outbreaks[0].m_Message, Format("EVENTMSG_PLAGUE_SPREAD", "Carriers", plague, name.c_str()));
    // The outbreak report stands in for the arrival report, so the same entry is not told twice.
    EXPECT_TRUE(EventsOf(0, "EVENT_FLEET_ARRIVED").empty());
}

TEST_F(FarcastAndFleetEntry, AForeignSystemLeavesThePlagueAboardAndVaruUsesItsOwnTexts)
{
    m_World.System(1).SetOwner(&m_World.Player(1));
    m_World.System(2).SetOwner(&m_World.Player(0));
    StarFleet* visitors = Fleet(0, 0, 1, "Visitors");
    visitors->GetShip(0)->m_Plague = PLAGUE_RETRO;
    StarFleet* swarm = Fleet(0, 3, 1, "Swarm");
    swarm->GetShip(0)->m_Plague = PLAGUE_VARU;

    Server().OnFleetEntersSystem(visitors, &m_World.System(1));
    Server().OnFleetEntersSystem(swarm, &m_World.System(2));

    EXPECT_EQ(visitors->GetShip(0)->m_Plague, PLAGUE_RETRO);
    EXPECT_EQ(m_World.System(1).GetPlagueCount(), 0);
    // Both records hold pairs of fleet and system IDs. The entry without an outbreak goes to
    // m_EnteredSystems, while the one already told through an outbreak goes to m_ReportedArrivals
    // instead.
    EXPECT_EQ(Server().m_EnteredSystems.count({visitors->GetID(), m_World.System(1).GetID()}), 1u);
    EXPECT_EQ(Server().m_ReportedArrivals.count({swarm->GetID(), m_World.System(2).GetID()}), 1u);
    EXPECT_EQ(Server().m_EnteredSystems.count({swarm->GetID(), m_World.System(2).GetID()}), 0u);
    const std::vector<PlayerEvent> outbreaks = EventsOf(0, "EVENT_PLAGUE_OUTBREAK");
    ASSERT_EQ(outbreaks.size(), 1u);
    const char* plague = PlagueTypeUIName(PLAGUE_VARU);
    EXPECT_EQ(outbreaks[0].m_Description, Format("EVENTSUM_VARUINFEST_SPREAD", "Swarm", plague));
    EXPECT_EQ(outbreaks[0].m_Message,
              Format("EVENTMSG_VARUINFEST_SPREAD", "Swarm", plague, m_World.System(2).m_Name.c_str()));
}

TEST_F(FarcastAndFleetEntry, AnEasterEggThatWentAwayIsLearntOnEntryAndTheNonPlayerSideHears)
{
    ArrivalScript script;
    Server().SetNPCScriptObject(&script);
    StrategyPlayer& owner = m_World.Player(0);
    StarFleet* fleet = Fleet(0, -1, 1, "Scouts");
    m_World.System(1).SetKnownEncounter(&owner, 4); // the egg is gone
    m_World.System(2).SetKnownEncounter(&owner, 4); // the egg is still there
    m_World.System(2).m_EasterEggID = 4;

    Server().OnFleetEntersSystem(fleet, &m_World.System(1));
    Server().OnFleetEntersSystem(fleet, &m_World.System(2));
    Server().OnFleetEntersSystem(fleet, &m_World.System(3)); // no record
    // The script lives on this test's stack while the server lives on in the fixture, so the
    // pointer is taken back before the script goes out of scope.
    Server().SetNPCScriptObject(nullptr);

    // The stale record is not removed: it is kept with encounter -1 and stamped with the current
    // turn, which tells a system seen to be empty from one with no record, such as system 3.
    EXPECT_EQ(m_World.System(1).GetKnownEncounter(&owner), -1);
    ASSERT_NE(m_World.System(1).FindKnownEncounter(&owner), nullptr);
    EXPECT_EQ(m_World.System(1).FindKnownEncounter(&owner)->m_TurnSeen, Server().GetCurrentTurn());
    EXPECT_EQ(m_World.System(2).GetKnownEncounter(&owner), 4);
    EXPECT_EQ(m_World.System(3).FindKnownEncounter(&owner), nullptr);
    EXPECT_EQ(script.m_Codes, (std::vector<int32_t>{13, 13, 13}));
    ASSERT_EQ(script.m_Arrivals.size(), 3u);
    EXPECT_EQ(script.m_Arrivals[0], std::make_pair(static_cast<StarSystem*>(&m_World.System(1)), fleet));
}

TEST_F(FarcastAndFleetEntry, APlagueBroughtByTwoPlayersHasNoSingleSource)
{
    StarSystem* first = &m_World.System(1);
    StarSystem* second = &m_World.System(2);
    // auto copies the returned entry, so a keeps the state at the time of its own call even though
    // a later call for the same system changes the source.
    const auto a = Server().RecordPlagueSource(PLAGUE_NANO, first, &m_World.Player(0));
    const auto again = Server().RecordPlagueSource(PLAGUE_BASIC, first, &m_World.Player(0));
    const auto other = Server().RecordPlagueSource(PLAGUE_BASIC, second, &m_World.Player(1));
    const auto shared = Server().RecordPlagueSource(PLAGUE_NANO, first, &m_World.Player(2));

    EXPECT_EQ(a.m_PlayerID, m_World.Player(0).GetID());
    EXPECT_EQ(a.m_Type, PLAGUE_NANO);
    EXPECT_EQ(again.m_PlayerID, m_World.Player(0).GetID());
    EXPECT_EQ(again.m_Type, PLAGUE_NANO); // the entry as first recorded
    EXPECT_EQ(other.m_PlayerID, m_World.Player(1).GetID());
    // Player 2 is the second player to bring plague to this system, so the source becomes 0, which
    // stands for no single player. The field holds object IDs, not player indexes.
    EXPECT_EQ(shared.m_PlayerID, 0u);
    EXPECT_EQ(shared.m_SystemID, first->GetID());
    // Four calls leave two entries, because entries are kept per system and not per plague type or
    // player.
    EXPECT_EQ(Server().m_PlagueSources.size(), 2u);
}

} // namespace
