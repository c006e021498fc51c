/*
 * Drives trade sectors and their list through the work done on fleets: taking ships into service,
 * sorting freighters from warships, drawing convoys and escorts, setting up raids, dealing
 * freighters to routes and working out trade ranges. The fixture builds one sector with two
 * systems, an owner who trades there and a raider who may raid. A test adds real fleets through
 * the fake game, calls one operation, then looks at what the sector records and at which fleets
 * the simulation still holds. Pointers to fleets may be dead after such a call, so tests ask the
 * simulation before using them. Random draws come from the game's seed, and fleet names need the
 * string table loaded beforehand.
 */
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "TradeFakes.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TradeSectorList.h"

#include <gtest/gtest.h>

namespace {

using modeltest::FakeTradeGame;
using Ship = FakeTradeGame::ShipKind;

using modeltest::Temp;

// Built ships carry their sections' flags as well as their design's.
const Ship kFreighter{0, SECTIONFLAG_FREIGHTER, SECTIONFLAG_FREIGHTER};
// No flags at all: a ship counts as a warship here simply by not being a freighter.
const Ship kDestroyer{0, 0, 0};

// A sector at (5, 0, 0) holding systems 0 and 1 of the owner, where the
// owner trades and the raider may raid.
class TradeFleetTest : public ::testing::Test {
public:
    // The fleet names come from the string table.
    static void SetUpTestSuite()
    {
        // Drops whatever an earlier suite may have left set up, so the strings are looked for
        // under the test data only.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
        // The texts are already in the string table, so the files are not needed while the tests
        // run.
        FileSystem::Shutdown();
    }
    static void TearDownTestSuite() { StringTable::ClearLoadedFlags(); }

    // The seed has a default because the framework builds the fixture without arguments; the
    // escort trial passes its own to get many different draws.
    explicit TradeFleetTest(uint32_t seed = 1234) : m_Game(seed), m_List(&m_Game)
    {
        m_pOwner = m_Game.AddPlayer(0);
        m_pRaider = m_Game.AddPlayer(1);
        m_pSector = m_Game.AddSector(m_List, Vec3(5, 0, 0));
        m_Game.AddSystem(m_pOwner, Vec3(4, 0, 0));
        m_Game.AddSystem(m_pOwner, Vec3(6, 0, 0));
        // The systems went straight into the game, so the list's index is rebuilt before they are
        // put in the sector.
        m_List.RebuildIndex();
        m_List.AddSystemToSector(m_pSector, m_Game.GetSystemByIndex(0));
        m_List.AddSystemToSector(m_pSector, m_Game.GetSystemByIndex(1));
        // These two masks grant the rights that the tests rely on; clearing or widening one is how
        // a test takes a right away or gives it.
        m_pSector->m_TradingMask = m_pOwner->GetPlayerBit();
        m_pSector->m_RaidingMask = m_pRaider->GetPlayerBit();
    }

    // A valid raid on the route from system 0 to system 1, returned by value so that a test can
    // spoil a single field. The owner is named by id, the two ends by index in the game's table.
    TradeRaidRequest Request(int32_t wanted = 3) const
    {
        TradeRaidRequest request;
        request.m_Route.m_OwnerId = static_cast<int32_t>(m_pOwner->GetID());
        request.m_Route.m_FromIndex = 0;
        request.m_Route.m_ToIndex = 1;
        request.m_Route.m_bInUse = true;
        request.m_Route.m_bProposed = false;
        request.m_WantedCount = wanted;
        return request;
    }
    void AddRoutesInUse(int32_t count)
    {
        // Adds the same route again and again; each copy counts as a route of its own.
        for (int32_t i = 0; i < count; ++i)
            m_List.AddRoute(Request().m_Route);
    }
    // The owner's fleets recorded in the sector.
    std::vector<StarFleet*> OwnerFleets() const
    {
        std::vector<StarFleet*> fleets;
        // Keeps the sector's order, so tests can tell an older fleet from one added later by its
        // index.
        for (IStarFleet* fleet : m_pSector->m_Fleets)
            if (fleet->GetNodeOwner() == m_pOwner)
                fleets.push_back(dynamic_cast<StarFleet*>(fleet));
        return fleets;
    }

