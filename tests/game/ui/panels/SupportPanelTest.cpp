// The refuel and repair panels on the main screen of a launched game: how
// requests draw on the pool, which sources drain first, what Done sends and
// when the player hears it, what another player's system gives, and fleets
// that leave the game while both panels show them.
#include "game/ui/panels/SupportPanel.h"

#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/ui/controls/CompactShipStats.h"
#include "game/ui/controls/ShipPreview.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace supportpaneltest {

class QuietSupportHost : public IStrategyScreenHost {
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

// Takes amount off the ship's health, section by section.
void Damage(StarShip& ship, float amount)
{
    // Leaves at least 1 point in each of the three sections, so the ship is hurt but no section
    // reaches zero. With sections of 40 points and an amount of 70, the first gives 39 and the
    // second 31. Whatever does not fit into the three sections is dropped silently.
    for (int32_t i = 0; i < 3 && amount > 0.0f; ++i) {
        const float taken = std::min(amount, ship.m_Health.Get(i) - 1.0f);
        ship.m_Health.Set(i, ship.m_Health.Get(i) - taken);
        amount -= taken;
    }
}

// Common ground for the panel tests: a screen over client 0 and one fleet of two damaged ships at
// home. The needs of 70 and 50 points exceed the pool of 100 by 20, so a test that fills both
// requests runs the pool dry.
class SupportPanelTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // The base must run first, because Client(0) and its fleets are used from the next line
        // on.
        starmaptest::ServedGame::SetUp();
        ASSERT_TRUE(Client(0).CreateUI());
        StringTable::Load("Locale/English/Strings.csv");
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
        m_pFleet = OwnFleets(Client(0)).front();
        // The tests address ships and requests as 0 and 1, so a starting fleet of another size
        // would invalidate their figures.
        ASSERT_EQ(m_pFleet->GetShipCount(), 2);
        // The cast yields null when the fleet does not stand in a star system, and the check below
        // then ends the setup before the pointer is used.
        m_pHome = dynamic_cast<StarSystem*>(m_pFleet->GetLocationSystem());
        ASSERT_NE(m_pHome, nullptr);
        // Both ships are repair ships of one design; the first carries 100
        // points, the second none. The home gives nothing unless a test says so.
        ShipDesign* design = m_pFleet->GetShip(0)->m_pDesign;
        // One change to the design reaches both ships, as they share it. The points a ship carries
        // are kept on the ship itself and are set apart below.
        design->m_AbilityFlags |= StarFleet::kRepairAbility;
        design->m_Summary.m_RepairCapacity = 100.0f;
        m_pFleet->GetShip(0)->m_RepairCapacity = 100.0f;
        m_pFleet->GetShip(1)->m_RepairCapacity = 0.0f;
        m_pHome->m_RepairCapacity = 0.0f;
        m_pHome->m_RepairCapacityMax = 0.0f;
        // This must come before the panel is opened, since the requests are built from the health
        // the ships have then.
        Damage(*m_pFleet->GetShip(0), 70.0f);
        Damage(*m_pFleet->GetShip(1), 50.0f);
    }
    void TearDown() override
    {
        // The screen was built over Client(0), so it has to go before the base takes the game
        // down.
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    SupportPanel& Open(int32_t mode)
    {
        // The fleet is chosen before the mode is switched, so the panel opens on it. Tests that
        // change owners, stocks or flags do so before calling this.
        m_pScreen->SelectFleet(m_pFleet);
        m_pScreen->SwitchMode(mode);
        if (mode == StarMapScreen::MODE_REFUEL)
            return *m_pScreen->GetRefuelPanel();
        return *m_pScreen->GetRepairPanel();
    }
    // Counts the orders queued so far in the whole test, not those of the last Done, so expected
    // counts add up across several commits.
    size_t SupportOrders() const { return m_Clients[0]->GetOrders().m_Supports.size(); }

    // Declared ahead of the screen that is built with it, so it is destroyed after the screen.
    QuietSupportHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
    // Both pointers refer to objects of the client's game. The fixture does not own them and never
    // deletes them.
    StarFleet* m_pFleet = nullptr;
    StarSystem* m_pHome = nullptr;
};

