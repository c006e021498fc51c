// The small pieces many strategy and front-end panels share, without a
// display: a label with its field, a framed pair, the 600-pixel column, the
// icon choices of list entries and designs, the turret size texts, button
// enabling, key matching, budget sums, encounter links, edit labels, column
// widths and selection buttons. Texts are measured at ten pixels a character.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/FrameStyle.h"
#include "engine/ui/TextBox.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/PanelHelpers.h"
#include "game/ui/controls/PanelPairs.h"
#include "game/ui/controls/ShipStatsPanel.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shared_panel_pieces_test {

// The width depends only on the character count; the text and the last argument are ignored. This
// lets the tests work widths out by hand: "Name:" has five characters and measures 50.
int32_t TenPerChar(const char*, size_t length, int32_t)
{
    return static_cast<int32_t>(length) * 10;
}

// A button whose preferred size the test sets itself, so the bar layout works from known numbers
// instead of a measured caption.
class FixedButton : public Button {
public:
    explicit FixedButton(int32_t width) : m_Width(width) {}
    // Declaring this overload hides the base class's others of the same name, which is why the
    // using-declaration below brings them back.
    int32_t GetPreferredHeight() const override { return 20; }
    int32_t GetPreferredWidth() const override { return m_Width; }
    using Button::GetPreferredHeight;

private:
    int32_t m_Width;
};

class SharedPanelPiecesTest : public ::testing::Test {
protected:
    // The order matters: the string file is named by a path relative to the data directory, so the
    // file system has to be set up before anything is loaded. The shutdown first drops whatever an
    // earlier test left mounted.
    void SetUp() override
    {
        SetTextWidthFunction(TenPerChar);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        GlobalConsts::LoadAll();
        StringTable::LoadStrings("Locale/English/Strings.csv");
        ASSERT_TRUE(SpriteTable::Load());
    }
    // The width function is set through a free function and would outlast this fixture, so it is
    // withdrawn here along with the sprites and the file system.
    void TearDown() override
    {
        SpriteTable::Clear();
        FileSystem::Shutdown();
        SetTextWidthFunction(nullptr);
    }
};

TEST_F(SharedPanelPiecesTest, LabeledFieldFramedPairAndTheCentredColumn)
{
    LabeledField row("Name:", 14);
    Panel field;
    row.SetField(&field);
    // The label takes 50 of the 400 pixels, so with the gap of 10 the field runs from 160 to 500.
    row.SetRect(Rect{100, 50, 400, 20});
    EXPECT_EQ(row.GetLabel().GetRect().width, 50);
    EXPECT_EQ(field.GetRect().x, 100 + 50 + 10) << "10 pixels right of the label's text";
    EXPECT_EQ(field.GetRect().x + field.GetRect().width, 500) << "to the right edge";
    // Changing the text must lay the row out again without another SetRect: twelve characters
    // measure 120, which moves the field to 230.
    row.SetLabel("Longer name:");
    EXPECT_EQ(field.GetRect().x, 100 + 120 + 10);

    const FrameStyle& frame = GetThinBorderFrame();
    FramedPair pair(frame);
    Panel first, second;
    first.SetRect(Rect{0, 0, 70, 18});
    second.SetRect(Rect{0, 0, 30, 40});
    // The parts differ in height on purpose. The pair's height follows the first part's 18
    // although the second is 40 tall, while the width counts both parts plus a margin on either
    // side.
    pair.SetParts(&first, &second);
    EXPECT_EQ(pair.GetPreferredWidth(), frame.OuterWidth(70 + 30 + 2 * g_BrimTextMargin));
    EXPECT_EQ(pair.GetPreferredHeight(0), frame.OuterHeight(18)) << "the first part's height";

    Panel owner;
    CentredChild600(owner, Rect{0, 0, 1000, 500}); // no child: nothing to do
    Panel child;
    child.SetParent(&owner);
    const int32_t s = GetPanelSeparation();
    // The 400 pixels left over are split evenly, so the child starts 200 in from the area's left
    // edge. Vertically it is inset by one panel separation at the top and one at the bottom.
    CentredChild600(owner, Rect{20, 40, 1000, 500});
    EXPECT_EQ(child.GetRect().x, 20 + 200);
    EXPECT_EQ(child.GetRect().width, 600);
    EXPECT_EQ(child.GetRect().y, 40 + s);
    EXPECT_EQ(child.GetRect().height, 500 - 2 * s);
}