    // Declared before the list, which holds a pointer to it, and so destroyed after it.
    FakeTradeGame m_Game;
    TradeSectorList m_List;
    modeltest::TestPlayer* m_pOwner = nullptr;
    modeltest::TestPlayer* m_pRaider = nullptr;
    TradeSector* m_pSector = nullptr;
};

TEST_F(TradeFleetTest, SystemJoinsItsSector)
{
    EXPECT_EQ(m_pSector->GetSystemCount(), 2);
    EXPECT_EQ(m_List.GetSectorOfSystem(m_Game.GetSystemByIndex(1)), m_pSector);
}

TEST_F(TradeFleetTest, NewFreightersEnterServiceInOneSectorFleet)
{
    m_Game.m_Designs.push_back(std::make_unique<ShipDesign>());
    m_Game.m_Designs.back()->m_AbilityFlags = SECTIONFLAG_FREIGHTER;
    // Takes the design added last, so no other design may be added while this is in use.
    auto newFreighter = [this] {
        auto ship = std::make_unique<StarShip>(m_Game.m_Designs.back().get(), m_pOwner);
        ship->m_Flags = SECTIONFLAG_FREIGHTER;
        return ship;
    };
    auto first = newFreighter();
    // Kept because the call below empties the owning pointer when the fleet takes the ship.
    StarShip* firstShip = first.get();
    // The owning pointer is passed by reference, not moved in, so that the caller still has the
    // ship if no fleet can be found or made.
    StarFleet* fleet = m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, first);
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(fleet->m_Name, "Freighters");
    EXPECT_EQ(fleet->GetLocationOther(), m_pSector);
    EXPECT_FALSE(Vec3NotEqual(fleet->m_Position, m_pSector->m_Position));
    EXPECT_EQ(firstShip->m_pFleet, fleet);
    ASSERT_EQ(m_pSector->GetFleetCount(), 1);

    // Later freighters join the same fleet.
    auto second = newFreighter();
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, second), fleet);
    auto third = newFreighter();
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, third), fleet);
    EXPECT_EQ(fleet->GetShipCount(), 3);
    EXPECT_EQ(m_pSector->GetFleetCount(), 1);
}

// Two separate reasons for a refusal: the simulation makes no fleet, and the ship has no owner. In
// both the sector stays without a fleet.
TEST_F(TradeFleetTest, WithoutAFleetTheCallerKeepsTheShip)
{
    m_Game.m_Sim.m_bMakesFleets = false;
    auto ship = std::make_unique<StarShip>(nullptr, m_pOwner);
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, ship), nullptr);
    EXPECT_NE(ship, nullptr);
    auto unowned = std::make_unique<StarShip>(nullptr, nullptr);
    // Turned on again so that only the missing owner can explain the second refusal.
    m_Game.m_Sim.m_bMakesFleets = true;
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, unowned), nullptr);
    EXPECT_EQ(m_pSector->GetFleetCount(), 0);
}

// The fleet added first is the one that collects. The pair drops from 2 ships to 1 and stays; the
// single one drops to 0 and is deleted. That leaves 2 of 3 fleets, and 1 + 1 + 1 = 3 ships in the
// first.
TEST_F(TradeFleetTest, ShipLeavesItsOldFleetWhichGoesWhenEmpty)
{
    StarFleet* sectorFleet = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});
    StarFleet* pair = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kFreighter});
    StarFleet* single = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});

    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, pair->GetShip(0)), sectorFleet);
    EXPECT_TRUE(m_Game.m_Sim.Holds(pair));
    EXPECT_EQ(pair->GetShipCount(), 1);

    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, single->GetShip(0)), sectorFleet);
    EXPECT_FALSE(m_Game.m_Sim.Holds(single));
    EXPECT_EQ(m_pSector->GetFleetCount(), 2);
    EXPECT_EQ(sectorFleet->GetShipCount(), 3);
}

TEST_F(TradeFleetTest, FleetEmptiedInAnotherSectorLeavesThatSector)
{
    TradeSector* other = m_Game.AddSector(m_List, Vec3(50, 0, 0));
    StarFleet* away = m_Game.AddSectorFleet(other, m_pOwner, {kFreighter});
    // This sector has no fleet yet, so one is made for the ship. The emptied fleet has to be
    // struck off the list of the sector it stood in, not of the one the ship joins, or that list
    // would keep a dead pointer.
    StarFleet* sectorFleet = m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, away->GetShip(0));
    ASSERT_NE(sectorFleet, nullptr);
    EXPECT_FALSE(m_Game.m_Sim.Holds(away));
    EXPECT_EQ(other->GetFleetCount(), 0);
    EXPECT_EQ(m_pSector->GetFleetCount(), 1);
}

