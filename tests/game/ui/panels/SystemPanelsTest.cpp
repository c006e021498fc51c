// The star system pieces of the main screen's left column over a launched game
// of a real server and its clients (no drawing): what the summary card shows
// for each relation of the viewer to the system, how the budget sliders share
// the colony's output and order it, where the system info panel puts its
// buttons and which clicks it passes on, and the system button bar.
#include "engine/core/Log.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/UIMetrics.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/panels/CommIcons.h"
#include "game/ui/panels/SysInfoButtonBar.h"
#include "game/ui/panels/SystemInfo.h"
#include "game/ui/panels/SystemInfoPanel.h"
#include "game/ui/panels/SystemSummary.h"
#include "game/ui/screens/StrategyScreenTexts.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace systempanelstest {

// Keeps the notifications its children send up.
class RecordingParent : public Panel {
public:
    // Reads the data as a single number and stores -1 when there is none, so a missing code can be
    // told from code 0. Returning true ends the notification here.
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Senders.push_back(sender);
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        return true;
    }
    std::vector<Panel*> m_Senders;
    std::vector<int32_t> m_Codes;
};

// Helpers around client 0, which plays the viewer. They hand out the client's own copies of the
// systems, so a test can change what the viewer knows without touching the server.
class SystemPanelsTest : public starmaptest::ServedGame {
protected:
    StrategyClient& Local() { return Client(0); }
    StrategyPlayer* Viewer() { return Local().GetLocalPlayer(); }
    // Gives null if the home node is not a star system.
    StarSystem* Home() { return dynamic_cast<StarSystem*>(Viewer()->m_pHomeSystem); }
    // The local client's copy of a system that satisfies the test.
    template <class F> StarSystem* FindSystem(F&& test)
    {
        // Returns the first match in the client's order. Entries that are not star systems fail
        // the cast and are passed over before the test sees them.
        for (int32_t i = 0; i < Local().GetSystemCount(); ++i)
            if (auto* system = dynamic_cast<StarSystem*>(Local().GetSystemAt(i)); system && test(*system))
                return system;
        return nullptr;
    }
    // The other player's home as the local client knows it, its owner told.
    StarSystem* ForeignColony()
    {
        // The number comes from the server, which knows every home, and is then looked up among
        // the client's systems, as both sides use the same numbers.
        const uint32_t id = m_Server.GetPlayerAt(1)->m_pHomeSystem->GetID();
        StarSystem* system = FindSystem([&](StarSystem& s) { return s.GetID() == id; });
        // The client may not know the owner yet. In that case the one of the two players who is
        // not the viewer is entered, so the system counts as a foreign colony. An owner already
        // known is kept.
        if (system && !system->GetOwner())
            for (int32_t i = 0; i < 2; ++i)
                if (StrategyPlayer* player = Local().GetPlayer(i); player && player != Viewer())
                    system->SetOwner(player);
        return system;
    }
    size_t RatesOrders()
    {
        // Works on a copy of the pending orders, so counting them changes nothing.
        PlayerOrders orders;
        Local().CopyPendingOrders(orders);
        return orders.m_SystemRates.size();
    }
    // A home colony on which every share can be moved: below full
    // infrastructure, away from the ideal.
    StarSystem* OpenHome()
    {
        StarSystem* home = Home();
        // Half-built infrastructure keeps its slider in play, and 3 points off the ideal leave
        // terraforming something to do. The rates start from their defaults, so no earlier test
        // value leaks in.
        home->m_Infrastructure = 0.5f;
        home->m_InfrastructureBonus = 0.0f;
        home->m_Suitability = Viewer()->m_IdealSuitability - 3.0f;
        home->m_OutputRates = PlayerRates();
        return home;
    }
};

