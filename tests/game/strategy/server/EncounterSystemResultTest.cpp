// A battle's result applied by the real server through the turn's encounter
// results: the colony's figures, the node cannon and the retreats.
#include "ShipActionWorld.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

using servertest::PlayerId;
using servertest::SystemId;
using servertest::Text;

// The production server; it can be told to refuse new fleets, as when the id
// map has no id left to give.
class TestServer : public StrategyServer {
public:
    using StrategyServer::StrategyServer;
    // The override stands in front of the real CreateFleet, so it meets the server's own requests
    // as well as those of the fixture's Fleet(). Fleet() uses the result without checking it for
    // null, so a test must build its fleets before it sets the flag.
    StarFleet* CreateFleet(uint32_t id, StrategyPlayer* owner, const Vec3& position,
                           const char* name) override
    {
        return m_bRefuseFleets ? nullptr : StrategyServer::CreateFleet(id, owner, position, name);
    }
    bool m_bRefuseFleets = false;
};

// Each test calls Make() itself instead of relying on a SetUp(), because the number of players,
// the number of systems and the seed differ, and some tests need a new world for every case of a
// loop. The usual order is Make(), then Fleet() and changes to the world, then one Battle(), then
// the checks.
class EncounterResult : public ::testing::Test {
protected:
    // Systems lie on a line three apart: system i at x = 3i.
    void Make(int32_t players, int32_t systems, uint32_t seed = 4242)
    {
        SpeciesInfo::Init();
        ShipClassEdict::Init();
        servertest::LoadEnglishTexts();
        // This assignment destroys the server of an earlier Make() with its players, systems,
        // fleets and ships. Pointers kept from before are then dangling, so looping tests fetch
        // everything again after each call.
        m_pServer = std::make_unique<TestServer>(seed);
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = m_pServer->AddPlayer(PlayerId(i));
            player->m_Name = "Player " + std::to_string(i);
            player->m_Species = SPECIES_HUMAN;
        }
        for (int32_t i = 0; i < systems; ++i) {
            StarSystem* system = m_pServer->CreateSystem(SystemId(i));
            system->m_Name = "System " + std::to_string(i);
            system->m_Position = Vec3(static_cast<float>(i) * 3.0f, 0.0f, 0.0f);
        }
        m_pDesign = std::make_unique<ShipDesign>();
        // The third section is the one given a key. The retreat test sets the health of this same
        // section to zero to make a ship with dead engines.
        m_pDesign->m_Blueprint.m_Sections[2].m_Key = SectionKey(0, 3);
        m_pDesign->m_MaxHealth = TripleSum(1.0f, 1.0f, 1.0f);
    }

    StrategyPlayer& Player(int32_t i) { return *m_pServer->GetPlayerAt(i); }
    ServerSystem& System(int32_t i) { return *m_pServer->GetServerSystem(i); }

    // Zero ships is a valid count and gives an empty fleet, which the presence test relies on. The
    // position passed is the origin whatever the system; it is the AddFleet call that makes the
    // fleet stand there.
    StarFleet* Fleet(int32_t player, int32_t system, int32_t ships)
    {
        StarFleet* fleet = m_pServer->CreateFleet(m_pServer->NextObjectID(), &Player(player),
                                                  Vec3(0.0f, 0.0f, 0.0f), nullptr);
        System(system).AddFleet(fleet);
        for (int32_t i = 0; i < ships; ++i) {
            StarShip* ship =
                m_pServer->CreateShip(m_pServer->NextObjectID(), &Player(player), m_pDesign.get());
            ship->m_Health = TripleSum(1.0f, 1.0f, 1.0f);
            // The range exceeds every distance used in these tests. The longest is from system 0
            // to a system 3 moved to x = 30.
            ship->m_Range = 100.0f;
            // CreateShip gives a raw pointer; wrapping it here hands the ship's ownership to the
            // fleet.
            fleet->AddShip(std::unique_ptr<StarShip>(ship));
        }
        return fleet;
    }

    // A battle at the system between the players' fleets standing there.
    void Battle(int32_t system, const std::vector<int32_t>& players, CombatResultRecord result)
    {
        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_pSystem = &System(system);
        encounter->m_Position = System(system).GetPosition();
        for (int32_t p : players) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &Player(p);
            // The fleets are collected at the moment of the call, so a fleet added to the system
            // later takes no part. A listed player without a fleet there still becomes a
            // participant, with an empty list.
            for (StarFleet* fleet : System(system).m_Fleets)
                if (fleet->m_pOwner == &Player(p))
                    participant.m_Fleets.push_back(fleet);
            encounter->m_Participants.push_back(participant);
        }
        // One statistics entry is made per participant, so tests can pass a record without filling
        // these in. The record was taken by value, so the caller's copy keeps its size.
        result.m_ParticipantStats.resize(players.size());
        m_pServer->m_Encounters.push_back(std::move(encounter));
        std::vector<CombatResultRecord> results;
        results.push_back(std::move(result));
        m_pServer->ApplyEncounterResults(results);
    }

    // Matches the whole image name among the events of the server's current turn and returns
    // copies. A player with no events this turn gives an empty list, not a failure.
    std::vector<PlayerEvent> Events(int32_t player, const std::string& image)
    {
        std::vector<PlayerEvent> found;
        if (const PlayerEventTurn* bucket = Player(player).m_Events.FindTurn(m_pServer->GetCurrentTurn()))
            for (const PlayerEvent& event : bucket->m_Events)
                if (event.m_Image == image)
                    found.push_back(event);
        return found;
    }

    // The lookup needs nothing but the id, so it also works for an object that has been destroyed.
    // Tests therefore save ids before the battle and do not ask a possibly dead pointer.
    bool Exists(uint32_t id) const { return m_pServer->GetNetworkIDMap()->Find(id) != nullptr; }

    std::unique_ptr<TestServer> m_pServer;
    std::unique_ptr<ShipDesign> m_pDesign;
};

