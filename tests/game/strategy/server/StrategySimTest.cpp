/*
 * Drives the strategy simulation through an in-memory StrategyServer and checks its lists, its id
 * map, the players' events and the log after the calls. Most tests start from a ServerWorld, built
 * from a count of players and a count of systems. Those that care about notices use a
 * FleetFixture, whose NotifyingServer turns each recorded callback into a string in m_Log, so one
 * vector comparison checks both the content and the order. Objects are created under an id,
 * reached through raw pointers and looked up by id again. Tests that delete something therefore
 * keep the id beforehand and ask the id map for it afterwards.
 */
#include "ServerWorld.h"

#include "game/strategy/galaxy/FleetGroup.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerRecords.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/server/ScriptGameSetup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <memory>
#include <string>
#include <vector>

using servertest::ServerWorld;

// Indexes are handed out from 0 in the order of joining, so the loop counter is the expected index
// of each new player. One more player than kMaxPlayers must be refused without changing the count.
TEST(StrategySimTest, PlayersTakeIndexesUpToFourteen)
{
    ServerWorld world(0, 0);
    for (int32_t i = 0; i < StrategySim::kMaxPlayers; ++i) {
        StrategyPlayer* player = world.m_Server.AddPlayer(servertest::PlayerId(i));
        ASSERT_NE(player, nullptr);
        EXPECT_EQ(player->GetPlayerIndex(), i);
        EXPECT_EQ(world.m_Server.FindPlayer(servertest::PlayerId(i)), player);
    }
    // The capture starts only after the accepted players, so the text it holds comes from the
    // refused call. Both streams are joined because the check does not depend on which one gets
    // the message.
    modeltest::LogCapture log(2);
    EXPECT_EQ(world.m_Server.AddPlayer(servertest::PlayerId(20)), nullptr);
    EXPECT_NE((log.Err() + log.Out()).find("Exceeded maximum number of players supported.\n"),
              std::string::npos);
    EXPECT_EQ(world.m_Server.GetPlayerCount(), StrategySim::kMaxPlayers);
    // The refused id stays free, and every player has a treaty with itself.
    EXPECT_EQ(world.m_Server.GetNetworkIDMap()->Find(servertest::PlayerId(20)), nullptr);
    StrategyPlayer* last = world.m_Server.GetPlayerAt(13);
    EXPECT_TRUE(last->HasDiscovered(last));
    // Joining the same game is not enough: a player starts out knowing itself but not the others.
    EXPECT_FALSE(last->HasDiscovered(world.m_Server.GetPlayerAt(0)));
}

TEST(StrategySimTest, RefusedIdsMakeNothingAndOtherKindsAreNotFound)
{
    // The world already holds SystemId(0), which makes the first creation below the case of a
    // taken id.
    ServerWorld world(1, 1);
    // Taken, zero and node-less ids are refused.
    EXPECT_EQ(world.m_Server.CreateSystem(servertest::SystemId(0)), nullptr);
    EXPECT_EQ(world.m_Server.AddPlayer(0), nullptr);
    EXPECT_EQ(world.m_Server.CreateSystem(0x8003u), nullptr);
    // The counts stay at the one system and one player of the fixture, so a refusal leaves no
    // half-registered object behind.
    EXPECT_EQ(world.m_Server.GetSystemCount(), 1);
    EXPECT_EQ(world.m_Server.GetPlayerCount(), 1);
    // A system's id does not name a player.
    EXPECT_EQ(world.m_Server.FindPlayer(servertest::SystemId(0)), nullptr);
    // The same id resolves when asked for as a StarSystem. The null from FindPlayer thus comes
    // from the kind of the object and not from an unknown id.
    EXPECT_EQ(world.m_Server.LookupObject<StarSystem>(servertest::SystemId(0)), &world.System(0));
}