// Lists the row kinds from top to bottom, so that a whole card can be compared in one check.
std::vector<uint8_t> Kinds(const SystemSummary& card)
{
    std::vector<uint8_t> kinds;
    for (int32_t row = 0; row < SystemSummary::kRowCount; ++row)
        kinds.push_back(card.GetRowKind(row));
    return kinds;
}

} // namespace systempanelstest

using namespace systempanelstest;
using Kind = SystemSummary::RowKind;

// Takes a single card through five relations in turn. Each step therefore also shows that nothing
// of the previous system is left on it.
TEST_F(SystemPanelsTest, TheCardShowsWhatTheViewerMayKnowOfTheSystem)
{
    SystemSummary card(Viewer(), SystemSummary::FLAG_NAME);
    card.SetRect(Rect{0, 0, 300, 200});
    const Kind none = SystemSummary::ROW_NONE;

    // The viewer's own colony: all six rows, output and income last.
    card.SetSystem(Home());
    // Fixes the order as well as the kinds: the later steps use 3 for population or cost, 4 for
    // output and 5 for income.
    EXPECT_EQ(Kinds(card),
              (std::vector<uint8_t>{SystemSummary::ROW_SIZE, SystemSummary::ROW_RESOURCES,
                                    SystemSummary::ROW_INFRASTRUCTURE, SystemSummary::ROW_POPULATION,
                                    SystemSummary::ROW_OUTPUT, SystemSummary::ROW_INCOME}));
    EXPECT_FALSE(card.GetRow(5).IsHidden());
    EXPECT_TRUE(card.GetUnexplored().IsHidden());
    EXPECT_EQ(card.GetName().GetText(), Home()->m_Name);

    // A system the viewer has not explored: the name, the note button and the
    // unexplored notice only.
    StarSystem* unexplored = FindSystem([&](StarSystem& s) { return !s.HasExplored(Viewer()); });
    ASSERT_NE(unexplored, nullptr);
    card.SetSystem(unexplored);
    // An unused row keeps its place with the kind "none" and is hidden, so the count stays at six.
    EXPECT_EQ(Kinds(card), std::vector<uint8_t>(6, none));
    for (int32_t row = 0; row < SystemSummary::kRowCount; ++row)
        EXPECT_TRUE(card.GetRow(row).IsHidden()) << row;
    EXPECT_TRUE(card.GetHazardLabel().IsHidden());
    EXPECT_TRUE(card.GetHazardGauge().IsHidden());
    EXPECT_FALSE(card.GetUnexplored().IsHidden());
    EXPECT_FALSE(card.GetNoteButton().IsHidden());
    EXPECT_FALSE(card.GetName().IsHidden());

    // Another player's colony (seen as explored): population, no output or income.
    StarSystem* foreign = ForeignColony();
    ASSERT_NE(foreign, nullptr);
    // The card goes by the viewer's explored mark. Without it this colony would show only the
    // unexplored notice.
    foreign->SetExplored(Viewer(), true);
    card.SetSystem(foreign);
    EXPECT_EQ(card.GetRowKind(3), SystemSummary::ROW_POPULATION);
    EXPECT_EQ(card.GetRowKind(4), none);
    EXPECT_EQ(card.GetRowKind(5), none);
    EXPECT_TRUE(card.GetRow(4).IsHidden());

    // Nobody's explored system: its colonisation cost in place of population;
    // for a planet the viewer cannot live on, the prohibitive caption alone.
    StarSystem* free = FindSystem([&](StarSystem& s) { return !s.GetOwner() && &s != foreign; });
    // The foreign colony is ruled out by address as well as by owner, so the two steps cannot end
    // up on the same system.
    ASSERT_NE(free, nullptr);
    free->SetExplored(Viewer(), true);
    card.SetSystem(free);
    EXPECT_EQ(card.GetRowKind(3), SystemSummary::ROW_COST);
    // Kept so that the system can be given its real value back after the check.
    const float suitability = free->m_Suitability;
    // Picks the end of the scale farther from the viewer's ideal, at least 10 points away. An
    // ideal of 12 gives 0 and an ideal of 8 gives 20, both 12 points off.
    free->m_Suitability = Viewer()->m_IdealSuitability > 10.0f ? 0.0f : 20.0f;
    EXPECT_EQ(free->GetSuitabilityFor(Viewer()), SUITABILITY_DEAD);
    // The field was changed directly, so the card shows the old cost until it is told to read the
    // system again.
    card.Refresh();
    EXPECT_EQ(card.GetRow(3).GetCaption(), "Uninhabitable");
    EXPECT_EQ(card.GetRow(3).GetValue(), "");
    free->m_Suitability = suitability;

    // No system: the note button goes and the name says where the viewer is.
    card.SetSystem(nullptr);
    EXPECT_TRUE(card.GetNoteButton().IsHidden());
    // With neither a system nor a selected fleet on its way the card falls back to this fixed
    // text.
    EXPECT_EQ(card.GetName().GetText(), "Node Space") << "no selected fleet on its way";
}