// The planet's figures a battle hands back.
CombatResultRecord PlanetResult(float population, float infrastructure, float suitability, int32_t resources)
{
    CombatResultRecord result;
    result.m_bHasPlanet = true;
    // The state array holds integers, so the first three figures travel as the raw bits of floats.
    // A plain conversion would lose them: 0.5f would become 0, while its bits are 0x3F000000. The
    // fourth slot, the resources, is a real integer and is stored as it is.
    result.m_PlanetState[0] = std::bit_cast<int32_t>(population);
    result.m_PlanetState[1] = std::bit_cast<int32_t>(infrastructure);
    result.m_PlanetState[2] = std::bit_cast<int32_t>(suitability);
    result.m_PlanetState[3] = resources;
    // These two figures are the same in every result made here. The colony test finds the first
    // again as m_cdstt and the second as m_cpt.
    result.m_Figure1 = 12.5f;
    result.m_Figure2 = 7;
    return result;
}

// Player 0's colony at system 0 with player 1 its ally, against player 2.
TEST_F(EncounterResult, TheColonyTakesTheBattlesFigures)
{
    struct Case {
        const char* m_Name;
        float m_Population; // negative: the colony's own figures
        float m_Infrastructure;
        bool m_bDestroyed;
    };
    // Population 0 destroys the colony, 3000 of 5000 leaves it standing, and the negative value is
    // a marker that never reaches the server: it selects a result equal to what the colony already
    // has.
    const Case cases[] = {
        {"destroyed", 0.0f, 0.25f, true},
        {"damaged", 3000.0f, 0.25f, false},
        {"unchanged", -1.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        Make(3, 2);
        // Both players get the same alliance id and a mask with bits 0 and 1 set, one for each of
        // them. Player 2 keeps the team it was created with and is the enemy.
        for (int32_t p : {0, 1}) {
            Player(p).m_Team.m_AllianceId = 1;
            Player(p).m_Team.m_AllianceMask = 0x3;
        }
        ServerSystem& colony = System(0);
        colony.m_Size = 5;
        colony.SetOwner(&Player(0));
        colony.m_Population = 5000;
        colony.m_Infrastructure = 0.5f;
        colony.m_Suitability = 10.0f;
        colony.m_Resources = 40;
        for (int32_t p = 0; p < 3; ++p)
            Fleet(p, 0, 1);
        const bool same = c.m_Population < 0.0f;
        // Apart from the unchanged case, suitability comes back as 9 against the colony's 10,
        // which gives the climate change of -1 checked below. Resources stay at 40 throughout.
        Battle(0, {0, 1, 2},
               same ? PlanetResult(5000.0f, 0.5f, 10.0f, 40)
                    : PlanetResult(c.m_Population, c.m_Infrastructure, 9.0f, 40));

        ASSERT_FALSE(m_pServer->m_CombatReports.empty());
        const CombatDescriptor& report = m_pServer->m_CombatReports.back();
        EXPECT_EQ(report.m_ColonyOwner, static_cast<int32_t>(PlayerId(0)));
        EXPECT_EQ(report.m_bColonyDestroyed, c.m_bDestroyed);
        EXPECT_FLOAT_EQ(report.m_cdstt, 12.5f);
        // The battle is recorded for all three participants, the owner and its ally included, and
        // even when the planet's figures did not change.
        for (int32_t p = 0; p < 3; ++p) {
            EXPECT_EQ(colony.GetRecentBattle(p), 10u) << p;
            EXPECT_TRUE(colony.HasRecentBattleBit(&Player(p))) << p;
        }
        // The result still carries 7 in m_Figure2, yet m_cpt is 0 when the planet's figures match
        // the colony's. The 12.5 checked above is reported in either case.
        if (same) {
            EXPECT_EQ(report.m_cpt, 0);
            EXPECT_EQ(report.m_PopulationChange, 0);
            EXPECT_FLOAT_EQ(report.m_ClimateChange, 0.0f);
            EXPECT_FLOAT_EQ(report.m_InfrastructureRise, 0.0f);
            EXPECT_EQ(colony.GetOwner(), &Player(0));
            EXPECT_EQ(colony.GetPopulation(), 5000);
            continue;
        }
        EXPECT_EQ(report.m_cpt, 7);
        // The 7 is taken off on top of the fall in population: the damaged colony reports 3000 -
        // 5000 - 7 = -2007 and the destroyed one 0 - 5000 - 7 = -5007. The colony itself keeps the
        // full 3000.
        EXPECT_EQ(report.m_PopulationChange, static_cast<int32_t>(c.m_Population) - 5000 - 7);
        EXPECT_FLOAT_EQ(report.m_ClimateChange, -1.0f);
        // Infrastructure goes from 0.5 to 0.25, and the report shows 0 instead of -0.25.
        EXPECT_FLOAT_EQ(report.m_InfrastructureRise, 0.0f); // it fell
        EXPECT_FLOAT_EQ(colony.m_Suitability, 9.0f);
        if (!c.m_bDestroyed) {
            EXPECT_EQ(colony.GetOwner(), &Player(0));
            EXPECT_EQ(colony.GetPopulation(), 3000);
            continue;
        }
        EXPECT_EQ(colony.GetOwner(), nullptr);
        // The loss is entered in the statistics of the former owner, who by now no longer owns the
        // system.
        const PlayerStats* stats = Player(0).GetTurnStatistics();
        ASSERT_NE(stats, nullptr);
        ASSERT_EQ(stats->m_SystemsLost.size(), 1u);
        // The ally fought on the colony's side: only the enemy is held responsible.
        EXPECT_EQ(stats->m_SystemsLost[0].m_Values, std::vector<int32_t>{static_cast<int32_t>(PlayerId(2))});
    }
}

// A default record does not set m_bHasPlanet, so neither the population nor the recent battle mark
// may change, although both players fought at the colony.
TEST_F(EncounterResult, ABattleWithoutThePlanetLeavesTheColonyAlone)
{
    Make(2, 2);
    System(0).SetOwner(&Player(0));
    System(0).m_Population = 5000;
    Fleet(0, 0, 1);
    Fleet(1, 0, 1);
    Battle(0, {0, 1}, CombatResultRecord());
    EXPECT_EQ(System(0).GetPopulation(), 5000);
    EXPECT_EQ(System(0).GetRecentBattle(1), 0u);
    // The flag reads true while the colony still has its 5000 people, so it says nothing about a
    // colony unless the result included the planet.
    EXPECT_TRUE(m_pServer->m_CombatReports.back().m_bColonyDestroyed); // no owner written
}

// Every ship a node cannon hits lands at the only other system, one new fleet
// per owner; the fleets it emptied are gone.
TEST_F(EncounterResult, WithASingleOtherSystemEveryFlungShipLandsThere)
{
    Make(2, 2);
    StarFleet* pair = Fleet(0, 0, 2);
    StarFleet* single = Fleet(0, 0, 1);
    StarFleet* enemy = Fleet(1, 0, 2);
    const uint32_t pairId = pair->GetID();
    CombatResultRecord result;
    // These pointers are used again after the battle. That works because a flung ship is moved to
    // another fleet and stays the same object.
    std::vector<StarShip*> hit = {pair->GetShip(0), pair->GetShip(1), single->GetShip(0), enemy->GetShip(0)};
    for (const StarShip* ship : hit)
        result.m_IdList3.push_back(static_cast<int32_t>(ship->GetID()));
    result.m_IdList3.push_back(0x7777); // no such ship
    Battle(0, {0, 1}, result);

    for (const StarShip* ship : hit) {
        const auto* fleet = dynamic_cast<const StarFleet*>(ship->m_pFleet);
        ASSERT_NE(fleet, nullptr);
        EXPECT_EQ(fleet->GetLocationSystem(), &System(1));
    }
    // Player 0's ships came from two different fleets and end up in one, so the new fleets are
    // formed by owner and not by fleet of origin.
    EXPECT_EQ(hit[0]->m_pFleet, hit[2]->m_pFleet);
    EXPECT_NE(hit[0]->m_pFleet, hit[3]->m_pFleet);
    EXPECT_FALSE(Exists(pairId));
    EXPECT_EQ(enemy->GetShipCount(), 1); // its other ship stays
    for (int32_t p = 0; p < 2; ++p) {
        // One event is posted per owner, however many ships were flung: player 0 lost three from
        // here and player 1 one.
        const std::vector<PlayerEvent> flung = Events(p, "EVENT_NODECANNON_FLINGS");
        ASSERT_EQ(flung.size(), 1u) << p;
        EXPECT_NE(flung[0].m_Message.find("System 1"), std::string::npos) << flung[0].m_Message;
        EXPECT_TRUE(Events(p, "EVENT_NODECANNON_KILLS").empty());
    }
}

// Of four other systems only the three nearest receive flung ships, whatever
// the draw.
TEST_F(EncounterResult, FlungShipsLandAtOneOfTheThreeNearestSystems)
{
    // The landing place depends on a random draw, so twelve seeds are tried, each with a new
    // world. The test limits where a ship may land; it does not require each of the three places
    // to be reached.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Make(1, 5, seed);
        StarFleet* fleet = Fleet(0, 2, 1);
        const StarShip* ship = fleet->GetShip(0);
        CombatResultRecord result;
        result.m_IdList3.push_back(static_cast<int32_t>(ship->GetID()));
        Battle(2, {0}, result);
        const auto* landed = dynamic_cast<const StarFleet*>(ship->m_pFleet);
        ASSERT_NE(landed, nullptr);
        // Systems 1 and 3 lie 3 away, 0 and 4 lie 6 away: 0 comes first.
        const IStarSystem* at = landed->GetLocationSystem();
        EXPECT_TRUE(at == &System(1) || at == &System(3) || at == &System(0)) << seed;
        EXPECT_NE(at, &System(4)) << seed;
    }
}

