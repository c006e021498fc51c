/*
 * Exercises the trade rules against a fake game: route income and status, room per system,
 * freighter assignment, raids, sector security, saving, client records and route updates. Routes
 * name systems by their index in the game's table and owners by player id, while the list holds
 * the sectors and an index from system to sector. That index has to be rebuilt after systems are
 * put into a sector directly. UpdateRoutes drops and proposes routes, ActivateRoutes marks those
 * in use and AssignAllFreighters shares out ships, each following list order, so tests sort first
 * where order matters. Random rules are checked with a second generator run from the same seed.
 */
#include "ModelTestSupport.h"
#include "TradeFakes.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <functional>
#include <iterator>
#include <vector>

namespace {

using modeltest::FakeFleet;
using modeltest::FakeTradeGame;

using modeltest::Temp;

// Saved games hold the trade list as a child object, which is where a read of
// routes until one is missing ends.
class ListHolder : public ISerializable {
public:
    // Holds the list by reference, so a load fills the caller's list and that list must outlive
    // the holder.
    explicit ListHolder(TradeSectorList& list) : m_List(list) {}
    void Save(IDataStream& stream) override { stream.WriteObject("Trade", &m_List); }
    void Load(IDataStream& stream) override { stream.ReadObject("Trade", &m_List); }

private:
    TradeSectorList& m_List;
};

class TradeTest : public ::testing::Test {
protected:
    TradeTest() : m_List(&m_Game)
    {
        // A global that RouteAllowance measures population against; at 1000, a population of 3500
        // gives three routes. The destructor puts it back to 0 so that it does not leak into other
        // tests.
        g_TradeRouteReqPopulation = 1000;
        m_pOwner = m_Game.AddPlayer(0);
        m_pSector = m_Game.AddSector(m_List, Vec3(0, 0, 0));
        // The sector must carry the owner's bit here, or RouteAllowance gives the owner's systems
        // no routes.
        m_pSector->m_SecurityMask = m_pOwner->GetPlayerBit();
    }
    ~TradeTest() override { g_TradeRouteReqPopulation = 0; }

    // A system of the owner in the sector, able to run many routes.
    modeltest::FakeSystem* AddOwnedSystem(Vec3 position, TradeSector* sector = nullptr)
    {
        modeltest::FakeSystem* system = m_Game.AddSystem(m_pOwner, position);
        // 2000000000 / 1000 is two million routes, so population sets no practical limit and tests
        // steer the room by defence rating. The value still fits an int32_t.
        system->m_Population = 2000000000;
        system->m_TradeValue = 1.0f;
        system->m_DefenseRating = 100000.0f;
        (sector ? sector : m_pSector)->AddSystem(system);
        // Without this the list would not know which sector the new system belongs to, and rules
        // that start from the system would find none.
        m_List.RebuildIndex();
        return system;
    }

    // A route no longer proposed, activated on the given turn.
    TradeRoute MakeRoute(int32_t from, int32_t to, int32_t activationTurn, bool inUse = true)
    {
        TradeRoute route;
        route.m_OwnerId = static_cast<int32_t>(m_pOwner->GetID());
        route.m_FromIndex = from;
        route.m_ToIndex = to;
        // The turn and the two flags together decide the status: in use and not proposed is a
        // running route, while not in use and not proposed is a dead one.
        route.m_ActivationTurn = activationTurn;
        route.m_bProposed = false;
        route.m_bInUse = inUse;
        return route;
    }