TEST_F(TradeFleetTest, ShipAlreadyInTheSectorFleetIsReAdded)
{
    StarFleet* sectorFleet = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});
    StarShip* only = sectorFleet->GetShip(0);
    // The ship's old and new fleet are the same. Taking out its only ship must not get the fleet
    // deleted as empty before the ship is back in.
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, only), sectorFleet);
    EXPECT_TRUE(m_Game.m_Sim.Holds(sectorFleet));
    EXPECT_EQ(sectorFleet->GetShipCount(), 1);
    EXPECT_EQ(only->m_pFleet, sectorFleet);

    // The raider's ship goes to the raider's fleet although the owner's fleet was there first: the
    // sector fleet is chosen by the ship's owner.
    StarFleet* two = m_Game.AddSectorFleet(m_pSector, m_pRaider, {kFreighter, kFreighter});
    StarShip* front = two->GetShip(0);
    EXPECT_EQ(m_pSector->AddShipToSectorFleet(&m_Game.m_Sim, front), two);
    // The ship went from index 0 to the end, which shows that it really leaves and joins again.
    EXPECT_EQ(two->GetShip(1), front);
}

TEST_F(TradeFleetTest, MixedFleetIsSplitIntoFreightersAndPatrols)
{
    // Freighter, destroyer, freighter: the split must pick ships from both ends and the middle,
    // and it deletes the fleet once it has been emptied.
    StarFleet* mixed = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kDestroyer, kFreighter});
    m_List.SplitFreightersAndPatrols();
    EXPECT_FALSE(m_Game.m_Sim.Holds(mixed));
    const std::vector<StarFleet*> fleets = OwnerFleets();
    ASSERT_EQ(fleets.size(), 2u);
    EXPECT_EQ(fleets[0]->m_Name, "Freighters");
    EXPECT_EQ(fleets[0]->GetShipCount(), 2);
    EXPECT_EQ(fleets[1]->m_Name, "Patrol Ships");
    EXPECT_EQ(fleets[1]->GetShipCount(), 1);

    // Split already: nothing moves on the next turn.
    const int32_t made = m_Game.m_Sim.m_Created;
    m_List.SplitFreightersAndPatrols();
    EXPECT_EQ(m_Game.m_Sim.m_Created, made);
    // Compares pointers, so these are the same two fleets in the same order, not equal
    // replacements.
    EXPECT_EQ(OwnerFleets(), fleets);
}

TEST_F(TradeFleetTest, SpreadFreightersAreGatheredAndHeldFleetsLeftAlone)
{
    StarFleet* a = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});
    StarFleet* b = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kFreighter});
    StarFleet* held = m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kDestroyer});
    // A held fleet is passed over although its mix of ships would otherwise be split.
    held->SetFlags(StarFleet::FLAG_HELD, true);
    // Where the player does not trade its warships are no patrol.
    StarFleet* foreign = m_Game.AddSectorFleet(m_pSector, m_pRaider, {kFreighter, kDestroyer});
    // The 1 and 2 loose freighters end up together in a new fleet of 3, and both old fleets go.
    m_List.SplitFreightersAndPatrols();
    EXPECT_FALSE(m_Game.m_Sim.Holds(a));
    EXPECT_FALSE(m_Game.m_Sim.Holds(b));
    EXPECT_EQ(held->GetShipCount(), 2);
    EXPECT_EQ(foreign->GetShipCount(), 2);
    const std::vector<StarFleet*> fleets = OwnerFleets();
    // The held fleet was recorded earlier and so comes first; the gathered one was added last and
    // sits at index 1.
    ASSERT_EQ(fleets.size(), 2u);
    EXPECT_EQ(fleets[1]->GetShipCount(), 3);
}