// With no fleet to carry them, the flung ships are destroyed, and the fleet they emptied goes too.
// Two lost ships still give a single event.
TEST_F(EncounterResult, ShipsWithoutANewFleetAreLostToTheNodeCannon)
{
    Make(2, 2);
    StarFleet* fleet = Fleet(0, 0, 2);
    Fleet(1, 0, 1);
    const uint32_t fleetId = fleet->GetID();
    const uint32_t shipIds[] = {fleet->GetShip(0)->GetID(), fleet->GetShip(1)->GetID()};
    CombatResultRecord result;
    for (uint32_t id : shipIds)
        result.m_IdList3.push_back(static_cast<int32_t>(id));
    // Set after the fleets above are built, since they come from the same CreateFleet.
    m_pServer->m_bRefuseFleets = true;
    Battle(0, {0, 1}, result);

    for (uint32_t id : shipIds)
        EXPECT_FALSE(Exists(id));
    EXPECT_FALSE(Exists(fleetId));
    EXPECT_EQ(Events(0, "EVENT_NODECANNON_KILLS").size(), 1u);
    EXPECT_TRUE(Events(0, "EVENT_NODECANNON_FLINGS").empty());
    // The player no longer stands at the system.
    EXPECT_FALSE(System(0).HasFleetPresence(&Player(0)));
    EXPECT_TRUE(System(0).HasFleetPresence(&Player(1)));
}