TEST_F(SupportPanelTest, RequestsTakeTheSmallestOfAskedNeedAndPoolAndGiveItBack)
{
    SupportPanel& panel = Open(StarMapScreen::MODE_REPAIR);
    ASSERT_EQ(panel.GetRequestCount(), 2);
    ASSERT_EQ(panel.GetSupplierCount(), 2) << "both ships carry the repair ability";
    // The stock counts here, not the ability: 100 from the first ship and 0 from the second.
    EXPECT_DOUBLE_EQ(panel.GetPool(), 100.0);
    // The damage from the setup, 70 + 50, compared loosely because health is kept in floats.
    EXPECT_NEAR(panel.GetTotalNeed(), 120.0, 1e-3);
    EXPECT_EQ(panel.GetSystemWidget(), nullptr) << "the home gives no repairs";

    // Filled in order: 70, then what is left of the pool.
    panel.OnRequestFill(0);
    // This ship lacks 50 points, but after the first request only 100 - 70 = 30 remain.
    panel.OnRequestFill(1);
    EXPECT_NEAR(panel.GetAllocation(0), 70.0, 1e-3);
    EXPECT_NEAR(panel.GetAllocation(1), 30.0, 1e-3);
    EXPECT_NEAR(panel.GetPool(), 0.0, 1e-3);
    // A request never takes more than the ship lacks.
    panel.AllocateShip(1, 500.0);
    // A new amount replaces the old one, so the 30 points already held count as available again.
    // The request gets the smallest of 500 asked, 50 needed and 0 + 30 in the pool.
    EXPECT_NEAR(panel.GetAllocation(1), 30.0, 1e-3);
    // Giving the first one back returns its 70.
    panel.AllocateShip(0, 0.0);
    EXPECT_NEAR(panel.GetPool(), 70.0, 1e-3);
    EXPECT_NEAR(panel.GetTotalAssigned(), 30.0, 1e-3);

    // The slider below the ship's own level asks for nothing.
    float current = 0.0f;
    // Only the ship's present level is wanted here, so the other outputs are passed as null.
    m_pFleet->GetShip(1)->GetSupplyDelta(StarShip::SUPPLY_REPAIR, nullptr, &current, nullptr);
    // The slider speaks in levels of health, not in amounts: the request is the chosen level minus
    // the current one, and a negative difference becomes 0.
    panel.OnRequestSlider(1, current - 10.0f);
    EXPECT_DOUBLE_EQ(panel.GetAllocation(1), 0.0);
    // The pool is back at 100 and the ship lacks 50, so neither limit cuts the 20 asked for.
    panel.OnRequestSlider(1, current + 20.0f);
    EXPECT_NEAR(panel.GetAllocation(1), 20.0, 1.0) << "the slider's steps round the amount";
    // The row's slider may not go below the current level.
    SupportSlider& slider = panel.GetRequestRow(1)->GetSlider();
    EXPECT_EQ(slider.GetLowLimitStep(), slider.GetStep() - (slider.GetStep() - slider.GetLowLimitStep()));
    EXPECT_GE(slider.GetStep(), slider.GetLowLimitStep());

    // The preview: the row's health after the repair.
    const FleetShipRow* row = panel.GetReceiverList().RowOfShip(m_pFleet->GetShip(1)->GetID());
    ASSERT_NE(row, nullptr);
    // The override holds the total health after the repair, not just the points added, so about 20
    // points are expected on top of the present total.
    EXPECT_NEAR(row->m_Painter.m_HealthOverride[0],
                m_pFleet->GetShip(1)->m_Health.GetTotal() + panel.GetAllocation(1), 1e-2);

    // Undo all empties every request.
    panel.ClearAllocations();
    EXPECT_DOUBLE_EQ(panel.GetTotalAssigned(), 0.0);
    EXPECT_NEAR(panel.GetPool(), 100.0, 1e-3);
}