TEST_F(TradeFleetTest, RaidCandidatesAreForeignRaidersAtTheSectorPoint)
{
    StarFleet* raider = m_Game.AddSectorFleet(m_pSector, m_pRaider, {kDestroyer});
    // Starts with a null entry to show that the list is overwritten, not added to.
    std::vector<StarFleet*> list{nullptr};
    EXPECT_TRUE(m_List.FindRaidCandidates(&Temp(Request()), &list));
    EXPECT_EQ(list, std::vector<StarFleet*>{raider});
    // The list is optional: with null the call only answers whether a raider is there.
    EXPECT_TRUE(m_List.FindRaidCandidates(&Temp(Request()), nullptr));

    struct Case {
        const char* what;
        void (*change)(TradeFleetTest&, StarFleet*);
    };
    // Each case breaks one condition of a raid that was just found valid, so that condition alone
    // explains the refusal.
    const Case cases[] = {
        {"allied", [](TradeFleetTest& t,
                      StarFleet*) { t.m_pRaider->m_Team.m_AllianceMask = t.m_pOwner->GetPlayerBit(); }},
        {"at peace",
         [](TradeFleetTest& t, StarFleet*) {
             t.m_pRaider->m_Team.m_NonAggressionMask = t.m_pOwner->GetPlayerBit();
         }},
        {"off the point", [](TradeFleetTest&, StarFleet* f) { f->m_Position = Vec3(5, 1, 0); }},
        {"freighters", [](TradeFleetTest&, StarFleet* f) { f->m_ShipCapsByDesign |= SECTIONFLAG_FREIGHTER; }},
        {"may not raid", [](TradeFleetTest& t, StarFleet*) { t.m_pSector->m_RaidingMask = 0; }},
        {"held", [](TradeFleetTest&, StarFleet* f) { f->SetFlags(StarFleet::FLAG_HELD, true); }},
        {"elsewhere", [](TradeFleetTest&, StarFleet* f) { f->SetLocation(nullptr); }},
    };
    for (const Case& c : cases) {
        // Saved before the change and put back after the checks, so one case does not leak into
        // the next.
        const auto team = m_pRaider->m_Team;
        const uint32_t raiding = m_pSector->m_RaidingMask;
        const Vec3 position = raider->m_Position;
        const uint32_t caps = raider->m_ShipCapsByDesign;
        c.change(*this, raider);
        EXPECT_FALSE(m_List.FindRaidCandidates(&Temp(Request()), &list)) << c.what;
        EXPECT_TRUE(list.empty()) << c.what;
        m_pRaider->m_Team = team;
        m_pSector->m_RaidingMask = raiding;
        raider->m_Position = position;
        raider->m_ShipCapsByDesign = caps;
        // The held flag and the location are not saved; they go back to the values the raider
        // started with.
        raider->SetFlags(StarFleet::FLAG_HELD, false);
        raider->SetLocation(m_pSector);
    }
    // The raided player's own warships never raid it.
    m_pSector->m_RaidingMask |= m_pOwner->GetPlayerBit();
    // The mask now lets the owner raid as well, so only the rule against raiding oneself keeps
    // this fleet out. The list still holds 1 fleet, the raider's.
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kDestroyer});
    EXPECT_TRUE(m_List.FindRaidCandidates(&Temp(Request()), &list));
    EXPECT_EQ(list.size(), 1u);
}

TEST_F(TradeFleetTest, RaidRequestsNamingNothingFindNoCandidates)
{
    // With a raider in place, a refusal can only come from the request itself.
    m_Game.AddSectorFleet(m_pSector, m_pRaider, {kDestroyer});
    m_Game.AddSystem(m_pOwner, Vec3(50, 0, 0)); // in no sector
    m_List.RebuildIndex();
    TradeRaidRequest outside = Request();
    // There are three systems, 0 to 2, so 3 is one past the end.
    outside.m_Route.m_FromIndex = 3;
    TradeRaidRequest negative = Request();
    negative.m_Route.m_FromIndex = -1;
    TradeRaidRequest noSector = Request();
    // System 2 exists but lies in no sector, unlike the two cases before, where there is no such
    // system.
    noSector.m_Route.m_FromIndex = 2;
    TradeRaidRequest noPlayer = Request();
    noPlayer.m_Route.m_OwnerId = 0x7777;
    EXPECT_FALSE(m_List.FindRaidCandidates(nullptr, nullptr));
    for (const TradeRaidRequest* request : {&outside, &negative, &noSector, &noPlayer})
        EXPECT_FALSE(m_List.FindRaidCandidates(request, nullptr));
}

