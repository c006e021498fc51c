// The repair of a fleet's combat layout: each step with its debug line, the
// footprints and overlaps it judges by, and the command quota it keeps to.
#include "game/ui/panels/FixLayout.h"

#include "LoggedCall.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CommandCost.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace fixlayouttest {

using Section = SectionDictionary::Section;

// Two fleets in an id map; footprints: destroyer 1 x 1, cruiser 2 x 2,
// dreadnought 3 x 1.
class FixLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShipClassEdict::Init();
        // The grid sizes are globals shared by the whole process. They are saved in the order in
        // which TearDown restores them by index.
        m_SavedGrid = {g_FleetmanDeGridx, g_FleetmanDeGridy, g_FleetmanCrGridx,
                       g_FleetmanCrGridy, g_FleetmanDnGridx, g_FleetmanDnGridy};
        g_FleetmanDeGridx = 1;
        g_FleetmanDeGridy = 0; // raised to 1
        g_FleetmanCrGridx = 2;
        g_FleetmanCrGridy = 2;
        g_FleetmanDnGridx = 3;
        g_FleetmanDnGridy = 1;
        m_Ids.Init(1, 0, 1);
        SetStrategyIDMap(&m_Ids);
        // Fleet ids stay below 0x1000, where the ship ids begin, so the two kinds cannot collide
        // in the map.
        m_Ids.Insert(&m_Fleet, 0x100);
        m_Ids.Insert(&m_Other, 0x200);
    }
    void TearDown() override
    {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed.
        SetStrategyIDMap(nullptr);
        g_FleetmanDeGridx = m_SavedGrid[0];
        g_FleetmanDeGridy = m_SavedGrid[1];
        g_FleetmanCrGridx = m_SavedGrid[2];
        g_FleetmanCrGridy = m_SavedGrid[3];
        g_FleetmanDnGridx = m_SavedGrid[4];
        g_FleetmanDnGridy = m_SavedGrid[5];
    }
    // A design of the class; a command quota above 12 gives it a command section.
    ShipDesign* Design(int32_t shipClass, int32_t quota = 0)
    {
        auto design = std::make_unique<ShipDesign>();
        auto mission = std::make_unique<Section>();
        mission->m_SectionType = SECTION_MISSION;
        // The design holds plain pointers to its sections while m_Sections owns them. Moving the
        // unique_ptr afterwards does not move the section, so the pointer stays valid.
        design->m_pSections[SECTION_MISSION] = mission.get();
        m_Sections.push_back(std::move(mission));
        // Any positive quota attaches a command section; the default of 0 leaves that slot empty,
        // which is how the tests make a ship that cannot command.
        if (quota > 0) {
            auto command = std::make_unique<Section>();
            command->m_SectionType = SECTION_COMMAND;
            command->m_CommandQuota = quota;
            design->m_pSections[SECTION_COMMAND] = command.get();
            m_Sections.push_back(std::move(command));
        }
        // The class is stored in the design and again in its summary, and both are set so that
        // they agree whichever one is read.
        design->m_ShipClass = shipClass;
        design->m_Summary.m_ShipClass = shipClass;
        m_Designs.push_back(std::move(design));
        // The vector holds unique_ptrs, so the returned pointer survives later growth.
        return m_Designs.back().get();
    }
    int32_t AddShip(StarFleet& fleet, ShipDesign* design)
    {
        auto ship = std::make_unique<StarShip>(design, nullptr);
        const int32_t id = m_NextId;
        m_NextId += 0x10;
        // Registered before the fleet takes ownership, because ship is null once it has been moved
        // from.
        m_Ids.Insert(ship.get(), static_cast<uint32_t>(id));
        fleet.AddShip(std::move(ship));
        return id;
    }
    // Fields not set here, such as m_Squad, keep their defaults.
    static FleetLayoutEntry At(int32_t shipId, int32_t x, int32_t y)
    {
        FleetLayoutEntry entry;
        entry.m_ShipId = shipId;
        entry.m_X = x;
        entry.m_Y = y;
        return entry;
    }
    // Keeps the layout's order, so comparing the result checks the sequence of the ships as well
    // as which ones are placed.
    static std::vector<int32_t> Placed(const FleetLayout& layout)
    {
        std::vector<int32_t> ids;
        for (const FleetLayoutEntry& entry : layout.m_FormationPoints.m_Positions)
            ids.push_back(entry.m_ShipId);
        return ids;
    }
    // Runs FixLayout, keeping its result and its log.
    bool Fix(const FleetLayout& in, FleetLayout& out, std::string& log)
    {
        bool result = false;
        // The result leaves through a captured variable because Logged hands back the log text.
        // The repair is always made for m_Fleet.
        log = qvtest::Logged([&] { result = FixLayout(&out, in, &m_Fleet); });
        return result;
    }
    // Callers pass the message with its line break, so a longer message that merely starts the
    // same way is not counted.
    static int32_t Count(const std::string& log, const std::string& line)
    {
        int32_t count = 0;
        for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1))
            ++count;
        return count;
    }

    NetworkIDMap m_Ids;
    StarFleet m_Fleet;
    StarFleet m_Other;
    std::vector<std::unique_ptr<Section>> m_Sections;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    std::vector<int32_t> m_SavedGrid;
    // Ship ids run 0x1000, 0x1010, 0x1020 and so on. The tests use 0x7770 and 0x7777 as ids of
    // ships that do not exist; 0x7770 would be reached only after 1655 ships.
    int32_t m_NextId = 0x1000;
};