    // Declared before the list because the list takes its address; the reverse order of
    // destruction then removes the list first.
    FakeTradeGame m_Game;
    TradeSectorList m_List;
    modeltest::TestPlayer* m_pOwner = nullptr;
    TradeSector* m_pSector = nullptr;
};

TEST_F(TradeTest, EstablishedRouteIncomeFollowsItsFreighters)
{
    // Ten turns after activation, so the starting period is over and the freighters decide the
    // income.
    m_Game.m_Turn = 20;
    struct Case {
        int32_t freighters;
        int32_t income;
    };
    // Each freighter brings 5000 up to five of them: 2 give 10000, while 5 and 7 both give 25000.
    // A route without freighters still earns 2000.
    for (const Case& c : {Case{2, 10000}, Case{0, 2000}, Case{7, 25000}, Case{5, 25000}}) {
        TradeRoute route = MakeRoute(0, 1, 10);
        route.m_Freighters = c.freighters;
        EXPECT_EQ(m_List.GetRouteIncome(&route), c.income) << c.freighters;
    }
    // A route set up on turn 1 is established from the start.
    m_Game.m_Turn = 1;
    // Activation on turn 1 skips the starting period; otherwise this route would still be starting
    // on turn 1.
    TradeRoute first = MakeRoute(0, 1, 1);
    first.m_Freighters = 2;
    EXPECT_EQ(m_List.GetRouteIncome(&first), 10000);
    EXPECT_EQ(m_List.GetRouteStatus(&first), TradeRoute::STATUS_ACTIVE);
    // Routes out of use earn nothing; the game's income factor scales the
    // rest, and the owner's own income modifier does not.
    first.m_bInUse = false;
    EXPECT_EQ(m_List.GetRouteIncome(&first), 0);
    first.m_bInUse = true;
    m_pOwner->SetIncomeModifier(1.5f);
    m_Game.m_GameFactor = 0.5;
    // 2 x 5000 x 0.5 = 5000. Had the owner's 1.5 been applied too, the result would be 7500.
    EXPECT_EQ(m_List.GetRouteIncome(&first), 5000);
}

TEST_F(TradeTest, StartingRouteStatusTurnsToGoAndIncome)
{
    // An odd amount that no freighter count can produce, so the table shows which rows use the
    // startup income.
    g_TradeRouteStartupIncome = 123;
    TradeRoute route = MakeRoute(0, 1, 10);
    route.m_Freighters = 5;
    struct Case {
        int32_t turn;
        int32_t status;
        int32_t turnsToGo;
        int32_t income;
    };
    // The starting period is three turns from activation: on turn 12, 10 + 3 - 12 = 1 is left, and
    // on turn 13 the route is established. Its five freighters do not count before then.
    const Case cases[] = {
        {10, 4, 3, 123}, {11, 4, 2, 123}, {12, 4, 1, 123}, {13, 5, 0, 25000}, {40, 5, 0, 25000},
    };
    for (const Case& c : cases) {
        m_Game.m_Turn = c.turn;
        EXPECT_EQ(m_List.GetRouteStatus(&route), c.status) << c.turn;
        EXPECT_EQ(m_List.GetRouteTurnsToGo(&route), c.turnsToGo) << c.turn;
        EXPECT_EQ(m_List.GetRouteIncome(&route), c.income) << c.turn;
        // The free function has to agree with the list's status on both sides of the boundary.
        EXPECT_EQ(TradeRouteIsStarting(&route, c.turn), c.status == 4) << c.turn;
    }
    // Resets the global, which would otherwise change the income of starting routes in later
    // tests.
    g_TradeRouteStartupIncome = 0;
}

TEST_F(TradeTest, StatusOfProposedDeadAndMissingRoutes)
{
    m_Game.m_Turn = 30;
    EXPECT_EQ(m_List.GetRouteStatus(nullptr), TradeRoute::STATUS_NONE);
    // The proposed flag is looked at before the activation turn, so even turns of -5 and 0 give a
    // status of new or potential.
    for (int32_t start : {-5, 0, 3, 29}) {
        TradeRoute proposed = MakeRoute(0, 1, start);
        proposed.m_bProposed = true;
        EXPECT_EQ(m_List.GetRouteStatus(&proposed), TradeRoute::STATUS_NEW) << start;
        proposed.m_bInUse = false;
        EXPECT_EQ(m_List.GetRouteStatus(&proposed), TradeRoute::STATUS_POTENTIAL) << start;
    }
    // In use but with activation turn 0 counts as no route at all. Temp lets the address of a
    // temporary be taken, which stays valid until the end of the full expression.
    EXPECT_EQ(m_List.GetRouteStatus(&Temp(MakeRoute(0, 1, 0))), TradeRoute::STATUS_NONE);
    EXPECT_EQ(m_List.GetRouteStatus(&Temp(MakeRoute(0, 1, 5, false))), TradeRoute::STATUS_DEAD);
}

TEST(TradeGrid, CellOfRoundsToTheNearestMultipleOfTheStep)
{
    struct Case {
        float size;
        float value;
        float cell;
    };
    // The size first becomes a step and then the value is rounded to a multiple of it: 250 is held
    // to 100, so 151 goes to 200; 0.1 is raised to 0.5, so 0.7 / 0.5 = 1.4 gives 0.5. An exact
    // half goes down, 15 to 10.
    const Case cases[] = {
        {10, 12, 10},    {10, 15, 10},    {10, 15.5f, 20}, {10, -12, -10},     {10, 0, 0},
        {250, 130, 100}, {250, 151, 200}, {-3, 4, 3},      {0.1f, 0.7f, 0.5f},
    };
    for (const Case& c : cases) {
        const Vec3 cell = TradeSectorList::CellOf(Vec3(c.value, c.value, -c.value), c.size);
        EXPECT_FLOAT_EQ(cell.x, c.cell) << c.size << " " << c.value;
    }
    // A step of 0 puts everything at the origin instead of dividing by zero.
    const Vec3 none = TradeSectorList::CellOf(Vec3(12, -7, 3), 0.0f);
    EXPECT_EQ(none.x, 0.0f);
    EXPECT_EQ(none.y, 0.0f);
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(TradeSectorList::GridStep(250.0f), 100.0f);
    EXPECT_EQ(TradeSectorList::GridStep(-3.0f), 3.0f);
    EXPECT_EQ(TradeSectorList::GridStep(0.1f), 0.5f);
    EXPECT_EQ(TradeSectorList::GridStep(0.0f), 0.0f);
}

TEST_F(TradeTest, SectorCentresMoveOffSystemsButStayInTheirCell)
{
    m_List.m_SectorSize = 10.0f;
    // Half a unit from the cell point, which is close enough to push the centre away.
    AddOwnedSystem(Vec3(10.5f, 0, 0));
    AddOwnedSystem(Vec3(20, 20, 20));
    std::vector<TradeGridCell> cells = {{Vec3(10, 0, 0), m_pSector}};
    m_List.PlaceSectorCentres(cells);
    // The centre ends 2.0 from the system on the far side of the cell point: 10.5 - 2.0 = 8.5,
    // still within the cell's 5 to 15.
    EXPECT_FLOAT_EQ(m_pSector->m_Centre.x, 8.5f);
    EXPECT_FLOAT_EQ(m_pSector->m_Centre.y, 0.0f);
    // The position is snapped before the lookup, so (12, 1, -2) finds the key (10, 0, 0). The
    // result points into the caller's vector and lasts no longer than its elements stay put.
    EXPECT_EQ(m_List.FindGridCell(cells, Vec3(12, 1, -2)), &cells[0]);
    // 16 snaps to 20, for which there is no cell; the nearest existing one is not used instead.
    EXPECT_EQ(m_List.FindGridCell(cells, Vec3(16, 1, -2)), nullptr);

    // A system on the key itself pushes along +z.
    TradeSector* second = m_Game.AddSector(m_List, Vec3());
    AddOwnedSystem(Vec3(40, 0, 0));
    std::vector<TradeGridCell> more = {{Vec3(40, 0, 0), second}};
    m_List.PlaceSectorCentres(more);
    EXPECT_FLOAT_EQ(second->m_Centre.x, 40.0f);
    EXPECT_FLOAT_EQ(second->m_Centre.z, 2.0f);
    // A push that would leave a small cell is not made.
    m_List.m_SectorSize = 1.0f;
    AddOwnedSystem(Vec3(60.5f, 0, 0));
    std::vector<TradeGridCell> small = {{Vec3(60, 0, 0), second}};
    m_List.PlaceSectorCentres(small);
    // The push would go to 60.5 - 2.0 = 58.5, but a cell of size 1 ends at 59.5, so the centre
    // stays on its key.
    EXPECT_FLOAT_EQ(second->m_Centre.x, 60.0f);
}

TEST_F(TradeTest, RouteAllowanceByPopulationValueAndFreighters)
{
    modeltest::FakeSystem* system = AddOwnedSystem(Vec3());
    system->m_Population = 500; // below the requirement: still one route
    // 6000 / 1500 allows four routes by value, so with a full share the population is the smaller
    // limit in the next two checks.
    system->m_DefenseRating = 6000.0f;
    EXPECT_EQ(m_List.RouteAllowance(system, 1.0f, false), 1);
    system->m_Population = 3500;
    // 3500 / 1000 is cut to 3, below the four by value; the lower of the two limits wins.
    EXPECT_EQ(m_List.RouteAllowance(system, 1.0f, false), 3);
    // By value: trunc(f x 6000 / 1500).
    EXPECT_EQ(m_List.RouteAllowance(system, 0.5f, false), 2);    // (0.51 x 4)
    EXPECT_EQ(m_List.RouteAllowance(system, 0.0005f, false), 0); // below 0.001
    EXPECT_EQ(m_List.RouteAllowance(system, 0.0f, false), 0);
    // A share above 1 gains nothing here, as the three routes by population still hold it down.
    EXPECT_EQ(m_List.RouteAllowance(system, 7.0f, false), 3);
    // The freighter limit, and the sector's security for the owner.
    m_pSector->AddFleet(m_Game.AddFreighters(m_pOwner, 2));
    // With the last argument true, the two freighters in the sector cut the allowance from 3 to 2;
    // with false they are ignored.
    EXPECT_EQ(m_List.RouteAllowance(system, 1.0f, true), 2);
    m_pSector->m_SecurityMask = 0;
    // Without the owner's bit in the sector's mask there is no room whatever the other limits say.
    EXPECT_EQ(m_List.RouteAllowance(system, 1.0f, false), 0);
    // A null system is accepted and has no room.
    EXPECT_EQ(m_List.RouteAllowance(nullptr, 1.0f, false), 0);
}

TEST_F(TradeTest, ActivationAndFreightersFollowRouteOrder)
{
    // The first system added gets index 0, which is the start of the four routes below.
    modeltest::FakeSystem* home = AddOwnedSystem(Vec3());
    AddOwnedSystem(Vec3(5, 0, 0));
    home->m_DefenseRating = 4600.0f; // three routes by value
    for (int32_t to = 1; to <= 4; ++to)
        m_List.AddRoute(MakeRoute(0, 1, to, false));
    // Seven is more than the three routes need to be activated, so here the value of the home
    // system is the limit.
    m_pSector->AddFleet(m_Game.AddFreighters(m_pOwner, 7));
    m_List.ActivateRoutes();
    EXPECT_TRUE(m_List.m_Routes[0].m_bInUse);
    EXPECT_TRUE(m_List.m_Routes[2].m_bInUse);
    // Room is given out in list order, so the fourth route is the one left out.
    EXPECT_FALSE(m_List.m_Routes[3].m_bInUse);
    m_List.AssignAllFreighters(m_pOwner);
    // Freighters go round the routes in use one at a time: 7 over three routes is 3, 2, 2, the
    // extra one going to the first.
    EXPECT_EQ(m_List.m_Routes[0].m_Freighters, 3);
    EXPECT_EQ(m_List.m_Routes[1].m_Freighters, 2);
    EXPECT_EQ(m_List.m_Routes[2].m_Freighters, 2);
    EXPECT_EQ(m_List.m_Routes[3].m_Freighters, 0);

    int32_t total = 0, active = 0, inUse = 0;
    // The route stays in use but no longer counts as active, which is what pulls the last two
    // counts apart.
    m_List.m_Routes[1].m_bProposed = true;
    m_List.CountRoutes(m_pSector, m_pOwner, total, active, inUse);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(inUse, 3);
    EXPECT_EQ(m_List.FreightersForRoutes(m_pSector, m_pOwner), 20);
    // Five freighters per route: 4 x 5 = 20 above and 3 x 5 = 15 here. This counts the three
    // routes in use, the proposed one included, not the two active ones.
    EXPECT_EQ(m_List.FreightersForActiveRoutes(m_pSector, m_pOwner), 15);
    // The three counters still hold the results from above, so getting 4, 2 and 3 again shows that
    // they are set and not added to.
    m_List.CountSystemRoutes(total, active, inUse, home);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(inUse, 3);
}

TEST_F(TradeTest, SortIsStableByProposedActivationAndShorterLength)
{
    // Places the systems at x = 0, 1, 4 and 9, so 0 to 3 is nine long, and 1 to 2 and 2 to 1 are
    // both three long.
    for (int32_t i = 0; i < 4; ++i)
        AddOwnedSystem(Vec3(static_cast<float>(i * i), 0, 0));
    // Has the earliest turn of the five, yet must end up last because proposed routes follow the
    // others.
    TradeRoute proposed = MakeRoute(0, 1, 1);
    proposed.m_bProposed = true;
    m_List.AddRoute(proposed);
    m_List.AddRoute(MakeRoute(0, 1, 5)); // short
    m_List.AddRoute(MakeRoute(0, 3, 5)); // long
    m_List.AddRoute(MakeRoute(1, 2, 2));
    m_List.AddRoute(MakeRoute(2, 1, 2)); // equal to the one before
    m_List.SortRoutes();
    // The two routes of turn 2 come first in the order they were added, then turn 5 with length 1
    // before length 9, then the proposal.
    const int32_t expectedFrom[] = {1, 2, 0, 0, 0};
    const int32_t expectedTo[] = {2, 1, 1, 3, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(m_List.m_Routes[i].m_FromIndex, expectedFrom[i]) << i;
        EXPECT_EQ(m_List.m_Routes[i].m_ToIndex, expectedTo[i]) << i;
    }
    EXPECT_TRUE(m_List.m_Routes[4].m_bProposed);
    m_List.RemoveRoutesOfSystem(m_Game.m_Systems[1].get());
    // Four of the five routes start or end at system 1; only 0 to 3 is left.
    EXPECT_EQ(m_List.GetRouteCount(), 1);
    EXPECT_EQ(m_List.FindRoute(m_Game.m_Systems[0].get(), m_Game.m_Systems[3].get()), &m_List.m_Routes[0]);
    EXPECT_EQ(m_List.FindRoute(nullptr, m_Game.m_Systems[3].get()), nullptr);
}

TEST_F(TradeTest, RaidChanceByClassStealthAndDoubling)
{
    // Every ship cloaked (also no ships): never; a dreadnought: always.
    EXPECT_FALSE(m_List.RaidSucceeds(m_Game.AddFleet(nullptr, {{1, 0, SECTIONFLAG_CLOAK}}), nullptr, true));
    EXPECT_FALSE(m_List.RaidSucceeds(m_Game.AddFleet(nullptr, {}), nullptr, false));
    // A cloaked companion does not spoil the certain raid, because cloaking stops a raid only when
    // no ship is without it.
    EXPECT_TRUE(m_List.RaidSucceeds(m_Game.AddFleet(nullptr, {{2, 0, 0}, {0, 0, SECTIONFLAG_CLOAK}}), nullptr,
                                    false));
    EXPECT_FALSE(m_List.RaidSucceeds(nullptr, nullptr, false));

    struct Case {
        std::initializer_list<FakeTradeGame::ShipKind> ships;
        bool doubled;
        double chance;
        float factor;
    };
    const uint32_t stealth = kCapabilityStealthArmour;
    // The highest class sets the base chance, 0.2 for class 1 and 0.05 for class 0. Stealth counts
    // only if every ship has it and then multiplies by 0.33: 0.2 x 0.33 = 0.066, doubled 0.132.
    // One plain ship in the fleet brings the factor back to 1.
    const Case cases[] = {
        {{{1, 0, stealth}, {1, 0, stealth}}, false, 0.066, 0.33f},
        {{{1, 0, stealth}, {1, 0, stealth}}, true, 0.132, 0.33f},
        {{{1, 0, stealth}, {0, 0, 0}}, false, 0.2, 1.0f},
        {{{0, 0, 0}}, true, 0.1, 1.0f},
    };
    for (const Case& c : cases) {
        FakeFleet* fleet = m_Game.AddFleet(nullptr, c.ships);
        int32_t hits = 0;
        for (uint32_t seed = 1; seed <= 400; ++seed) {
            // Reseeding before every attempt makes the raid's draw the first number of the
            // generator, so the twin can predict it.
            m_Game.m_Random = RandomSource(seed);
            RandomSource twin(seed);
            // Dividing by 2 to the power 32 maps the draw to at least 0 and below 1.
            const double u = twin.GetGenerator().NextUInt32() * (1.0 / 4294967296.0);
            float factor = 0.0f;
            const bool raided = m_List.RaidSucceeds(fleet, &factor, c.doubled);
            // The comparison is strict, and the outcome is fixed exactly by the draw and not just
            // on average.
            EXPECT_EQ(raided, u < c.chance) << seed;
            EXPECT_FLOAT_EQ(factor, c.factor);
            hits += raided ? 1 : 0;
        }
        // Guards against a rule that never raids; at the lowest chance about 26 hits in 400 are
        // expected.
        EXPECT_GT(hits, 0) << c.chance;
    }
}

TEST_F(TradeTest, RaidersStandAwayFromTheSectorPointAndAreForeign)
{
    modeltest::TestPlayer* other = m_Game.AddPlayer(1);
    m_pSector->m_Position = Vec3(5, 5, 5);
    FakeFleet* fleet = m_Game.AddFleet(other, {{0, 0, 0}});
    // The location is set on the fleet itself, without adding it to the sector's own list of
    // fleets.
    fleet->m_pLocation = m_pSector;
    fleet->m_Position = Vec3(5, 5, 5);
    // A fleet standing exactly on the sector's point does not raid, whoever owns it.
    EXPECT_FALSE(m_pSector->IsRaiderFor(fleet, m_pOwner));
    fleet->m_Position = Vec3(5, 5, 6);
    // The location lacks the raider's bit in mask C.
    EXPECT_TRUE(m_pSector->IsRaiderFor(fleet, m_pOwner));
    m_pSector->m_RaidingMask = other->GetPlayerBit();
    // The raider's bit in this mask shields the player, but only while the player has no system in
    // the sector.
    EXPECT_FALSE(m_pSector->IsRaiderFor(fleet, m_pOwner));
    // Unless the player owns a system of the sector.
    AddOwnedSystem(Vec3());
    EXPECT_TRUE(m_pSector->IsRaiderFor(fleet, m_pOwner));
    // Related players and the player itself never raid.
    m_pOwner->m_Team.m_NonAggressionMask = other->GetPlayerBit();
    // The non-aggression bit outweighs everything set up above, including the owned system.
    EXPECT_FALSE(m_pSector->IsRaiderFor(fleet, m_pOwner));
    EXPECT_FALSE(m_pSector->IsRaiderFor(fleet, nullptr));
}

TEST_F(TradeTest, SecurityOfASector)
{
    modeltest::TestPlayer* other = m_Game.AddPlayer(1);
    // A missing player has a state of its own, 1, different from the 4 of a sector without visible
    // colonies.
    EXPECT_EQ(m_pSector->GetSecurityState(nullptr), 1);
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 4); // empty
    modeltest::FakeSystem* own = AddOwnedSystem(Vec3());
    own->m_bVisible = false;
    // A system out of sight counts as if it were not there, so the state is still that of an empty
    // sector.
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 4);
    own->m_bVisible = true;
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 0);
    modeltest::FakeSystem* theirs = m_Game.AddSystem(other, Vec3(1, 0, 0));
    m_pSector->AddSystem(theirs);
    // 3 means the player's own colony stands beside an unrelated one.
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 3);
    // A related player's colony beside the player's own is no threat.
    m_pOwner->m_Team.m_NonAggressionMask = other->GetPlayerBit();
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 0);
    m_pOwner->m_Team.m_NonAggressionMask = 0;
    own->m_pOwner = nullptr;
    // With the player's own colony gone, the other player's one alone makes 2 instead of 3.
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 2);
    m_pOwner->m_bCanTrade = false;
    // Being unable to trade is decided before the colonies are looked at, so 5 replaces the 2.
    EXPECT_EQ(m_pSector->GetSecurityState(m_pOwner), 5);
}