TEST_F(TradeFleetTest, ConvoyTakesOneToWantedFreightersAndNeedsSome)
{
    // No freighters yet, so there is no convoy to form.
    EXPECT_EQ(m_List.FormConvoy(Request()), nullptr);
    StarFleet* freighters =
        m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kFreighter, kFreighter, kFreighter});
    // Freighters are there now, but a request for 0 ships still forms none.
    EXPECT_EQ(m_List.FormConvoy(Request(0)), nullptr);
    bool sizes[3] = {};
    // The size of a convoy is drawn at random, from 1 to the number wanted. Repeating the draw
    // lets both sizes turn up; the fixed seed makes the sequence the same in each run.
    for (int32_t i = 0; i < 40 && freighters->GetShipCount() >= 2; ++i) {
        StarFleet* convoy = m_List.FormConvoy(Request(2));
        ASSERT_NE(convoy, nullptr);
        ASSERT_GE(convoy->GetShipCount(), 1);
        // Has to hold before the next line, which uses the size as an index into three entries.
        ASSERT_LE(convoy->GetShipCount(), 2);
        sizes[convoy->GetShipCount()] = true;
        // Back into one fleet for the next draw; the emptied convoy goes.
        const int32_t size = convoy->GetShipCount();
        // Runs on the count taken beforehand. Each move shrinks the convoy, so index 0 is the next
        // ship, and the last move deletes the convoy, after which it can no longer be asked for
        // its count.
        for (int32_t k = 0; k < size; ++k)
            EXPECT_TRUE(MoveShipToFleet(&m_Game.m_Sim, m_pSector, convoy->GetShip(0), freighters));
        EXPECT_FALSE(m_Game.m_Sim.Holds(convoy));
    }
    EXPECT_TRUE(sizes[1]);
    EXPECT_TRUE(sizes[2]);
}

// Three warships and two routes in use: an escort of one, or of two with
// probability one half.
TEST(TradeEscort, ThreeShipsAndTwoRoutesGiveOneOrTwoEvenly)
{
    int32_t twos = 0;
    constexpr int32_t kTrials = 400;
    for (int32_t seed = 1; seed <= kTrials; ++seed) {
        // Borrows the fixture's set-up inside a plain test so that each trial gets its own seed.
        // TestBody is pure virtual in the framework's base class and needs a body here. The suite
        // set-up that loads the strings is not run for such an object, and fleet names are not
        // checked.
        struct World : TradeFleetTest {
            explicit World(uint32_t s) : TradeFleetTest(s) {}
            void TestBody() override {}
        } world(static_cast<uint32_t>(seed));
        world.AddRoutesInUse(2);
        // The three warships are spread over two fleets, with a freighter among them that must not
        // be picked. Shared over two routes they come to 3 / 2 = 1.5 per escort: one ship for
        // certain and a second half of the time.
        world.m_Game.AddSectorFleet(world.m_pSector, world.m_pOwner, {kDestroyer, kDestroyer, kFreighter});
        world.m_Game.AddSectorFleet(world.m_pSector, world.m_pOwner, {kDestroyer});
        StarFleet* escort = world.m_List.FormEscort(world.Request());
        ASSERT_NE(escort, nullptr);
        const int32_t size = escort->GetShipCount();
        ASSERT_TRUE(size == 1 || size == 2) << size;
        for (int32_t i = 0; i < size; ++i)
            EXPECT_FALSE(IsFreighterShip(escort->GetShip(i)));
        twos += size == 2 ? 1 : 0;
    }
    // About 200 of 400 escorts should have two ships, with a standard deviation of 10. The limits
    // of 160 and 240 lie four deviations away, and the fixed seeds keep the result steady.
    EXPECT_GT(twos, kTrials * 4 / 10);
    EXPECT_LT(twos, kTrials * 6 / 10);
}

TEST_F(TradeFleetTest, EscortWithoutRoutesTakesEveryWarship)
{
    EXPECT_EQ(m_List.FormEscort(Request()), nullptr);
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kDestroyer, kDestroyer, kDestroyer});
    // Wanting nothing forms no escort and must leave the warships alone, since the next call still
    // finds 3 of them.
    EXPECT_EQ(m_List.FormEscort(Request(0)), nullptr);
    // No route is in use, so there is nothing to share the warships between and the count must not
    // be divided by zero.
    StarFleet* escort = m_List.FormEscort(Request());
    ASSERT_NE(escort, nullptr);
    EXPECT_EQ(escort->GetShipCount(), 3);
}