TEST(StrategySimTest, FleetsAreMadeAndDeletedWithTheirShips)
{
    ServerWorld world(1, 1);
    StrategyServer& server = world.m_Server;
    // The id is drawn first and kept in a variable, because the fleet pointer cannot be asked for
    // it once the fleet is deleted.
    uint32_t fleetId = server.NextObjectID();
    StarFleet* fleet = server.CreateFleet(fleetId, &world.Player(0), Vec3(1.0f, 2.0f, 3.0f), nullptr);
    ASSERT_NE(fleet, nullptr);
    // The fleet was created with a null name, for which the server makes up one of its own.
    EXPECT_FALSE(fleet->m_Name.empty());
    EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_REFUEL_UNSET));
    // A new fleet has not moved yet, so its previous position equals the one it was created at,
    // here y = 2.
    EXPECT_EQ(fleet->m_PreviousPosition.y, 2.0f);
    uint32_t shipId = server.NextObjectID();
    // CreateShip returns a raw pointer; wrapping it at once passes the ship to the fleet, which is
    // why deleting the fleet must also remove the ship's id.
    fleet->AddShip(std::unique_ptr<StarShip>(server.CreateShip(shipId, &world.Player(0), nullptr)));
    world.System(0).AddFleet(fleet);
    ASSERT_EQ(server.GetFleetCount(), 1);
    // Events of earlier turns at the fleet and at the system.
    for (const uint32_t at : {fleetId, world.System(0).GetID()}) {
        PlayerEvent event;
        event.m_Location = static_cast<int32_t>(at);
        event.m_Message = std::to_string(at);
        world.Player(0).m_Events.AddEvent(3, event);
    }

    // Deletion has to reach four places: the server's fleet list, the ids of fleet and ship, the
    // system's own fleet list and the locations in the owner's events.
    server.DeleteFleet(fleet, true, 0);
    EXPECT_EQ(server.GetFleetCount(), 0);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(shipId), nullptr);
    EXPECT_EQ(server.GetNetworkIDMap()->Find(fleetId), nullptr);
    EXPECT_EQ(world.System(0).GetFleetCount(), 0);
    std::vector<int32_t> locations;
    for (const PlayerEventTurn& turn : world.Player(0).m_Events.m_Turns)
        for (const PlayerEvent& event : turn.m_Events)
            locations.push_back(event.m_Location);
    // Sorting makes the comparison independent of the order of the events. The cleared location 0
    // comes first and the system's id second; the exact list also shows that deletion neither
    // dropped an event nor posted one.
    std::sort(locations.begin(), locations.end());
    EXPECT_EQ(locations, (std::vector<int32_t>{0, static_cast<int32_t>(world.System(0).GetID())}))
        << "the fleet's events lose their place, the system's keep it";
}

// Ending a game runs no rules: it reads nothing of the ships' designs, which
// may go first, and leaves no fleet listed at a place. Under the sanitizers a
// read of anything already freed fails here.
TEST(StrategySimTest, AGameEndsWithoutReadingWhatIsGone)
{
    // The design is owned by the test and not by the server, so that it can be destroyed while
    // ships still point to it.
    auto design = std::make_unique<ShipDesign>();
    design->m_Summary.m_ScanRange = 5.0f;
    auto server = std::make_unique<StrategyServer>();
    StrategyPlayer* player = server->AddPlayer(servertest::PlayerId(0));
    StarSystem* system = server->CreateSystem(servertest::SystemId(0));
    TradeSector* sector = server->CreateTradeSector(servertest::SystemId(1));
    ASSERT_TRUE(player && system && sector);
    // Makes a fleet of the first player whose ships all share the one design. The fleet is not yet
    // listed anywhere; the caller places it or leaves it in open space.
    auto fleetWithShips = [&](int32_t ships) {
        StarFleet* fleet =
            server->CreateFleet(server->NextObjectID(), player, Vec3(0.0f, 0.0f, 0.0f), nullptr);
        for (int32_t i = 0; i < ships; ++i)
            fleet->AddShip(
                std::unique_ptr<StarShip>(server->CreateShip(server->NextObjectID(), player, design.get())));
        return fleet;
    };
    system->AddFleet(fleetWithShips(2));
    // A fleet at a trade sector is tied both ways, by its own link and by the sector's list, and
    // teardown has to cope with both.
    StarFleet* atSector = fleetWithShips(1);
    atSector->SetTradeSectorLink(sector);
    sector->AddFleet(atSector);
    StarFleet* hunter = fleetWithShips(2);
    // A waypoint that carries a fleet's id is a chase. Deleting the target during play halts the
    // pursuer and posts an event, and that is the kind of rule that must not run while the game is
    // torn down.
    const Waypoint chase(atSector->GetID(), 1);
    hunter->SetFlightPlan(&chase, 1, system->GetID());
    // Puts a ship in the action list too, so that the server ends with this list filled.
    ASSERT_TRUE(server->SetShipAction(hunter->GetShip(0), SHIP_ACTION_SCUTTLE));

    // The order is the point of the test: the ships' design goes first, then the server with
    // fleets still placed, chasing and acting. No expectation follows, since getting through the
    // destruction is the result.
    design.reset();
    server.reset();
}

TEST(StrategySimTest, AIDifficultyTakesOnlyNewLevelsBelowThree)
{
    ServerWorld world(0, 0);
    world.m_Server.SetAIDifficulty(3);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 3);
    world.m_Server.SetAIDifficulty(1);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 1);
    // A negative level is ignored like one that is too high, and the level 1 set before stays.
    world.m_Server.SetAIDifficulty(-1);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 1);
}

