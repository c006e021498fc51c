// The slave manager over a launched game of a real server and its clients (no
// drawing): the Varu player's rows, the four states a system gives the panel,
// the output and death-rate texts, the bar's fill and the rates order the
// slider places.
#include "game/ui/panels/SlaveManagerPanel.h"
#include "engine/core/StringTable.h"
#include "engine/ui/UIMetrics.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <vector>

namespace slavemanagertest {

// Stands in as the panel's parent and keeps each notification code in order of arrival, so a test
// can check both which codes came and how many.
class RecordingParent : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        // The data is read as one int32_t, so a sender must pass a pointer to such a value; a
        // notification without data is recorded as -1.
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Expected texts are looked up by label in the loaded string table, so the tests hold no wording
// of their own and survive a change of the texts.
std::string Label(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

// Fills the first %s only and returns a format without one unchanged. The format is taken by
// value, so the edit stays in the local copy: "Rate: %s" with "5%" gives "Rate: 5%".
std::string Replace(std::string format, const std::string& value)
{
    const size_t at = format.find("%s");
    return at == std::string::npos ? format : format.replace(at, 2, value);
}

class SlaveManagerPanelTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        // Must be loaded before the tests call Label. The path is relative, so it depends on the
        // working directory of the run.
        StringTable::Load("Locale/English/Strings.csv");
    }
    // The Varu player's client: its species keeps slaves.
    StrategyClient& Varu() { return Client(1); }
    // Null when the home is not a StarSystem, which is why the tests assert on the result before
    // they use it.
    StarSystem* VaruHome() { return dynamic_cast<StarSystem*>(Varu().GetLocalPlayer()->m_pHomeSystem); }
    // The server and the client hold separate system objects, so the human home is found by its id
    // among the systems of the Varu client. Null when that client has no such system.
    StarSystem* HumanHomeSeenByVaru()
    {
        const uint32_t id = m_Server.GetPlayerAt(0)->m_pHomeSystem->GetID();
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
            if (StarSystem* system = Varu().GetSystem(i); system && system->GetID() == id)
                return system;
        return nullptr;
    }
};

TEST_F(SlaveManagerPanelTest, OutputAndDeathRatePercents)
{
    const std::string output = Label("SLAVEMAN_OUTPUT");
    const std::string percent = Label("COMMON_PERCENT");
    struct Case {
        float m_Rate;
        const char* m_Percent;
    };
    // Truncated towards zero: 100 - trunc(-100 x rate).
    for (const Case& c : {Case{0.0f, "100"}, Case{0.5f, "150"}, Case{0.257f, "125"}, Case{1.0f, "200"}}) {
        std::string expected = percent;
        // Builds the percent text by hand: the value replaces %s and the escaped %% becomes a
        // single sign. A string without either mark would make replace throw, as find then returns
        // npos.
        expected.replace(expected.find("%s"), 2, c.m_Percent);
        expected.replace(expected.find("%%"), 2, "%");
        // 0.257 tells truncation from rounding: -25.7 becomes -25 and the text says 125, where
        // rounding would give 126.
        EXPECT_EQ(SlaveOutputText(c.m_Rate), Replace(output, expected)) << c.m_Rate;
    }
    std::string rate = percent;
    rate.replace(rate.find("%s"), 2, "12");
    rate.replace(rate.find("%%"), 2, "%");
    // 12.9 percent is cut to 12, not rounded up to 13.
    EXPECT_EQ(SlaveDeathRateText(0.129f), Replace(Label("SLAVEMAN_DEATHRATE"), rate));
}

