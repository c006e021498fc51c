/*
 * Drives the strategy server's fleet rules in a small test world and checks the player events,
 * notifications and alert marks they leave behind. A test sets up systems, fleets, designs and
 * flight plans by hand, calls one server rule directly, then reads the events of one player at a
 * time. Before a later step that expects a changed outcome, a test usually moves the current turn
 * on, so that events of the step before are not taken for new ones. The sprite table, the string
 * table and the console verbosity are shared by the whole process, so tests that change the
 * sprites or the verbosity put them back. The last test needs no world and checks the texts
 * themselves.
 */
#include "ShipActionWorld.h"

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/FleetAction.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using servertest::ShipActionWorld;
using servertest::Text;

// The world is a member of the fixture, so each test starts from a new one and may change its
// players, systems and fleets freely.
class FleetEvents : public ::testing::Test {
protected:
    StrategyServer& Server() { return m_World.m_Server; }
    // Three players and three systems; the tests address both with indexes 0 to 2.
    ShipActionWorld m_World{3, 3};
};

// Counts matches that do not overlap: the search goes on behind the last match, so "%s and %s"
// holds "%s" twice. The part must not be empty, because the position would then never move on and
// the loop would not end.
size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Checks how one list of decay results is split by player and by kind. Halts give an event per
// fleet, while the losses of one player are added up into a single event.
TEST_F(FleetEvents, NodeDecayReportsHaltsAtOnceAndLossesPerPlayer)
{
    m_World.System(0).m_Name = "Aster";
    m_World.System(1).m_Name = "Brume";
    StarFleet* halted = m_World.AddFleet(0, -1, "Vanguard");
    // Each record holds a fleet id, the kind, the owner and a ship count. Only the first fleet
    // exists in the world; the ids from 0x7001 up and 0x7777 belong to no fleet, as for fleets
    // already gone.
    std::vector<NodeDecayResult> results = {
        {halted->GetID(), NodeDecayResult::KIND_FLEET_HALTED, &m_World.Player(0), 2},
        {halted->GetID(), NodeDecayResult::KIND_HALTED_ON_NODE, &m_World.Player(0), 2},
        {0x7777u, NodeDecayResult::KIND_HALTED_ON_NODE, &m_World.Player(2), 1},
        {0x7001u, NodeDecayResult::KIND_FLEET_DESTROYED, &m_World.Player(1), 1},
        {0x7002u, NodeDecayResult::KIND_FLEET_DESTROYED, &m_World.Player(1), 2},
        {0x7003u, NodeDecayResult::KIND_FLEET_DESTROYED, &m_World.Player(2), 1},
    };
    // The second end comes first.
    Server().PostNodeDecayEvents(&m_World.System(1), &m_World.System(0), results);

    const std::vector<PlayerEvent> own = m_World.Events(0);
    // The same fleet stands in two records of different kinds, and each gives its own event.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].m_Image, "EVENT_NODEDECAY_FLEET_HALTED");
    EXPECT_EQ(own[0].m_Description, Text("EVENTSUM_NODEDECAY_FLEET_HALTED"));
    EXPECT_EQ(own[0].m_Message, "The node path from Aster to Brume has collapsed. A fleet bound along it has "
                                "halted and needs new orders.");
    // The location of a halt is the id of the fleet, not that of a system.
    EXPECT_EQ(own[0].m_Location, static_cast<int32_t>(halted->GetID()));
    EXPECT_EQ(own[1].m_Image, "EVENT_NODEDECAY_FLEET_HALTED_VIANODE");
    EXPECT_NE(own[1].m_Message.find(" Vanguard will finish its current node jump"), std::string::npos);

    // Two fleets with three ships between them: one event.
    const std::vector<PlayerEvent> lost = m_World.Events(1);
    // Records 0x7001 with one ship and 0x7002 with two are added up, which gives the 2 fleets and
    // 3 ships checked below.
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].m_Image, "EVENT_NODEDECAY_FLEET_DESTROYED_VIANODE");
    EXPECT_EQ(lost[0].m_Description, "2 fleets lost in a collapsing node path");
    EXPECT_NE(lost[0].m_Message.find("3 ships were lost"), std::string::npos);
    // A lost fleet can't be pointed at, so the event points at the system passed as the second
    // end, the one the text names first.
    EXPECT_EQ(lost[0].m_Location, static_cast<int32_t>(m_World.System(0).GetID()));

    // A fleet that no longer exists has neither name nor location.
    const std::vector<PlayerEvent> third = m_World.Events(2);
    // Player 2 has one halted and one destroyed fleet, so both kinds arrive, the halt first as in
    // the list.
    ASSERT_EQ(third.size(), 2u);
    EXPECT_NE(third[0].m_Message.find("collapsed.  will finish"), std::string::npos);
    EXPECT_EQ(third[0].m_Location, 0);
    // A count of one picks a label of its own that takes no number; the message has a separate
    // form for a single ship in the same way.
    EXPECT_EQ(third[1].m_Description, Text("EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_1FLEET"));
    EXPECT_EQ(third[1].m_Message,
              "The node path from Aster to Brume collapsed with one of our ships inside. It was "
              "never seen again.");
    // The pairs are player index and notification code. Losses notify once per player; player 0,
    // whose fleet only halted, gets none, and player 2's halt adds no second one.
    EXPECT_EQ(m_World.m_Notifications.m_Posted, (std::vector<std::pair<int32_t, int32_t>>{{1, 54}, {2, 54}}));

    // Without both ends nothing is posted.
    Server().SetCurrentTurn(2);
    Server().PostNodeDecayEvents(nullptr, &m_World.System(0), results);
    // An empty result list posts nothing either, even with both ends given.
    Server().PostNodeDecayEvents(&m_World.System(1), &m_World.System(0), {});
    EXPECT_TRUE(m_World.Events(1).empty());
}