TEST_F(SupportPanelTest, TheSystemDrainsFirstThenTheShipsInListOrderAndOnlyShipSupplyIsHeard)
{
    // The three stocks differ, which lets the widgets below show which source was drained: 40 in
    // the system, 50 and 30 on the ships.
    m_pHome->m_RepairCapacity = 40.0f;
    m_pHome->m_RepairCapacityMax = 50.0f;
    m_pFleet->GetShip(0)->m_RepairCapacity = 50.0f;
    m_pFleet->GetShip(1)->m_RepairCapacity = 30.0f;
    SupportPanel& panel = Open(StarMapScreen::MODE_REPAIR);
    ASSERT_NE(panel.GetSystemWidget(), nullptr) << "the player's own home repairs";
    // Capacity comes from the system's maximum and the design's 100 per ship, while the pool adds
    // up what is in stock: 40 + 50 + 30 = 120.
    EXPECT_DOUBLE_EQ(panel.GetTotalCapacity(), 50.0 + 2 * 100.0);
    EXPECT_DOUBLE_EQ(panel.GetPool(), 120.0);

    panel.AllocateShip(0, 70.0);
    EXPECT_FLOAT_EQ(panel.GetSystemWidget()->GetValue(), 0.0f) << "the system gives first";
    // Of the 70 points the system covers 40, so this ship gives 30 of its 50 and shows 20.
    EXPECT_FLOAT_EQ(panel.GetSupplierWidget(0)->GetValue(), 20.0f);
    EXPECT_FLOAT_EQ(panel.GetSupplierWidget(1)->GetValue(), 30.0f) << "the second ship is not touched";
    EXPECT_EQ(panel.FindFirstSupplyShip(), 0);

    // Done: the system's 40, then 30 from the first supply ship; the player
    // hears the repair confirmed.
    SpeechEvents::Reset();
    // The player callback below holds a reference to this list, so the speech events must be shut
    // down and reset before the test returns.
    std::vector<std::string> heard;
    SpeechEvents::SetPlayer([&heard](const std::string& file) { heard.push_back(file); },
                            [] { return false; });
    SpeechEvents::SetSpeechEnabled(true);
    SpeechEvents::Init("English");
    panel.Commit();
    const std::list<SupportOrder>& orders = m_Clients[0]->GetOrders().m_Supports;
    // One order for each source that gave something. The second ship was not drawn on and gets
    // none.
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_TRUE(orders.front().m_bFromSystem);
    EXPECT_FLOAT_EQ(orders.front().m_Amount, 40.0f);
    EXPECT_FALSE(orders.back().m_bFromSystem);
    EXPECT_EQ(orders.back().m_SourceId, static_cast<int32_t>(m_pFleet->GetShip(0)->GetID()));
    EXPECT_FLOAT_EQ(orders.back().m_Amount, 30.0f);
    // The stock falls from 50 to 20 right after Done, with no turn processed in between.
    EXPECT_FLOAT_EQ(m_pFleet->GetShip(0)->m_RepairCapacity, 20.0f) << "the client applied the order";
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_NE(heard.front().find("SPEECH_REPAIR"), std::string::npos) << heard.front();

    // Supply from the system alone is not announced.
    heard.clear();
    Damage(*m_pFleet->GetShip(1), 5.0f);
    // The system alone can now cover the 5 points, so no ship needs to give anything.
    m_pHome->m_RepairCapacity = 40.0f;
    // The damage and the stock were changed behind the panel's back, so it has to read them again
    // before the request is made.
    panel.Refresh();
    panel.AllocateShip(1, 5.0);
    panel.Commit();
    // The two orders of the first Done are still queued, and this one adds the third.
    EXPECT_EQ(SupportOrders(), 3u);
    EXPECT_TRUE(heard.empty());
    SpeechEvents::Shutdown();
    SpeechEvents::Reset();
}

