// The trade sector panel and the empire panel's trade page on the main screen
// of a launched game: which systems and routes they list, the sector lines,
// the route rows' status texts and colours, the one order a slider move
// queues, and which freighter design the build button orders.
#include "game/ui/panels/TradeScreen.h"
#include "game/ui/panels/SectorSummaryPanel.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/model/PlayerNames.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tradescreentest {

// Stands in for the application around the main screen: it offers no draw device, ignores every
// request and reports a hosted game with no turn in progress, no sync error and no tutorial.
class QuietTradeHost : public IStrategyScreenHost {
public:
    DrawDevice* GetDrawDevice() override { return nullptr; }
    void PlayStrategyMusic() override {}
    void RecordTurnPlayed(int32_t, int32_t) override {}
    std::string GetProfileFileName() override { return std::string(); }
    bool IsSyncErrorDetected() override { return false; }
    bool IsTutorialOn() override { return false; }
    void FlashWindow() override {}
    void RenderNow() override {}
    bool IsHostingGame() override { return true; }
    bool IsServerProcessingTurn() override { return false; }
    void RequestLeaveGame() override {}
};

// The text after the label's colon.
std::string After(const std::string& line)
{
    // Cuts at the first colon followed by a space, so "Routes: 2 / 3" gives "2 / 3" and tests need
    // not repeat the label. A line without that pair comes back whole.
    const size_t colon = line.find(": ");
    return colon == std::string::npos ? line : line.substr(colon + 2);
}

// Builds the main screen over a launched game with one trade sector that holds just the local
// player's home. Tests add routes from home with AddRoute, set the sector's masks with LocalBit,
// then let a panel read the result. Two global trade settings are replaced for the test and put
// back in TearDown.
class TradeScreenTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        ASSERT_TRUE(Client(0).CreateUI());
        StringTable::Load("Locale/English/Strings.csv");
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
        m_pSectors = Client(0).GetTradeSectors();
        ASSERT_NE(m_pSectors, nullptr);
        m_pFleet = OwnFleets(Client(0)).front();
        // Home is wherever the player's first fleet stands, so that fleet can later serve as one
        // docked in the sector.
        m_pHome = dynamic_cast<StarSystem*>(m_pFleet->GetLocationSystem());
        ASSERT_NE(m_pHome, nullptr);
        // A sector of the home alone, and two systems to trade with, named so
        // that their names sort apart from their indices.
        m_pSector = Client(0).CreateTradeSector(Client(0).NextObjectID());
        ASSERT_NE(m_pSector, nullptr);
        m_pSector->SetName("Zeta Reach");
        // Adds the sector if creating it has not already put it in the list, so it cannot be
        // listed twice.
        if (std::find(m_pSectors->m_Sectors.begin(), m_pSectors->m_Sectors.end(), m_pSector) ==
            m_pSectors->m_Sectors.end())
            m_pSectors->AddSector(m_pSector);
        m_pSectors->AddSystemToSector(m_pSector, m_pHome);
        for (int32_t i = 0; i < Client(0).GetSystemCount() && m_Others.size() < 2; ++i)
            if (StarSystem* system = Client(0).GetSystem(i); system && system != m_pHome)
                m_Others.push_back(system);
        ASSERT_EQ(m_Others.size(), 2u);
        // The system with the lower index gets the later name, so sorting by index and sorting by
        // name give opposite orders.
        m_Others[0]->m_Name = "beta";
        m_Others[1]->m_Name = "Alpha";
        // Starts from an empty list, so the first route a test adds has index 0 and the tests can
        // name routes by the order of adding.
        m_pSectors->m_Routes.clear();
        // These are globals shared with the other tests in the program, so the old values are kept
        // for TearDown. With both set to 3, two established routes need 6 freighters, and a route
        // begun on turn 8 is complete on turn 11.
        m_SavedReq = g_TradeRouteReqFreighters;
        m_SavedStartup = g_TradeRouteStartupTurns;
        g_TradeRouteReqFreighters = 3;
        g_TradeRouteStartupTurns = 3;
        Client(0).GetLocalPlayer()->m_bCanTrade = true;
    }
    void TearDown() override
    {
        g_TradeRouteReqFreighters = m_SavedReq;
        g_TradeRouteStartupTurns = m_SavedStartup;
        // The screen was built on the client and must go before the base class takes the game
        // down.
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    // A route of the local player from home to the system.
    TradeRoute& AddRoute(StarSystem* to, bool proposed, bool inUse, int32_t activated)
    {
        // The flags and the turn are set before the route is added. The reference returned is to
        // the entry at the end of the list, not to this local.
        TradeRoute route;
        route.m_OwnerId = static_cast<int32_t>(Client(0).GetLocalPlayerId());
        route.m_FromIndex = m_pHome->GetNodeIndex();
        route.m_ToIndex = to->GetNodeIndex();
        route.m_bProposed = proposed;
        route.m_bInUse = inUse;
        route.m_ActivationTurn = activated;
        m_pSectors->AddRoute(route);
        return m_pSectors->m_Routes.back();
    }
    // The player's bit in a sector's security and trading masks, so index 2 gives 4. The remainder
    // keeps the shift below 32, as a shift by the full width of the type is undefined.
    uint32_t LocalBit() { return 1u << (Client(0).GetLocalPlayer()->GetPlayerIndex() % 32); }

    // Declared before the screen that is given a reference to it. Members are destroyed in reverse
    // order, so the host outlives the screen.
    QuietTradeHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
    TradeSectorList* m_pSectors = nullptr;
    TradeSector* m_pSector = nullptr;
    StarFleet* m_pFleet = nullptr;
    StarSystem* m_pHome = nullptr;
    std::vector<StarSystem*> m_Others;
    int32_t m_SavedReq = 0;
    int32_t m_SavedStartup = 0;
};