// Runs the warning rule with every counter value from 0 to 15 and notes the values at which a
// warning appears.
TEST_F(FleetEvents, OverharvestWarningsComeEveryFifthTurn)
{
    m_World.System(0).SetOwner(&m_World.Player(0));
    m_World.System(1).m_NumTurnsOverHarvesting = 5; // unowned: no warning
    std::vector<int32_t> warned;
    for (int32_t turns = 0; turns <= 15; ++turns) {
        // The turn moves on with the counter, so the events read below belong to this pass alone.
        Server().SetCurrentTurn(turns + 1);
        m_World.System(0).m_NumTurnsOverHarvesting = turns;
        Server().PostFleetSupplyWarnings();
        const std::vector<PlayerEvent> events = m_World.Events(0);
        if (events.empty())
            continue;
        warned.push_back(turns);
        EXPECT_EQ(events[0].m_Image, "EVENT_OVERHARVEST_WARNING");
        EXPECT_EQ(events[0].m_Description, "System 0 is being overharvested");
    }
    // Zero is a multiple of five too, but gives no warning: nothing has been overharvested yet.
    EXPECT_EQ(warned, (std::vector<int32_t>{5, 10, 15}));
    // One notification for each warning. System 1 stood at 5 during all sixteen passes, so a
    // missing owner check would show up here as extra entries.
    EXPECT_EQ(m_World.m_Notifications.m_Posted.size(), 3u);
    EXPECT_EQ(m_World.m_Notifications.m_Posted[0], std::make_pair(0, 41));
}