// After the battles a fleet left without ships (a system's defence fleet
// stays standing) no longer makes its owner present; one with ships does.
TEST_F(EncounterResult, OnlyFleetsWithShipsKeepTheirOwnersAtTheSystem)
{
    Make(3, 2);
    StarFleet* emptied = Fleet(0, 0, 0);
    // This keeps the empty fleet standing, so the test sees presence being lost while the fleet
    // object remains.
    emptied->m_bPermanent = true;
    Fleet(1, 0, 1);
    System(0).SetOwner(&Player(2));
    // Before the battle even the empty fleet counts as presence. Without this check the test could
    // pass with nothing having been cleared.
    ASSERT_TRUE(System(0).HasFleetPresence(&Player(0)));
    CombatResultRecord skipped;
    // The presence at the system is brought up to date even for a result with this flag set.
    skipped.m_bFlagA = true;
    Battle(0, {0, 1}, skipped);
    EXPECT_FALSE(System(0).HasFleetPresence(&Player(0)));
    EXPECT_FALSE(System(0).IsAware(&Player(0)));
    EXPECT_TRUE(System(0).HasFleetPresence(&Player(1)));
    EXPECT_TRUE(System(0).IsAware(&Player(2))); // the owner, without a fleet
}

// A retreat request: {ship, mode, destination node or 0, group key}.
IntQuadRecord Retreat(const StarShip* ship, int32_t mode = 0, uint32_t destination = 0, int32_t key = -1)
{
    IntQuadRecord request;
    request.m_A = static_cast<int32_t>(ship->GetID());
    request.m_B = mode;
    // A destination of 0 leaves the choice of place to the server, as does an id that matches no
    // system. Ids are unsigned and the record's fields signed, hence the casts.
    request.m_C = static_cast<int32_t>(destination);
    request.m_D = key;
    return request;
}