TEST_F(SystemPanelsTest, ALowCardShrinksItsValueFontButNeverBelowEight)
{
    SystemSummary card(Viewer(), SystemSummary::FLAG_NAME);
    // Read before the card has a size, so this is the font's natural height.
    const int32_t height = card.GetValueFontHeight();
    card.SetRect(Rect{0, 0, 300, card.GetMinimumHeight()});
    EXPECT_EQ(card.GetValueFontHeight(), height) << "room for seven lines";
    // The name line and the thumb take their share first, and the remaining 70 pixels divided
    // among seven lines leave 10 for each.
    card.SetRect(Rect{0, 0, 300, card.GetNameLineHeight() + card.GetThumbHeight() + 7 * 10});
    EXPECT_EQ(card.GetValueFontHeight(), 10);
    // At 40 pixels the same division would give an unreadable font, so the lower limit applies
    // instead.
    card.SetRect(Rect{0, 0, 300, 40});
    EXPECT_EQ(card.GetValueFontHeight(), SystemSummary::kMinValueFontHeight);
}

TEST_F(SystemPanelsTest, TheIncomeRowCountsATradersRoutesAndTheStripShowsTheFleetsThere)
{
    SystemSummary card(Viewer(), SystemSummary::FLAG_NAME);
    card.SetRect(Rect{0, 0, 300, 200});
    StarSystem* home = Home();
    card.SetSystem(home);
    // The income text without a bracket is kept as the base for the comparisons with and without
    // trade.
    const std::string plain = card.GetRow(5).GetValue();
    EXPECT_EQ(plain.find('('), std::string::npos) << "no bracket before the owner trades";

    // Two routes from home, one of them in use: "(1/2)", marked as falling short.
    TradeSectorList* trade = Local().GetTradeSectorList();
    ASSERT_NE(trade, nullptr);
    Viewer()->m_bCanTrade = true;
    // Both routes start at home and belong to the viewer, and only the first is in use. That gives
    // the 1 of 2 in the bracket.
    for (bool inUse : {true, false}) {
        TradeRoute route;
        route.m_OwnerId = static_cast<int32_t>(Viewer()->GetID());
        route.m_FromIndex = home->GetNodeIndex();
        route.m_ToIndex = home->GetNodeIndex() + 1;
        route.m_bInUse = inUse;
        trade->AddRoute(route);
    }
    card.Refresh();
    EXPECT_EQ(card.GetRow(5).GetValue(), plain + " (1/2)");
    // The sign follows the routes, not the income: fewer routes in use than there are makes it
    // negative.
    EXPECT_LT(card.GetRow(5).GetValueSign(), 0.0f);
    // The two routes stay in the list. Only the right to trade is taken away, so the bracket must
    // depend on that flag and not just on the routes.
    Viewer()->m_bCanTrade = false;
    card.Refresh();
    EXPECT_EQ(card.GetRow(5).GetValue(), plain) << "a player who cannot trade shows no bracket";

    // The viewer's starting fleet stands at home: one species tab in the strip,
    // whose rectangle answers as the occupants area before the icon.
    ASSERT_GT(home->GetFleetCount(), 0);
    EXPECT_EQ(card.GetOccupantCount(), 1);
    const Rect strip = card.GetOccupantRect();
    EXPECT_GT(strip.width, 18);
    EXPECT_GT(strip.height, 0);
    // The point lies just inside the strip's corner. The strip lies over the system's icon, so it
    // has to be asked first or the icon would take the hit.
    EXPECT_EQ(card.HitTest(Point{strip.x + 1, strip.y + 1}), SystemSummary::AREA_OCCUPANTS);

    // An unexplored system shows nobody.
    StarSystem* unexplored = FindSystem([&](StarSystem& s) { return !s.HasExplored(Viewer()); });
    ASSERT_NE(unexplored, nullptr);
    card.SetSystem(unexplored);
    // The count falls from 1 to 0 on the same card, so the strip is rebuilt for each system.
    EXPECT_EQ(card.GetOccupantCount(), 0);
}