TEST(SlaveRowTest, CountsAreClampedAndTheBarFillsAtLeastTwoPixels)
{
    SlaveRow row(SPECIES_HUMAN);
    // The width is the name column, the gap and 100 more, so the bar is exactly 100 pixels wide
    // and fill widths read as percentages.
    row.SetRect(Rect{0, 0, SlaveRow::GetNameColumnWidth() + GetPanelSeparation() + 100, 40});
    ASSERT_EQ(row.GetBarRect().width, 100);
    // One slave in 1000 would fill a tenth of a pixel; any count above zero gets at least two
    // pixels so that it can be seen.
    row.SetSlaves(1, 1000);
    EXPECT_EQ(row.GetFillRect().width, 2);
    EXPECT_FALSE(row.GetCountLabel().IsHidden());
    row.SetSlaves(50, 100);
    EXPECT_EQ(row.GetFillRect().width, 50);
    row.SetSlaves(500, 100);
    EXPECT_EQ(row.GetCount(), 100);
    EXPECT_EQ(row.GetFillRect().width, 100) << "a count above the capacity fills the bar";
    // Clamping to a capacity of 0 leaves a count of 0, whatever was passed in.
    row.SetSlaves(5, 0);
    EXPECT_EQ(row.GetCount(), 0) << "no capacity shows no slaves";
    // The two-pixel minimum does not apply to a count of zero: the bar is empty, and the count and
    // death rate are hidden while the name stays.
    row.SetSlaves(0, 100);
    EXPECT_EQ(row.GetFillRect().width, 0);
    EXPECT_TRUE(row.GetCountLabel().IsHidden());
    EXPECT_TRUE(row.GetDeathRateLabel().IsHidden());
    EXPECT_FALSE(row.GetName().IsHidden());
    // Negative input is raised to 0 for the capacity as well as for the count.
    row.SetSlaves(-3, -1);
    EXPECT_EQ(row.GetCapacity(), 0);
    EXPECT_EQ(row.GetCount(), 0);
}

TEST_F(SlaveManagerPanelTest, RowsFollowTheSpeciesMaskInIndexOrder)
{
    SlaveManagerPanel panel(Varu());
    const SpeciesInfo& varu = SpeciesInfo::Get(Varu().GetLocalPlayer()->GetSpeciesIndex());
    std::vector<int32_t> expected;
    // The expected rows are worked out from the species' own trait bits, so the test follows the
    // data. The candidates are listed in ascending order and leave out index 4, and the panel's
    // rows must match in both respects.
    for (int32_t species : {0, 1, 2, 3, 5})
        if (varu.HasTraitBit2(species))
            expected.push_back(species);
    // Guards against a comparison of two empty lists, which would pass without testing anything.
    ASSERT_FALSE(expected.empty());
    std::vector<int32_t> rows;
    for (const auto& row : panel.GetRows())
        rows.push_back(row->GetSpecies());
    EXPECT_EQ(rows, expected);
    EXPECT_GT(panel.GetRowHeight(), 4);
    // A species without slaves has no rows.
    SlaveManagerPanel human(Client(0));
    EXPECT_TRUE(human.GetRows().empty());
}