TEST_F(TradeTest, PreferredSystemByRelationSectorAndCentre)
{
    modeltest::TestPlayer* other = m_Game.AddPlayer(1);
    m_pSector->m_Centre = Vec3(0, 0, 0);
    modeltest::FakeSystem* own = AddOwnedSystem(Vec3(9, 0, 0));
    modeltest::FakeSystem* near = AddOwnedSystem(Vec3(1, 0, 0));
    modeltest::FakeSystem* foreign = m_Game.AddSystem(other, Vec3(0, 0, 0));
    modeltest::FakeSystem* outside = m_Game.AddSystem(m_pOwner, Vec3(0, 0, 0));
    // Relation comes before distance: the foreign system sits right on the centre and still loses
    // to the own one nine units away.
    EXPECT_EQ(m_pSector->PickPreferred(m_pOwner, foreign, own), own);
    // A system that is not in this sector loses as well, though it belongs to the player and lies
    // on the centre.
    EXPECT_EQ(m_pSector->PickPreferred(m_pOwner, outside, own), own);
    // Between two equals the distance to m_Centre decides, 1 against 9.
    EXPECT_EQ(m_pSector->PickPreferred(m_pOwner, own, near), near);
    EXPECT_EQ(m_pSector->PickPreferred(m_pOwner, near, near), near);
    // Without a player there is nothing to compare by, so the first candidate is returned.
    EXPECT_EQ(m_pSector->PickPreferred(nullptr, foreign, own), foreign);
    // A missing first candidate yields the second one.
    EXPECT_EQ(m_pSector->PickPreferred(m_pOwner, nullptr, own), own);
}