TEST_F(SystemPanelsTest, ASystemChoiceOfTheComposerShowsTheSystemWithItsOwnersHalo)
{
    StarSystem* home = Home();
    // The choice carries only a type and a number, and the function has to find the system on the
    // client from them.
    std::unique_ptr<CommIcon> icon = CreateChoiceIcon(
        Local(), Viewer(), {"", CommChoice::TYPE_SYSTEM, static_cast<int32_t>(home->GetID()), 0});
    auto* system = dynamic_cast<CommSystemIcon*>(icon.get());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetSystem(), home);
    EXPECT_EQ(system->GetCaption(), home->m_Name);
    EXPECT_TRUE(system->ShowsHalo()) << "an owned system";
    system->SetRect(Rect{0, 0, CommIcon::kSize, CommIcon::kSize});

    StarSystem* free = FindSystem([](StarSystem& s) { return !s.GetOwner(); });
    ASSERT_NE(free, nullptr);
    // Assigning the new icon destroys the first one, so the pointer taken from it above must not
    // be used from here on.
    icon = CreateChoiceIcon(Local(), Viewer(),
                            {"", CommChoice::TYPE_SYSTEM, static_cast<int32_t>(free->GetID()), 0});
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(static_cast<CommSystemIcon*>(icon.get())->ShowsHalo());
    // An unknown number gives no icon at all, so a caller has to be ready for null.
    EXPECT_EQ(CreateChoiceIcon(Local(), Viewer(), {"", CommChoice::TYPE_SYSTEM, 0x7ffffff, 0}), nullptr)
        << "an id that resolves to nothing";
}