namespace {

using servertest::ServerWorld;

// A server that records the notifications the simulation raises.
class NotifyingServer : public StrategyServer {
public:
    // The reason goes into the entry, so a test can pass different numbers and see which call
    // removed which ship.
    void OnShipRemoved(StarShip* ship, int32_t reason) override
    {
        m_Log.push_back("ship-removed " + std::to_string(reason));
    }
    // Reads the fleet's name, so this notice has to be raised while the fleet still exists.
    void OnFleetDeleted(StarFleet* fleet) override { m_Log.push_back("fleet-deleted " + fleet->m_Name); }
    void OnDesignCreated(ShipDesign* design) override { m_Log.push_back("design-created"); }
    void OnDesignRemoved(ShipDesign* design) override { m_Log.push_back("design-removed"); }
    // Only the message id is recorded, not the player. A test that needs to know who received the
    // message has to look at the players' own lists.
    void OnCommMessageAdded(StrategyPlayer* player, const CommMessage& message) override
    {
        m_Log.push_back("comm-added " + std::to_string(message.m_CommId));
    }
    void OnCommMessageRemoved(StrategyPlayer* player, int32_t commId) override
    {
        m_Log.push_back("comm-removed " + std::to_string(commId));
    }

    // One list for all kinds of notices, in the order they were raised. Tests compare it whole, so
    // an unexpected extra notice fails as well as a missing one.
    std::vector<std::string> m_Log;
};

// Two players, each with one fleet of the given ship count at one system.
struct FleetFixture {
    FleetFixture()
    {
        SpeciesInfo::Init();
        for (int32_t i = 0; i < 2; ++i)
            m_Server.AddPlayer(servertest::PlayerId(i))->m_Name = "P" + std::to_string(i);
        m_pSystem = m_Server.CreateSystem(servertest::SystemId(0));
    }

    // Owner is a player index, not an id. Every fleet gets designless ships and is added to the
    // one system, so the order of the calls is also the order of the system's fleet list. The
    // returned pointer is borrowed and dies with DeleteFleet, or with DetachShip when that removes
    // the fleet.
    StarFleet* MakeFleet(int32_t owner, int32_t ships, const char* name)
    {
        StrategyPlayer* player = m_Server.GetPlayerAt(owner);
        StarFleet* fleet =
            m_Server.CreateFleet(m_Server.NextObjectID(), player, Vec3(1.0f, 0.0f, 0.0f), name);
        for (int32_t i = 0; i < ships; ++i)
            fleet->AddShip(
                std::unique_ptr<StarShip>(m_Server.CreateShip(m_Server.NextObjectID(), player, nullptr)));
        m_pSystem->AddFleet(fleet);
        return fleet;
    }

    NotifyingServer m_Server;
    // Borrowed from m_Server, and filled in the constructor's body because the system can only be
    // made once the server exists.
    StarSystem* m_pSystem = nullptr;
};

} // namespace

TEST(StrategySimTest, ExclusionPairsAreStoredOnceSmallerIdFirst)
{
    ServerWorld world(0, 0);
    StrategySim& sim = world.m_Server;
    // Four calls leave one pair: (5, 3) is stored as (3, 5), the second call is the same pair
    // again, id 0 is refused, and 7 is not a kind of exclusion.
    sim.AddExclusion(5, 3, StrategySim::EXCLUSION_ALLIANCE);
    sim.AddExclusion(3, 5, StrategySim::EXCLUSION_ALLIANCE);
    sim.AddExclusion(0, 3, StrategySim::EXCLUSION_ALLIANCE);
    sim.AddExclusion(3, 5, 7);
    ASSERT_EQ(sim.ExclusionCount(StrategySim::EXCLUSION_ALLIANCE), 1);
    EXPECT_EQ(sim.GetExclusion(0, StrategySim::EXCLUSION_ALLIANCE), StrategySim::ExclusionPair(3, 5));
    EXPECT_TRUE(sim.HasExclusion(3, 5, StrategySim::EXCLUSION_ALLIANCE));
    EXPECT_TRUE(sim.HasExclusion(5, 3, StrategySim::EXCLUSION_ALLIANCE));
    EXPECT_FALSE(sim.HasExclusion(3, 5, StrategySim::EXCLUSION_NONAGGRESSION));
    EXPECT_FALSE(sim.HasExclusion(3, 5, 7));
    EXPECT_EQ(sim.ExclusionCount(7), 0);
    // An index past the end gives (0, 0). That cannot be mistaken for a stored pair, since a pair
    // with id 0 is never added.
    EXPECT_EQ(sim.GetExclusion(1, StrategySim::EXCLUSION_ALLIANCE), StrategySim::ExclusionPair(0, 0));

    sim.AddExclusion(9, 4, StrategySim::EXCLUSION_NONAGGRESSION);
    // Erasing takes the ids in either order, just as adding and asking do: (5, 3) removes the
    // stored (3, 5).
    sim.EraseExclusion(5, 3, StrategySim::EXCLUSION_ALLIANCE);
    EXPECT_EQ(sim.ExclusionCount(StrategySim::EXCLUSION_ALLIANCE), 0);
    // Clearing empties the whole list of one kind; the pair added as (9, 4) is then gone when
    // asked for as (4, 9).
    sim.ClearExclusions(StrategySim::EXCLUSION_NONAGGRESSION);
    EXPECT_FALSE(sim.HasExclusion(4, 9, StrategySim::EXCLUSION_NONAGGRESSION));
}