TEST_F(TradeTest, TradeNeedsBothOwnersInBothSectorsAndRange)
{
    modeltest::TestPlayer* ally = m_Game.AddPlayer(1);
    ally->m_bCanTrade = true;
    m_pOwner->m_Team.m_AllianceMask = ally->GetPlayerBit();
    modeltest::FakeSystem* a = AddOwnedSystem(Vec3());
    // Thirty units from a, so the ranges of 40 and 29 below fall on either side of the distance.
    modeltest::FakeSystem* b = m_Game.AddSystem(ally, Vec3(30, 0, 0));
    m_pSector->AddSystem(b);
    // Needed because b went into the sector directly; until then the list has no sector for it.
    m_List.RebuildIndex();
    m_List.SetTradeRange(0, 40.0f);
    EXPECT_FALSE(m_List.CanTradeBetween(a, b)); // mask A lacks the owners
    // Both owners' bits are required, since the trade crosses two players.
    m_pSector->m_SecurityMask = m_pOwner->GetPlayerBit() | ally->GetPlayerBit();
    EXPECT_TRUE(m_List.CanTradeBetween(a, b));
    m_List.SetTradeRange(0, 29.0f);
    EXPECT_FALSE(m_List.CanTradeBetween(a, b));
    // The same player's bit on both ends stands in for range, so the pair trades at 30 with a
    // range of 29.
    a->m_FifthMask = b->m_FifthMask = m_pOwner->GetPlayerBit();
    EXPECT_TRUE(m_List.CanTradeBetween(a, b));
    b->m_bVisible = false;
    // The shared bit replaces the range check only; a system out of sight still cannot trade.
    EXPECT_FALSE(m_List.CanTradeBetween(a, b));
    EXPECT_FALSE(m_List.CanTradeBetween(a, a));
}

TEST_F(TradeTest, RoutePointAndAttackPosition)
{
    AddOwnedSystem(Vec3(0, 0, 0));
    AddOwnedSystem(Vec3(0, 11, 0));
    TradeRoute route = MakeRoute(0, 1, 1);
    modeltest::TestPlayer* raider = m_Game.AddPlayer(1);
    raider->m_Species = 2; // no species traits
    FakeFleet* fleet = m_Game.AddFleet(raider, {{0, 0, 0}});

    Vec3 point;
    m_Game.m_Random = RandomSource(77);
    // The twin draws the same first number as the rule, which gives the expected point along the
    // route.
    RandomSource twin(77);
    const double t = twin.GetGenerator().NextUInt32() * (1.0 / 4294967296.0);
    ASSERT_TRUE(m_List.GetRoutePoint(point, &route, fleet));
    // The point keeps 0.5 from both ends: with a length of 11 it lies between 0.5 and 10.5, hence
    // t x 10 + 0.5.
    EXPECT_FLOAT_EQ(point.y, static_cast<float>(t * 10.0 + 0.5));
    // Species 1 never moves off the start of the route.
    raider->m_Species = 1;
    ASSERT_TRUE(m_List.GetRoutePoint(point, &route, fleet));
    EXPECT_FLOAT_EQ(point.y, 0.5f);

    IStarSystem* system = nullptr;
    // Starts as true so that the check for false proves the call wrote it.
    bool onRoute = true;
    m_pOwner->m_Species = 1;
    ASSERT_TRUE(m_List.GetRouteAttackPosition(system, point, onRoute, &route, fleet));
    EXPECT_EQ(system, m_Game.m_Systems[0].get());
    EXPECT_FALSE(onRoute);
    TradeRoute stray = MakeRoute(0, 1, 1);
    stray.m_OwnerId = 12345;
    // The route's owner id belongs to no player of the game, so no point can be given.
    EXPECT_FALSE(m_List.GetRoutePoint(point, &stray, fleet));
    EXPECT_FALSE(m_List.GetRouteAttackPosition(system, point, onRoute, &route, nullptr));
}

TEST_F(TradeTest, SavedFormKeepsOnlyActiveRoutes)
{
    qvtest::ScopedTempDir dir;
    m_List.m_SectorSize = 25.0f;
    modeltest::FakeSystem* system = AddOwnedSystem(Vec3(1, 2, 3));
    m_pSector->SetGridId(12);
    m_pSector->SetFleetWarning(7, 4);
    FakeFleet* fleet = m_Game.AddFleet(m_pOwner, {});
    m_pSector->AddFleet(fleet);
    // A route from the system to itself is enough here, as the load asks only that both indices
    // lie within the game's table.
    m_List.AddRoute(MakeRoute(0, 0, 7));
    m_List.AddRoute(MakeRoute(0, 0, 8, false));
    // Set only to show that it is not saved: freighters are handed out again after a load and
    // start at 0.
    m_List.m_Routes[0].m_Freighters = 3;

    for (auto kind : modeltest::kAllStreams) {
        // Shares the game with the saved list, so the sector id finds the existing object and the
        // load writes into m_pSector itself.
        TradeSectorList loaded(&m_Game);
        ListHolder from(m_List);
        ListHolder to(loaded);
        modeltest::RoundTrip(kind, from, to);
        SCOPED_TRACE(modeltest::StreamName(kind));
        ASSERT_EQ(loaded.GetSectorCount(), 1);
        EXPECT_EQ(loaded.GetSector(0), m_pSector);
        EXPECT_EQ(loaded.m_SectorSize, 25.0f);
        ASSERT_EQ(loaded.GetRouteCount(), 1);
        EXPECT_EQ(loaded.m_Routes[0].m_ActivationTurn, 7);
        EXPECT_TRUE(loaded.m_Routes[0].IsActive());
        EXPECT_EQ(loaded.m_Routes[0].m_Freighters, 0);
        EXPECT_EQ(loaded.GetSectorOfSystem(system), m_pSector);
        EXPECT_EQ(m_pSector->GetGridId(), 12);
        // The sector is loaded over its own contents on every pass, so a single fleet and a single
        // warning show that loading replaces and does not append.
        ASSERT_EQ(m_pSector->GetFleetCount(), 1);
        EXPECT_EQ(m_pSector->GetFleet(0), fleet);
        ASSERT_EQ(m_pSector->m_FleetWarnings.size(), 1u);
        EXPECT_EQ(m_pSector->GetFleetWarning(7), 4);
    }

    // A sector id the game does not know yet is made by the game.
    const std::string text = modeltest::SaveText(m_List);
    m_List.Clear();
    // Clearing the list also takes its sectors out of the game, so the id in the text no longer
    // names anything.
    EXPECT_TRUE(m_Game.m_Sectors.empty());
    TradeSectorList fresh(&m_Game);
    modeltest::LoadText(fresh, text);
    ASSERT_EQ(fresh.GetSectorCount(), 1);
    // The systems stayed in the game, so the newly made sector links to the same system object by
    // its id.
    EXPECT_EQ(fresh.GetSector(0)->GetSystem(0), system);
    EXPECT_EQ(fresh.GetSector(0)->m_Position.x, 0.0f);
}