// Follows the sliders to the client's rates and the queued order. The enabled shares have to add
// up to 1 after each move, which is why moving one changes the others.
TEST_F(SystemPanelsTest, MovingAShareSpreadsTheRestOverTheOtherEnabledSharesAndOrdersItOnce)
{
    StarSystem* home = OpenHome();
    home->m_BuildQueue.push_back(BuildOrder{}); // shows the ship construction row
    SystemInfo info(&Local());
    RecordingParent parent;
    info.SetParent(&parent);
    info.SetSystem(home);
    info.Refresh();
    Slider& trade = info.GetSlider(SystemInfo::ROW_TRADE);
    Slider& ships = info.GetSlider(SystemInfo::ROW_SHIPCON);
    Slider& terra = info.GetSlider(SystemInfo::ROW_TERRAFORMING);
    Slider& infra = info.GetSlider(SystemInfo::ROW_INFRASTRUCTURE);
    for (Slider* slider : {&trade, &ships, &terra, &infra})
        EXPECT_FALSE(slider->IsHidden());

    // Trade to the whole: the others go to 0, and the client's copy of the
    // system has the shares at once, in one queued order.
    EXPECT_EQ(RatesOrders(), 0u);
    // Passing true makes the slider report the change, as a drag by the player would. The
    // spreading and the order both hang on that report.
    trade.SetValue(1.0f, true);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, 1.0f);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_ShipConstruction, 0.0f);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Terraforming, 0.0f);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Infrastructure, 0.0f);
    EXPECT_EQ(RatesOrders(), 1u);
    // One move makes one notification to the parent, although the other three sliders were changed
    // along with it.
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{0}));

    // Back to a half: the freed half is spread by the old values, each
    // counted at least 0.01, so the three zeros share it evenly.
    trade.SetValue(0.5f, true);
    // Each of the three zeros weighs 0.01, so each gets 0.5 * 0.01 / 0.03, about 0.167. Without
    // the small extra weight the sum would be 0 and there would be nothing to divide by.
    EXPECT_NEAR(home->m_OutputRates.m_ShipConstruction, 0.5f / 3, 0.01f);
    EXPECT_NEAR(home->m_OutputRates.m_Terraforming, 0.5f / 3, 0.01f);
    EXPECT_NEAR(home->m_OutputRates.m_Infrastructure, 0.5f / 3, 0.01f);
    EXPECT_EQ(RatesOrders(), 1u) << "a later order for the system replaces the earlier";

    // Shares with weight: moving ship construction to 0.4 leaves 0.6 to trade
    // and terraforming by (value + 0.01).
    home->m_OutputRates = PlayerRates();
    // The four shares add up to 1, as the panel expects of a system it loads.
    home->m_OutputRates.m_Trade = 0.3f;
    home->m_OutputRates.m_ShipConstruction = 0.2f;
    home->m_OutputRates.m_Terraforming = 0.1f;
    home->m_OutputRates.m_Infrastructure = 0.4f;
    // The rates were written straight into the system, so the sliders must load them before the
    // next move. Otherwise the spreading would start from their old positions.
    info.Refresh();
    // Taking infrastructure to 0 leaves the whole of 1 to the other three.
    infra.SetValue(0.0f, true);
    // The weights are 0.31, 0.21 and 0.11, together 0.63. Trade gets about 0.49, ship construction
    // 0.33 and terraforming 0.17.
    const double weight = (0.3 + 0.01) + (0.2 + 0.01) + (0.1 + 0.01);
    EXPECT_NEAR(home->m_OutputRates.m_Trade, (0.3 + 0.01) / weight, 0.02);
    EXPECT_NEAR(home->m_OutputRates.m_ShipConstruction, (0.2 + 0.01) / weight, 0.02);
    EXPECT_NEAR(home->m_OutputRates.m_Terraforming, (0.1 + 0.01) / weight, 0.02);

    // Overharvest moves nothing else.
    const PlayerRates before = home->m_OutputRates;
    Slider& overharvest = info.GetSlider(SystemInfo::ROW_OVERHARVEST);
    // Half of the viewer's maximum is added, so the move stays away from the upper end when the
    // slider starts at or near zero.
    overharvest.SetValue(overharvest.GetValue() + Viewer()->m_MaxOverharvest / 2, true);
    EXPECT_GT(home->m_OutputRates.m_OverHarvest, 0.0f);
    // Overharvest is not part of the sum of 1, so the shares must keep exactly the values they had
    // before.
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, before.m_Trade);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Terraforming, before.m_Terraforming);
    // The parent was created after the panel and is destroyed before it, so the panel must let go
    // of it first.
    info.SetParent(nullptr);
}

