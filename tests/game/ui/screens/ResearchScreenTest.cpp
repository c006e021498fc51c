// The research screen's pieces over the shipped data, without a game: the
// tech header's progress by state and its pulsing bar in pixels, the
// summary's boxes and staged fade, the boost amount's curve, the history
// panel's order and height cap, the progress text, and the screen's own
// rules that need no client (the action button's notifications, Escape, the
// info and researching lines). The running game's screen is driven in
// tests/game/app.
#include "game/ui/controls/ControlsDrawRig.h"

#include "engine/core/RandomSource.h"
#include "engine/core/StringUtil.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/LCRButton.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SharedLabels.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/ui/controls/ScreenBar.h"
#include "game/ui/panels/CollapsiblePanel.h"
#include "game/ui/panels/ResearchPanel.h"
#include "game/ui/panels/ResearchStatusPanels.h"
#include "game/ui/panels/TechHeader.h"
#include "game/ui/panels/TechSummaryPanel.h"
#include "game/ui/screens/ResearchScreen.h"
#include "game/ui/screens/StrategyScreenTexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace research_screen_test {

// The tree's owner: a fixed research budget and turn.
class Owner : public TechTreeOwner {
public:
    // Reads the field on each call, so a test can move the turn between two tree operations, as
    // the history test does for every tech it acquires.
    int32_t GetCurrentTurn() const override { return m_Turn; }
    int32_t GetSpeciesIndex() const override { return 0; }
    void OnTechAcquired(Tech*, bool) override {}
    void PostEvent(const char*, const char*, const char*, int32_t) override {}
    // Both outputs are written. With 10 points a turn and nothing extra, a tech of cost 100 with
    // 50 done has (100 - 50) / 10 = 5 turns left, and the expected turn counts below rest on that.
    void GetResearchBudget(float& points, float& extraPoints) override
    {
        points = m_Points;
        extraPoints = 0.0f;
    }
    int32_t m_Turn = 3;
    float m_Points = 10.0f;
};

// A parent that records who notified it and with which code, in step: entry i of both vectors
// belongs to the same call.
class Listener : public Panel {
public:
    bool OnNotify(Panel* sender, const void* data) override
    {
        m_Senders.push_back(sender);
        // The data is read as an int32_t, so a sender must pass a pointer to one or to a struct
        // that begins with one. A null pointer is recorded as -1, which keeps it apart from code
        // 0.
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        return true;
    }
    std::vector<Panel*> m_Senders;
    std::vector<int32_t> m_Codes;
};

class ResearchScreenTest : public qvtest::ControlsDrawRig {
protected:
    void SetUp() override
    {
        qvtest::ControlsDrawRig::SetUp();
        m_pTree = std::make_unique<TechTree>(&m_Owner, Master());
        // The seed is fixed, so whatever the tree draws from the generator repeats from run to
        // run.
        RandomSource random(7);
        ASSERT_TRUE(m_pTree->Init(0, random, TechTree::BUILD_EVERYTHING));
        // The pulse is advanced by a free function and not by a header, so its phase would carry
        // over from one test to the next. The pulse test counts on starting at phase 0.
        ResetResearchPulse();
    }
    void TearDown() override
    {
        // The tree is built over the rig's definitions, so it goes before the rig's own teardown,
        // in the reverse order of SetUp.
        m_pTree.reset();
        qvtest::ControlsDrawRig::TearDown();
    }
    static const MasterTechTree* Master() { return s_pDefinitions->GetSectionDictionary()->GetTechTree(); }
    // The first tech of the tree that is not a root, set to the state with
    // research done of a cost of 100.
    Tech* Prepare(int32_t which, int32_t state, int32_t done)
    {
        // Counts non-root techs only, and which is zero-based: with which = 1 the first one found
        // is passed over and the second is returned.
        int32_t seen = 0;
        for (const auto& te : m_pTree->GetTechList()) {
            if (!te)
                continue;
            const auto& roots = Master()->GetRootTechs();
            if (std::find(roots.begin(), roots.end(), te->m_pTech) != roots.end())
                continue;
            if (seen++ < which)
                continue;
            // The tree's own entry is overwritten. Calling again with the same which therefore
            // changes the progress of the same tech, and pointers and panels that already refer to
            // it stay valid.
            te->m_State = state;
            te->m_ResearchCost = 100;
            te->m_ResearchDone = done;
            return te->m_pTech;
        }
        // Null when the tree has no more than which techs beside its roots.
        return nullptr;
    }
    // Declared before the tree, which holds its address, so the owner is also destroyed after it.
    Owner m_Owner;
    std::unique_ptr<TechTree> m_pTree;
};