TEST_F(TradeFleetTest, RaidEncounterHoldsConvoyEscortAndRaider)
{
    StarFleet* raider = m_Game.AddSectorFleet(m_pSector, m_pRaider, {kDestroyer});
    TurnEncounter entry;
    // No freighters to raid: the entry is left as it was.
    EXPECT_FALSE(m_List.BuildRaidEncounter(entry, Request()));
    EXPECT_TRUE(entry.m_Participants.empty());

    // A mixed fleet, so the raid has to separate the freighters from the warship itself.
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kFreighter, kDestroyer});
    // With one route in use the whole share goes to it: 1 warship / 1 route gives an escort of 1.
    AddRoutesInUse(1);
    // A route owner of the stationary species is raided at the route's start.
    m_pOwner->m_Species = 1;
    ASSERT_TRUE(m_List.BuildRaidEncounter(entry, Request()));
    EXPECT_EQ(entry.m_pSystem, m_Game.GetSystemByIndex(0));
    EXPECT_FALSE(entry.m_bNodeSpace);
    // The order is fixed: the raided owner first, with its convoy ahead of its escort, then the
    // raider, marked as the attacker.
    ASSERT_EQ(entry.m_Participants.size(), 2u);
    EXPECT_EQ(entry.m_Participants[0].m_pPlayer, m_pOwner);
    ASSERT_EQ(entry.m_Participants[0].m_Fleets.size(), 2u);
    const StarFleet* convoy = entry.m_Participants[0].m_Fleets[0];
    const StarFleet* escort = entry.m_Participants[0].m_Fleets[1];
    EXPECT_TRUE(IsFreighterShip(convoy->GetShip(0)));
    ASSERT_EQ(escort->GetShipCount(), 1);
    EXPECT_FALSE(IsFreighterShip(escort->GetShip(0)));
    EXPECT_EQ(entry.m_Participants[1].m_pPlayer, m_pRaider);
    EXPECT_EQ(entry.m_Participants[1].m_Fleets, std::vector<StarFleet*>{raider});
    EXPECT_TRUE(entry.m_Participants[1].m_bAttacker);
    EXPECT_FALSE(entry.m_Participants[0].m_bAttacker);
    EXPECT_NE(entry.m_pRaidedParty, nullptr);
}

TEST_F(TradeFleetTest, RaidOfTwoAlikeSpeciesMeetsOnTheRoute)
{
    m_Game.AddSectorFleet(m_pSector, m_pRaider, {kDestroyer});
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});
    TradeRaidSetup setup;
    ASSERT_TRUE(m_List.PrepareRaid(Request(), setup));
    // No system is set, as the meeting takes place in open space, at the position checked below.
    EXPECT_EQ(setup.m_pSystem, nullptr);
    EXPECT_EQ(setup.m_pRaidedSector, m_pSector);
    // The owner has no warship here; the raid goes ahead without an escort.
    EXPECT_EQ(setup.m_pEscort, nullptr);
    // On the line between the route's systems at (4, 0, 0) and (6, 0, 0).
    EXPECT_GE(setup.m_Position.x, 4.0f);
    EXPECT_LE(setup.m_Position.x, 6.0f);
    EXPECT_EQ(setup.m_Position.y, 0.0f);
}

TEST_F(TradeFleetTest, RaidNeedsARaiderAndAKnownTarget)
{
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter});
    TurnEncounter entry;
    EXPECT_FALSE(m_List.BuildRaidEncounter(entry, Request()));
    m_Game.AddSectorFleet(m_pSector, m_pRaider, {kDestroyer});
    TradeRaidRequest unknown = Request();
    // An id that the map does know, but as a sector, so finding some object is not enough: it has
    // to be a player.
    unknown.m_Route.m_OwnerId = static_cast<int32_t>(m_pSector->GetID());
    EXPECT_FALSE(m_List.BuildRaidEncounter(entry, unknown));
    EXPECT_TRUE(entry.m_Participants.empty());
    // The refused raids split no convoy off; the owner still has its one fleet.
    EXPECT_EQ(OwnerFleets().size(), 1u);
}