TEST(StrategySimTest, AIDifficultyKeepsItsFactorsForIgnoredLevels)
{
    ServerWorld world(0, 0);
    world.m_Server.SetAIDifficulty(2);
    // Remembers the factor of level 2, to show that ignored calls leave the factors alone and not
    // merely the level number.
    const float rate = world.m_Server.GetDifficultyFactors().m_Computer.m_Rate;
    EXPECT_EQ(rate, 1.5f);
    // Setting the current level again and setting 3 are both ignored. Were the factors changed
    // before the level is checked, the id would still read 2 but the rate would differ.
    world.m_Server.SetAIDifficulty(2);
    world.m_Server.SetAIDifficulty(3);
    EXPECT_EQ(world.m_Server.GetAIDifficultyID(), 2);
    EXPECT_EQ(world.m_Server.GetDifficultyFactors().m_Computer.m_Rate, rate);
}

TEST(StrategySimTest, DetachingTheLastShipDeletesTheFleetWhenAsked)
{
    FleetFixture f;
    StarFleet* kept = f.MakeFleet(0, 1, "Kept");
    StarFleet* gone = f.MakeFleet(0, 1, "Gone");
    // Both ids are read now, because the fleet and its ship are destroyed by the second detach.
    const uint32_t goneId = gone->GetID();
    const uint32_t shipId = gone->GetShip(0)->GetID();

    // DetachShip returns the fleet as long as it survives. With false, a fleet that loses its last
    // ship stays in the game with a ship count of 0.
    EXPECT_EQ(f.m_Server.DetachShip(kept->GetShip(0), false, 3), kept);
    EXPECT_EQ(kept->GetShipCount(), 0);
    // With true the emptied fleet is deleted as well, and null tells the caller that its fleet
    // pointer is dead.
    EXPECT_EQ(f.m_Server.DetachShip(gone->GetShip(0), true, 4), nullptr);
    EXPECT_EQ(f.m_Server.GetNetworkIDMap()->Find(goneId), nullptr);
    EXPECT_EQ(f.m_Server.GetNetworkIDMap()->Find(shipId), nullptr);
    // The one fleet left is the empty one, so having no ships does not remove a fleet from the
    // server or from its system.
    EXPECT_EQ(f.m_Server.GetFleetCount(), 1);
    EXPECT_EQ(f.m_pSystem->GetFleetCount(), 1);
    // The ship's notice comes before its fleet's, and the reasons 3 and 4 arrive unchanged from
    // the calls.
    const std::vector<std::string> expected = {"ship-removed 3", "ship-removed 4", "fleet-deleted Gone"};
    EXPECT_EQ(f.m_Server.m_Log, expected);
}

TEST(StrategySimTest, DeletingAChasedFleetHaltsThePursuerAndTellsItsOwner)
{
    FleetFixture f;
    StarFleet* target = f.MakeFleet(1, 1, "Target");
    StarFleet* hunter = f.MakeFleet(0, 1, "Hunter");
    StarFleet* bystander = f.MakeFleet(0, 1, "Bystander");
    const Waypoint chase(target->GetID(), 1);
    hunter->SetFlightPlan(&chase, 1, f.m_pSystem->GetID());
    // The bystander heads for a system and not for the fleet, so its plan must survive the
    // deletion.
    const Waypoint elsewhere(f.m_pSystem->GetID(), 1);
    bystander->SetFlightPlan(&elsewhere, 1, f.m_pSystem->GetID());
    // Events are filed under the current frame; a distinct number lets the loop below check that
    // turn.
    f.m_Server.m_Frame = 7;

    f.m_Server.DeleteFleet(target, true, 0);
    EXPECT_TRUE(hunter->m_FlightPlan.IsEmpty());
    EXPECT_FALSE(bystander->m_FlightPlan.IsEmpty());
    const StrategyPlayer* owner = f.m_Server.GetPlayerAt(0);
    // The checks inside the loop run only for events that are found, so the count is what proves
    // that there was exactly one.
    int32_t aborted = 0;
    for (const PlayerEventTurn& turn : owner->m_Events.m_Turns)
        for (const PlayerEvent& event : turn.m_Events)
            if (event.m_Image == "EVENT_FLEET_INTERCEPT_ABORTED") {
                ++aborted;
                EXPECT_EQ(turn.m_Turn, 7);
                // The event points at the hunter, which still exists; the target's id no longer
                // leads anywhere.
                EXPECT_EQ(event.m_Location, static_cast<int32_t>(hunter->GetID()));
            }
    EXPECT_EQ(aborted, 1);
    EXPECT_EQ(f.m_Server.GetFleetCount(), 2);
}