TEST_F(FixLayoutTest, CommandRatingAndCostFollowTheSectionsClassAndTechnologies)
{
    // These ships are in no fleet and not in the id map; rating and cost are worked out from the
    // ship alone.
    StarShip plain(Design(SHIPCLASS_CRUISER), nullptr);
    EXPECT_EQ(ShipCommandRating(&plain), 12) << "no command section";
    EXPECT_EQ(ShipCommandCost(&plain), 6);
    StarShip leader(Design(SHIPCLASS_DREADNOUGHT, 16), nullptr);
    // With a command section the rating is that section's quota. The cost goes by class: 2 for a
    // destroyer, 6 for a cruiser, 18 for a dreadnought, so this leader costs more than its own
    // rating.
    EXPECT_EQ(ShipCommandRating(&leader), 16);
    EXPECT_EQ(ShipCommandCost(&leader), 18);
    StarShip scout(Design(SHIPCLASS_DESTROYER), nullptr);
    EXPECT_EQ(ShipCommandCost(&scout), 2);
    EXPECT_EQ(ShipCommandRating(nullptr), 0);
}

TEST_F(FixLayoutTest, FootprintsCoverHalfOpenCellsAndTouchingIsNoOverlap)
{
    FormationGrid grid;
    grid.Init(Design(SHIPCLASS_DESTROYER));
    EXPECT_EQ(grid.m_Height, 1) << "a side is at least 1";
    grid.Init(Design(7));
    EXPECT_EQ(grid.m_Width, 1) << "other classes are 1 x 1";
    grid.Init(nullptr);
    EXPECT_EQ(grid.m_Width, 1);
    // The first cell is the centre minus half the size, rounded down: 5 - 0 = 5, 5 - 1 = 4 and 5 -
    // 1 = 4. Size 2 therefore covers 4 and 5, and size 3 covers 4 to 6.
    struct Case {
        int32_t m_Size, m_Centre, m_First;
    } cases[] = {{1, 5, 5}, {2, 5, 4}, {3, 5, 4}};
    for (const Case& c : cases) {
        const Rect cells = LayoutCellRect(c.m_Centre, 0, FormationGrid{c.m_Size, 1});
        EXPECT_EQ(cells.x, c.m_First) << "size " << c.m_Size;
        EXPECT_EQ(cells.width, c.m_Size);
    }
    const int32_t a = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    const int32_t b = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    const int32_t c = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER));
    // The first destroyer covers x from 3 up to but not including 4, and the second starts at 4,
    // so they share an edge and no cell.
    EXPECT_FALSE(LayoutOverlapsAny(At(a, 3, 0), {At(b, 4, 0)}, false, m_Fleet)) << "neighbours touch";
    EXPECT_TRUE(LayoutOverlapsAny(At(a, 4, 0), {At(c, 5, 0)}, false, m_Fleet))
        << "the cruiser covers 4 and 5";
    // With the flag set, an entry for the same ship is passed over, so a ship can be tested
    // against a layout that already contains it.
    EXPECT_FALSE(LayoutOverlapsAny(At(c, 5, 0), {At(c, 5, 0)}, true, m_Fleet)) << "the same ship skipped";
    // An entry's grid by its ship: 1 x 1 without a fleet or once the ship is gone.
    grid.Init(At(c, 5, 0), &m_Fleet);
    EXPECT_EQ(grid.m_Width, 2);
    EXPECT_EQ(grid.m_Height, 2);
    grid.Init(At(c, 5, 0), nullptr);
    // Both sides are at least 1, so a product of 1 means each of them is 1.
    EXPECT_EQ(grid.m_Width * grid.m_Height, 1) << "no fleet";
    grid.Init(At(0x7777, 5, 0), &m_Fleet);
    EXPECT_EQ(grid.m_Width * grid.m_Height, 1) << "a ship that is gone";
}