TEST_F(ResearchScreenTest, HeaderShowsProgressPercentAndTurnsByState)
{
    struct Case {
        int32_t state;
        int32_t done;
        bool border;
        bool percentShown;
        const char* percent;
        // Kept in eighths so that one table fits any bar width: 50 of 100 is 4 eighths, and 130 of
        // 100 stays at 8 because the fill stops at the full bar.
        int32_t fillEighths; // of the bar's width
        bool pulsing;
        bool overBudget;
    };
    // The pairs tell state and progress apart. With 130 done both states pulse, but only a tech
    // being researched is called over budget. With 0 done a tech being researched shows a border
    // and "0%", while a merely researchable one shows neither. A finished tech has a full bar and
    // no percent.
    const Case cases[] = {
        {TECHSTATE_RESEARCHING, 130, true, true, "130%", 8, true, true},
        {TECHSTATE_RESEARCHABLE, 130, true, true, "130%", 8, true, false},
        {TECHSTATE_RESEARCHABLE, 0, false, false, "", 0, false, false},
        {TECHSTATE_RESEARCHING, 0, true, true, "0%", 0, false, false},
        {TECHSTATE_RESEARCHABLE, 50, true, true, "50%", 4, false, false},
        {TECHSTATE_RESEARCHED, 100, true, false, "", 8, false, false},
    };
    for (const Case& c : cases) {
        // The cost is always 100, so the done value is also the percent that the header should
        // print.
        Tech* tech = Prepare(0, c.state, c.done);
        ASSERT_NE(tech, nullptr);
        TechHeader header;
        // The rectangle comes before the progress is read because the fill is measured in pixels
        // of the bar; the check for a width above 0 keeps the fill comparison from passing as 0 ==
        // 0.
        header.SetRect(Rect{0, 0, header.GetPreferredWidth(), 2 * GetNameHeight()});
        header.SetTech(tech, m_pTree.get());
        const TechHeader::ProgressLook look = header.GetProgressLook();
        const int32_t barW = header.GetBarRect().width;
        ASSERT_GT(barW, 0);
        EXPECT_EQ(look.m_bBorder, c.border) << c.state << "/" << c.done;
        EXPECT_EQ(!header.GetPercentBox().IsHidden(), c.percentShown) << c.state << "/" << c.done;
        if (c.percentShown) {
            EXPECT_EQ(header.GetPercentBox().GetText(), c.percent);
        }
        // Multiplied before dividing, so rounding happens once: a bar 101 wide at 4 eighths gives
        // 404 / 8 = 50.
        EXPECT_EQ(look.m_FillWidth, barW * c.fillEighths / 8) << c.state << "/" << c.done;
        EXPECT_EQ(look.m_bPulsing, c.pulsing) << c.state << "/" << c.done;
        // The turns box carries either the turns left or the over-budget words, so both its
        // visibility and its text decide; a hidden box counts as not over budget.
        const bool overBudget =
            !header.GetTurnsBox().IsHidden() && header.GetTurnsBox().GetText() == g_strResearchOverbudget;
        EXPECT_EQ(overBudget, c.overBudget) << c.state << "/" << c.done;
    }
    // Researching with a budget: the turns left (50 of 100 at 10 a turn).
    Tech* tech = Prepare(0, TECHSTATE_RESEARCHING, 50);
    TechHeader header;
    // No rectangle is needed here, since only the text is checked and no pixels.
    header.SetTech(tech, m_pTree.get());
    EXPECT_FALSE(header.GetTurnsBox().IsHidden());
    EXPECT_EQ(header.GetTurnsBox().GetText(), FormatToString(g_strResearchTurnsleftNturns, "5"));
}

