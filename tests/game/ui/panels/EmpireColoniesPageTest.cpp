// The empire panel's colonies and system list pages on the main screen of a
// launched game: the player's colonies and the statement rows (no trade row
// without trade, the rows below moving up), the closing rows coloured by the
// sign of the net change, and the explored and rival system lists.
#include "game/ui/panels/EmpireColoniesPage.h"

#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/TradeRoute.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/controls/PieChartColours.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/screens/StarMapScreen.h"
#include "game/ui/screens/StrategyScreenHost.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace empirecoloniespagetest {

// A host with neutral answers, so the main screen can be built without a window or a draw device.
// It claims to host the game and never to be processing a turn.
class QuietHost : public IStrategyScreenHost {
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

// Expected texts come from the string table rather than from literals, so the checks follow the
// shipped wording. The table must be loaded first, which SetUp does.
std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// All four components, alpha included, are compared exactly. That suits colours taken unchanged
// from the chart's table; a computed colour could miss by rounding. Both pointers must refer to at
// least four floats.
bool SameColour(const float* a, const float* b)
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

class EmpireColoniesPageTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        // The base class goes first because it launches the game that Client(0) belongs to. A
        // failed assertion below leaves SetUp early and the test body is skipped, but TearDown
        // still runs, with the screen pointer null.
        starmaptest::ServedGame::SetUp();
        RegisterGameUiScreensLabels();
        StringTable::Load("Locale/English/Strings.csv");
        ASSERT_TRUE(Client(0).CreateUI());
        m_pScreen = std::make_unique<StarMapScreen>(Client(0), m_Host);
        m_pScreen->SetRect(Rect{0, 0, 1024, 768});
    }
    void TearDown() override
    {
        // The screen was built on the client, so it has to go before the base class takes the game
        // down.
        m_pScreen.reset();
        starmaptest::ServedGame::TearDown();
    }
    // Declared before the screen that is built on it, so the host is also destroyed after it.
    QuietHost m_Host;
    std::unique_ptr<StarMapScreen> m_pScreen;
};

TEST_F(EmpireColoniesPageTest, WithoutTradeTheTradeRowGoesAndTheRowsBelowMoveUp)
{
    EmpireColoniesPage page(Client(0));
    page.SetParent(m_pScreen.get());
    page.SetRect(Rect{0, 0, 1000, 700});
    page.Refresh();
    EXPECT_TRUE(page.IsActive());
    EXPECT_TRUE(page.IsDirty()) << "the statement waits for the next draw";
    // Refresh fills the list but only marks the statement as dirty. The rows get their texts and
    // places here, so row checks made before Update would see stale ones.
    page.Update();
    EXPECT_FALSE(page.IsDirty());
    const StrategyPlayer* player = Client(0).GetLocalPlayer();
    EXPECT_EQ(page.GetList().GetItemCount(), static_cast<int32_t>(player->m_OwnedSystems.size()));
    EXPECT_EQ(page.GetHeader().GetText(), "Colonies (" + std::to_string(page.GetList().GetItemCount()) + ")");

    PlayerBudget budget;
    player->ComputeBudget(budget, false);
    // Precondition for the hidden row: if the launched game already earned from trade, the checks
    // below would test the wrong case.
    ASSERT_EQ(budget.m_TradeIncome, 0);
    EXPECT_TRUE(page.GetRow(EmpireColoniesPage::ROW_INCOME_TRADE).IsHidden());
    const Rect& income = page.GetRow(EmpireColoniesPage::ROW_INCOME_SYSTEMS).GetRect();
    const Rect& interest = page.GetRow(EmpireColoniesPage::ROW_INTEREST).GetRect();
    // The trade row belongs between these two, and while hidden it must take up no height, so the
    // interest row starts exactly where the income row ends.
    EXPECT_EQ(interest.y, income.y + income.height) << "interest follows income from systems directly";
    EXPECT_EQ(income.x,
              page.GetRow(EmpireColoniesPage::ROW_SAVINGS).GetRect().x + EmpireColoniesPage::kIndent);
    EXPECT_EQ(page.GetRow(EmpireColoniesPage::ROW_SAVINGS).m_LeftText, Text("BUDGET_SAVINGS"));
    // The page is a local and the screen outlives it, so the link is cut before the page is
    // destroyed.
    page.SetParent(nullptr);
}

