// The fleet layout editor's widgets drawn offscreen: the ship lists' sorting
// from their menu and by double clicks, their moves to the top or bottom, the
// grid's cells and its three-pixel centre cross, and the layout panel's
// loading, selection and squad toggles.
#include "game/ui/controls/ControlsDrawRig.h"

#include "LoggedCall.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/ui/InputEvent.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/ClientIconSet.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/ui/controls/ShipItem.h"
#include "game/ui/panels/FixLayout.h"
#include "game/ui/panels/FleetLayoutPanel.h"
#include "game/ui/panels/LayoutGrid.h"
#include "game/ui/panels/ShipList.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <memory>
#include <string>
#include <vector>

namespace layoutwidgetstest {

// Ships of three classes and names in one fleet, in an id map.
class LayoutWidgetsTest : public qvtest::ControlsDrawRig {
protected:
    // The id map is initialised before it is registered with SetStrategyIDMap, and the fleet goes
    // in at 0x100, well below the ship ids that start at 0x1000, so the two ranges cannot meet.
    void SetUp() override
    {
        ControlsDrawRig::SetUp();
        m_pIcons = std::make_unique<ClientIconSet>(nullptr, nullptr);
        m_Ids.Init(1, 0, 1);
        SetStrategyIDMap(&m_Ids);
        m_Ids.Insert(&m_Fleet, 0x100);
    }
    void TearDown() override
    {
        // The registered pointer leads to a member of this fixture, so it is taken back before the
        // fixture dies; otherwise the next user of the strategy map would follow a dangling
        // pointer. The rest goes in the reverse order of SetUp, with the rig last.
        SetStrategyIDMap(nullptr);
        m_pIcons.reset();
        ControlsDrawRig::TearDown();
    }
    // Builds a design and a ship on it, and hands both to the fixture: m_Designs owns the design,
    // m_Fleet the ship. The returned pointer is borrowed and is valid while the ship stays in the
    // fleet. The ship also gets its id here, because the lists and the panel report selections by
    // id.
    StarShip* Ship(const char* name, int32_t shipClass)
    {
        auto design = std::make_unique<ShipDesign>();
        design->m_Blueprint.m_Name = name;
        design->m_ShipClass = shipClass;
        // The class is kept both on the design and in its summary; both are set to the same value
        // so that a reader of either one sees the same ship.
        design->m_Summary.m_ShipClass = shipClass;
        design->m_MaxHealth = TripleSum(10.0f, 10.0f, 10.0f);
        auto ship = std::make_unique<StarShip>(design.get(), nullptr);
        ship->m_Health = design->m_MaxHealth;
        // Moving the unique_ptr does not move the design itself, so the raw pointer the ship was
        // built with stays good, also when the vector grows.
        m_Designs.push_back(std::move(design));
        // Taken before the move into the fleet below, after which the local unique_ptr is empty.
        StarShip* made = ship.get();
        m_Ids.Insert(made, m_NextId);
        // Ids run 0x1000, 0x1010, 0x1020 and so on, one per ship in the order of the calls.
        m_NextId += 0x10;
        m_Fleet.AddShip(std::move(ship));
        return made;
    }
    // Reads the names in row order through each ship's design, so comparing the result checks the
    // order of the rows and their number at once.
    static std::vector<std::string> Names(const ShipList& list)
    {
        std::vector<std::string> names;
        for (int32_t i = 0; i < list.GetItemCount(); ++i)
            names.push_back(list.GetShip(i)->m_pDesign->m_Blueprint.m_Name);
        return names;
    }