TEST_F(TradeScreenTest, AnUnsecureSectorShowsTheStatusLineOnlyWithItsListFilled)
{
    AddRoute(m_Others[0], false, true, 1);
    // With no bit set, the sector is secure for nobody, the local player included.
    m_pSector->m_SecurityMask = 0;
    TradeScreen& panel = *m_pScreen->GetTradeScreen();
    // Goes through the screen's selection instead of calling SetSector, to cover the path from a
    // selected object to the panel.
    m_pScreen->SelectObject(m_pSector);
    EXPECT_EQ(panel.GetSector(), m_pSector) << "the screen hands the selected sector over";
    EXPECT_FALSE(panel.IsHidden());
    EXPECT_EQ(panel.GetTitle().GetText(), "Zeta Reach");
    EXPECT_EQ(panel.GetStatusLine().GetText(),
              std::string(g_strTradesectorStatus) + ": " + g_strTradesectorUnsecure);
    // The figures stay blank for an unsecure sector, while the list below still gets its entry and
    // route row.
    for (TextBox* line : {&panel.GetRoutesLine(), &panel.GetFreightersLine(), &panel.GetIncomeLine(),
                          &panel.GetDistanceLine()})
        EXPECT_EQ(line->GetText(), "");
    // One entry, because home is the one system in the sector.
    ASSERT_EQ(panel.GetList().GetItemCount(), 1);
    EXPECT_EQ(panel.GetEntry(0)->GetSystem(), m_pHome);
    EXPECT_EQ(panel.GetEntry(0)->GetRows().size(), 1u);

    // Cleared with the selection.
    m_pScreen->SelectObject(nullptr);
    EXPECT_EQ(panel.GetSector(), nullptr);
    EXPECT_EQ(panel.GetList().GetItemCount(), 0);
}

TEST_F(TradeScreenTest, SecureSectorLinesCountRoutesFreightersAndDockedFreighterFleets)
{
    // Two routes in use and one merely proposed: the lines should show 2 established out of 3.
    AddRoute(m_Others[0], false, true, 1);
    AddRoute(m_Others[1], false, true, 1);
    AddRoute(m_Others[1], true, false, 0); // potential: counted, not established
    // The player's bit makes the sector secure for them, which is what fills the figure lines.
    m_pSector->m_SecurityMask = LocalBit();
    // The home fleet's two ships are freighters standing in the sector.
    ShipDesign* design = m_pFleet->GetShip(0)->m_pDesign;
    // The flag goes on the design, so each ship built from it counts as a freighter.
    design->m_AbilityFlags |= StarFleet::kFreighterAbility;
    m_pSector->AddFleet(m_pFleet);
    TradeScreen& panel = *m_pScreen->GetTradeScreen();
    panel.SetSector(m_pSector);
    EXPECT_EQ(panel.GetStatusLine().GetText(),
              std::string(g_strTradesectorStatus) + ": " + g_strTradesectorSecure);
    EXPECT_EQ(After(panel.GetRoutesLine().GetText()), "2 / 3");
    // 2 ships are present and 6 are needed: 2 established routes times 3. Counting the proposed
    // route too would give 9.
    EXPECT_EQ(After(panel.GetFreightersLine().GetText()), "2 / 6") << "none docked: no parentheses";
    // A freighter fleet at the player's system of the sector is docked.
    m_pFleet->m_ShipCapsByDesign |= StarFleet::kFreighterAbility;
    // The fleet was changed behind the panel's back, so its lines have to be rebuilt.
    panel.Refresh();
    // The figure in parentheses counts fleets, not ships: one docked fleet that holds both
    // freighters.
    EXPECT_EQ(After(panel.GetFreightersLine().GetText()), "2 (1) / 6");
    EXPECT_NE(panel.GetDistanceLine().GetText().find('.'), std::string::npos) << "one decimal";
    m_pSector->RemoveFleet(m_pFleet);
}