TEST_F(SystemPanelsTest, AFullyBuiltColonyKeepsItsHiddenInfrastructureAtZero)
{
    StarSystem* home = OpenHome();
    // Overrides the half-built value from the helper with one past full, which takes the
    // infrastructure row out of play.
    home->m_Infrastructure = 1.5f;
    SystemInfo info(&Local());
    info.SetSystem(home);
    info.Refresh();
    Slider& infra = info.GetSlider(SystemInfo::ROW_INFRASTRUCTURE);
    EXPECT_TRUE(infra.IsHidden());
    EXPECT_FALSE(infra.IsEnabled());
    EXPECT_TRUE(info.GetCaption(SystemInfo::ROW_INFRASTRUCTURE).IsHidden());
    EXPECT_TRUE(info.GetSlider(SystemInfo::ROW_SHIPCON).IsHidden()) << "no build queue";
    // The freed 0.8 must go to the shares still in play. If the hidden infrastructure slider took
    // a part of it, output would be spent where the player can neither see nor change it.
    info.GetSlider(SystemInfo::ROW_TRADE).SetValue(0.2f, true);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Infrastructure, 0.0f);
    EXPECT_FLOAT_EQ(infra.GetValue(), 0.0f);
    // The sum is checked instead of the single shares: with infrastructure at 0 the other three
    // have to make up the whole output.
    EXPECT_NEAR(home->m_OutputRates.m_Trade + home->m_OutputRates.m_ShipConstruction +
                    home->m_OutputRates.m_Terraforming,
                1.0f, 0.001f);
}

TEST_F(SystemPanelsTest, AForeignSystemShowsNoRowsAndOrdersNothing)
{
    StarSystem* foreign = ForeignColony();
    ASSERT_NE(foreign, nullptr);
    SystemInfo info(&Local());
    info.SetSystem(foreign);
    info.Refresh();
    for (int32_t row = 0; row < SystemInfo::ROW_COUNT; ++row) {
        EXPECT_TRUE(info.GetSlider(row).IsHidden()) << row;
        EXPECT_TRUE(info.GetCaption(row).IsHidden()) << row;
    }
    const PlayerRates before = foreign->m_OutputRates;
    // Even a hidden slider can be moved from code. The panel has to check the owner itself, so
    // neither an order is queued nor the client's copy changed.
    info.GetSlider(SystemInfo::ROW_TRADE).SetValue(0.9f, true);
    EXPECT_EQ(RatesOrders(), 0u);
    EXPECT_FLOAT_EQ(foreign->m_OutputRates.m_Trade, before.m_Trade);
}

TEST_F(SystemPanelsTest, TooLittleHeightForTheRowsIsLoggedAndEveryRowStillPlaced)
{
    SystemInfo info(&Local());
    // The verbosity holds for the whole process, so it is saved here and put back before the
    // checks that follow.
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    // Takes over the standard error stream, file descriptor 2, where the log line is expected. The
    // text is read before the stream is restored.
    qvtest::CaptureFd err(2);
    // One pixel less than the rows need is the smallest shortage that must be reported.
    info.SetRect(Rect{0, 0, 280, info.GetRowsHeight() - 1});
    const std::string logged = err.Text();
    err.Restore();
    SetConsoleVerbosity(verbosity);
    EXPECT_NE(logged.find("SystemInfo: Not enough room for the construction bars!"), std::string::npos);
    // The rows keep their full height and run past the edge. With rows of 100 in all and 20 for
    // this one it starts at 80 and ends at 100, in a panel 99 high.
    EXPECT_EQ(info.GetCaption(SystemInfo::ROW_SHIPCON).GetRect().y,
              info.GetRowsHeight() - info.GetRowHeight(SystemInfo::ROW_SHIPCON));
}