    std::unique_ptr<ClientIconSet> m_pIcons;
    NetworkIDMap m_Ids;
    StarFleet m_Fleet;
    std::vector<std::unique_ptr<ShipDesign>> m_Designs;
    uint32_t m_NextId = 0x1000;
};

TEST_F(LayoutWidgetsTest, SortingFromTheMenuTurnsRoundAndADoubleClickOnTheClassSortsDescending)
{
    ShipList list(m_pIcons.get());
    list.SetRect(Rect{0, 0, 300, 200});
    // The ships go in neither by name nor by class, so each order checked below has to come from a
    // sort.
    list.AddShip(Ship("Bravo", SHIPCLASS_CRUISER));
    list.AddShip(Ship("Alpha", SHIPCLASS_DREADNOUGHT));
    list.AddShip(Ship("Delta", SHIPCLASS_DESTROYER));
    list.AddShip(Ship("Charlie", SHIPCLASS_CRUISER));
    list.Layout();
    EXPECT_EQ(list.GetSortField(), ShipList::SORT_NONE);

    // Rows in ascending design order: the popup checks the design entry.
    ShipList sorted(m_pIcons.get());
    // The names go in ascending while the classes fall from cruiser to destroyer. No sort is
    // chosen on this list, so the check mark can come only from the order of the rows.
    sorted.AddShip(Ship("Able", SHIPCLASS_CRUISER));
    sorted.AddShip(Ship("Baker", SHIPCLASS_DESTROYER));
    const std::vector<ShipList::MenuEntry> menu = sorted.BuildSortMenu();
    ASSERT_GE(menu.size(), 4u);
    EXPECT_EQ(menu[0].m_Id, -1) << "the header";
    EXPECT_EQ(menu[1].m_Id, ShipList::SORT_DESIGN);
    EXPECT_TRUE(menu[1].m_bChecked);
    EXPECT_EQ(menu.size(), 4u) << "no moves without a selection";

    // A double click on the class column of the unsorted list: by class, descending.
    int32_t classX = -1;
    // Probes the first row pixel by pixel for the class column, which keeps the test free of
    // column widths. Without a hit classX stays -1 and the assertion after the loop ends the test
    // before a click is sent.
    for (int32_t x = 0; x < 300 && classX < 0; ++x)
        if (list.FieldAt(Point{x, list.GetItemRect(0).y + 2}) == ShipList::SORT_CLASS)
            classX = x;
    ASSERT_GE(classX, 0);
    const Rect first = list.GetItemRect(0);
    list.OnMouseButton(MouseButtonEventData{classX, first.y + 2, 0, KEY_MOUSE_LEFT, 1});
    EXPECT_EQ(list.GetSortField(), ShipList::SORT_CLASS);
    EXPECT_FALSE(list.IsAscending());
    // Ascending order is Delta (destroyer), Bravo and Charlie (cruisers by name), Alpha
    // (dreadnought). Descending is that whole list reversed, so Charlie comes before Bravo.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Charlie", "Bravo", "Delta"}))
        << "dreadnought, cruisers, destroyer: descending turns the names round too";
    EXPECT_TRUE(list.OnMouseButton(MouseButtonEventData{classX, first.y + 2, 1, KEY_MOUSE_LEFT, 0}))
        << "the next button event is consumed";

    // From the menu: class again turns round; design becomes ascending.
    list.OnSortMenu(ShipList::SORT_CLASS);
    // The double click left the class field descending, so choosing the same field again flips it
    // to ascending.
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Delta", "Bravo", "Charlie", "Alpha"}));
    list.OnSortMenu(ShipList::SORT_CLASS);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Charlie", "Bravo", "Delta"}));
    list.OnSortMenu(ShipList::SORT_DESIGN);
    // A newly chosen field starts ascending, even though the class sort before it was descending.
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Alpha", "Bravo", "Charlie", "Delta"}));
}

TEST_F(LayoutWidgetsTest, RowsMovedToTheBottomKeepTheirOrderAndClearTheSortField)
{
    ShipList list(m_pIcons.get());
    list.SetRect(Rect{0, 0, 300, 200});
    for (const char* name : {"C", "A", "E", "B", "D"})
        list.AddShip(Ship(name, SHIPCLASS_DESTROYER));
    // The first choice of a field sorts ascending and records the field; each further choice of
    // the same field flips the direction.
    list.ChooseSortField(ShipList::SORT_DESIGN);
    ASSERT_EQ(list.GetSortField(), ShipList::SORT_DESIGN);
    ASSERT_EQ(Names(list), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    list.ChooseSortField(ShipList::SORT_DESIGN);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"E", "D", "C", "B", "A"}))
        << "the current field turns round";
    // The third choice turns the rows back to A to E, so that rows 1 and 3 below are B and D.
    list.ChooseSortField(ShipList::SORT_DESIGN);
    // The lower row is selected first on purpose: the moved ships must keep their row order, B
    // before D, and not the order in which they were selected.
    list.SetSelectedAt(3, true);
    list.SetSelectedAt(1, true);
    const std::vector<ShipList::MenuEntry> menu = list.BuildSortMenu();
    EXPECT_EQ(menu.back().m_Id, ShipList::MENU_MOVE_TO_BOTTOM);
    list.OnSortMenu(ShipList::MENU_MOVE_TO_BOTTOM);
    // A, C and E close up in their old order and B and D follow them.
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A", "C", "E", "B", "D"}));
    // After a move the rows no longer follow a field, so the field is cleared and the direction
    // goes back to ascending. The two moved ships stay selected.
    EXPECT_EQ(list.GetSortField(), ShipList::SORT_NONE);
    EXPECT_TRUE(list.IsAscending());
    EXPECT_EQ(list.GetSelectedShipIds().size(), 2u);

    // A drag over a row marks its upper or lower edge; leaving clears the mark.
    list.Layout();
    const Rect row = list.GetItemRect(1);
    // One pixel below the row's top counts as its upper edge. The mark is two pixels high and
    // straddles the border: for a row at y 20 with height 10 it starts at 19 for the upper edge
    // and at 29 for the lower.
    list.DragOver(row.x + 5, row.y + 1);
    EXPECT_EQ(list.GetInsertMarker().y, row.y - 1);
    EXPECT_EQ(list.GetInsertMarker().height, 2);
    list.DragOver(row.x + 5, row.y + row.height - 1);
    EXPECT_EQ(list.GetInsertMarker().y, row.y + row.height - 1);
    list.DragLeave();
    // A width of 0 stands for no mark.
    EXPECT_EQ(list.GetInsertMarker().width, 0);
}