TEST_F(TradeScreenTest, RoutesSortByDestinationNameAndTakeTheirStatusTextsAndColours)
{
    // The status depends on the turn, so it is set before the panel builds its rows. Turns left
    // are activation plus 3 minus 10: a start on turn 8 leaves 1, one on turn 10 leaves 3, and one
    // on turn 2 is long past.
    Client(0).SetCurrentTurn(10);
    // Neither proposed nor in use makes a route dead, whatever its activation turn says.
    AddRoute(m_Others[0], false, false, 4); // "beta": dead
    AddRoute(m_Others[1], true, false, 0);  // "Alpha": potential
    // Proposed and in use together mean new. The flag for use is what separates it from the
    // potential route above.
    AddRoute(m_Others[1], true, true, 0);   // new
    AddRoute(m_Others[0], false, true, 8);  // developing, one turn left
    AddRoute(m_Others[0], false, true, 10); // developing, three turns left
    AddRoute(m_Others[1], false, true, 2);  // active
    m_pSector->m_SecurityMask = LocalBit();
    TradeScreen& panel = *m_pScreen->GetTradeScreen();
    panel.SetSector(m_pSector);
    ASSERT_EQ(panel.GetList().GetItemCount(), 1);
    const auto& rows = panel.GetEntry(0)->GetRows();
    ASSERT_EQ(rows.size(), 6u);
    // Alpha before beta whatever the case, each keeping its route order.
    const std::vector<int32_t> expected = {1, 2, 5, 0, 3, 4};
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->GetRouteIndex(), expected[i]) << i;

    // One expected row: the route's index in the list, its colour as red, green, blue and alpha,
    // and the text after the label. Dead is red, potential blue, new green, and the developing and
    // active ones white.
    struct Case {
        int32_t m_Route;
        float m_Colour[4];
        std::string m_Status;
    };
    const Case cases[] = {
        {0, {1, 0, 0, 1}, TradeRouteStatusName(TradeRoute::STATUS_DEAD)},
        {1, {0, 0, 1, 1}, TradeRouteStatusName(TradeRoute::STATUS_POTENTIAL)},
        {2, {0, 1, 0, 1}, TradeRouteStatusName(TradeRoute::STATUS_NEW)},
        {3, {1, 1, 1, 1}, g_strTroutestatusDeveloping1turn},
        {4, {1, 1, 1, 1}, FormatToString(g_strTroutestatusDevelopingNturns, "3")},
        {5, {1, 1, 1, 1}, TradeRouteStatusName(TradeRoute::STATUS_ACTIVE)},
    };
    for (const Case& c : cases) {
        // The rows are sorted by destination, so the row is found by its route index and not by
        // its position.
        const TradeRouteRow* row = nullptr;
        for (const auto& each : rows)
            if (each->GetRouteIndex() == c.m_Route)
                row = each.get();
        ASSERT_NE(row, nullptr);
        for (int32_t k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(row->GetColour()[k], c.m_Colour[k]) << "route " << c.m_Route;
        // GetStatus cannot be called through a pointer to const, hence the cast. The row is not
        // changed.
        EXPECT_EQ(After(const_cast<TradeRouteRow*>(row)->GetStatus().GetText()), c.m_Status) << c.m_Route;
    }
    EXPECT_EQ(After(const_cast<TradeRouteRow*>(rows[0].get())->GetDestination().GetText()), "Alpha");
}

TEST_F(TradeScreenTest, ASliderMoveQueuesExactlyOneRatesOrder)
{
    AddRoute(m_Others[0], false, true, 1);
    m_pSector->m_SecurityMask = LocalBit();
    TradeScreen& panel = *m_pScreen->GetTradeScreen();
    panel.SetSector(m_pSector);
    ASSERT_EQ(panel.GetList().GetItemCount(), 1);
    TradeRangeSlider& slider = panel.GetEntry(0)->GetHeader().GetSlider();
    EXPECT_FALSE(slider.IsHidden()) << "the player's own system";
    // Counted first, so that the check holds even if orders are already queued.
    const size_t before = Client(0).GetOrders().m_SystemRates.size();
    // Picks a target at least 0.2 from the current rate, so the move is a real change: 0.5 goes to
    // 0.7, and 0.6 goes to 0.2.
    const float wanted = m_pHome->m_OutputRates.m_Trade > 0.5f ? 0.2f : 0.7f;
    slider.SetValue(wanted, true);
    // Exactly one more: a move that queued an order twice would fail here as well.
    EXPECT_EQ(Client(0).GetOrders().m_SystemRates.size(), before + 1);
    EXPECT_NEAR(m_pHome->m_OutputRates.m_Trade, wanted, 0.011f) << "the client applied the order";
}