TEST(StrategySimTest, TheActionListFollowsTheShipsActions)
{
    FleetFixture f;
    StarFleet* fleet = f.MakeFleet(0, 2, "Miners");
    StarShip* a = fleet->GetShip(0);
    StarShip* b = fleet->GetShip(1);
    EXPECT_TRUE(f.m_Server.SetShipAction(a, SHIP_ACTION_MINE));
    f.m_Server.SetShipAction(b, SHIP_ACTION_SCUTTLE);
    // Going from one action to another keeps the ship's single entry and its place: the list still
    // has two ships, with this one first.
    f.m_Server.SetShipAction(a, SHIP_ACTION_REFINE);
    ASSERT_EQ(f.m_Server.GetActionList().size(), 2u);
    EXPECT_EQ(f.m_Server.GetActionList()[0], a);
    // Idle is the absence of an action, so setting it takes the ship off the list.
    f.m_Server.SetShipAction(a, SHIP_ACTION_IDLE);
    EXPECT_EQ(f.m_Server.GetActionList(), std::vector<StarShip*>{b});

    // A ship whose action was set behind the list's back is reported and cleared anyway.
    a->m_Action = SHIP_ACTION_DEPLOYGATE;
    {
        modeltest::LogCapture log(2);
        f.m_Server.SetShipAction(a, SHIP_ACTION_IDLE);
        EXPECT_NE((log.Err() + log.Out())
                      .find("Ship was doing DeployGate, but it wasn't in the sim's action list.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(a->m_Action, SHIP_ACTION_IDLE);

    // A load rebuilds the list from the fleets; deleting the fleet empties it.
    a->m_Action = SHIP_ACTION_MINE;
    // The rebuild follows the order of ships in the fleet. The list held only b before, so merely
    // appending the missing ship would have given b, a instead of a, b.
    f.m_Server.RebuildActionList();
    EXPECT_EQ(f.m_Server.GetActionList(), (std::vector<StarShip*>{a, b}));
    f.m_Server.DeleteFleet(fleet, true, 0);
    EXPECT_TRUE(f.m_Server.GetActionList().empty());
}

TEST(StrategySimTest, DesignsFromDataAreValidatedRegisteredAndFiled)
{
    FleetFixture f;
    StrategyPlayer* player = f.m_Server.GetPlayerAt(0);
    ShipBlueprint blueprint;
    blueprint.m_Name = "Empty";
    const uint32_t id = f.m_Server.NextObjectID();
    f.m_Server.m_Frame = 12;

    // Without a player there is nobody to file the design under, so nothing is made and the id
    // stays free for the calls below.
    EXPECT_EQ(f.m_Server.CreateDesignFromData(nullptr, blueprint, id, false, true, false), nullptr);
    {
        modeltest::LogCapture log(2);
        // The fourth argument asks for validation. The blueprint without contents fails here with
        // true and is accepted further down with false.
        EXPECT_EQ(f.m_Server.CreateDesignFromData(player, blueprint, id, true, true, false), nullptr);
        EXPECT_NE((log.Err() + log.Out()).find("Submitted ship design (Empty) is invalid (reason "),
                  std::string::npos);
    }
    // A rejected design must not keep its id, because the same id is used for the accepted one
    // below.
    EXPECT_EQ(f.m_Server.GetNetworkIDMap()->Find(id), nullptr);
    EXPECT_TRUE(player->m_Designs.empty());

    ShipDesign* design = f.m_Server.CreateDesignFromData(player, blueprint, id, false, true, false);
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->GetID(), id);
    EXPECT_EQ(design->m_CreationTurn, 12);
    EXPECT_EQ(design->m_pOwner, player);
    EXPECT_EQ(player->m_Designs, std::vector<ShipDesign*>{design});
    // Id 0 lets the server choose an id, and the changed last two flags file the design under the
    // legacy designs instead of the current ones.
    ShipDesign* legacy = f.m_Server.CreateDesignFromData(player, blueprint, 0, false, false, true);
    ASSERT_NE(legacy, nullptr);
    EXPECT_NE(legacy->GetID(), 0u);
    EXPECT_EQ(player->m_LegacyDesigns, std::vector<ShipDesign*>{legacy});
    // Made from data: no creation notice. An empty one under an id has one.
    EXPECT_TRUE(f.m_Server.m_Log.empty());
    ASSERT_NE(f.m_Server.CreateDesign(f.m_Server.NextObjectID()), nullptr);

    // Removal undoes both registrations, the owner's list and the id map, and raises the second
    // notice. The pointer is dead afterwards, so the check uses the saved id.
    f.m_Server.RemoveDesign(design);
    EXPECT_TRUE(player->m_Designs.empty());
    EXPECT_EQ(f.m_Server.GetNetworkIDMap()->Find(id), nullptr);
    const std::vector<std::string> expected = {"design-created", "design-removed"};
    EXPECT_EQ(f.m_Server.m_Log, expected);
}

TEST(StrategySimTest, FleetsAtAPlaceComeInTheNodesOrOrTheGamesOrder)
{
    FleetFixture f;
    StarFleet* first = f.MakeFleet(0, 1, "First");
    StarFleet* second = f.MakeFleet(1, 2, "Second");
    // This fleet is listed at no place, so only its own entry in the game can bring it into a
    // group.
    StarFleet* away = f.m_Server.CreateFleet(f.m_Server.NextObjectID(), f.m_Server.GetPlayerAt(1),
                                             Vec3(40.0f, 0.0f, 0.0f), "Away");
    FleetGroup group;
    f.m_Server.GetFleetsAt(group, f.m_pSystem);
    EXPECT_EQ(group.GetFleets(), (std::vector<StarFleet*>{first, second}));
    // Summaries are indexed by player: player 1 has one fleet here, and its two ships are counted
    // separately.
    EXPECT_EQ(group.GetSummary(1).m_Fleets, 1);
    EXPECT_EQ(group.GetSummary(1).m_Ships, 2);
    // Asking with a fleet means the place where it is: the others there are included, and the
    // order is not changed to put the asked fleet first.
    f.m_Server.GetFleetsAt(group, second);
    EXPECT_EQ(group.GetFleets(), (std::vector<StarFleet*>{first, second}));
    // The same group is filled again each time, so every call must drop the earlier content; a
    // null place leaves it empty.
    f.m_Server.GetFleetsAt(group, away);
    EXPECT_EQ(group.GetFleets(), std::vector<StarFleet*>{away});
    f.m_Server.GetFleetsAt(group, nullptr);
    EXPECT_EQ(group.GetCount(), 0);
}

TEST(StrategySimTest, AlliancesComeInAscendingIdsWithTheirMembers)
{
    ServerWorld world(4, 0);
    world.Player(3).m_bNPC = true;
    AllianceState records[4];
    // Each record holds an alliance id and a mask of player bits: 0x3 is players 0 and 1, 0x8 is
    // player 3. The untouched record of player 2 means no alliance.
    records[0] = {7, 0x3, 0};
    records[1] = {7, 0x3, 0};
    records[3] = {2, 0x8, 0};
    std::vector<StrategySim::AllianceGroup> out;
    // With false, NPC players are left out. Alliance 2 has player 3 as its only member, so it
    // disappears altogether.
    world.m_Server.GetAlliances(out, false, records);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].m_AllianceId, 7);
    EXPECT_EQ(out[0].m_Members, (std::vector<StrategyPlayer*>{&world.Player(0), &world.Player(1)}));
    // The output is rebuilt and not appended to, giving two groups and not three. Id 2 comes
    // before 7 although its member has the highest player index.
    world.m_Server.GetAlliances(out, true, records);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].m_AllianceId, 2);
    EXPECT_EQ(out[0].m_Members, std::vector<StrategyPlayer*>{&world.Player(3)});
    EXPECT_EQ(out[1].m_AllianceId, 7);
}