TEST_F(FixLayoutTest, ForeignEntriesGoAndTheCommandShipIsFieldedWithTheRestInReserve)
{
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 20));
    const int32_t second = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    const int32_t third = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER));
    // The strangers are live ships in the id map, so they are turned away for their fleet and not
    // as dead entries.
    const int32_t strangerA = AddShip(m_Other, Design(SHIPCLASS_DESTROYER));
    const int32_t strangerB = AddShip(m_Other, Design(SHIPCLASS_DESTROYER));
    FleetLayout in;
    in.m_FormationPoints.m_Positions = {At(strangerA, 2, 2), At(strangerB, -3, 1)};
    FleetLayout out;
    std::string log;
    EXPECT_TRUE(Fix(in, out, log));
    EXPECT_EQ(Count(log, "FixLayout: Ships in layout must be from the same fleet.\n"), 2);
    EXPECT_EQ(Count(log, "FixLayout: Must field a command ship.\n"), 1);
    // One line covers both ships added, whereas the foreign ships above got a line each.
    EXPECT_EQ(Count(log, "FixLayout: Adding unassigned ships to reserves.\n"), 1);
    // Dropping the strangers empties the formation, and the command ship then goes to the origin.
    // The quota of 20 would have room for the others (6 + 2 + 6 = 14), but unassigned ships go to
    // the reserves, in fleet order.
    ASSERT_EQ(Placed(out), std::vector<int32_t>{lead});
    EXPECT_EQ(out.m_FormationPoints.m_Positions[0].m_X, 0);
    EXPECT_EQ(out.m_FormationPoints.m_Positions[0].m_Y, 0);
    EXPECT_EQ(out.m_ExtraShipIds, (std::vector<int32_t>{second, third}));
}

TEST_F(FixLayoutTest, AReservedCommandShipIsFieldedAndLeavesTheReserves)
{
    const int32_t escort = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 14));
    FleetLayout in;
    in.m_FormationPoints.m_Positions = {At(escort, 5, 5)};
    in.m_ExtraShipIds = {lead};
    FleetLayout out;
    std::string log;
    EXPECT_TRUE(Fix(in, out, log));
    EXPECT_EQ(Count(log, "FixLayout: Must field a command ship.\n"), 1);
    // Fielding the command ship leaves it in both lists for a moment; the reserve check then finds
    // it already placed and takes it out there.
    EXPECT_EQ(Count(log, "FixLayout: Removing invalid ship from reserves.\n"), 1);
    // The newly fielded ship is appended behind the escort, which keeps its place. The cost, 2 + 6
    // = 8, is within the quota of 14.
    EXPECT_EQ(Placed(out), (std::vector<int32_t>{escort, lead}));
    EXPECT_TRUE(out.m_ExtraShipIds.empty());
}

TEST_F(FixLayoutTest, AShipPlacedBeforeTheCommandShipAndOverlappingItIsDropped)
{
    const int32_t escort = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER));
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 20));
    const int32_t apart = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    FleetLayout in;
    // Cruisers are two cells wide: the escort at 1 covers x 0 and 1, the command ship at 0 covers
    // -1 and 0, so they share column 0. The destroyer at 9, 9 is clear of both.
    in.m_FormationPoints.m_Positions = {At(escort, 1, 0), At(lead, 0, 0), At(apart, 9, 9)};
    FleetLayout out;
    std::string log;
    EXPECT_TRUE(Fix(in, out, log));
    EXPECT_EQ(Count(log, "FixLayout: Removing overlaping ships.\n"), 1);
    // The command ship is kept first and the others are tested against it, so the escort loses
    // although it was listed earlier. The output then has the command ship at the front.
    EXPECT_EQ(Placed(out), (std::vector<int32_t>{lead, apart})) << "the command ship leads";
    EXPECT_EQ(out.m_ExtraShipIds, std::vector<int32_t>{escort}) << "the dropped ship returns as a reserve";
}

TEST_F(FixLayoutTest, TheQuotaSkipsAShipThatDoesNotFitAndKeepsCheaperOnes)
{
    // Quota 18; the command cruiser costs 6, then a dreadnought (18) and two cruisers (6 each).
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 18));
    const int32_t dread = AddShip(m_Fleet, Design(SHIPCLASS_DREADNOUGHT));
    const int32_t cruiserA = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER));
    const int32_t cruiserB = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER));
    const int32_t extra = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    FleetLayout in;
    // The ships stand far enough apart that no overlap arises, which leaves the quota as the one
    // reason to drop any.
    in.m_FormationPoints.m_Positions = {At(lead, 0, 0), At(dread, 0, 10), At(cruiserA, 5, 0),
                                        At(cruiserB, -5, 0), At(extra, 0, -6)};
    FleetLayout out;
    std::string log;
    EXPECT_TRUE(Fix(in, out, log));
    // Two ships are refused but the line is logged once.
    EXPECT_EQ(Count(log, "FixLayout: Cannot field more ships than command quota will allow.\n"), 1);
    // The running total is 6, then 24 with the dreadnought, which is skipped, then 12 and 18 with
    // the cruisers. The destroyer would make it 20 and is refused too, so a total equal to the
    // quota is still allowed.
    EXPECT_EQ(Placed(out), (std::vector<int32_t>{lead, cruiserA, cruiserB})) << "stops at 18 exactly";
    EXPECT_EQ(out.m_ExtraShipIds, (std::vector<int32_t>{dread, extra}));
}