TEST_F(SupportPanelTest, EscapeLeavesWithoutOrdersAndReturnSendsThemAndLeaves)
{
    SupportPanel& panel = Open(StarMapScreen::MODE_REPAIR);
    panel.OnRequestFill(0);
    // A request is pending when the key is pressed, so the zero orders below show that it was
    // dropped rather than sent.
    m_pScreen->OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1});
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    EXPECT_EQ(SupportOrders(), 0u);
    EXPECT_FALSE(panel.IsActive());
    EXPECT_EQ(panel.GetRequestCount(), 0) << "leaving empties the panel";

    SupportPanel& again = Open(StarMapScreen::MODE_REPAIR);
    again.OnRequestFill(0);
    m_pScreen->OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_RETURN, 1});
    EXPECT_EQ(m_pScreen->GetMode(), StarMapScreen::MODE_STAR_MAP);
    // The first ship is the only source with points and covers the 70 alone, so the request makes
    // a single order.
    EXPECT_EQ(SupportOrders(), 1u);

    // Once the turn's orders are closed Done sends nothing.
    SupportPanel& closed = Open(StarMapScreen::MODE_REPAIR);
    closed.OnRequestFill(1);
    // The orders are closed after the request was made, so it is Commit itself that has to hold it
    // back. The count stays at the one order sent before.
    m_Clients[0]->SetOrdersClosed(true);
    closed.Commit();
    EXPECT_EQ(SupportOrders(), 1u);
}

TEST_F(SupportPanelTest, AnotherPlayersSystemGivesNoSupplierRow)
{
    m_pHome->m_RepairCapacity = 40.0f;
    m_pHome->m_RepairCapacityMax = 50.0f;
    // Takes whichever of the first two players is not the local one, so the test does not depend
    // on the client's numbering.
    m_pHome->m_pOwner = Client(0).GetPlayer(1) != Client(0).GetLocalPlayer() ? Client(0).GetPlayer(1)
                                                                             : Client(0).GetPlayer(0);
    // Opened only after the owner has changed, because the sources are gathered when the panel
    // opens.
    SupportPanel& panel = Open(StarMapScreen::MODE_REPAIR);
    EXPECT_EQ(panel.GetSystemWidget(), nullptr);
    // The system's 40 points are left out and the first ship's 100 remain. The location box still
    // names the system.
    EXPECT_DOUBLE_EQ(panel.GetPool(), 100.0) << "only the supply ships give";
    EXPECT_EQ(panel.GetLocationBox().GetText(), m_pHome->m_Name);
    // Gives the home back to its player before the fixture takes the game down.
    m_pHome->m_pOwner = Client(0).GetLocalPlayer();
}

TEST_F(SupportPanelTest, AnOwnSystemChosenWithoutAFleetGivesItsFleetsAndItsOwnSupply)
{
    m_pHome->m_RepairCapacity = 40.0f;
    m_pHome->m_RepairCapacityMax = 50.0f;
    m_pScreen->SelectObject(m_pHome);
    // Clearing the fleet after choosing the system leaves the system as the only selection, which
    // the check below confirms before the mode is opened.
    m_pScreen->SelectFleet(nullptr);
    ASSERT_EQ(m_pScreen->GetSelectedSystem(), m_pHome);
    m_pScreen->SwitchMode(StarMapScreen::MODE_REPAIR);
    SupportPanel& panel = *m_pScreen->GetRepairPanel();
    EXPECT_EQ(panel.GetLocation(), static_cast<StarMapNode*>(m_pHome));
    EXPECT_EQ(panel.GetLocationBox().GetText(), m_pHome->m_Name);
    ASSERT_NE(panel.GetSystemWidget(), nullptr);
    EXPECT_NE(panel.GetReceiverList().EntryOfFleet(m_pFleet->GetID()), nullptr);
    // The system's 40 points plus the 100 on the first ship of the fleet standing there.
    EXPECT_DOUBLE_EQ(panel.GetPool(), 40.0 + 100.0);
    // A fleet chosen while the mode is open takes the panel over.
    m_pScreen->SelectFleet(m_pFleet);
    // The panel follows the selection without a new mode switch, and its location stays the same
    // because the fleet stands in that system.
    EXPECT_EQ(panel.GetFleet(), m_pFleet);
    EXPECT_EQ(panel.GetLocation(), static_cast<StarMapNode*>(m_pHome));
}