// Four fleets that differ in one point each show which conditions a warning needs: a flight plan,
// and then either a lost engine section or no range left.
TEST_F(FleetEvents, FleetsThatCannotFlyTheirPlanAreWarned)
{
    SectionDictionary::Section engine;
    ShipDesign* destroyer = m_World.MakeDesign(0, 0);
    // Section slot 2 holds the engine. The third part of each health triple below belongs to the
    // same slot, so setting it to zero takes the engine away.
    destroyer->m_pSections[2] = &engine;
    destroyer->m_Blueprint.m_Sections[2].m_Key = SectionKey(0, 3);
    destroyer->m_MaxHealth = TripleSum(1.0f, 1.0f, 1.0f);

    StarFleet* idle = m_World.AddFleet(0, 0, "Idle");
    StarFleet* wrecked = m_World.AddFleet(0, 0, "Wrecked");
    StarFleet* dry = m_World.AddFleet(0, 0, "Dry");
    StarFleet* fine = m_World.AddFleet(0, 0, "Fine");
    for (StarFleet* fleet : {idle, wrecked, dry, fine}) {
        StarShip* ship = m_World.AddShip(fleet, destroyer);
        ship->m_Health = TripleSum(1.0f, 1.0f, 1.0f);
        // Only the ship of Dry starts without range; the others get 4.
        ship->m_Range = fleet == dry ? 0.0f : 4.0f;
        // Idle keeps an empty plan, which is the only thing that spares it a warning once its
        // range is zero as well.
        if (fleet != idle)
            fleet->m_FlightPlan.m_Waypoints.emplace_back(m_World.System(1).GetID(), 1);
    }
    idle->GetShip(0)->m_Range = 0.0f;
    // The engine of a dry fleet's ship is gone too: the engines come first.
    wrecked->GetShip(0)->m_Health = TripleSum(1.0f, 1.0f, 0.0f);

    Server().PostFleetSupplyWarnings();
    const std::vector<PlayerEvent> events = m_World.Events(0);
    // Fine has engine and range, and Idle has nowhere to go, so two of the four fleets are
    // reported, in the order they were created.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_NOENGINES");
    EXPECT_EQ(events[0].m_Description, "Wrecked cannot move");
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(wrecked->GetID()));
    EXPECT_EQ(events[1].m_Image, "EVENT_FLEET_NOFUEL");
    EXPECT_EQ(events[1].m_Description, "Dry is out of fuel");
}

// Covers the two ways to lose a target, a fleet that no longer exists and one the hunting player
// can't see, next to a target that stays in sight.
TEST_F(FleetEvents, InterceptsDropOnlyTheFirstLostTarget)
{
    StarFleet* hunter = m_World.AddFleet(0, 0, "Hunter");
    m_World.AddShip(hunter, m_World.MakeDesign(0));
    StarFleet* seen = m_World.AddFleet(1, 1, "Seen");
    StarFleet* hidden = m_World.AddFleet(1, 2, "Hidden");
    // Player 0 gets a sensor level on this fleet but none on Hidden, which exists and still counts
    // as lost.
    seen->SetSensorLevelA(0, 2);
    const uint32_t vanished = 0x7abcu;
    StarFleet* patient = m_World.AddFleet(0, 0, "Patient");
    // The control case: its target is visible, so both legs must survive the check.
    patient->m_FlightPlan.m_Waypoints = {Waypoint(seen->GetID(), 1), Waypoint(m_World.System(2).GetID(), 1)};
    hunter->m_FlightPlan.m_Waypoints = {Waypoint(vanished, 1), Waypoint(m_World.System(2).GetID(), 1)};
    StarFleet* stalker = m_World.AddFleet(0, 0, "Stalker");
    // The lost target is the second leg here, so the check has to look beyond the leg being flown.
    stalker->m_FlightPlan.m_Waypoints = {Waypoint(m_World.System(1).GetID(), 1),
                                         Waypoint(hidden->GetID(), 1)};

    Server().CheckInterceptTargets(true);
    // A plan of ordinary legs ends with the target it lost.
    EXPECT_TRUE(hunter->m_FlightPlan.IsEmpty());
    // The whole plan goes, including the first leg to a system that could still be reached.
    EXPECT_TRUE(stalker->m_FlightPlan.IsEmpty());
    EXPECT_EQ(patient->m_FlightPlan.m_Waypoints.size(), 2u);
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_INTERCEPT_ABORTED");
    EXPECT_EQ(events[0].m_Description, "Hunter lost its target");
    EXPECT_EQ(events[1].m_Description, "Stalker lost its target");

    hunter->m_FlightPlan.m_Waypoints = {Waypoint(vanished, 1)};
    Server().SetCurrentTurn(2);
    // With false the plan is still cleared but no event is posted; the flag governs the report,
    // not the check.
    Server().CheckInterceptTargets(false);
    EXPECT_TRUE(hunter->m_FlightPlan.IsEmpty());
    EXPECT_TRUE(m_World.Events(0).empty());
}