TEST_F(LayoutWidgetsTest, TheGridsCellsFitItsRectangleAndItsCentreCrossIsThreePixelsWide)
{
    // The grid sizes are globals shared with other tests and are put back on the last lines. Only
    // EXPECT checks stand in between, since a failing ASSERT would return early and leave 20 by 10
    // behind.
    const int32_t savedX = g_FleetmanGridSizex;
    const int32_t savedY = g_FleetmanGridSizey;
    g_FleetmanGridSizex = 20;
    g_FleetmanGridSizey = 10;
    LayoutGrid grid;
    grid.SetRect(Rect{0, 0, 400, 300});
    // The smaller of 400 / 20 = 20 and 300 / 10 = 30 wins, so that whole square cells fit both
    // ways.
    EXPECT_EQ(grid.GetCellSize(), 20);
    EXPECT_EQ(grid.GetCentre().x, 200);
    EXPECT_EQ(grid.GetCentre().y, 150);
    EXPECT_FALSE(grid.GetNoLayoutText().IsHidden()) << "no layout: its text";
    // Twenty cells of 20 fill the width of 400; ten of them take 200 of the 300 in height, and the
    // remaining 100 is split into 50 above and 50 below.
    const Rect fitted = FitGridRect(20, 10, Rect{0, 0, 400, 300});
    EXPECT_EQ(fitted.width, 400);
    EXPECT_EQ(fitted.height, 200);
    EXPECT_EQ(fitted.y, 50);

    // The grid's black lines over a white ground.
    static const float kWhite[4] = {1, 1, 1, 1};
    Frame([&] {
        Sprite::BeginBatch();
        GUIResources::Get()->DrawWhiteBlock(Rect{0, 0, 400, 300}, kWhite);
        grid.Draw();
        Sprite::EndBatch();
    });
    int32_t dark = 0;
    // The scan at y 75 runs between the horizontal lines at 70 and 90, which would turn every
    // pixel dark. From 190 to 209 it meets only the centre axis, as the neighbouring cell lines
    // are at 180 and 220.
    for (int32_t x = 190; x < 210; ++x)
        if (m_Pixels.Rgb(x, 75) == 0)
            ++dark;
    EXPECT_EQ(dark, 3) << "the vertical axis at 199-201";
    EXPECT_EQ(m_Pixels.Rgb(199, 75), 0u);
    EXPECT_EQ(m_Pixels.Rgb(201, 75), 0u);
    EXPECT_EQ(m_Pixels.Rgb(220, 75), 0u) << "a cell line one cell away";
    EXPECT_NE(m_Pixels.Rgb(221, 75), 0u) << "other lines are one pixel wide";
    g_FleetmanGridSizex = savedX;
    g_FleetmanGridSizey = savedY;
}