// An alliance's colonies are its members' colony lists added up, whatever
// the galaxy holds: none for no members, nothing from members without any.
TEST(StrategySimTest, AnAlliancesColoniesAreItsMembersColonyListsTogether)
{
    // Systems 0 and 1 go to player 0 and systems 2 to 6 to player 2, while player 1 has none: 2 +
    // 0 + 5 = 7.
    ServerWorld world(3, 7);
    for (int32_t s = 0; s < 7; ++s)
        world.System(s).SetOwner(&world.Player(s < 2 ? 0 : 2));
    EXPECT_EQ(StrategySim::AllianceGroup().CountColonies(), 0);
    StrategySim::AllianceGroup group;
    group.m_Members = {&world.Player(0), &world.Player(1), &world.Player(2)};
    EXPECT_EQ(group.CountColonies(), 7);
    group.m_Members = {&world.Player(2)};
    EXPECT_EQ(group.CountColonies(), 5);
    // Taking the owner away also shortens the former owner's colony list, so the count of player 2
    // falls from 5 to 4.
    world.System(6).SetOwner(nullptr);
    EXPECT_EQ(group.CountColonies(), 4);
}

TEST(StrategySimTest, SpeciesSuitabilityIsUnsetUntilGiven)
{
    ServerWorld world(0, 0);
    EXPECT_EQ(world.m_Server.GetSpeciesSuitability(0), FLT_MAX);
    world.m_Server.SetSpeciesSuitability(5, 9.5f);
    // Species 5 is the last one with a slot. The value for 6 is dropped, and reading 6 or -1 gives
    // the same FLT_MAX as a species that was never set.
    world.m_Server.SetSpeciesSuitability(6, 1.0f);
    EXPECT_EQ(world.m_Server.GetSpeciesSuitability(5), 9.5f);
    EXPECT_EQ(world.m_Server.GetSpeciesSuitability(6), FLT_MAX);
    EXPECT_EQ(world.m_Server.GetSpeciesSuitability(-1), FLT_MAX);
    EXPECT_FALSE(world.m_Server.IsGameOver());
}