// One pass marks systems as explored, reports the arrival and works out the output modifier from
// whose fleets are present.
TEST_F(FleetEvents, ExplorationIsReportedOnceAndSetsTheOutputModifier)
{
    ServerSystem& system = m_World.System(1);
    system.m_Name = "Corvid";
    system.SetOwner(&m_World.Player(2));
    StarFleet* scouts = m_World.AddFleet(0, 1, "Scouts");
    // The moved flag is what sets Scouts apart from Parked: both explore the system, but only a
    // fleet that moved is reported.
    scouts->SetFlags(StarFleet::FLAG_MOVED, true);
    StarFleet* parked = m_World.AddFleet(1, 1, "Parked");
    (void)parked;
    // Player 2, the owner, has a non-aggression pact with player 1, so Parked is no stranger there
    // and does not lower the output.
    m_World.Player(2).m_Team.m_NonAggressionMask = m_World.Player(1).GetPlayerBit();

    Server().UpdateExploration();
    // Both players with a fleet present have explored the system, and so has its owner, who has no
    // fleet there.
    EXPECT_TRUE(system.HasExplored(&m_World.Player(0)));
    EXPECT_TRUE(system.HasExplored(&m_World.Player(1)));
    EXPECT_TRUE(system.HasExplored(&m_World.Player(2)));
    EXPECT_FALSE(m_World.System(0).HasExplored(&m_World.Player(0)));
    // Only the player whose fleet moved there hears of it.
    const std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_FLEET_EXPLORED");
    EXPECT_EQ(events[0].m_Description, "Corvid explored");
    EXPECT_EQ(events[0].m_Message, "Scouts has reached Corvid and surveyed the system.");
    EXPECT_TRUE(m_World.Events(1).empty());
    // Player 0 is a stranger to the owner: half output. Unowned systems give all.
    EXPECT_EQ(system.m_OutputModifier, 0.5f);
    EXPECT_EQ(m_World.System(0).m_OutputModifier, 1.0f);

    Server().SetCurrentTurn(2);
    Server().UpdateExploration();
    EXPECT_TRUE(m_World.Events(0).empty());
    // With Scouts gone only Parked is left. The modifier is worked out anew on each pass, so it
    // returns from 0.5 to 1.
    m_World.m_Server.DeleteFleet(scouts, true, 0);
    Server().UpdateExploration();
    EXPECT_EQ(system.m_OutputModifier, 1.0f);
}