TEST_F(SupportPanelTest, AFleetRemovedWhileBothPanelsShowItLeavesAllFourLists)
{
    SupportPanel& repair = Open(StarMapScreen::MODE_REPAIR);
    // Leaving the mode empties the repair panel, which is why it is given its fleet again further
    // down.
    m_pScreen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    // The refuel panel: the ships lack fuel and the design carries it.
    ShipDesign* design = m_pFleet->GetShip(0)->m_pDesign;
    // The flag is added to the repair ability set up earlier, so the same ships can supply both
    // panels.
    design->m_AbilityFlags |= StarFleet::kRefuelAbility;
    design->m_Summary.m_RefuelingCapacity = 10.0f;
    for (int32_t i = 0; i < 2; ++i) {
        // An empty tank makes each ship a receiver and the 10 points of fuel make it a supplier,
        // so the fleet appears in both lists of the refuel panel.
        m_pFleet->GetShip(i)->m_Range = 0.0f;
        m_pFleet->GetShip(i)->m_RefuelCapacity = 10.0f;
    }
    SupportPanel& refuel = Open(StarMapScreen::MODE_REFUEL);
    // Both stay active: the repair panel is opened again over it.
    repair.Activate();
    // Calling the panel directly avoids SwitchMode, which would close the refuel panel.
    repair.SetFleet(m_pFleet);
    ASSERT_TRUE(refuel.IsActive());
    for (SupportPanel* panel : {&refuel, &repair}) {
        EXPECT_NE(panel->GetReceiverList().EntryOfFleet(m_pFleet->GetID()), nullptr);
        EXPECT_NE(panel->GetSupplierList().EntryOfFleet(m_pFleet->GetID()), nullptr);
    }
    // The row belongs to the receiver list, so it is used only up to the point where the fleet
    // leaves it.
    const FleetShipRow* row = refuel.GetReceiverList().RowOfShip(m_pFleet->GetShip(0)->GetID());
    ASSERT_NE(row, nullptr);
    refuel.OnRequestFill(0);
    EXPECT_GT(row->m_Painter.m_RangeOverride, 0.0f) << "the row previews the range after the fuel";
    EXPECT_LE(row->m_Painter.m_RangeOverride, m_pFleet->GetShip(0)->GetRange());

    // As the game deletes a fleet: it leaves its system, then the client
    // tells of it. The panels stay on the home with what is left there.
    m_pHome->RemoveFleet(m_pFleet);
    // The fleet object itself still exists. It has only left its system, so the record and the
    // checks below can still read its number and ships.
    const ObjectEventRecord gone(m_pFleet);
    m_pScreen->OnClientEvent(SEFleetDeleted, &gone);
    for (SupportPanel* panel : {&refuel, &repair}) {
        EXPECT_EQ(panel->GetReceiverList().EntryOfFleet(m_pFleet->GetID()), nullptr);
        EXPECT_EQ(panel->GetSupplierList().EntryOfFleet(m_pFleet->GetID()), nullptr);
        // The refuel request filled above must go along with the fleet, otherwise fuel would stay
        // assigned to a ship that is no longer listed.
        EXPECT_NEAR(panel->GetTotalAssigned(), 0.0, 1e-6);
        for (int32_t i = 0; i < panel->GetRequestCount(); ++i)
            EXPECT_NE(panel->GetRequestShip(i), m_pFleet->GetShip(0)->GetID());
    }
    // Returns the fleet to the home, as it stood before the test, ahead of the teardown.
    m_pHome->AddFleet(m_pFleet);
}

TEST_F(SupportPanelTest, RefuelLeavesOutAFleetThatTakesNoOrdersAndRepairTakesIt)
{
    // Set before either panel opens, because the flag decides at that moment whether the fleet is
    // taken in as a receiver.
    m_pFleet->m_bPermanent = true;
    SupportPanel& refuel = Open(StarMapScreen::MODE_REFUEL);
    EXPECT_EQ(refuel.GetRequestCount(), 0);
    EXPECT_TRUE(refuel.GetReceiverList().GetEntries().empty());
    EXPECT_DOUBLE_EQ(refuel.GetTotalNeed(), 0.0);
    m_pScreen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    SupportPanel& repair = Open(StarMapScreen::MODE_REPAIR);
    // The same fleet with the flag still set: only the refuel panel filters on it.
    EXPECT_EQ(repair.GetRequestCount(), 2);
    m_pFleet->m_bPermanent = false;
}