TEST_F(SlaveManagerPanelTest, TheFourSystemStates)
{
    SlaveManagerPanel panel(Varu());
    panel.SetRect(Rect{0, 0, panel.GetPreferredWidth(), panel.GetPreferredHeight()});
    // True only when every row is hidden, so a false result below means that at least one row is
    // shown.
    auto rowsHidden = [&] {
        for (const auto& row : panel.GetRows())
            if (!row->IsHidden())
                return false;
        return true;
    };
    // No system: message A alone.
    EXPECT_FALSE(panel.GetMessageA().IsHidden());
    EXPECT_EQ(panel.GetMessageA().GetText(), Label("SLAVEMAN_NOSYSTEM"));
    EXPECT_TRUE(panel.GetSlider().IsHidden());
    EXPECT_TRUE(rowsHidden());

    // Another player's system: message A with its name, nothing else.
    StarSystem* foreign = HumanHomeSeenByVaru();
    ASSERT_NE(foreign, nullptr);
    // The Varu client may know no owner for this system. It is then given a player other than the
    // local one, so that the panel meets a foreign system and not an unowned one.
    if (!foreign->GetOwner())
        foreign->SetOwner(Varu().GetPlayer(0) == Varu().GetLocalPlayer() ? Varu().GetPlayer(1)
                                                                         : Varu().GetPlayer(0));
    panel.SetSystem(foreign);
    EXPECT_FALSE(panel.GetMessageA().IsHidden());
    EXPECT_EQ(panel.GetMessageA().GetText(), Replace(Label("SLAVEMAN_NOSLAVES"), foreign->m_Name));
    EXPECT_TRUE(panel.GetSystemName().IsHidden());
    EXPECT_TRUE(panel.GetOutputLabel().IsHidden());
    EXPECT_TRUE(panel.GetSlider().IsHidden());
    EXPECT_TRUE(panel.GetMessageB().IsHidden());
    EXPECT_TRUE(rowsHidden());

    // An own system without slaves: message B.
    StarSystem* home = VaruHome();
    ASSERT_NE(home, nullptr);
    // The state is written straight into the client's own system: room for 1000 slaves but none of
    // any species, so that the empty case does not depend on what the new game starts with.
    home->m_Slaves.SetCapacity(1000);
    for (int32_t s = 0; s < SPECIES_COUNT; ++s)
        home->m_Slaves.SetSpeciesCount(s, 0);
    // 0.5 has an exact binary form, and the slider and the output text, here 150 percent, must
    // both show it.
    home->m_OutputRates.m_SlaveLabor = 0.5f;
    panel.SetSystem(home);
    EXPECT_TRUE(panel.GetMessageA().IsHidden());
    EXPECT_FALSE(panel.GetMessageB().IsHidden());
    EXPECT_FALSE(panel.GetSlider().IsHidden());
    EXPECT_FLOAT_EQ(panel.GetSlider().GetValue(), 0.5f);
    EXPECT_EQ(panel.GetOutputLabel().GetText(), SlaveOutputText(0.5f));
    EXPECT_TRUE(rowsHidden());

    // With slaves: every row, each with its count against the capacity.
    const int32_t species = panel.GetRows().front()->GetSpecies();
    // A single slave of one species is enough to bring back all the rows. The count changes behind
    // the panel's back, so the system is handed over again before the checks.
    home->m_Slaves.SetSpeciesCount(species, 1);
    panel.SetSystem(home);
    EXPECT_TRUE(panel.GetMessageB().IsHidden());
    EXPECT_FALSE(rowsHidden());
    const SlaveRow& first = *panel.GetRows().front();
    EXPECT_EQ(first.GetCount(), 1);
    EXPECT_EQ(first.GetCapacity(), 1000);
    for (size_t i = 1; i < panel.GetRows().size(); ++i)
        EXPECT_TRUE(panel.GetRows()[i]->GetCountLabel().IsHidden())
            << "an empty row shows only its name and bar";
}

TEST_F(SlaveManagerPanelTest, TheSliderOrdersTheRatesAndDoneNotifiesOne)
{
    RecordingParent parent;
    SlaveManagerPanel panel(Varu());
    panel.SetParent(&parent);
    StarSystem* home = VaruHome();
    ASSERT_NE(home, nullptr);
    // A copy, taken before the slider moves, to compare the untouched rates with.
    const PlayerRates before = home->m_OutputRates;
    panel.SetSystem(home);
    // The slider's change travels through the panel: it places a rates order with the client and
    // sends code 0 to the parent.
    panel.GetSlider().SetValue(0.3f, true);
    PlayerOrders orders;
    Varu().CopyPendingOrders(orders);
    // Exactly one entry: the change makes a single order for the one system.
    ASSERT_EQ(orders.m_SystemRates.size(), 1u);
    const PlayerRates& ordered = orders.m_SystemRates.front().m_Rates;
    // The tolerance leaves room for a slider that does not land exactly on 0.3.
    EXPECT_NEAR(ordered.m_SlaveLabor, 0.3f, 0.006f);
    EXPECT_FLOAT_EQ(ordered.m_Trade, before.m_Trade) << "the other five rates stay";
    EXPECT_FLOAT_EQ(ordered.m_Infrastructure, before.m_Infrastructure);
    EXPECT_EQ(parent.m_Codes, std::vector<int32_t>{0});
    const int32_t click = 0;
    // The button's click is passed to the panel directly, without mouse events. The panel answers
    // with code 1 to its parent, after the 0 from the slider.
    panel.OnNotify(&panel.GetDoneButton(), &click);
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{0, 1}));
    // Unhooked while both objects are alive; the parent is declared first and so is destroyed
    // after the panel.
    panel.SetParent(nullptr);
}

} // namespace slavemanagertest