TEST_F(ResearchScreenTest, OverBudgetBarPulsesBetweenTheTargetAndWhiteWithinASecond)
{
    // With 150 done of 100 the bar is filled to its end and pulses, so its middle is sure to lie
    // in the filled part.
    Tech* tech = Prepare(0, TECHSTATE_RESEARCHING, 150);
    TechHeader header;
    header.SetTech(tech, m_pTree.get());
    header.SetRect(Rect{10, 10, header.GetPreferredWidth(), 2 * GetNameHeight()});
    header.GetNameBox().SetText(""); // the bar's own pixels, no letters over them
    const Rect bar = header.GetBarRect();
    // One pixel in the middle stands for the bar, well away from its edges.
    const int32_t x = bar.x + bar.width / 2;
    const int32_t y = bar.y + bar.height / 2;
    struct Step {
        // Time since the previous step and not since the start: 0, 0.5 and 0.5 put the pulse at 0,
        // 0.5 and 1.0 seconds.
        float seconds;
        bool white;
    };
    // Phase 0 is the target; half a second on it is white, a second on the target again.
    const Step steps[] = {{0.0f, false}, {0.5f, true}, {0.5f, false}};
    for (const Step& step : steps) {
        // The pulse moves before the frame is drawn, as the header takes its colour from the phase
        // at the time it renders.
        UpdateResearchPulse(step.seconds);
        Frame([&] { header.Render(Rect{0, 0, m_Width, m_Height}); });
        const uint32_t argb = m_Pixels.Argb(x, y);
        // The pixel is packed as alpha, red, green, blue from the top byte down, so red is bits 16
        // to 23 and green bits 8 to 15.
        const int32_t red = (argb >> 16) & 0xFF;
        const int32_t green = (argb >> 8) & 0xFF;
        // Red is high at both ends of the pulse, so green decides. For a red of 240, white needs a
        // green above 180 and the target colour one below 80.
        EXPECT_GT(red, 100) << step.seconds;
        if (step.white)
            EXPECT_GT(green, red * 3 / 4) << "white at half a second";
        else
            EXPECT_LT(green, red / 3) << "the target's red";
    }
    // Keeps the last frame drawn, the one back at the target colour.
    Save("research_pulse.tga");
}