// Three freighters over two routes in use are dealt in turn, so the first gets 2 and the second 1.
TEST_F(TradeFleetTest, FreightersAreDealtToActiveRoutesOnly)
{
    m_Game.AddSectorFleet(m_pSector, m_pOwner, {kFreighter, kFreighter, kFreighter});
    AddRoutesInUse(2);
    TradeRoute proposed = Request().m_Route;
    proposed.m_bProposed = true;
    m_List.AddRoute(proposed);
    // A leftover number, to show that a route that is only proposed is set back to 0 and not just
    // skipped.
    m_List.GetRoute(2)->m_Freighters = 9;
    m_List.AssignFreightersToRoutes();
    EXPECT_EQ(m_List.GetRoute(0)->m_Freighters, 2);
    EXPECT_EQ(m_List.GetRoute(1)->m_Freighters, 1);
    EXPECT_EQ(m_List.GetRoute(2)->m_Freighters, 0);
}

TEST_F(TradeFleetTest, TradeRangeIsTwiceTheLongestEngineRangeBuildable)
{
    const SectionDictionary* dictionary = modeltest::ShippedDefinitions()->GetSectionDictionary();
    m_pOwner->m_Species = SPECIES_HUMAN;
    m_pOwner->SetTechTree(
        std::make_unique<TechTree>(nullptr, modeltest::ShippedDefinitions()->GetMasterTechTree()));
    // The player learns what the shortest-ranged engine needs; the longer
    // ranged ones stay out of reach.
    const SectionDictionary::Section* shortest = nullptr;
    // Tracked only to prove below that a longer range exists, so that a result of twice the
    // shortest cannot also be twice the longest.
    float longest = 0.0f;
    for (const auto& section : dictionary->GetSections()) {
        // Keeps to engines that a human player could put in a design; others would spoil both
        // extremes.
        if (section->m_SectionType != SECTION_ENGINE || section->m_Species != SPECIES_HUMAN ||
            section->m_NoDesign)
            continue;
        longest = std::max(longest, section->m_Range);
        if (!shortest || section->m_Range < shortest->m_Range)
            shortest = section.get();
    }
    ASSERT_NE(shortest, nullptr);
    // Takes the first tech of each group, along with whatever that tech needs, which is enough to
    // make the engine buildable.
    for (size_t group = 0; group < shortest->m_Prerequisites.GetGroupCount(); ++group)
        m_pOwner->GetTechTree()->AcquireWithPrerequisitesAndRefresh(
            shortest->m_Prerequisites.GetGroupTech(group, 0), true, true);
    ASSERT_GT(longest, shortest->m_Range);

    // Old values in the raider's slot and in slot 13, which has no player here. Both must be 0
    // afterwards, so the update has to clear slots as well as fill them.
    m_List.SetTradeRange(1, 3.0f);
    m_List.SetTradeRange(13, 3.0f);
    m_List.UpdatePlayerRanges(dictionary);
    EXPECT_EQ(m_List.GetTradeRange(m_pOwner), 2.0f * shortest->m_Range);
    // No tech tree: nothing it can build.
    EXPECT_EQ(m_List.GetTradeRange(m_pRaider), 0.0f);
    EXPECT_EQ(m_List.m_TradeRange[13], 0.0f);
}

// The fleet names are used as they stand, while the sector name takes one argument. A translation
// with a different number of "%s" would not fit the code that fills it.
TEST(TradeFleetContent, FleetNamesHaveTextsWithoutArguments)
{
    // Loads the strings for itself, because the fixture's suite set-up does not run for this test.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();
    const struct {
        const char* label;
        size_t arguments;
    } labels[] = {{"FLEETNAME_FREIGHTERS", 0}, {"FLEETNAME_PATROLSHIPS", 0}, {"TRADE_SECTOR_NAME", 1}};
    for (const auto& entry : labels) {
        std::string text;
        ASSERT_TRUE(StringTable::Find(text, entry.label)) << entry.label;
        EXPECT_FALSE(text.empty()) << entry.label;
        size_t count = 0;
        // Steps over two characters after each percent sign, so an escaped "%%s" is passed as a
        // pair and not counted as an argument.
        for (size_t at = text.find('%'); at != std::string::npos; at = text.find('%', at + 2))
            count += text.compare(at, 2, "%s") == 0 ? 1 : 0;
        EXPECT_EQ(count, entry.arguments) << entry.label;
    }
    StringTable::ClearLoadedFlags();
}

} // namespace