TEST_F(TradeScreenTest, TheTradePageListsOnlyTradingSectorsWithAnOwnSystemAndBuildsTheNewestFreighter)
{
    // A sector with the bit but no own system, and one with an own system
    // but without the bit, stay out.
    TradeSector* empty = Client(0).CreateTradeSector(Client(0).NextObjectID());
    empty->SetName("Empty");
    if (std::find(m_pSectors->m_Sectors.begin(), m_pSectors->m_Sectors.end(), empty) ==
        m_pSectors->m_Sectors.end())
        m_pSectors->AddSector(empty);
    // This sector trades but holds no system, while the fixture's sector has the home but loses
    // its bit. Each meets one of the two conditions.
    empty->m_TradingMask = LocalBit();
    m_pSector->m_TradingMask = 0;
    SectorSummaryPanel page(Client(0));
    page.SetRect(Rect{0, 0, 800, 600});
    page.Refresh();
    EXPECT_EQ(page.GetList().GetItemCount(), 0);
    EXPECT_EQ(page.GetTitle().GetText(), std::string(g_strSectorsummaryTitle) + " (0)");
    // Nothing but the bit changes, so the sector's appearance after the refresh is due to it.
    m_pSector->m_TradingMask = LocalBit();
    page.Refresh();
    ASSERT_EQ(page.GetList().GetItemCount(), 1);
    EXPECT_EQ(page.GetEntry(0)->GetSector(), m_pSector);
    ASSERT_EQ(page.GetEntry(0)->GetRows().size(), 1u);
    EXPECT_EQ(page.GetBorderRect().width, SectorSummaryPanel::kBorderWidth);

    // The selection survives a rebuild.
    page.SelectBySystem(m_pHome);
    ASSERT_TRUE(page.GetEntry(0)->IsSelected());
    page.Refresh();
    // The entry is fetched again, since the refresh rebuilds the list and an earlier pointer may
    // no longer hold.
    EXPECT_TRUE(page.GetEntry(0)->IsSelected());

    // Freighter designs of turns 9 and 5, the newer one first in the list;
    // the build button orders the turn-9 one at the row's system.
    std::vector<ShipDesign*>& designs = Client(0).GetLocalPlayer()->m_Designs;
    ASSERT_FALSE(designs.empty());
    // Reuses a design the player already has, because the order below is checked against its id.
    ShipDesign* newer = designs.front();
    newer->m_AbilityFlags |= StarFleet::kFreighterAbility;
    newer->m_CreationTurn = 9;
    ShipDesign older;
    older.m_AbilityFlags = StarFleet::kFreighterAbility;
    older.m_CreationTurn = 5;
    // The list holds plain pointers and this one is to a local, so it must come out again before
    // the test ends. Being last in the list, the older design would win if position alone decided.
    designs.push_back(&older);
    EXPECT_EQ(FindNewestFreighterDesign(Client(0).GetLocalPlayer()), newer);
    // Lets the rows take in the designs just changed before the button's state is read.
    page.UpdateTexts();
    SectorSystemRow& row = *page.GetEntry(0)->GetRows().front();
    EXPECT_TRUE(row.HasFreighterDesign());
    const size_t before = Client(0).GetOrders().m_Builds.size();
    row.BuildFreighter();
    ASSERT_EQ(Client(0).GetOrders().m_Builds.size(), before + 1);
    // The order names its design and system by id: the turn-9 design, to be built at the home of
    // the row.
    EXPECT_EQ(Client(0).GetOrders().m_Builds.back().m_DesignId, static_cast<int32_t>(newer->GetID()));
    EXPECT_EQ(Client(0).GetOrders().m_Builds.back().m_SystemId, static_cast<int32_t>(m_pHome->GetID()));
    // On a tie the later one in the list wins.
    ShipDesign tie;
    tie.m_AbilityFlags = StarFleet::kFreighterAbility;
    tie.m_CreationTurn = 9;
    designs.push_back(&tie);
    EXPECT_EQ(FindNewestFreighterDesign(Client(0).GetLocalPlayer()), &tie);
    // Drops the two local designs, which are the last two entries, before they go out of scope and
    // leave dangling pointers in the player's list.
    designs.resize(designs.size() - 2);
    // Without a player there is no design to find, and the search returns null.
    EXPECT_EQ(FindNewestFreighterDesign(nullptr), nullptr);
}

} // namespace tradescreentest