TEST_F(ResearchScreenTest, SummaryCentresItsBoxesAndFadesInStages)
{
    // A tech made by hand, so that it is known to have both a ship section and a weapon and the
    // summary must lay out two boxes.
    Tech tech;
    // The index is taken from a tech that the tree holds, since the summary is given the tree
    // along with the tech.
    tech.m_Index = Prepare(0, TECHSTATE_RESEARCHABLE, 0)->m_Index;
    tech.m_DisplayName = "Hull Lattice";
    tech.m_Description = "A stronger frame.";
    tech.m_bHasShip = true;
    // No section has this name; the box must still be there in section mode and keep its width.
    tech.m_ShipSections = {"NoSuchSection"};
    tech.m_bHasWeapon = true;
    TechSummaryPanel summary;
    summary.SetRect(Rect{0, 0, 600, 300});
    summary.SetTech(&tech, m_pTree.get());
    const int32_t sep = GetPanelSeparation();
    const Rect& first = summary.GetBox(0).GetRect();
    const Rect& second = summary.GetBox(1).GetRect();
    EXPECT_EQ(summary.GetBox(0).GetMode(), TechInfo::MODE_SECTION);
    EXPECT_EQ(summary.GetBox(1).GetMode(), TechInfo::MODE_WEAPON);
    EXPECT_EQ(first.width, 164);
    EXPECT_EQ(second.width, 256);
    // The second box begins one separation after the first. With a separation of 10 the pair is
    // 430 wide, so the first starts at (600 - 430) / 2 = 85 and the second at 259.
    EXPECT_EQ(second.x, first.x + 164 + sep);
    EXPECT_EQ(first.x, (600 - (164 + sep + 256)) / 2) << "the pair is centred";
    EXPECT_EQ(summary.GetBox(1).GetRatings().m_Damage, 0.0f) << "an unknown weapon rates 0";
    EXPECT_GT(summary.GetPreferredHeight(), 2 * GetNameHeight() + 82);

    // Expanding raises the header first, the boxes from half, the description last.
    summary.SetExpanded(true);
    // Twenty steps of 0.02 come to 0.4 seconds, within which all three fades must finish.
    for (int i = 0; i < 20; ++i) {
        // Taken before the step so that the test sees which fade moved in it. The gate is checked
        // on values after the step, so a stage may start in the very step in which the one before
        // it reaches half.
        const float before[3] = {summary.GetFade(0), summary.GetFade(1), summary.GetFade(2)};
        summary.AdvanceFade(0.02f);
        if (summary.GetFade(1) > before[1])
            EXPECT_GE(summary.GetFade(0), 0.5f) << "the boxes wait for the header's half";
        if (summary.GetFade(2) > before[2])
            EXPECT_GE(summary.GetFade(1), 0.5f) << "the description waits for the boxes' half";
    }
    // The description is last in the chain, so its full value shows that no stage got stuck.
    EXPECT_FLOAT_EQ(summary.GetFade(2), 1.0f);
    // Collapsing in the opposite order.
    summary.SetExpanded(false);
    // The gates are mirrored: the description falls first, the boxes move once it is at half or
    // less, and the header moves once the boxes are.
    for (int i = 0; i < 20; ++i) {
        const float before[3] = {summary.GetFade(0), summary.GetFade(1), summary.GetFade(2)};
        summary.AdvanceFade(0.02f);
        if (summary.GetFade(1) < before[1])
            EXPECT_LE(summary.GetFade(2), 0.5f) << "the boxes wait for the description's half";
        if (summary.GetFade(0) < before[0])
            EXPECT_LE(summary.GetFade(1), 0.5f) << "the header goes last";
    }
    // The header goes last here, so its 0 ends the whole chain.
    EXPECT_FLOAT_EQ(summary.GetFade(0), 0.0f);
}

TEST_F(ResearchScreenTest, BoostAmountFollowsItsCurve)
{
    const float max = 10000.0f;
    // The curve alone would stop at (100 - 1) * 0.01 = 0.99 of the maximum, or 9900 here, so the
    // top step has to be a case of its own.
    EXPECT_EQ(ResearchBoostPanel::BoostAmount(max, max), 10000) << "the top step is the whole maximum";
    const int32_t below = ResearchBoostPanel::BoostAmount(max * 0.99f, max);
    // The curve is max * (100^(value / max) - 1) * 0.01. At 0.99 the power is about 95.5, which
    // gives about 9450; the tolerance of 1 allows for turning it into a whole number.
    EXPECT_NEAR(below, 10000.0 * (std::pow(100.0, 0.99) - 1.0) * 0.01, 1.0);
    EXPECT_NEAR(below / 10000.0, 0.945, 0.002);
    EXPECT_EQ(ResearchBoostPanel::BoostAmount(0.0f, max), 0);
    // A value below the range gives 0 and never a negative boost.
    EXPECT_EQ(ResearchBoostPanel::BoostAmount(-5.0f, max), 0);
    // A small maximum gives nothing for the first steps.
    EXPECT_EQ(ResearchBoostPanel::BoostAmount(0.5f, 50.0f), 0);
    // The top step returns all 50, where the curve alone would give 49.5. The step before it, 0.5
    // of 50, comes to about 0.02 on the curve and so to 0.
    EXPECT_EQ(ResearchBoostPanel::BoostAmount(50.0f, 50.0f), 50);
}