TEST_F(TradeTest, LoadRefusesAbsurdCountsAndDropsOlderRouteValue)
{
    modeltest::LogCapture log;
    TradeSectorList loaded(&m_Game);
    TextFileStream in;
    // A negative count must stop the load and mark the stream as failed before any sector is read.
    const std::string bad = "TXT\nNumTradeSectors -4\n";
    ASSERT_TRUE(in.OpenReadBuffer(bad.data(), bad.size()));
    loaded.Load(in);
    EXPECT_TRUE(in.HasFailed());
    EXPECT_NE(log.Err().find("TradeSectorList::Load: bad sector count -4"), std::string::npos);

    TradeRoute route;
    // The last key is an older value that is read past without effect; a route read from a stream
    // comes back active.
    modeltest::LoadText(route, "TXT\ntro 5\ntrfr 1\ntrto 2\ntrtc 3\nfrnd 9\n");
    EXPECT_EQ(route.m_ToIndex, 2);
    EXPECT_TRUE(route.IsActive());
}

TEST_F(TradeTest, OnlyRoutesInUseAreSavedAndLoadActive)
{
    qvtest::ScopedTempDir dir;
    AddOwnedSystem(Vec3());
    AddOwnedSystem(Vec3(3, 0, 0));
    m_List.AddRoute(MakeRoute(0, 1, 4));
    // Not in use, so it must not reach the saved text, although it is in the list.
    TradeRoute proposed = MakeRoute(1, 0, -1, false);
    proposed.m_bProposed = true;
    m_List.AddRoute(proposed);

    const std::string text = modeltest::SaveText(m_List);
    size_t saved = 0;
    // Counts the route entries by their key at the start of a line. The fields inside an entry
    // begin with "tr" and do not match, and at + 1 moves past the last hit.
    for (size_t at = text.find("\nrt"); at != std::string::npos; at = text.find("\nrt", at + 1))
        ++saved;
    EXPECT_EQ(saved, 1u);
    TradeSectorList loaded(&m_Game);
    modeltest::LoadText(loaded, text);
    ASSERT_EQ(loaded.GetRouteCount(), 1);
    EXPECT_TRUE(loaded.m_Routes[0].IsActive());
    EXPECT_EQ(loaded.m_Routes[0].m_FromIndex, 0);
}

TEST_F(TradeTest, OlderSavedFormsLoadQuietly)
{
    modeltest::FakeSystem* system = AddOwnedSystem(Vec3());
    AddOwnedSystem(Vec3(3, 0, 0));
    const std::string id = std::to_string(m_pSector->GetID());
    const std::string sys = std::to_string(system->GetID());
    // A sector with "tnemy" and without masks or "fwarn"; routes in the
    // "routes" container before one "rt".
    const std::string text =
        "TXT\nNumTradeSectors 1\nTradeID " + id +
        "\nTrade\nBEGIN\nPos\nBEGIN\n0\n0\n0\nEND\ntsgridID 3\ntsctr\nBEGIN\n1\n2\n3\nEND\ntnemy "
        "TRUE\ntsnumsys 1\ntssys " +
        sys +
        "\ntsnumflt 0\nEND\nSctSize 12\nroutes\nBEGIN\n2\nBEGIN\ntro 1\ntrfr 0\ntrto 1\ntrtc "
        "5\nEND\nBEGIN\ntro "
        "1\ntrfr 1\ntrto 0\ntrtc 6\nfrnd 2\nEND\nEND\nrt\nBEGIN\ntro 1\ntrfr 0\ntrto 1\ntrtc 9\nEND\n";
    // Values the text does not mention. They have to survive the load, because older saves carry
    // neither masks nor warnings.
    m_pSector->m_SecurityMask = 0x5;
    m_pSector->SetFleetWarning(3, 2);
    TradeSectorList loaded(&m_Game);
    std::string err;
    {
        modeltest::LogCapture log;
        modeltest::LoadText(loaded, text);
        // Copied out inside the scope, since the capture ends with it.
        err = log.Err();
    }
    EXPECT_EQ(err, "");
    ASSERT_EQ(loaded.GetSectorCount(), 1);
    EXPECT_EQ(m_pSector->GetGridId(), 3);
    EXPECT_EQ(m_pSector->m_Centre.z, 3.0f);
    EXPECT_EQ(m_pSector->m_SecurityMask, 0x5u);
    EXPECT_EQ(m_pSector->GetFleetWarning(3), 2);
    EXPECT_EQ(loaded.GetSectorOfSystem(system), m_pSector);
    EXPECT_EQ(loaded.m_SectorSize, 12.0f);
    ASSERT_EQ(loaded.GetRouteCount(), 3);
    // Both forms of routes are read, the container's two before the separate entry.
    const int32_t turns[] = {5, 6, 9};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(loaded.m_Routes[i].m_ActivationTurn, turns[i]);
        EXPECT_TRUE(loaded.m_Routes[i].IsActive());
    }
    // A load asks for one redraw in total, not one per sector or route.
    EXPECT_EQ(m_Game.m_Redraws, 1);
}

// Sectors whose ids name nothing usable stay out of the list (the rules walk
// it), and routes must lie within the game's systems.
TEST_F(TradeTest, LoadLeavesOutForeignSectorIdsAndStrayRoutes)
{
    modeltest::FakeSystem* system = AddOwnedSystem(Vec3());
    // Three sector entries: one with the id of a system, one with id 0 and one real. The first two
    // blocks must still be read through, or the entries after them would be read out of step.
    const std::string text =
        "TXT\nNumTradeSectors 3\nTradeID " + std::to_string(system->GetID()) +
        "\nTrade\nBEGIN\ntsgridID 8\nEND\nTradeID 0\nTrade\nBEGIN\nEND\nTradeID " +
        std::to_string(m_pSector->GetID()) +
        "\nTrade\nBEGIN\ntsgridID 4\nEND\nSctSize 5\nrt\nBEGIN\ntro 1\ntrfr 0\ntrto 0\ntrtc 2\nEND\nrt\nBEGIN"
        "\ntro 1\ntrfr 0\ntrto 7\ntrtc 2\nEND\nrt\nBEGIN\ntro 1\ntrfr -1\ntrto 0\ntrtc 2\nEND\n";
    TradeSectorList loaded(&m_Game);
    std::string err;
    {
        modeltest::LogCapture log;
        modeltest::LoadText(loaded, text);
        err = log.Err();
    }
    ASSERT_EQ(loaded.GetSectorCount(), 1);
    EXPECT_EQ(loaded.GetSector(0), m_pSector);
    EXPECT_EQ(m_pSector->GetGridId(), 4);
    EXPECT_EQ(m_Game.m_Sectors.size(), 1u); // nothing made under the system's id
    // Of the three routes just 0 to 0 lies in a table of one system; 7 is beyond its end and -1
    // before its start, and both are logged.
    ASSERT_EQ(loaded.GetRouteCount(), 1);
    EXPECT_EQ(loaded.m_Routes[0].m_ToIndex, 0);
    EXPECT_NE(err.find("TradeSectorList::Load: no trade sector for id"), std::string::npos);
    EXPECT_NE(err.find("TradeSectorList::Load: dropping the route from system 0 to system 7, the game has 1 "
                       "systems"),
              std::string::npos);
    EXPECT_NE(err.find("from system -1 to system 0"), std::string::npos);

    // A stream that ends inside the routes leaves the list as it was.
    TextFileStream in;
    // The text ends inside a route, after a sector count of 0 and a new size have already been
    // read.
    const std::string cut = "TXT\nNumTradeSectors 0\nSctSize 9\nrt\nBEGIN\ntro 1\n";
    ASSERT_TRUE(in.OpenReadBuffer(cut.data(), cut.size()));
    {
        modeltest::LogCapture log;
        loaded.Load(in);
        err = log.Err();
    }
    EXPECT_NE(err.find("TradeSectorList::Load: the trade sectors end early"), std::string::npos);
    // The old sector and the size of 5 are still there, so values read from the stream must not
    // reach the list until the whole of it has been read.
    EXPECT_EQ(loaded.GetSectorCount(), 1);
    EXPECT_EQ(loaded.m_SectorSize, 5.0f);
}