TEST_F(LayoutWidgetsTest, TheLayoutPanelLoadsAFleetAndKeepsItsSelectionToTheFleet)
{
    StarShip* lead = Ship("Lead", SHIPCLASS_CRUISER);
    StarShip* escort = Ship("Escort", SHIPCLASS_DESTROYER);
    StarShip* spare = Ship("Spare", SHIPCLASS_DESTROYER);
    FleetLayoutPanel panel;
    panel.SetRect(Rect{0, 0, 700, 400});

    // Without a layout: the grid's text, a warning, every ship in reserve.
    std::string log = qvtest::Logged([&] { panel.SetFleet(&m_Fleet, nullptr); });
    EXPECT_NE(log.find("No layout specified for selected fleet.\n"), std::string::npos);
    EXPECT_FALSE(panel.GetGrid().GetNoLayoutText().IsHidden());
    EXPECT_EQ(panel.GetReserves().GetList().GetItemCount(), 3);

    FleetLayout layout;
    FleetLayoutEntry entry = MakeLayoutEntry(*lead);
    // The lead ship has a place in the formation and the spare is named as an extra. The escort
    // appears in neither, which is the case that must still land in the reserves.
    layout.m_FormationPoints.m_Positions = {entry};
    layout.m_ExtraShipIds = {static_cast<int32_t>(spare->GetID())};
    panel.SetFleet(&m_Fleet, &layout);
    EXPECT_TRUE(panel.GetGrid().GetNoLayoutText().IsHidden());
    EXPECT_EQ(panel.GetFirstWave().GetList().GetItemCount(), 1);
    ASSERT_EQ(panel.GetReserves().GetList().GetItemCount(), 2);
    // The escort joined the fleet before the spare, so this order shows that ships named by the
    // layout go ahead of those merely left over.
    EXPECT_EQ(panel.GetReserves().GetList().GetShip(0), spare) << "named reserves, then the rest";
    EXPECT_EQ(panel.GetReserves().GetList().GetShip(1), escort);

    // A reserve is selected in its list only; ships of another fleet are not selected.
    panel.SelectShips({spare->GetID(), 0x7777});
    EXPECT_EQ(panel.GetSelectedShips(), std::vector<uint32_t>{spare->GetID()});
    EXPECT_EQ(panel.GetReserves().GetList().GetSelectedShipIds(), std::vector<uint32_t>{spare->GetID()});
    EXPECT_TRUE(panel.GetGrid().GetSelectedShips().empty());
    // A new selection replaces the old one across both widgets: the grid gains the lead and the
    // reserve list lets go of the spare.
    panel.SelectShips({lead->GetID()});
    EXPECT_EQ(panel.GetGrid().GetSelectedShips(), std::vector<uint32_t>{lead->GetID()});
    EXPECT_TRUE(panel.GetReserves().GetList().GetSelectedShipIds().empty());

    // Squads: one toggle checked; indices outside 0-4 change nothing.
    EXPECT_EQ(panel.GetSelectedSquad(), 0);
    panel.SelectSquad(3);
    EXPECT_EQ(panel.GetSelectedSquad(), 3);
    // 5 is the first index past the end, so the choice of 3 has to stand.
    panel.SelectSquad(5);
    EXPECT_EQ(panel.GetSelectedSquad(), 3);

    // Removing rows: a ship in neither list changes nothing.
    EXPECT_EQ(panel.RemoveShip(escort), 1);
    EXPECT_EQ(panel.RemoveShip(escort), -1);
    EXPECT_EQ(panel.GetReserves().GetList().GetItemCount(), 1);
}

} // namespace layoutwidgetstest