TEST_F(ResearchScreenTest, HistoryListsNewestFirstAndNeverPassesFourHundred)
{
    int32_t turn = 2;
    for (const auto& te : m_pTree->GetTechList())
        if (te && te->m_State != TECHSTATE_RESEARCHED) {
            // The owner's turn moves on before each acquisition. No two of these techs share a
            // turn, so which one is newest is beyond doubt.
            m_Owner.m_Turn = turn++;
            m_pTree->AcquireTech(te->m_pTech, true, false);
        }
    // The count starts at 2, so passing 30 means that at least 29 techs were acquired, enough rows
    // to press against the height cap.
    ASSERT_GT(turn, 30);
    ResearchHistoryPanel history;
    history.SetTechTree(m_pTree.get());
    history.SetRect(Rect{0, 0, 300, 10});
    // Measured before the panel is first opened, to compare with the height after it is closed
    // again.
    const int32_t collapsed = history.GetDesiredHeight();
    // The list is filled on expanding; a collapsed panel holds no rows.
    EXPECT_EQ(history.GetList().GetRowCount(), 0);
    history.SetExpanded(true);
    ASSERT_GT(history.GetList().GetRowCount(), 30);
    TechTree::ResearchedList all;
    // The range from 0 to the largest int32_t takes in every turn. The list comes oldest first, so
    // its last entry must match the panel's first row.
    m_pTree->ListAcquiredInTurns(all, 0, 2147483647, true);
    EXPECT_EQ(history.GetList().GetRowTech(0), all.back().first) << "the newest first";
    EXPECT_EQ(history.GetDesiredHeight(), CollapsiblePanel::kMaxHeight);
    // The panel resizes its own rectangle on expanding, from the 10 given above up to the cap;
    // nobody sets the rectangle again.
    EXPECT_EQ(history.GetRect().height, CollapsiblePanel::kMaxHeight);
    history.SetTopInset(72);
    // Room kept free at the top must not be added on top of the cap.
    EXPECT_LE(history.GetRect().height, CollapsiblePanel::kMaxHeight);
    history.SetExpanded(false);
    EXPECT_EQ(history.GetRect().height, collapsed);
    EXPECT_TRUE(history.GetList().IsHidden());
}

TEST_F(ResearchScreenTest, ProgressTextNamesPercentThenTurnsOrOverBudget)
{
    // Without a tech there is no text at all, not even a percent.
    EXPECT_EQ(ResearchPanel::ProgressText(m_pTree.get(), nullptr), "");
    Tech* over = Prepare(0, TECHSTATE_RESEARCHING, 130);
    EXPECT_EQ(ResearchPanel::ProgressText(m_pTree.get(), over),
              FormatToString(g_strCommonPercent, "130") + ", " + g_strResearchOverbudget);
    // The second non-root tech, so the one over budget keeps its own progress.
    Tech* going = Prepare(1, TECHSTATE_RESEARCHING, 60);
    const std::string text = ResearchPanel::ProgressText(m_pTree.get(), going);
    // rfind with a start position of 0 can only match at the beginning, so this checks the prefix
    // and not just that it occurs somewhere.
    EXPECT_EQ(text.rfind(FormatToString(g_strCommonPercent, "60") + ", ", 0), 0u) << text;
    // There is no 4 in the percent of 60, so the digit must come from the turns: 40 points left at
    // 10 a turn.
    EXPECT_NE(text.find("4"), std::string::npos) << "four turns at 10 a turn: " << text;
}