TEST_F(TradeTest, PruningKeepsEachSystemsFirstActiveRoutesUpToItsRoom)
{
    // c = 2 for system 0 (by defence rating), room for the others.
    modeltest::FakeSystem* home = AddOwnedSystem(Vec3());
    home->m_DefenseRating = 3200.0f;
    for (int32_t i = 1; i <= 3; ++i)
        AddOwnedSystem(Vec3(static_cast<float>(i), 0, 0));
    // 3200 / 1500 is cut to 2, one less than the three active routes that start at this system.
    ASSERT_EQ(m_List.RouteAllowance(home, 1.0f, false), 2);
    // The latest turn of the three; after sorting it comes behind turns 2 and 3 and is the one to
    // lose its place.
    m_List.AddRoute(MakeRoute(0, 1, 5));
    m_List.AddRoute(MakeRoute(0, 3, 2));
    m_List.AddRoute(MakeRoute(0, 2, 3));
    TradeRoute proposed = MakeRoute(1, 2, -1);
    proposed.m_bProposed = true;
    m_List.AddRoute(proposed);
    m_List.AddRoute(MakeRoute(2, 3, 1, false));
    // Pruning goes by list order, so without the sort the routes to 1 and 3 would be kept.
    m_List.SortRoutes();
    m_List.UpdateRoutes(); // trading is closed (mask A): nothing new
    // The proposal and the route out of use are dropped too, leaving the two earliest active ones.
    ASSERT_EQ(m_List.GetRouteCount(), 2);
    EXPECT_EQ(m_List.m_Routes[0].m_ToIndex, 3);
    EXPECT_EQ(m_List.m_Routes[1].m_ToIndex, 2);
}

TEST_F(TradeTest, UpdateProposesTheNearestPartnersForFreeRoom)
{
    m_pSector->m_SecurityMask = m_pOwner->GetPlayerBit();
    m_List.SetTradeRange(0, 100.0f);
    modeltest::FakeSystem* home = AddOwnedSystem(Vec3());
    home->m_DefenseRating = 1600.0f; // one route
    AddOwnedSystem(Vec3(5, 0, 0));
    AddOwnedSystem(Vec3(0, 3, 0));
    for (int32_t i = 1; i <= 2; ++i)
        m_Game.m_Systems[static_cast<size_t>(i)]->m_DefenseRating = 0.0f; // no room
    m_List.UpdateRoutes();
    ASSERT_EQ(m_List.GetRouteCount(), 1);
    const TradeRoute& route = m_List.m_Routes[0];
    EXPECT_EQ(route.m_FromIndex, 0);
    // System 2 is 3 away and system 1 is 5 away, so the single place goes to 2.
    EXPECT_EQ(route.m_ToIndex, 2);
    EXPECT_EQ(route.m_OwnerId, static_cast<int32_t>(m_pOwner->GetID()));
    // A proposal has no activation turn yet and holds -1 until it is taken up.
    EXPECT_EQ(route.m_ActivationTurn, -1);
    EXPECT_TRUE(route.m_bProposed);
    EXPECT_FALSE(route.m_bInUse);
    // A proposal lives until the next update, which makes it again; an active
    // route fills the room.
    m_List.UpdateRoutes();
    ASSERT_EQ(m_List.GetRouteCount(), 1);
    EXPECT_EQ(m_List.m_Routes[0].m_ToIndex, 2);
    // Replaces the proposal with an active route to the farther partner; it fills the only place,
    // so the next update must not propose the nearer one.
    m_List.m_Routes[0] = MakeRoute(0, 1, 3);
    m_List.UpdateRoutes();
    ASSERT_EQ(m_List.GetRouteCount(), 1);
    EXPECT_TRUE(m_List.m_Routes[0].IsActive());
    EXPECT_EQ(m_List.m_Routes[0].m_ToIndex, 1);
}

// The route update keeps each system's partners from one update to the next
// while nothing they depend on changes. After each change here an update must
// give what a list without kept partners gives from the same routes, and the
// change must show in the routes.
TEST(TradeRouteUpdate, KeptPartnersFollowEveryChangeOfTradeConditions)
{
    struct World {
        FakeTradeGame game;
        // The game is declared first, since the list takes its address.
        TradeSectorList list{&game};
        modeltest::TestPlayer* owner = nullptr;
        modeltest::TestPlayer* ally = nullptr;
        TradeSector* sector = nullptr;
        TradeSector* far = nullptr;
        std::vector<modeltest::FakeSystem*> systems;

        World()
        {
            owner = game.AddPlayer(0);
            ally = game.AddPlayer(1);
            owner->m_bCanTrade = ally->m_bCanTrade = true;
            owner->m_Team.m_AllianceMask = ally->GetPlayerBit();
            ally->m_Team.m_AllianceMask = owner->GetPlayerBit();
            sector = game.AddSector(list, Vec3());
            far = game.AddSector(list, Vec3(100, 0, 0));
            sector->m_SecurityMask = far->m_SecurityMask = owner->GetPlayerBit() | ally->GetPlayerBit();
            // Owner, ally, owner, ... along a line; the last one far off.
            for (int32_t i = 0; i < 8; ++i) {
                // Seven systems stand two apart from 0 to 12, and the eighth at 60 is out of every
                // range used here.
                const float x = i == 7 ? 60.0f : static_cast<float>(i * 2);
                modeltest::FakeSystem* system = game.AddSystem(i % 2 ? ally : owner, Vec3(x, 0, 0));
                system->m_Population = 2000000000;
                system->m_TradeValue = 1.0f;
                system->m_DefenseRating = 4800.0f; // three routes each
                (i == 7 ? far : sector)->AddSystem(system);
                systems.push_back(system);
            }
            list.RebuildIndex();
            // A range of 5 reaches partners 2 and 4 away, so a system at the end of the line has
            // two partners and one place unused.
            list.SetTradeRange(0, 5.0f);
            list.SetTradeRange(1, 5.0f);
        }
    };
    struct Change {
        const char* name;
        std::function<void(World&)> apply;
    };
    // A change is useful here only if it alters the routes. Growing the range to 9, for instance,
    // gives system 0 a third partner at distance 6, which a range of 5 leaves out.
    const Change changes[] = {
        {"range shrinks", [](World& w) { w.list.SetTradeRange(0, 2.5f); }},
        {"range grows", [](World& w) { w.list.SetTradeRange(0, 9.0f); }},
        {"a system goes out of sight", [](World& w) { w.systems[2]->m_bVisible = false; }},
        {"the alliance ends", [](World& w) { w.owner->m_Team.m_AllianceMask = 0; }},
        {"the sector closes to the ally",
         [](World& w) { w.sector->m_SecurityMask = w.owner->GetPlayerBit(); }},
        {"a system changes hands", [](World& w) { w.systems[2]->m_pOwner = w.ally; }},
        {"a system loses its owner", [](World& w) { w.systems[4]->m_pOwner = nullptr; }},
        {"the ally stops trading", [](World& w) { w.ally->m_bCanTrade = false; }},
        {"a gate joins a far system",
         [](World& w) {
             // The shared bit joins the pair over 60 units without regard to range; the farthest
             // partner is chosen last, so the room is raised as well.
             w.systems[0]->m_FifthMask = w.systems[7]->m_FifthMask = w.owner->GetPlayerBit();
             w.systems[0]->m_DefenseRating = 16000.0f; // room for it
         }},
        {"an active route takes room",
         [](World& w) {
             TradeRoute route;
             route.m_OwnerId = static_cast<int32_t>(w.owner->GetID());
             route.m_FromIndex = 0;
             route.m_ToIndex = 1;
             route.m_ActivationTurn = 1;
             route.m_bProposed = false;
             route.m_bInUse = true;
             w.list.m_Routes.push_back(route);
         }},
    };
    const auto same = [](const std::vector<TradeRoute>& a, const std::vector<TradeRoute>& b) {
        // Taking both end iterators makes lists of different length unequal instead of reading
        // past the shorter one.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const TradeRoute& x, const TradeRoute& y) {
                              return x.m_OwnerId == y.m_OwnerId && x.m_FromIndex == y.m_FromIndex &&
                                     x.m_ToIndex == y.m_ToIndex && x.m_ActivationTurn == y.m_ActivationTurn &&
                                     x.m_bProposed == y.m_bProposed && x.m_bInUse == y.m_bInUse;
                          });
    };
    g_TradeRouteReqPopulation = 1000;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Built anew for each change, so no change builds on the one before.
        World world;
        world.list.UpdateRoutes();
        world.list.UpdateRoutes(); // a second update from the kept partners
        const std::vector<TradeRoute> unchanged = world.list.m_Routes;
        // With too few routes the comparisons below would say little.
        ASSERT_GT(unchanged.size(), 4u);

        change.apply(world);
        // Has the same sectors, ranges and routes but no kept partners, so its update works
        // everything out from the game.
        TradeSectorList fresh(&world.game);
        fresh.m_Sectors = world.list.m_Sectors;
        fresh.RebuildIndex();
        std::copy(std::begin(world.list.m_TradeRange), std::end(world.list.m_TradeRange), fresh.m_TradeRange);
        // Copied before either list updates, as both have to start from the same routes.
        fresh.m_Routes = world.list.m_Routes;
        fresh.UpdateRoutes();
        world.list.UpdateRoutes();
        EXPECT_TRUE(same(world.list.m_Routes, fresh.m_Routes));
        // Shows that the change had an effect; otherwise keeping stale partners would pass the
        // test too.
        EXPECT_FALSE(same(world.list.m_Routes, unchanged));
    }
    g_TradeRouteReqPopulation = 0;
}