// Player 0 retreats from system 1 (systems 0, 1, 2 on a line; 3 far off).
TEST_F(EncounterResult, RetreatingShipsLeaveInGroups)
{
    Make(2, 4);
    System(3).m_Position = Vec3(30.0f, 0.0f, 0.0f);
    // From system 1 at x = 3, systems 0 and 2 are 3 away and system 3 is 27 away. Ownership has to
    // outweigh distance for the fleets to head for system 3.
    System(3).SetOwner(&Player(0));
    StarFleet* three = Fleet(0, 1, 3);
    StarFleet* whole = Fleet(0, 1, 2);
    Fleet(1, 1, 1);
    const uint32_t wholeId = whole->GetID();
    StarShip* a = three->GetShip(0);
    StarShip* b = three->GetShip(1);
    StarShip* stays = three->GetShip(2);
    CombatResultRecord result;
    // The requests of the two fleets are interleaved on purpose: ships must be grouped by the
    // fleet they leave, not by their neighbours in the list.
    result.m_Quads = {Retreat(a), Retreat(whole->GetShip(0)), Retreat(b), Retreat(whole->GetShip(1))};
    Battle(1, {0, 1}, result);

    // Two of three: a new fleet for the two, in space on its way home.
    auto* leaving = dynamic_cast<StarFleet*>(a->m_pFleet);
    ASSERT_NE(leaving, nullptr);
    EXPECT_NE(leaving, three);
    EXPECT_EQ(b->m_pFleet, a->m_pFleet);
    EXPECT_EQ(leaving->GetShipCount(), 2);
    EXPECT_EQ(stays->m_pFleet, three);
    EXPECT_EQ(three->GetLocationSystem(), &System(1));
    // The whole fleet keeps its id.
    ASSERT_TRUE(Exists(wholeId));
    EXPECT_EQ(whole->GetShipCount(), 2);
    for (const StarFleet* fleet : {leaving, whole}) {
        EXPECT_TRUE(fleet->HasFlags(StarFleet::FLAG_COMMITTED));
        EXPECT_EQ(fleet->GetLocationSystem(), nullptr);
        ASSERT_FALSE(fleet->m_FlightPlan.IsEmpty());
        // Its own system goes before the nearer strange ones.
        EXPECT_EQ(fleet->m_FlightPlan.m_Waypoints.back().GetDestID(), System(3).GetID());
    }
}