TEST(StrategySimTest, CommMessagesAddedAndRemovedAreAnnounced)
{
    FleetFixture f;
    std::unique_ptr<CommMessage> message = CreateCommMessage(2);
    ASSERT_NE(message, nullptr);
    message->m_CommId = 41;
    // Bit n of the mask stands for player index n, so 0x2 reaches player 1 only.
    message->m_RecipientMask = 0x2;
    f.m_Server.DeliverCommMessageToAll(*message);
    StrategyPlayer* recipient = f.m_Server.GetPlayerAt(1);
    EXPECT_EQ(recipient->m_CommMessages.GetCount(), 1);
    EXPECT_EQ(f.m_Server.GetPlayerAt(0)->m_CommMessages.GetCount(), 0);
    // Of the three removals only the last has an effect: player 0 does not hold the message and
    // 0x7770 names no player. Neither may raise a notice, which is why the log has a single
    // removal.
    f.m_Server.RemoveCommMessageById(servertest::PlayerId(0), 41);
    f.m_Server.RemoveCommMessageById(0x7770u, 41);
    f.m_Server.RemoveCommMessageById(servertest::PlayerId(1), 41);
    EXPECT_EQ(recipient->m_CommMessages.GetCount(), 0);
    const std::vector<std::string> expected = {"comm-added 41", "comm-removed 41"};
    EXPECT_EQ(f.m_Server.m_Log, expected);
}

// Shared knowledge at the turn's barrier: stats of a system the recipient
// never explored make it explored with one event, and the same again posts
// nothing; notes reach the recipients alone, under a header.
TEST(StrategySimTest, SharedStatsAndNotesReachTheirRecipientsOnce)
{
    ServerWorld world(3, 2);
    StarSystem* system =
        world.m_Server.GetSystemAt(1) ? dynamic_cast<StarSystem*>(world.m_Server.GetSystemAt(1)) : nullptr;
    ASSERT_NE(system, nullptr);
    StrategyPlayer& sender = world.Player(0);
    StrategyPlayer& receiver = world.Player(1);
    system->SetExplored(&sender, true);
    // Counts one kind of event over all turns, so that other events of the player do not disturb
    // the result.
    const auto shareEvents = [&](const StrategyPlayer& player) {
        int32_t count = 0;
        for (const PlayerEventTurn& turn : player.m_Events.m_Turns)
            for (const PlayerEvent& event : turn.m_Events)
                count += event.m_Image == "EVENT_SHARESYSSTATS" ? 1 : 0;
        return count;
    };
    auto stats = CreateCommMessage(4);
    stats->m_Sender = 0;
    stats->m_CommId = 16;
    stats->m_TargetSystem = system->GetID();
    stats->m_RecipientMask = 0x2;
    ASSERT_TRUE(stats->IsValid(world.m_Server));
    world.m_Server.DeliverCommMessageToAll(*stats);
    EXPECT_TRUE(system->HasExplored(&receiver));
    EXPECT_EQ(shareEvents(receiver), 1);
    // The receiver has explored the system since the first delivery, so this one changes nothing
    // and must stay silent.
    world.m_Server.DeliverCommMessageToAll(*stats);
    EXPECT_EQ(shareEvents(receiver), 1) << "nothing new: no second event";
    EXPECT_FALSE(system->HasExplored(&world.Player(2))) << "not a recipient";

    // Notes: only a sender with notes on the system may share them.
    auto notes = CreateCommMessage(23);
    notes->m_Sender = 0;
    notes->m_TargetSystem = system->GetID();
    // The mask 0x3 includes the sender itself, which is what makes the later check of the sender's
    // own note worthwhile.
    notes->m_RecipientMask = 0x3;
    EXPECT_FALSE(notes->IsValid(world.m_Server)) << "no notes on the system";
    PlayerNote mine;
    mine.m_SystemId = static_cast<int32_t>(system->GetID());
    mine.m_Text = "Pirates in the belt.";
    sender.SetNote(mine);
    // The message can only be prepared once the sender has a note on the system, so this has to
    // follow SetNote; the same message was invalid before it.
    ASSERT_TRUE(notes->PrepareToSend(world.m_Server));
    ASSERT_TRUE(notes->IsValid(world.m_Server));
    world.m_Server.DeliverCommMessageToAll(*notes);
    const PlayerNote* got = receiver.FindNote(static_cast<int32_t>(system->GetID()));
    ASSERT_NE(got, nullptr);
    EXPECT_NE(got->m_Text.find("Pirates in the belt."), std::string::npos)
        << "the same species reads it as written";
    // The closing line is ten dashes and a line break, 11 characters. Finding its last occurrence
    // at size - 11 means that the text ends with exactly this line.
    EXPECT_EQ(got->m_Text.rfind("----------\n"), got->m_Text.size() - 11)
        << "closed, with no break after the notes";
    EXPECT_EQ(sender.FindNote(static_cast<int32_t>(system->GetID()))->m_Text, "Pirates in the belt.")
        << "the sender's own notes stay";
    EXPECT_EQ(world.Player(2).FindNote(static_cast<int32_t>(system->GetID())), nullptr) << "not a recipient";
}