// An alert needs a fleet the player can see, heading for one of the player's systems, that is not
// an ally's and was not already announced. The steps below change these one at a time.
TEST_F(FleetEvents, IncomingAlertsAreRaisedOnceWithTheSpeciesPicture)
{
    m_World.System(1).SetOwner(&m_World.Player(0));
    m_World.Player(2).m_Species = SPECIES_NPC;
    StarFleet* monsters = m_World.AddFleet(2, 2, "Horde");
    monsters->m_FlightPlan.m_Waypoints = {Waypoint(m_World.System(1).GetID(), 1)};
    monsters->SetSensorLevelA(0, 1);
    // Player 1 does not see it; the fleet heads for no place of player 1's.
    StarFleet* passing = m_World.AddFleet(1, 2, "Passing");
    // System 0 has no owner, so this fleet threatens nobody although player 0 sees it well.
    passing->m_FlightPlan.m_Waypoints = {Waypoint(m_World.System(0).GetID(), 1)};
    passing->SetSensorLevelA(0, 3);

    // With an empty table no picture for the species can be found, so the general one is expected.
    SpriteTable::Clear();
    Server().UpdateIncomingAlerts();
    std::vector<PlayerEvent> events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_ALIEN_INCOMING");
    EXPECT_EQ(events[0].m_Description, Text("EVENTMSG_ALIEN_INCOMING"));
    EXPECT_EQ(events[0].m_Message, Text("EVENTMSG_ENEMY_INCOMING"));
    EXPECT_EQ(events[0].m_Location, static_cast<int32_t>(monsters->GetID()));
    EXPECT_TRUE(monsters->IsAlertedFor(&m_World.Player(0)));
    EXPECT_FALSE(passing->IsAlertedFor(&m_World.Player(0)));
    EXPECT_TRUE(m_World.Events(1).empty());

    // Still coming next turn: no second alert.
    monsters->m_PreviousAlertMask = monsters->m_AlertMask;
    // The previous mask now holds player 0's bit, which is what keeps the alert from being posted
    // again.
    Server().SetCurrentTurn(2);
    Server().UpdateIncomingAlerts();
    EXPECT_TRUE(m_World.Events(0).empty());

    // After a turn without the alert it is raised again, with the species'
    // own picture when the table has it.
    SpriteTable::AddSprite({"EVENT_ENEMY_INCOMING__NPC", 32, 32, 32, "GUI/EventIcons.tga", 0, 0});
    // Clearing the previous mask stands for a turn in which player 0 was not alerted.
    monsters->m_PreviousAlertMask = 0;
    Server().SetCurrentTurn(3);
    Server().UpdateIncomingAlerts();
    events = m_World.Events(0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].m_Image, "EVENT_ENEMY_INCOMING__NPC");
    SpriteTable::Clear();

    // Allies raise no alert; monsters of the roaming kinds do wherever they go.
    m_World.Player(0).m_Team.m_AllianceMask = m_World.Player(2).GetPlayerBit();
    // The alliance takes the mark off again, so the alert mask is rebuilt on each pass and not
    // only added to.
    Server().UpdateIncomingAlerts();
    EXPECT_FALSE(monsters->IsAlertedFor(&m_World.Player(0)));
    // The destination is still the unowned system 0. The encounter kind alone now makes the fleet
    // an alert.
    passing->SetEncounterId(ENCOUNTER_LOCUST);
    Server().UpdateIncomingAlerts();
    EXPECT_TRUE(passing->IsAlertedFor(&m_World.Player(0)));
}