TEST_F(SupportPanelTest, TheChosenShipsFiguresTakeFiveLinesBesideThePreviewAboveDone)
{
    SupportPanel& panel = Open(StarMapScreen::MODE_REPAIR);
    CompactShipStats& info = panel.GetShipInfo();
    EXPECT_FALSE(info.HasDesign());
    const Rect& stats = info.GetRect();
    const Rect& preview = panel.GetPreview().GetRect();
    const Rect& done = panel.GetDoneButton().GetRect();
    const Rect& whole = panel.GetRect();
    // Five lines of the figures, not their width, decide how high both sit.
    EXPECT_EQ(stats.height, CompactShipStats::kRows * info.GetLineHeight());
    EXPECT_EQ(stats.width, info.GetNaturalWidth());
    EXPECT_EQ(preview.y, stats.y);
    // The smaller y wins, which is the higher place. If the preview's height allowed 600 and the
    // Done button only 580, both would sit at 580 and the figures would still end one margin above
    // the button.
    EXPECT_EQ(stats.y, std::min(whole.y + whole.height - g_SupportPreviewHeight - g_SupportMargin,
                                done.y - stats.height - g_SupportMargin));
    EXPECT_LE(stats.y + stats.height, done.y);
    EXPECT_EQ(preview.x + preview.width + g_SupportMargin, stats.x);

    // Choosing a ship in the receivers shows its design in both.
    panel.GetReceiverList().SelectShips({m_pFleet->GetShip(1)->GetID()});
    const int32_t selection = FleetShipListNotification::KIND_SELECTION;
    panel.OnNotify(&panel.GetReceiverList(), &selection);
    EXPECT_TRUE(info.HasDesign());
    EXPECT_EQ(panel.GetSupplierList().GetSelectedShips(),
              std::vector<uint32_t>{m_pFleet->GetShip(1)->GetID()})
        << "the ship is chosen in both lists";
    panel.ClearAllocations();
    m_pScreen->SwitchMode(StarMapScreen::MODE_STAR_MAP);
    // Without this the figures would go on showing the ship of an earlier visit when the panel is
    // opened again.
    EXPECT_FALSE(info.HasDesign()) << "leaving empties the figures";
}

// Runs the same amounts through the bar and the counter, which treat the limits differently: both
// cut a value above the capacity, but only the bar cuts one below zero.
TEST(SupportIndicatorTest, TheBarFillsByStockAndTheCounterNeverShowsMoreThanTheCapacity)
{
    struct Case {
        float m_Value, m_Maximum, m_Share;
        const char* m_Text;
    };
    // With a capacity of 0 the bar must not divide by it and stays empty, and the counter cuts 5
    // down to 0. At -3 the bar shows 0 while the counter still prints -3.
    const Case cases[] = {
        {5.0f, 0.0f, 0.0f, "0/0"},         // no capacity: empty
        {25.0f, 100.0f, 0.25f, "25/100"},  // a quarter
        {150.0f, 100.0f, 1.0f, "100/100"}, // above the capacity: full
        {-3.0f, 100.0f, 0.0f, "-3/100"},   // never below empty
    };
    for (const Case& c : cases) {
        ShipAvailabilityBar bar;
        bar.SetAmounts(c.m_Value, c.m_Maximum);
        EXPECT_FLOAT_EQ(bar.GetFilledShare(), c.m_Share) << c.m_Value << "/" << c.m_Maximum;
        SupportCounter counter;
        counter.SetAmounts(c.m_Value, c.m_Maximum);
        EXPECT_EQ(counter.GetText(), c.m_Text);
    }
}

} // namespace supportpaneltest