TEST_F(FixLayoutTest, AValidLayoutIsCopiedUnchangedAndWithoutCommandShipsNothingIsSaid)
{
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 20));
    const int32_t escort = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    const int32_t spare = AddShip(m_Fleet, Design(SHIPCLASS_DESTROYER));
    FleetLayout in;
    // The command ship is deliberately second. A layout that needs no repair keeps its order,
    // unlike the overlap case, where the command ship moves to the front.
    in.m_FormationPoints.m_Positions = {At(escort, 4, 4), At(lead, 0, 0)};
    // A squad other than the default would be lost if the entries were rebuilt instead of copied.
    in.m_FormationPoints.m_Positions[0].m_Squad = 3;
    in.m_ExtraShipIds = {spare};
    FleetLayout out;
    std::string log;
    // False means that nothing had to change. The three ships are each placed or in reserve, and
    // the cost of 2 + 6 = 8 is under 20.
    EXPECT_FALSE(Fix(in, out, log));
    EXPECT_EQ(log.find("FixLayout:"), std::string::npos);
    EXPECT_EQ(out.m_FormationPoints.m_Positions, in.m_FormationPoints.m_Positions)
        << "same order, same squad";
    EXPECT_EQ(out.m_ExtraShipIds, in.m_ExtraShipIds);
    // Input and output may be the same object, so the repair must not clear its output before it
    // has read the input.
    EXPECT_FALSE(FixLayout(&in, in, &m_Fleet)) << "in place";

    // Without a command ship: an empty layout stays, a filled one is emptied.
    StarFleet plain;
    m_Ids.Insert(&plain, 0x300);
    const int32_t lone = AddShip(plain, Design(SHIPCLASS_CRUISER));
    FleetLayout empty;
    log = qvtest::Logged([&] { EXPECT_FALSE(FixLayout(&out, empty, &plain)); });
    EXPECT_EQ(log.find("FixLayout:"), std::string::npos);
    FleetLayout filled;
    // Reserves alone, with no ship placed, already count as a layout and are removed.
    filled.m_ExtraShipIds = {lone};
    log = qvtest::Logged([&] { EXPECT_TRUE(FixLayout(&out, filled, &plain)); });
    EXPECT_NE(log.find("FixLayout: Fleets with no command ships can't have a layout.\n"), std::string::npos);
    // out still held the valid layout from the first half when these calls began, so an absent
    // layout here shows that the old content was replaced.
    EXPECT_FALSE(out.IsPresent());
}

TEST_F(FixLayoutTest, DeadEntriesGoAndOnlyFleetsWithCommandShipsCanHaveALayout)
{
    const int32_t lead = AddShip(m_Fleet, Design(SHIPCLASS_CRUISER, 20));
    // This cruiser has no command section, so its fleet has ships but none that can command.
    AddShip(m_Other, Design(SHIPCLASS_CRUISER));
    FleetLayout in;
    // The second id was never given to a ship, so the lookup finds nothing and the entry counts as
    // dead, not as foreign.
    in.m_FormationPoints.m_Positions = {At(lead, 0, 0), At(0x7770, 8, 8)};
    FleetLayout out;
    std::string log;
    EXPECT_TRUE(Fix(in, out, log));
    EXPECT_EQ(Count(log, "FixLayout: Filtering out dead ship.\n"), 1);
    EXPECT_EQ(Placed(out), std::vector<int32_t>{lead});

    std::vector<StarFleet*> fleets{&m_Other, &m_Fleet};
    // Starts with a wrong fleet in it to show that the function replaces the contents of the
    // result list and does not append to them.
    std::vector<StarFleet*> found{&m_Other};
    FindFleetsWithCommandShips(&fleets, found);
    EXPECT_EQ(found, std::vector<StarFleet*>{&m_Fleet});
    // A null source list is accepted and still empties the result left by the previous call.
    FindFleetsWithCommandShips(nullptr, found);
    EXPECT_TRUE(found.empty());
}

} // namespace fixlayouttest