TEST_F(EmpireColoniesPageTest, TradeIncomeShowsItsRowAndPushesTheRowsBelowDown)
{
    EmpireColoniesPage page(Client(0));
    page.SetRect(Rect{0, 0, 1000, 700});
    page.RebuildList();
    page.Update();
    ASSERT_TRUE(page.GetRow(EmpireColoniesPage::ROW_INCOME_TRADE).IsHidden());
    // The positions are copied as numbers. A reference to the rectangle would follow the next
    // layout and make the comparison below meaningless.
    const int32_t interestTop = page.GetRow(EmpireColoniesPage::ROW_INTEREST).GetRect().y;
    const int32_t chartTop = page.GetChart().GetRect().y;

    // An established route in use from home brings the player trade income.
    StrategyPlayer* player = Client(0).GetLocalPlayer();
    auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    TradeSectorList* trade = Client(0).GetTradeSectorList();
    // The cast gives null if the home is not a star system, and both pointers are used right
    // below, so the test has to stop here on failure.
    ASSERT_TRUE(home && trade);
    // The player's permission to trade is needed as well as the route, which is marked as in use
    // and no longer proposed.
    player->m_bCanTrade = true;
    TradeRoute route;
    route.m_OwnerId = static_cast<int32_t>(player->GetID());
    route.m_FromIndex = home->GetNodeIndex();
    route.m_ToIndex = home->GetNodeIndex() + 1;
    route.m_bInUse = true;
    route.m_bProposed = false;
    route.m_ActivationTurn = 1;
    route.m_Freighters = 5;
    trade->AddRoute(route);
    PlayerBudget budget;
    player->ComputeBudget(budget, false);
    // Confirms that the route really earns something. With no income the row would rightly stay
    // hidden, and the failures below would point at the page instead of the setup.
    ASSERT_GT(budget.m_TradeIncome, 0);

    page.RebuildList();
    page.Update();
    const TwoColumnLabel& row = page.GetRow(EmpireColoniesPage::ROW_INCOME_TRADE);
    EXPECT_FALSE(row.IsHidden());
    EXPECT_EQ(row.m_LeftText, Text("BUDGET_INCOME_TRADE"));
    EXPECT_EQ(row.m_RightText, FormatGroupedNumber(budget.m_TradeIncome));
    EXPECT_TRUE(SameColour(row.m_RightColor, GetPieChartColour(PIECHARTCOLOR_INCOME)));
    const Rect& income = page.GetRow(EmpireColoniesPage::ROW_INCOME_SYSTEMS).GetRect();
    EXPECT_EQ(row.GetRect().y, income.y + income.height) << "trade follows income from systems";
    EXPECT_EQ(row.GetRect().x, income.x) << "indented as a sub-item";
    // The shift is exactly one trade row: if interest stood at 100 and the row is 20 high, it must
    // now stand at 120.
    EXPECT_EQ(page.GetRow(EmpireColoniesPage::ROW_INTEREST).GetRect().y, interestTop + row.GetRect().height);
    // Only lower bounds are checked for the chart. It may stay put or move down, but it must not
    // rise, and it must begin at or below the bottom of the last statement row.
    EXPECT_GE(page.GetChart().GetRect().y, chartTop) << "the chart keeps to the space under the rows";
    EXPECT_GE(page.GetChart().GetRect().y,
              page.GetRow(EmpireColoniesPage::ROW_FINALCHANGE).GetRect().y +
                  page.GetRow(EmpireColoniesPage::ROW_FINALCHANGE).GetRect().height);
}

TEST_F(EmpireColoniesPageTest, ANegativeNetChangeColoursTheClosingRowsAsInterest)
{
    EmpireColoniesPage page(Client(0));
    page.SetRect(Rect{0, 0, 1000, 700});
    StrategyPlayer* player = Client(0).GetLocalPlayer();
    // Modest positive savings give the opposite case first: the closing savings row has the income
    // colour, so the later change of colour is due to the debt.
    player->m_Savings = 500;
    page.RebuildList();
    page.Update();
    const float* income = GetPieChartColour(PIECHARTCOLOR_INCOME);
    const float* interest = GetPieChartColour(PIECHARTCOLOR_COST_INTEREST);
    EXPECT_TRUE(SameColour(page.GetRowColour(EmpireColoniesPage::ROW_FINALSAVINGS), income));

    // Deep in debt: the debt charge outweighs the incomes.
    player->m_Savings = -50000000;
    page.RebuildList();
    page.Update();
    PlayerBudget budget;
    player->ComputeBudget(budget, false);
    // The colours below follow from a negative net change, so the balance is first confirmed to be
    // below zero.
    ASSERT_LT(budget.GetBalance(), 0);
    EXPECT_TRUE(SameColour(page.GetRowColour(EmpireColoniesPage::ROW_FINALCHANGE), interest));
    EXPECT_TRUE(SameColour(page.GetRowColour(EmpireColoniesPage::ROW_FINALSAVINGS), interest));
    EXPECT_TRUE(SameColour(page.GetRowColour(EmpireColoniesPage::ROW_INTEREST), interest));
    // The closing row prints the signed balance itself with grouped digits, so the expected text
    // is formatted from the same budget.
    EXPECT_EQ(page.GetRow(EmpireColoniesPage::ROW_FINALCHANGE).m_RightText,
              FormatGroupedNumber(budget.GetBalance()));
}

TEST_F(EmpireColoniesPageTest, SystemListPagesListExploredOrRivalSystemsAndPassSelectionsOn)
{
    for (int32_t kind : {EmpireSystemListPage::KIND_EXPLORED, EmpireSystemListPage::KIND_ENEMY}) {
        EmpireSystemListPage page(Client(0), kind);
        page.SetRect(Rect{0, 0, 800, 600});
        page.Refresh();
        int32_t begin = 0, end = 0;
        // The map's system categories supply the expected count: index 2 for the rivals' systems
        // and 3 for the explored ones. The end is exclusive, so a range from 3 to 8 stands for
        // five rows.
        Client(0).GetSystemCategories().GetRange(kind == EmpireSystemListPage::KIND_ENEMY ? 2 : 3, begin,
                                                 end);
        EXPECT_EQ(page.GetList().GetItemCount(), end - begin) << "kind " << kind;
        // Only the number is looked for, which leaves the title's wording free.
        EXPECT_NE(page.GetTitle().GetText().find(std::to_string(end - begin)), std::string::npos);
        const int32_t selection = LIST_NOTIFY_SELECTION;
        const int32_t other = 7;
        // The notification data is a pointer to the code. A result of false leaves the selection
        // unhandled so that the empire panel can act on it, while the other code is reported as
        // handled and stops at the page.
        EXPECT_FALSE(page.OnNotify(&page.GetList(), &selection)) << "selections go on to the empire panel";
        EXPECT_TRUE(page.OnNotify(&page.GetList(), &other));
    }
}

} // namespace empirecoloniespagetest