TEST_F(FleetEvents, ServerEventsGoToEveryPlayerThroughTheCallback)
{
    {
        const unsigned verbosity = GetConsoleVerbosity();
        // The missing callback is reported at a raised verbosity; the old level is restored before
        // the check.
        SetConsoleVerbosity(2);
        qvtest::CaptureFd err(2);
        Server().OnEvent(4, 9);
        SetConsoleVerbosity(verbosity);
        EXPECT_EQ(
            CountOf(err.Text(), "StrategyServer: OnEvent() called, but no callback function specified.\n"),
            3u);
    }
    std::vector<std::tuple<uint32_t, int32_t, int32_t>> calls;
    Server().SetEventCallback([&](uint32_t player, int32_t code, const StrategyEvent* record) {
        // The value travels inside a record. Any other record type, or none, would show up as -1
        // in the comparison below.
        const auto* value = dynamic_cast<const ValueEventRecord*>(record);
        calls.emplace_back(player, code, value ? value->m_Value : -1);
    });
    Server().OnEvent(4, 9);
    ASSERT_EQ(calls.size(), 3u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(calls[static_cast<size_t>(i)], std::make_tuple(servertest::PlayerId(i), 4, 9));
}

// Every text of these events is there and takes as many strings as the rules pass.
TEST(FleetEventTexts, TextsTakeTheArgumentsTheRulesPass)
{
    servertest::LoadEnglishTexts();
    // The number is how many strings the text takes. A text with fewer or more placeholders than
    // the rules pass would be formatted wrongly.
    const std::pair<const char*, size_t> labels[] = {
        {"EVENTSUM_REFININGHALTED_DAMAGED", 0},
        {"EVENTMSG_REFININGHALTED_DAMAGED", 0},
        {"EVENTSUM_MININGHALTED_DAMAGED", 0},
        {"EVENTMSG_MININGHALTED_DAMAGED", 0},
        {"EVENTSUM_DUMPINGHALTED_DAMAGED", 0},
        {"EVENTMSG_DUMPINGHALTED_DAMAGED", 0},
        {"EVENTSUM_MINING_SHIPFULL", 1},
        {"EVENTMSG_MINING_SHIPFULL", 1},
        {"EVENTSUM_MINING_NORES", 1},
        {"EVENTMSG_MINING_NORES", 1},
        {"EVENTSUM_MINING_DUMPORE", 1},
        {"EVENTMSG_MINING_DUMPORE", 1},
        {"EVENTSUM_NODEDECAY_FLEET_HALTED", 0},
        {"EVENTMSG_NODEDECAY_FLEET_HALTED", 2},
        {"EVENTSUM_NODEDECAY_FLEET_HALTED_VIANODE", 0},
        {"EVENTMSG_NODEDECAY_FLEET_HALTED_VIANODE", 3},
        {"EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_1FLEET", 0},
        {"EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_NFLEETS", 1},
        {"EVENTMSG_NODEDECAY_FLEET_DESTROYED_VIANODE_1SHIP", 2},
        {"EVENTMSG_NODEDECAY_FLEET_DESTROYED_VIANODE_NSHIPS", 3},
        {"EVENTSUM_OVERHARVEST_WARNING", 1},
        {"EVENTMSG_OVERHARVEST_WARNING", 1},
        {"EVENTSUM_FLEET_NOENGINES", 1},
        {"EVENTMSG_FLEET_NOENGINES", 1},
        {"EVENTSUM_FLEET_NOFUEL", 1},
        {"EVENTMSG_FLEET_NOFUEL", 1},
        {"EVENTSUM_GATE_DEPLOYED", 1},
        {"EVENTMSG_GATE_DEPLOYED", 1},
        {"EVENTSUM_DUMP_SLAVES", 1},
        {"EVENTMSG_DUMP_SLAVES", 1},
        {"EVENTSUM_MININGHALTED_ENEMY", 0},
        {"EVENTMSG_MININGHALTED_ENEMY", 1},
        {"EVENTSUM_REFININGHALTED_ENEMY", 0},
        {"EVENTMSG_REFININGHALTED_ENEMY", 1},
        {"EVENTSUM_FLEET_INTERCEPT_ABORTED_UNKNOWN", 1},
        {"EVENTMSG_FLEET_INTERCEPT_ABORTED_UNKNOWN", 1},
        {"EVENTSUM_SYSTEM_EXPLORED", 1},
        {"EVENTMSG_SYSTEM_EXPLORED", 2},
        {"EVENTSUM_ENEMY_INCOMING", 0},
        {"EVENTMSG_ENEMY_INCOMING", 0},
        {"EVENTMSG_ALIEN_INCOMING", 0},
    };
    for (const auto& [label, count] : labels) {
        const std::string text = Text(label);
        EXPECT_FALSE(text.empty()) << label;
        // Every "%" of these texts is a "%s".
        EXPECT_EQ(CountOf(text, "%"), count) << label;
        // Equal counts of "%" and "%s" prove that no other placeholder, such as one for a number,
        // is in the text.
        EXPECT_EQ(CountOf(text, "%s"), count) << label;
    }
    // Every label the server and ships register has its text.
    for (const std::string& label : StringTable::GetRegisteredLabels()) {
        std::string text;
        // A match at position 0 means the label starts with the prefix; registered labels of other
        // families are passed over.
        if (label.rfind("EVENTSUM_", 0) == 0 || label.rfind("EVENTMSG_", 0) == 0) {
            EXPECT_TRUE(StringTable::Find(text, label.c_str()) && !text.empty()) << label;
        }
    }
}

} // namespace