TEST_F(SharedPanelPiecesTest, IconIndexesAndTurretTexts)
{
    // Kinds 2-10, 12 and 15 show icon 3 whatever their class.
    for (int32_t kind : {2, 5, 10, 12, 15})
        for (int32_t classValue : {0, 1, 2, 3, 7})
            EXPECT_EQ(EntryIconIndex(kind, classValue), 3) << kind << " " << classValue;
    struct Case {
        int32_t m_Class;
        int32_t m_Icon;
    };
    // For kinds 1 and 11 the class decides. Classes 0 and 1 share icon 2, and values outside 0 to
    // 3, including -1, fall back to icon 3.
    for (const Case& c : {Case{0, 2}, Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{4, 3}, Case{-1, 3}}) {
        EXPECT_EQ(EntryIconIndex(1, c.m_Class), c.m_Icon) << c.m_Class;
        EXPECT_EQ(EntryIconIndex(11, c.m_Class), c.m_Icon) << c.m_Class;
    }

    // The flag wins over the class: class 2 gives 3 with it and 1 without. The class mapping
    // differs from EntryIconIndex, where class 3 gives 0 and class 1 gives 2.
    EXPECT_EQ(DesignIconIndex(true, 2), 3);
    EXPECT_EQ(DesignIconIndex(false, 2), 1);
    EXPECT_EQ(DesignIconIndex(false, 3), 2);
    EXPECT_EQ(DesignIconIndex(false, 1), 0);

    std::string large;
    StringTable::Find(large, "SHIPSTATS_TURRETS_LARGE");
    // Without this check a missing string would make the comparison below pass on two empty texts.
    EXPECT_FALSE(large.empty());
    EXPECT_EQ(TurretSizeText(false, 3), large);
    EXPECT_EQ(TurretSizeText(true, 3), "");
    EXPECT_EQ(TurretSizeText(false, 0), "");
    EXPECT_EQ(TurretSizeText(false, 4), "") << "special is no size";
}

TEST_F(SharedPanelPiecesTest, ThreeButtonBar)
{
    // Row one: widening b to 50 makes 140 of buttons, and 200 - 140 - 2 * 5 leaves 50, so each gap
    // is 12 and the buttons start at 12, 12 + 40 + 12 = 64 and 64 + 50 + 12 = 126. Row two: 160 -
    // 120 - 20 leaves 20, whose quarter, 5, is below the margin of 10, so the gap becomes (20 -
    // 10) / 3 = 3.
    const struct {
        int32_t m_BarWidth;
        int32_t m_Margin;
        int32_t m_Widths[3];
        int32_t m_X[3]; // from the bar's left edge
        int32_t m_Width[3];
    } cases[] = {
        // All fit: b and c as wide as the wider of them, four gaps of 50 / 4.
        {200, 5, {40, 30, 50}, {12, 64, 126}, {40, 50, 50}},
        // A quarter of the room left is below the margin: one margin, then three gaps.
        {160, 10, {40, 40, 40}, {3, 46, 89}, {40, 40, 40}},
        // Too narrow: the widths stay and the gap (0 - 5) / 3 truncates to -1.
        {100, 5, {40, 30, 50}, {-1, 38, 67}, {40, 30, 50}},
    };
    for (const auto& c : cases) {
        FixedButton a(c.m_Widths[0]), b(c.m_Widths[1]), d(c.m_Widths[2]);
        // The bar starts away from the origin so that an offset left out of the layout would show.
        // Vertically, 100 + (30 - 20) / 2 gives 105.
        LayoutButtonBar(Rect{300, 100, c.m_BarWidth, 30}, c.m_Margin, 20, a, b, d);
        const Button* buttons[3] = {&a, &b, &d};
        for (int32_t i = 0; i < 3; ++i) {
            const Rect& r = buttons[i]->GetRect();
            EXPECT_EQ(r.x - 300, c.m_X[i]) << c.m_BarWidth << " button " << i;
            EXPECT_EQ(r.width, c.m_Width[i]) << c.m_BarWidth << " button " << i;
            EXPECT_EQ(r.y, 105) << "centred in the bar";
            EXPECT_EQ(r.height, 20);
        }
    }
}

TEST_F(SharedPanelPiecesTest, ButtonsAndSelectionButtons)
{
    Control button;
    SetButtonEnabled(button, false);
    EXPECT_EQ(button.GetState(), CONTROL_STATE_DISABLED);
    // Disabling twice must leave the state as it was.
    SetButtonEnabled(button, false);
    EXPECT_EQ(button.GetState(), CONTROL_STATE_DISABLED);
    SetButtonEnabled(button, true);
    EXPECT_EQ(button.GetState(), CONTROL_STATE_IDLE) << "no cursor over it";

    // This vector owns the controls and the raw list only points to them. It is declared before
    // the selection, so the controls outlive it.
    std::vector<std::unique_ptr<Control>> owned;
    std::vector<Control*> buttons;
    for (int32_t i = 0; i < 4; ++i) {
        owned.push_back(std::make_unique<Control>());
        buttons.push_back(owned.back().get());
    }
    SelectionButtons selection;
    selection.SetButtons(buttons);
    // With four buttons, 9 and -1 name none of them and must be skipped without disturbing 1 and
    // 3.
    selection.Update({1, 3, 9, -1});
    for (int32_t i = 0; i < 4; ++i) {
        const bool shown = i == 1 || i == 3;
        EXPECT_EQ(buttons[i]->IsHidden(), !shown) << i;
        EXPECT_EQ(buttons[i]->IsEnabled(), shown) << i;
    }
    // An empty selection also has to hide the buttons the previous update showed.
    selection.Update({});
    for (Control* b : buttons)
        EXPECT_TRUE(b->IsHidden() && !b->IsEnabled());
}