TEST_F(EncounterResult, RetreatDestinationsAndDeadEngines)
{
    struct Case {
        const char* m_Name;
        int32_t m_Species;
        int32_t m_Mode;
        bool m_bEngineLost;
        int32_t m_Named;   // the system the request names; -1: the default
        int32_t m_Arrives; // -1: stays; otherwise the destination of its plan or teleport
        bool m_bTeleports;
    };
    // With no friendly place, systems 0 and 2 tie at 3 away and 0 is taken. Naming the battle's
    // own system means staying. With dead engines, the Rezid ship in mode 1 gets away by teleport;
    // the same species in mode 0 and the Rededo ship in mode 1 stay.
    const Case cases[] = {
        {"nearest of all", SPECIES_HUMAN, 0, false, -1, 0, false},
        {"named place", SPECIES_HUMAN, 0, false, 3, 3, false},
        {"named battle place", SPECIES_HUMAN, 0, false, 1, -1, false},
        {"dead engines stay", SPECIES_REDEDO, 1, true, -1, -1, false},
        {"rezid moving", SPECIES_REZID, 0, true, -1, -1, false},
        {"rezid teleport", SPECIES_REZID, 1, true, 3, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        Make(2, 4);
        // This must follow Make(), which sets every player to Human.
        Player(0).m_Species = c.m_Species;
        System(3).m_Position = Vec3(30.0f, 0.0f, 0.0f);
        // Player 1 stands everywhere: no place is friendly.
        Fleet(1, 0, 1);
        Fleet(1, 2, 1);
        Fleet(1, 3, 1);
        StarFleet* fleet = Fleet(0, 1, 1);
        Fleet(1, 1, 1);
        StarShip* ship = fleet->GetShip(0);
        if (c.m_bEngineLost)
            ship->m_Health = TripleSum(1.0f, 1.0f, 0.0f);
        CombatResultRecord result;
        result.m_Quads = {Retreat(ship, c.m_Mode, c.m_Named >= 0 ? System(c.m_Named).GetID() : 0)};
        Battle(1, {0, 1}, result);

        const std::vector<PlayerEvent> teleported = Events(0, "EVENT_FLEET_RETREATED_VIA_TELEPORT");
        if (c.m_Arrives < 0) {
            EXPECT_EQ(fleet->GetLocationSystem(), &System(1));
            EXPECT_TRUE(fleet->m_FlightPlan.IsEmpty());
            EXPECT_TRUE(teleported.empty());
            continue;
        }
        if (c.m_bTeleports) {
            // A teleport is complete within the same step: the fleet already stands at its
            // destination, whereas an ordinary retreat leaves it between systems with a flight
            // plan.
            EXPECT_EQ(fleet->GetLocationSystem(), &System(c.m_Arrives));
            ASSERT_EQ(teleported.size(), 1u);
            EXPECT_NE(teleported[0].m_Description.find("System 3"), std::string::npos);
            EXPECT_NE(teleported[0].m_Message.find(fleet->m_Name), std::string::npos);
            continue;
        }
        EXPECT_TRUE(teleported.empty());
        EXPECT_EQ(fleet->GetLocationSystem(), nullptr);
        ASSERT_FALSE(fleet->m_FlightPlan.IsEmpty());
        EXPECT_EQ(fleet->m_FlightPlan.m_Waypoints.back().GetDestID(), System(c.m_Arrives).GetID());
    }
}

// Unlike ships hit by the node cannon, retreating ships that get no new fleet survive and remain
// in their old one.
TEST_F(EncounterResult, RetreatingShipsWithoutANewFleetStay)
{
    Make(2, 3);
    StarFleet* fleet = Fleet(0, 1, 3);
    StarFleet* whole = Fleet(0, 1, 1);
    Fleet(1, 1, 1);
    const uint32_t leaving[] = {fleet->GetShip(0)->GetID(), fleet->GetShip(1)->GetID()};
    CombatResultRecord result;
    result.m_Quads = {Retreat(fleet->GetShip(0)), Retreat(fleet->GetShip(1)),
                      Retreat(whole->GetShip(0), 0, 0x7777)}; // an unknown place: the default
    // Refusal affects just the group that needs a new fleet. The single ship is the whole of its
    // fleet, so it leaves in the fleet it has.
    m_pServer->m_bRefuseFleets = true;
    Battle(1, {0, 1}, result);

    // The two leaving part of their fleet found no fleet to leave in and
    // stay; the whole fleet needed none and left.
    for (uint32_t id : leaving)
        EXPECT_TRUE(Exists(id));
    EXPECT_EQ(fleet->GetShipCount(), 3);
    EXPECT_EQ(fleet->GetLocationSystem(), &System(1));
    EXPECT_TRUE(whole->HasFlags(StarFleet::FLAG_COMMITTED));
    EXPECT_EQ(whole->GetLocationSystem(), nullptr);
}

} // namespace