TEST(StrategySimTest, TurnStartKeepsSavingsAndTheMiningFlag)
{
    ServerWorld world(1, 0);
    world.Player(0).SetSavings(1234);
    world.Player(0).m_bAsteroidMining = true;
    // The snapshot copies the current values into the fields that are kept for the turn: savings
    // into m_PreviousSavings and the mining flag into m_bPvMA.
    world.m_Server.SnapshotTurnStart();
    EXPECT_EQ(world.Player(0).m_PreviousSavings, 1234);
    EXPECT_TRUE(world.Player(0).m_bPvMA);
}

TEST(StrategySimTest, SuitabilityDumpsListEveryPlayer)
{
    ServerWorld world(2, 2);
    world.Player(0).m_IdealSuitability = 10.0f;
    world.Player(0).m_SuitabilityTolerance = 2.0f;
    modeltest::LogCapture log(2);
    world.m_Server.DumpSuitabilityDistribution();
    world.m_Server.DumpSuitabilityRanges();
    const std::string text = log.Err() + log.Out();
    EXPECT_NE(text.find("Planet Suitability Distributions:\n"), std::string::npos);
    EXPECT_NE(text.find("Player 1: Ideal: "), std::string::npos);
    EXPECT_NE(text.find("Player Suitability Ranges:\n"), std::string::npos);
    // The 21 digits with a blank between them make 41 columns, two for each unit of suitability. A
    // range of 8 to 12 thus runs from column 16 to column 24: 16 blanks, 9 stars, 16 blanks.
    EXPECT_NE(text.find("0 1 2 3 4 5 6 7 8 9 0 1 2 3 4 5 6 7 8 9 0"), std::string::npos);
    // Ideal 10 with tolerance 2 covers the columns 16 to 24.
    EXPECT_NE(text.find(std::string(16, ' ') + std::string(9, '*') + std::string(16, ' ') + "\n"),
              std::string::npos)
        << text;
}

TEST(StrategySimTest, GameSetupStateOpensOnlyWithAServer)
{
    ServerWorld world(0, 0);
    // A null server does not open the setup, and while it is closed no parameters are accepted.
    EXPECT_FALSE(sv_BeginGameSetupImpl(nullptr));
    EXPECT_FALSE(IsScriptGameSetupOpen());
    EXPECT_FALSE(SetScriptGameSetup(std::make_unique<MapGenParams>()));
    ASSERT_TRUE(sv_BeginGameSetupImpl(&world.m_Server));
    EXPECT_EQ(GetScriptGameSetupServer(), &world.m_Server);
    // Opening starts without parameters; they exist only after SetScriptGameSetup has succeeded.
    EXPECT_EQ(GetScriptGameSetup(), nullptr);
    EXPECT_TRUE(SetScriptGameSetup(std::make_unique<MapGenParams>()));
    EXPECT_NE(GetScriptGameSetup(), nullptr);
    // Ending closes the setup and drops the parameters with it. The second call below shows that
    // ending an already closed setup is allowed.
    sv_EndGameSetupImpl();
    EXPECT_FALSE(IsScriptGameSetupOpen());
    EXPECT_EQ(GetScriptGameSetup(), nullptr);
    sv_EndGameSetupImpl();
}