TEST_F(SharedPanelPiecesTest, MatchingBudgetsLinksLabelsAndColumns)
{
    // The last two items differ only in the case of their names, so a search that ignores case
    // matches both and has to settle on the lower index.
    const std::vector<MatchItem> items = {
        {{1, 2, 3, 4}, "Alpha"}, {{1, 2, 3, 5}, "Beta"}, {{1, 2, 3, 5}, "beta"}};
    EXPECT_EQ(FindMatchingItem(items, MatchItem{{1, 2, 3, 5}, "BETA"}), 1) << "the first, ignoring case";
    EXPECT_EQ(FindMatchingItem(items, MatchItem{{1, 2, 3, 4}, "Beta"}), -1) << "keys and name both";
    EXPECT_EQ(FindMatchingItem({}, MatchItem{}), -1);

    // The first and third items have equal second and third values, so income is 10 + 5. The
    // sources add the last value of all three: 2 + 3 + 0.5.
    const auto [income, sources] =
        BudgetTotals({{10.0f, 1.0f, 1.0f, 2.0f}, {20.0f, 0.5f, 1.0f, 3.0f}, {5.0f, 0.0f, 0.0f, 0.5f}});
    EXPECT_FLOAT_EQ(income, 15.0f) << "only items at their target";
    EXPECT_FLOAT_EQ(sources, 5.5f);

    EncounterLinks links;
    // Entry 7 is linked twice and the first link counts; an entry without a link gives 0.
    links.m_EntryLinks = {{4, 70}, {7, 71}, {7, 72}};
    EXPECT_EQ(EncounterPlayerLookup(links, 7), 71u);
    EXPECT_EQ(EncounterPlayerLookup(links, 9), 0u);
    links.m_DirectLink = 5;
    EXPECT_EQ(EncounterPlayerLookup(links, 7), 5u) << "the direct link first";

    TextBox label("  Fleet One \t", 14);
    EXPECT_EQ(LabelText(label), "Fleet One");

    // A change is judged by comparing with the given text, not by whether an edit took place, so
    // returning to "Home" counts as unchanged.
    EditLabel edit;
    edit.SetGivenText("Home");
    EXPECT_FALSE(edit.HasChanged());
    edit.SetTextAndValue("Home2", false);
    EXPECT_TRUE(edit.HasChanged());
    edit.SetTextAndValue("Home", false);
    EXPECT_FALSE(edit.HasChanged());

    // A column is as wide as its widest text, header included, plus 5. "Abcdefg" beats its header
    // with 70, "Ships" beats its cells with 50, and a column of empty texts keeps just the 5.
    ColumnWidths widths(14);
    widths.GetColumns() = {{"Name", {"Ab", "Abcdefg"}}, {"Ships", {"1", "22"}}, {"", {"", ""}}};
    widths.Compute();
    EXPECT_EQ(widths.GetColumns()[0].m_Width, 70 + 5);
    EXPECT_EQ(widths.GetColumns()[1].m_Width, 50 + 5);
    EXPECT_EQ(widths.GetColumns()[2].m_Width, 5);

    // The other columns take 200, leaving 300 of 500. At 150 the result would be -50 and is held
    // at 0. When the first two arguments differ, the last one, 80, is returned as it is.
    const int32_t others[3] = {40, 60, 100};
    EXPECT_EQ(ScrollGridMiddleColumnWidth(5, 5, 500, others, 80), 300);
    EXPECT_EQ(ScrollGridMiddleColumnWidth(5, 5, 150, others, 80), 0) << "never below 0";
    EXPECT_EQ(ScrollGridMiddleColumnWidth(2, 5, 500, others, 80), 80) << "several entries a row keep theirs";
}

TEST_F(SharedPanelPiecesTest, FleetListOrder)
{
    // The names run against the flag order, so a comparison by name alone could not pass the first
    // check.
    const FleetListRowKey flagged{true, false, "zulu"};
    const FleetListRowKey second{false, true, "alpha"};
    const FleetListRowKey plain{false, false, "Beta"};
    EXPECT_TRUE(FleetListRowLess(kFleetListSortByFlags, flagged, second));
    EXPECT_TRUE(FleetListRowLess(kFleetListSortByFlags, second, plain));
    EXPECT_FALSE(FleetListRowLess(kFleetListSortByFlags, plain, flagged));
    EXPECT_TRUE(FleetListRowLess(0, second, plain)) << "names alone without the option";
    EXPECT_TRUE(FleetListRowLess(0, plain, flagged));
    // Equal names must compare as not less, as a strict ordering needs; otherwise each of two such
    // rows would come before the other.
    EXPECT_FALSE(FleetListRowLess(0, FleetListRowKey{false, false, "BETA"}, plain)) << "equal ignoring case";
}

} // namespace shared_panel_pieces_test