// A batch of rates changes reads the game once and then only the named
// system's figures: after every change it must leave the routes a plain
// update and activation leave, including routes dropped for lost room or
// trade share and made again, and a change after the batch must be read.
TEST(TradeRouteUpdate, RatesBatchMatchesAFullUpdateAfterEveryChange)
{
    g_TradeRouteReqPopulation = 1000;
    FakeTradeGame game;
    TradeSectorList batched(&game);
    TradeSectorList plain(&game);
    modeltest::TestPlayer* owner = game.AddPlayer(0);
    modeltest::TestPlayer* ally = game.AddPlayer(1);
    owner->m_bCanTrade = ally->m_bCanTrade = true;
    owner->m_Team.m_AllianceMask = ally->GetPlayerBit();
    ally->m_Team.m_AllianceMask = owner->GetPlayerBit();
    TradeSector* sector = game.AddSector(batched, Vec3());
    sector->m_SecurityMask = owner->GetPlayerBit() | ally->GetPlayerBit();
    sector->AddFleet(game.AddFreighters(owner, 6));
    sector->AddFleet(game.AddFreighters(ally, 4));
    std::vector<modeltest::FakeSystem*> systems;
    for (int32_t i = 0; i < 7; ++i) {
        // Systems 2 and 5 go to the ally, so routes cross between the two players.
        modeltest::FakeSystem* system = game.AddSystem(i % 3 == 2 ? ally : owner, Vec3(i * 2.0f, 0, 0));
        system->m_Population = 2000000000;
        system->m_TradeValue = 1.0f;
        system->m_DefenseRating = 4800.0f; // three routes each
        sector->AddSystem(system);
        systems.push_back(system);
    }
    // Both lists point at the same sector objects and read the same game; only their routes and
    // kept data are separate.
    plain.m_Sectors = batched.m_Sectors;
    for (TradeSectorList* list : {&batched, &plain}) {
        list->RebuildIndex();
        list->SetTradeRange(0, 5.0f);
        list->SetTradeRange(1, 5.0f);
    }
    // Routes in use become active, as the freighter rules make them.
    batched.UpdateRoutes();
    batched.ActivateRoutes();
    for (TradeRoute& route : batched.m_Routes)
        if (route.m_bInUse) {
            route.m_bProposed = false;
            route.m_ActivationTurn = 1;
        }
    // Taken after the routes became active, so both lists enter the batch equal.
    plain.m_Routes = batched.m_Routes;
    const std::vector<TradeRoute> start = batched.m_Routes;

    const auto same = [](const std::vector<TradeRoute>& a, const std::vector<TradeRoute>& b) {
        // Unlike the comparison in the test above, this one includes the freighters.
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const TradeRoute& x, const TradeRoute& y) {
                              return x.m_OwnerId == y.m_OwnerId && x.m_FromIndex == y.m_FromIndex &&
                                     x.m_ToIndex == y.m_ToIndex && x.m_ActivationTurn == y.m_ActivationTurn &&
                                     x.m_bProposed == y.m_bProposed && x.m_bInUse == y.m_bInUse &&
                                     x.m_Freighters == y.m_Freighters;
                          });
    };
    struct Change {
        const char* name;
        int32_t system;
        float tradeValue;
        float defenseRating;
    };
    // The changes add up, as the systems keep their new figures. Room goes down and up again:
    // system 0 drops to 1600 / 1500 = 1 route and later gets 16000 / 1500 = 10, so dropped routes
    // have to come back.
    const Change changes[] = {
        {"no trade share", 1, 0.0f, 4800.0f},
        {"room for one route", 0, 1.0f, 1600.0f},
        {"half the trade share", 3, 0.5f, 4800.0f},
        {"trade again", 1, 1.0f, 4800.0f},
        {"more room", 0, 1.0f, 16000.0f},
        {"the ally's colony without room", 2, 1.0f, 0.0f},
        {"the same system again", 0, 0.2f, 3200.0f},
    };
    // From here to EndRatesBatch only the figures of the system passed in may change; anything
    // else altered in the game would not be read.
    batched.BeginRatesBatch();
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        modeltest::FakeSystem* system = systems[static_cast<size_t>(change.system)];
        system->m_TradeValue = change.tradeValue;
        system->m_DefenseRating = change.defenseRating;
        // The figures must be set before this call, which does the work of the update and the
        // activation on the other list.
        batched.UpdateAfterRatesChange(system);
        plain.UpdateRoutes();
        plain.ActivateRoutes();
        EXPECT_TRUE(same(batched.m_Routes, plain.m_Routes));
    }
    // Must come before the range is changed below, because a range is not one of the figures a
    // batch reads again.
    batched.EndRatesBatch();
    EXPECT_FALSE(same(batched.m_Routes, start));

    // After the batch the whole game is read again.
    batched.SetTradeRange(0, 2.5f);
    plain.SetTradeRange(0, 2.5f);
    systems[4]->m_DefenseRating = 8000.0f;
    batched.UpdateAfterRatesChange(systems[4]);
    plain.UpdateRoutes();
    plain.ActivateRoutes();
    EXPECT_TRUE(same(batched.m_Routes, plain.m_Routes));
    g_TradeRouteReqPopulation = 0;
}

TEST_F(TradeTest, RemovingASystemDropsItsRoutesBothWaysAndItsPlace)
{
    modeltest::FakeSystem* a = AddOwnedSystem(Vec3());
    modeltest::FakeSystem* b = AddOwnedSystem(Vec3(1, 0, 0));
    AddOwnedSystem(Vec3(2, 0, 0));
    TradeSector* other = m_Game.AddSector(m_List, Vec3(9, 0, 0));
    other->AddSystem(b); // listed twice: the later sector has it
    m_List.RebuildIndex();
    // The index holds one sector per system, and the later one in the list wins.
    EXPECT_EQ(m_List.GetSectorOfSystem(b), other);
    m_List.AddRoute(MakeRoute(0, 1, 2));
    m_List.AddRoute(MakeRoute(1, 2, 2));
    m_List.AddRoute(MakeRoute(2, 0, 2));
    m_List.RemoveSystem(b);
    // Routes 0 to 1 and 1 to 2 both touch the removed system, leaving 2 to 0. Its index is still
    // 2, so the table of systems has not moved up.
    ASSERT_EQ(m_List.GetRouteCount(), 1);
    EXPECT_EQ(m_List.m_Routes[0].m_FromIndex, 2);
    // Both sectors are cleared of it, not just the one the index names.
    EXPECT_FALSE(m_pSector->HasSystem(b));
    EXPECT_FALSE(other->HasSystem(b));
    EXPECT_EQ(m_List.GetSectorOfSystem(b), nullptr);
    EXPECT_EQ(m_List.GetSectorOfSystem(a), m_pSector);
}