TEST_F(SystemPanelsTest, TheAbandonButtonTakesTheCornerWhileTheSlaveToggleIsHidden)
{
    SystemInfoPanel panel(Local());
    panel.SetSystem(Home());
    // The size passed in is ignored and only the position counts, so callers may give 0 for both.
    panel.SetRect(Rect{10, 20, 0, 0});
    EXPECT_EQ(panel.GetRect().width, SystemInfoPanel::kWidth) << "the panel keeps its own size";
    EXPECT_EQ(panel.GetRect().height, panel.GetPreferredHeight());
    // Copied rather than referenced, because the panel is laid out again further down. The later
    // checks rely on the card staying where it was.
    const Rect card = panel.GetSummary().GetRect();
    ASSERT_TRUE(panel.GetSlaveToggle().IsHidden()) << "the Human keeps no slaves";
    EXPECT_FALSE(panel.CanToggleSlaves());
    const Rect abandon = panel.GetAbandonButton().GetRect();
    // Right edges are compared, so the button sits inside the card's upper right corner.
    EXPECT_EQ(abandon.x + abandon.width, card.x + card.width);
    EXPECT_EQ(abandon.y, card.y);
    EXPECT_EQ(abandon.width, SystemInfoPanel::kButtonSize);

    // With the toggle shown it takes the corner and the abandon button moves left.
    panel.GetSlaveToggle().SetHidden(false);
    // The places are worked out when the rectangle is set. Setting the same one again makes the
    // panel take the newly shown toggle into account.
    panel.SetRect(Rect{10, 20, 0, 0});
    const Rect toggle = panel.GetSlaveToggle().GetRect();
    EXPECT_EQ(toggle.x + toggle.width, card.x + card.width);
    // From left to right: the abandon button, one separation, then the toggle in the corner.
    EXPECT_EQ(panel.GetAbandonButton().GetRect().x + SystemInfoPanel::kButtonSize + GetPanelSeparation(),
              toggle.x);

    // The home system cannot be abandoned; the rows sit at the bottom.
    EXPECT_FALSE(panel.GetAbandonButton().IsEnabled());
    const Rect info = panel.GetInfo().GetRect();
    // The rows are anchored to the panel's lower edge less a margin, not stacked under the card.
    EXPECT_EQ(info.y + info.height, panel.GetRect().y + panel.GetRect().height - g_SysinfoSystemsumMargin);
}

TEST_F(SystemPanelsTest, OnlyADoubleClickOnTheCardAndTheButtonsClicksReachTheMainScreen)
{
    RecordingParent screen;
    SystemInfoPanel panel(Local());
    panel.SetParent(&screen);
    panel.SetSystem(Home());
    // Without a layout the card would have no area to click on. The panel works out its own size
    // from the empty rectangle.
    panel.SetRect(Rect{0, 0, 0, 0});
    const Rect card = panel.GetSummary().GetRect();
    const int32_t x = card.x + card.width / 2, y = card.y + card.height / 2;
    // The last field tells a double click, with 1, from a single one, with 0. The panel reports
    // every one of these events as handled, even those it does nothing with.
    EXPECT_TRUE(panel.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 0}));
    EXPECT_TRUE(panel.OnMouseButton(MouseButtonEventData{x, y, 1, KEY_MOUSE_LEFT, 0}));
    EXPECT_TRUE(screen.m_Codes.empty()) << "a single click does nothing";
    EXPECT_TRUE(panel.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_RIGHT, 1}));
    // A double click with the right button of the mouse for it, but 4 pixels below the card.
    EXPECT_TRUE(panel.OnMouseButton(MouseButtonEventData{x, card.y + card.height + 4, 0, KEY_MOUSE_LEFT, 1}));
    EXPECT_TRUE(screen.m_Codes.empty()) << "right button, or outside the card";
    EXPECT_TRUE(panel.OnMouseButton(MouseButtonEventData{x, y, 0, KEY_MOUSE_LEFT, 1}));
    ASSERT_EQ(screen.m_Senders.size(), 1u);
    // The panel puts itself forward as the sender, not the card, so the main screen need not know
    // how the panel is built.
    EXPECT_EQ(screen.m_Senders[0], &panel);
    EXPECT_EQ(screen.m_Codes[0], 0);

    // The buttons' clicks travel on; other notifications stop at the panel.
    const int32_t click = 0;
    // Here false means that the panel did not use the notification and it may go on to the parent.
    // The card's own notification gets true and ends here.
    EXPECT_FALSE(panel.OnNotify(&panel.GetAbandonButton(), &click));
    EXPECT_FALSE(panel.OnNotify(&panel.GetCancelAbandonButton(), &click));
    EXPECT_FALSE(panel.OnNotify(&panel.GetSlaveToggle(), &click));
    EXPECT_FALSE(panel.OnNotify(&panel.GetInfo(), &click));
    EXPECT_TRUE(panel.OnNotify(&panel.GetSummary(), &click));
    panel.SetParent(nullptr);
}