TEST_F(ResearchScreenTest, CancelsClickReachesTheParentsStartsAndEscapeDoNot)
{
    // Declared before the screen, so it is still alive when the screen is destroyed.
    Listener parent;
    auto screen = std::make_unique<ResearchScreen>(nullptr);
    screen->SetParent(&parent);
    screen->SetRect(Rect{0, 0, m_Width, m_Height});
    screen->SetTechTree(m_pTree.get());
    Tech* tech = Prepare(0, TECHSTATE_RESEARCHING, 0);
    screen->SelectTech(tech);
    // A step of no time: it only brings the button's caption and state up to date with the
    // selection.
    screen->UpdateBy(0.0f);
    LCRButton* action = screen->GetActionButton();
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetCaption(), g_strResearchStartButtonLabel);
    EXPECT_TRUE(action->IsEnabled());
    const int32_t click = CONTROL_NOTIFY_CLICKED;
    // Sent straight from the button, past the mouse input. The notification climbs from the button
    // through the screen to the listener unless the screen keeps it, and that difference is what
    // this test is about.
    action->NotifyParents(&click);
    EXPECT_TRUE(parent.m_Senders.empty()) << "the start confirmation's click stays with the screen";
    EXPECT_NE(screen->GetConfirmStart(), nullptr);
    screen->UpdateBy(0.0f);
    EXPECT_FALSE(action->IsEnabled()) << "disabled while a confirmation is open";
    screen->OnDeactivate();

    // The selected tech is now also the one being researched, which turns the same button from
    // start to cancel.
    screen->SetResearching(tech);
    screen->UpdateBy(0.0f);
    EXPECT_EQ(action->GetCaption(), g_strResearchCancelButtonLabel);
    action->NotifyParents(&click);
    ASSERT_EQ(parent.m_Senders.size(), 1u) << "the cancel's click goes on";
    EXPECT_EQ(parent.m_Senders[0], action);
    EXPECT_NE(screen->GetConfirmCancel(), nullptr);

    // Escape leaves as the exit button does: code 0 from the screen.
    parent.m_Senders.clear();
    parent.m_Codes.clear();
    EXPECT_TRUE(screen->OnKey(KeyEventData{KEY_ACTION_PRESSED, KEY_ESCAPE, 1}));
    EXPECT_TRUE(screen->OnKey(KeyEventData{KEY_ACTION_RELEASED, KEY_ESCAPE, 1}));
    EXPECT_FALSE(screen->OnKey(KeyEventData{KEY_ACTION_PRESSED, 'A', 1}));
    screen->GetScreenBar().GetExitButton()->NotifyParents(&click);
    // Three keys and one click give two codes: the Escape press and the exit button. The release
    // is handled without a code, and the letter is not handled at all.
    ASSERT_EQ(parent.m_Codes.size(), 2u);
    // The screen is the sender both times. The exit button's own notification does not go on; the
    // screen sends its code 0 in its place.
    EXPECT_EQ(parent.m_Senders[0], screen.get());
    EXPECT_EQ(parent.m_Senders[1], screen.get());
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{0, 0}));
    screen->OnDeactivate();
    // The listener is a local of this test, so the screen lets go of it before either is
    // destroyed.
    screen->SetParent(nullptr);
}

TEST_F(ResearchScreenTest, InfoLineLeavesOutZeroPercentTheResearchingLineDoesNot)
{
    auto screen = std::make_unique<ResearchScreen>(nullptr);
    screen->SetRect(Rect{0, 0, m_Width, m_Height});
    screen->SetTechTree(m_pTree.get());
    Tech* tech = Prepare(0, TECHSTATE_RESEARCHING, 0);
    screen->SelectTech(tech);
    screen->SetResearching(tech);
    // Nothing done of 100 at 10 a turn is 10 turns.
    const std::string turns = FormatToString(g_strResearchTurnsleftNturns, "10");
    // At zero percent the name is followed directly by a comma and the turns; from one percent up,
    // a dash and the percent come between them.
    EXPECT_EQ(screen->GetInfoLine().GetText(), tech->GetDisplayName() + ", " + turns);
    EXPECT_EQ(screen->GetResearchingLine().GetText(),
              std::string(g_strResearchResearching) + ": " + tech->GetDisplayName() + " - " +
                  FormatToString(g_strCommonPercent, "0") + ", " + turns);
    // The same tech as before, now with 90 done: 10 points left are one turn, which has a text of
    // its own for the singular.
    Prepare(0, TECHSTATE_RESEARCHING, 90);
    // The tree's entry was changed without the screen being told, so its lines have to be
    // refreshed by hand.
    screen->UpdateTexts();
    EXPECT_EQ(screen->GetInfoLine().GetText(), tech->GetDisplayName() + " - " +
                                                   FormatToString(g_strCommonPercent, "90") + ", " +
                                                   g_strResearchTurnsleftOneturn);
    // With no research running the line keeps its label and names no tech, while the selection is
    // left as it was.
    screen->SetResearching(nullptr);
    EXPECT_EQ(screen->GetResearchingLine().GetText(),
              std::string(g_strResearchResearching) + ": " + g_strResearchResearchingNotech);
}

} // namespace research_screen_test