TEST(TradeSectorWarnings, OneEntryPerPlayerAndNoneWithoutTurns)
{
    TradeSector sector;
    sector.SetFleetWarning(5, 0); // nothing to remove, nothing made
    EXPECT_TRUE(sector.m_FleetWarnings.empty());
    sector.SetFleetWarning(5, 2);
    sector.SetFleetWarning(6, 1);
    // Overwrites the 2 in the player's existing entry, so the list still has two entries.
    sector.SetFleetWarning(5, 3);
    ASSERT_EQ(sector.m_FleetWarnings.size(), 2u);
    EXPECT_EQ(sector.GetFleetWarning(5), 3);
    sector.SetFleetWarning(5, 0);
    ASSERT_EQ(sector.m_FleetWarnings.size(), 1u);
    EXPECT_EQ(sector.m_FleetWarnings[0].m_PlayerId, 6);
    // A player without an entry reads as 0 turns, the same as after removal.
    EXPECT_EQ(sector.GetFleetWarning(5), 0);
}

// The server's records give a client the same sectors, masks, systems and routes.
TEST_F(TradeTest, ClientCopiesSectorsFromTheServersRecords)
{
    modeltest::FakeSystem* a = AddOwnedSystem(Vec3());
    modeltest::FakeSystem* b = AddOwnedSystem(Vec3(4, 0, 0));
    m_List.m_SectorSize = 20.0f;
    m_pSector->SetGridId(2);
    m_pSector->m_Position = Vec3(1, 1, 1);
    m_pSector->m_Centre = Vec3(2, 2, 2);
    // The masks get different values, so a mix-up between them would show.
    m_pSector->m_SensorWordA = 0x30;
    m_pSector->m_RaidingMask = 0x4;
    m_pSector->m_PrevTradingMask = 0x9;
    m_List.AddRoute(MakeRoute(0, 1, 6));

    TradeSectorCreationRecord creation;
    creation.m_SectorSize = m_List.m_SectorSize;
    // An id the game has not used makes the client create its own sector; the server's id would
    // lead to m_pSector in this shared game.
    const uint32_t newId = m_Game.m_Ids.NextLocalID();
    creation.m_Sectors.push_back(
        {newId, m_pSector->GetName(), m_pSector->GetGridId(), m_pSector->m_Position, m_pSector->m_Centre});
    TradeSectorList client(&m_Game);
    client.ApplySectorCreation(creation);
    // Applying the same record twice must leave one sector, not two.
    client.ApplySectorCreation(creation);
    ASSERT_EQ(client.GetSectorCount(), 1);
    TradeSector* copy = client.GetSector(0);
    EXPECT_EQ(copy->GetID(), newId);
    EXPECT_EQ(copy->GetName(), m_pSector->GetName());
    EXPECT_EQ(copy->GetGridId(), 2);
    EXPECT_EQ(copy->m_Position.x, 1.0f);
    EXPECT_EQ(copy->m_Centre.y, 2.0f);
    EXPECT_EQ(client.m_SectorSize, 20.0f);

    TradeSectorUpdateRecord update;
    update.m_PlayerIndex = 3;
    update.m_TradeValue = 0.75f;
    TradeSectorSyncRecord sync = m_pSector->MakeSyncRecord();
    ASSERT_EQ(sync.m_SystemIds.size(), 2u);
    sync.m_SystemIds.push_back(m_pSector->GetID()); // not a system: skipped
    update.m_Sectors.push_back({newId, sync});
    update.m_Sectors.push_back({0x7770, sync}); // unknown sector: skipped
    update.m_Routes = m_List.m_Routes;
    // The game has two systems, so index 9 is dropped with a log line while the route before it is
    // kept.
    update.m_Routes.push_back(MakeRoute(0, 9, 6)); // outside the system table
    std::string err;
    {
        modeltest::LogCapture log;
        client.ApplySectorUpdate(update);
        err = log.Err();
    }
    EXPECT_EQ(copy->m_SensorWordA, 0x30u);
    EXPECT_EQ(copy->m_RaidingMask, 0x4u);
    EXPECT_EQ(copy->m_PrevTradingMask, 0x9u);
    // The extra id named a sector and was skipped, so just the two real systems remain.
    ASSERT_EQ(copy->GetSystemCount(), 2);
    EXPECT_EQ(copy->GetSystem(1), b);
    EXPECT_EQ(client.GetSectorOfSystem(a), copy);
    ASSERT_EQ(client.GetRouteCount(), 1);
    EXPECT_EQ(client.m_Routes[0].m_ActivationTurn, 6);
    modeltest::TestPlayer* third = m_Game.AddPlayer(3);
    // The range arrived for player index 3 before that player existed; it is stored by index and
    // found once the player is added.
    EXPECT_EQ(client.GetTradeRange(third), 0.75f);
    EXPECT_NE(err.find("TradeSectorList::ApplySectorUpdate: dropping the route"), std::string::npos);
}

// The same state and seed give the same activation, freighters and raids.
TEST(TradeDeterminism, TwoRunsFromOneSeedAgree)
{
    struct Outcome {
        std::vector<int32_t> freighters;
        std::vector<bool> active;
        std::vector<bool> raids;
        std::vector<float> points;
        // Compares the points as exact floats, which is right here because equal runs must give
        // equal bits.
        bool operator==(const Outcome&) const = default;
    };
    auto run = [] {
        // Every run has a game and generator of its own, so nothing drawn in the first run shifts
        // the second.
        FakeTradeGame game(99);
        TradeSectorList list(&game);
        modeltest::TestPlayer* owner = game.AddPlayer(0);
        modeltest::TestPlayer* raider = game.AddPlayer(1);
        raider->m_Species = 2;
        TradeSector* sector = game.AddSector(list, Vec3());
        sector->m_SecurityMask = 1;
        for (int32_t i = 0; i < 6; ++i) {
            modeltest::FakeSystem* system = game.AddSystem(owner, Vec3(static_cast<float>(i * 3), 0, 0));
            system->m_Population = 2000000000;
            // Trade shares rise from 0.4 to 0.9, so the systems do not all have the same figures.
            system->m_TradeValue = 0.4f + 0.1f * i;
            system->m_DefenseRating = 4000.0f;
            sector->AddSystem(system);
        }
        list.RebuildIndex();
        for (int32_t i = 0; i < 12; ++i) {
            TradeRoute route;
            route.m_OwnerId = static_cast<int32_t>(owner->GetID());
            route.m_FromIndex = i % 6;
            route.m_ToIndex = (i * 5) % 6;
            // Turns repeat every four routes, which gives the sort equal turns to settle.
            route.m_ActivationTurn = 1 + i % 4;
            route.m_bProposed = false;
            list.AddRoute(route);
        }
        sector->AddFleet(game.AddFreighters(owner, 9));
        FakeFleet* fleet = game.AddFleet(raider, {{1, 0, 0}, {0, 0, kCapabilityStealthArmour}});
        list.SortRoutes();
        list.ActivateRoutes();
        list.AssignAllFreighters(owner);
        Outcome outcome;
        for (const TradeRoute& route : list.m_Routes) {
            outcome.freighters.push_back(route.m_Freighters);
            outcome.active.push_back(route.m_bInUse);
            Vec3 point;
            // This and the raid below draw from the same generator, so their order is part of the
            // result.
            list.GetRoutePoint(point, &route, fleet);
            outcome.points.push_back(point.x);
            outcome.raids.push_back(list.RaidSucceeds(fleet, nullptr, route.m_ActivationTurn % 2 == 0));
        }
        return outcome;
    };
    const Outcome first = run();
    EXPECT_TRUE(first == run());
    // Makes sure that the two equal outcomes contain at least one active route.
    EXPECT_NE(std::count(first.active.begin(), first.active.end(), true), 0);
}

} // namespace