TEST_F(SystemPanelsTest, AnAbandonedColonyOffersOnlyTheCancelButtonOverADimmedCard)
{
    // Prefers a colony other than the home and falls back to the home if the viewer has no second
    // one, so the test runs on either start.
    StarSystem* colony = FindSystem([&](StarSystem& s) { return s.GetOwner() == Viewer() && &s != Home(); });
    StarSystem* system = colony ? colony : Home();
    system->m_bAbandoned = true;
    SystemInfoPanel panel(Local());
    panel.SetSystem(system);
    EXPECT_FALSE(panel.GetCancelAbandonButton().IsHidden());
    EXPECT_TRUE(panel.GetAbandonButton().IsHidden());
    EXPECT_TRUE(panel.GetInfo().IsHidden());
    // The card stays readable at half strength, while the budget rows disappear altogether.
    EXPECT_FLOAT_EQ(panel.GetSummary().GetAlpha(), 0.5f);
    system->m_bAbandoned = false;
    // Setting the same system again must undo everything, so the panel may not skip the update
    // because the system is unchanged.
    panel.SetSystem(system);
    EXPECT_TRUE(panel.GetCancelAbandonButton().IsHidden());
    EXPECT_FLOAT_EQ(panel.GetSummary().GetAlpha(), 1.0f);
}

// Covers two separate things: the enabling and passing on of the bar's buttons, and the placing of
// the button shared by the design and build screens.
TEST_F(SystemPanelsTest, TheBarsBuildButtonStartsDisabledAndTheDesignBuildButtonKeepsItsWidth)
{
    SysInfoButtonBar bar;
    EXPECT_FALSE(bar.GetButton(SysInfoButtonBar::BUTTON_BUILD).IsEnabled());
    EXPECT_TRUE(bar.GetButton(SysInfoButtonBar::BUTTON_RESEARCH).IsEnabled());
    bar.SetOwnedSystem(true);
    EXPECT_TRUE(bar.GetButton(SysInfoButtonBar::BUTTON_BUILD).IsEnabled());
    const int32_t click = 0;
    // The bar does not act on a click itself. The receiver can use IndexOf to learn which button
    // was meant.
    EXPECT_FALSE(bar.OnNotify(&bar.GetButton(SysInfoButtonBar::BUTTON_DESIGN), &click)) << "passed on";
    EXPECT_EQ(bar.IndexOf(&bar.GetButton(SysInfoButtonBar::BUTTON_DESIGN)), SysInfoButtonBar::BUTTON_DESIGN);
    // A panel that is not one of the buttons, here the bar itself, gives -1, so the result has to
    // be checked before it is used as an index.
    EXPECT_EQ(bar.IndexOf(&bar), -1);

    LCRButton button("Design");
    const Rect area{100, 50, 400, 60};
    PlaceDesignBuildButton(&button, area);
    // Copied before the caption changes, so that the two placements can be compared.
    const Rect design = button.GetRect();
    button.SetCaption("Build");
    // The captions differ in length, yet place and width must not follow the text, or the button
    // would jump when the caption changes.
    PlaceDesignBuildButton(&button, area);
    EXPECT_EQ(button.GetRect().x, design.x);
    EXPECT_EQ(button.GetRect().width, design.width);
    EXPECT_EQ(design.y, area.y);
    EXPECT_LE(design.x, area.x + area.width);
    PlaceDesignBuildButton(nullptr, area); // left alone
}
