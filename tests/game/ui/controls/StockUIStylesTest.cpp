// The shared skin without a display: which frames and sets Init builds from
// the shipped sprite table, the lazy accessors, Shutdown, the builders' rules,
// the minutes-and-seconds text, and the balance pulse's cycle and settling.
#include "game/ui/controls/StockUIStyles.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/render/SpriteTable.h"
#include "engine/ui/GUIResources.h"
#include "engine/ui/UIMetrics.h"
#include "game/ui/controls/BalancePulse.h"
#include "game/ui/controls/ScreenLayout.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace stock_ui_styles_test {

// Reads the skin back through its global accessors and compares part counts, tints, sprite
// rectangles and shared pointers, without drawing. The fixture loads files, constants, sprites and
// GUI resources before StockUIStyles::Init, and TearDown releases them in the opposite order. Some
// styles exist from Init on and read as null after Shutdown, while the lazy ones are made when
// first asked for. Styles borrow parts from one another, such as a thumb or an arrow button, which
// is why several checks compare addresses. The remaining tests need no skin: the time text and
// screen layout are plain calculations, and the balance pulse reads global settings that its own
// fixture writes.
class StockUIStylesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        GlobalConsts::LoadAll();
        ASSERT_TRUE(SpriteTable::Load());
        ASSERT_TRUE(CreateGUIResources());
        // Init comes last because the popup menu style takes its line height from the default font
        // of the GUI resources.
        ASSERT_TRUE(StockUIStyles::Init());
    }
    void TearDown() override
    {
        StockUIStyles::Shutdown();
        DestroyGUIResources();
        SpriteTable::Clear();
        FileSystem::Shutdown();
    }
};

const std::string& TextureOf(const Sprite* sprite)
{
    // The function returns a reference, so the text for a null sprite must outlive the call.
    static const std::string none;
    return sprite ? sprite->GetTextureName() : none;
}

TEST_F(StockUIStylesTest, InitBuildsEveryFrameAndSetFromTheSpriteTable)
{
    for (const FrameStyle* frame :
         {GetStandardBackgroundFrame(), GetShadowBackgroundFrame(), GetTitleBackgroundFrame(),
          GetTechBenefitFrame(), GetVeryThinBorderFrame(), GetVeryThinBorderFillFrame(),
          GetPopupBorderFrame(), GetPopupItemHighlightFrame(), GetMainMenuDialogFrame(),
          GetSelectionStancesFrame()}) {
        ASSERT_NE(frame, nullptr);
        // The centre is left out of this loop because the very thin border has none, and reading
        // it there would go through a null pointer.
        EXPECT_FALSE(frame->GetVerticalEdge()->IsEmpty());
        EXPECT_FALSE(frame->GetCorner()->IsEmpty());
    }
    EXPECT_EQ(GetVeryThinBorderFrame()->GetCentre(), nullptr) << "the very thin border has no centre";
    EXPECT_FALSE(GetEditBackgroundFrame().GetCentre()->IsEmpty());

    // The thin border fills: 0 _NG, 1 _SG, anything else _LG.
    const struct {
        int32_t m_Variant;
        const char* m_Centre;
    } fills[] = {{0, "THIN_BORDER_FILL_CENTER_NG"},
                 {1, "THIN_BORDER_FILL_CENTER_SG"},
                 {2, "THIN_BORDER_FILL_CENTER_LG"},
                 {7, "THIN_BORDER_FILL_CENTER_LG"}};
    for (const auto& fill : fills) {
        const SpriteEntry& entry = SpriteTable::Get(fill.m_Centre);
        const int32_t* actual = GetThinBorderFillFrame(fill.m_Variant).GetCentre()->GetRect();
        // GetRect gives a pointer to x, y, width and height; the copy into a vector lets one check
        // compare all four.
        EXPECT_EQ(std::vector<int32_t>(actual, actual + 4),
                  (std::vector<int32_t>{entry.m_X, entry.m_Y, entry.m_Width, entry.m_Height}))
            << fill.m_Variant;
    }

    for (int32_t i = 0; i < SCREENBAR_BUTTON_COUNT; ++i) {
        AppearanceSet* set = GetScreenBarButtonStyle(i);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->GetState(CONTROL_STATE_PRESSED).GetPartCount(), 4);
    }
    // Valid indices end at SCREENBAR_BUTTON_COUNT - 1; the count itself and, for the map buttons,
    // -1 give null instead of reading past the table.
    EXPECT_EQ(GetScreenBarButtonStyle(SCREENBAR_BUTTON_COUNT), nullptr);
    EXPECT_NE(GetPoliticalMapButtonStyle(2), nullptr);
    EXPECT_EQ(GetPoliticalMapButtonStyle(-1), nullptr);
    for (AppearanceSet* set :
         {GetEmpireSliderThumbStyle(), GetLeftArrowButtonStyle(), GetRightArrowButtonStyle(),
          GetUpArrowButtonStyle(), GetDownArrowButtonStyle(), GetPanelCloseButtonStyle(),
          GetTrashButtonStyle(), GetEventsNextButtonStyle(), GetEventsPreviousButtonStyle(),
          GetListExpandButtonStyle(), GetListCollapseButtonStyle(), GetRoundButtonStyle(),
          GetRoundToggleButtonStyle(), GetNoteButtonStyle()}) {
        ASSERT_NE(set, nullptr);
        EXPECT_FALSE(set->GetState(CONTROL_STATE_IDLE).GetPart(0).IsEmpty());
    }
    // The disabled expander exists and shows nothing.
    EXPECT_EQ(GetListExpandButtonStyle()->GetState(CONTROL_STATE_DISABLED).GetPartCount(), 0);
    // The fourth component is the alpha, so the disabled button is drawn half transparent.
    EXPECT_FLOAT_EQ(GetEventsNextButtonStyle()->GetState(CONTROL_STATE_DISABLED).m_ImageColour[3], 0.5f);
    EXPECT_EQ(GetRoundToggleButtonStyle()->GetState(CONTROL_STATE_IDLE).GetPartCount(), 2);

    const PopupMenuStyle* popup = GetPopupMenuStyle();
    ASSERT_NE(popup, nullptr);
    // A font line of 16 pixels would give menu lines of 20.
    EXPECT_EQ(popup->lineHeight, GUIResources::Get()->GetDefaultFont().GetLineHeight() + 4);
    EXPECT_EQ(popup->cellMargin, 0);
    EXPECT_EQ(popup->border, 6);
    EXPECT_EQ(popup->drawItem, &DrawPopupItem);

    // The stock list box: the down arrow only, on the black colours.
    const DropListSource* list = GetStockListBoxStyle();
    ASSERT_NE(list, nullptr);
    // The list box points at the shared arrow set and has no copy of its own, so the two addresses
    // are equal.
    EXPECT_EQ(list->m_pOpenButton, GetDownArrowButtonStyle());
    EXPECT_EQ(list->m_pPreviousButton, nullptr);
    EXPECT_EQ(list->m_pHeadFrame, GetTitleBackgroundFrame());
}

TEST_F(StockUIStylesTest, LazyStylesAreBuiltOnceAndShutdownClearsEverySlot)
{
    AppearanceSet* tab = GetTabButtonStyle();
    ASSERT_NE(tab, nullptr);
    // The same address on the second call shows that the set was kept and not built again.
    EXPECT_EQ(GetTabButtonStyle(), tab);
    EXPECT_EQ(TextureOf(&tab->GetState(CONTROL_STATE_IDLE).GetPart(0)), "GUI/StockSkin.tga");
    EXPECT_FLOAT_EQ(tab->GetState(CONTROL_STATE_DISABLED).m_TextColour[0], 1.0f);
    const SliderStyle* overharvest = GetOverharvestSliderStyle();
    ASSERT_NE(overharvest, nullptr);
    EXPECT_EQ(GetOverharvestSliderStyle(), overharvest);
    EXPECT_EQ(overharvest->m_pThumb, GetEmpireSliderThumbStyle()) << "the sliders borrow the empire thumb";
    EXPECT_EQ(overharvest->m_pTrack->GetState(CONTROL_STATE_IDLE).GetPartCount(), 3);
    EXPECT_NE(GetClimateHazardSliderStyle()->m_pThumb, GetEmpireSliderThumbStyle());
    // A slot button has no disabled look: it falls back to idle.
    AppearanceSet* kick = GetSlotKickButtonStyle();
    // The addresses are compared, not the contents: asking for the missing state returns the idle
    // state itself.
    EXPECT_EQ(&kick->GetState(CONTROL_STATE_DISABLED), &kick->GetState(CONTROL_STATE_IDLE));
    EXPECT_EQ(GetEndTurnButtonStyle()->GetState(CONTROL_STATE_PRESSED).GetPartCount(), 3);
    for (AppearanceSet* set : {GetExitScreenButtonStyle(), GetSupportSliderStyle(), GetSupportButtonStyle(),
                               GetSlotOpenButtonStyle(), GetSlotAIButtonStyle(), GetSlotPasswordButtonStyle(),
                               GetThinEditButtonStyle()})
        EXPECT_FALSE(set->GetState(CONTROL_STATE_IDLE).GetPart(0).IsEmpty());
    EXPECT_NE(GetSystemBudgetSliderStyle(), nullptr);
    EXPECT_NE(GetEmpireBudgetSliderStyle(), nullptr);

    // TearDown calls Shutdown again, after a lazy set has been built in between, so it must cope
    // with being run twice and with slots that are already empty.
    StockUIStyles::Shutdown();
    EXPECT_EQ(GetShadowBackgroundFrame(), nullptr);
    EXPECT_EQ(GetPopupMenuStyle(), nullptr);
    EXPECT_EQ(GetRoundButtonStyle(), nullptr);
    EXPECT_EQ(GetStockListBoxStyle(), nullptr);
    // A lazy accessor afterwards builds a new set.
    AppearanceSet* again = GetTabButtonStyle();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(again->GetState(CONTROL_STATE_IDLE).GetPart(0).IsEmpty());
}

TEST_F(StockUIStylesTest, BuildersRefuseNullsAndReplaceWhatASetHeld)
{
    AppearanceSet set;
    EXPECT_EQ(InitScreenBarCheckButtonStyle(nullptr, "BARBUTTON_CHAT"), nullptr);
    EXPECT_EQ(InitScreenBarCheckButtonStyle(&set, nullptr), nullptr);
    EXPECT_EQ(InitImageButtonStyle(&set, ""), nullptr);
    // The 7 sets all three list box bits, 1 + 2 + 4, but there is no target to fill.
    EXPECT_EQ(InitListBoxStyle(nullptr, 7), nullptr);
    // Six idle parts go in and four are expected afterwards, so the builder has to drop parts 4
    // and 5 rather than just overwrite the first four.
    for (int32_t part = 0; part < 6; ++part)
        set.SetElement(CONTROL_STATE_IDLE, part, "TRASH_BUTTON");
    ASSERT_EQ(InitScreenBarCheckButtonStyle(&set, "BARBUTTON_CHAT"), &set);
    for (int32_t state = 0; state < CONTROL_STATE_COUNT; ++state)
        EXPECT_EQ(set.GetState(state).GetPartCount(), 4) << state;
    // Part 3 carries the checked icon colour of its state.
    const float* tint = set.GetState(CONTROL_STATE_MOUSEOVER).GetPartTint(3);
    float expected[4];
    // The expected colour goes through the same parser, so the check does not depend on how 0 to
    // 255 is scaled.
    ParseConstColor(expected, "255 248 220 255");
    EXPECT_FLOAT_EQ(tint[0], expected[0]);
    EXPECT_FLOAT_EQ(tint[2], expected[2]);

    AppearanceSet toggle;
    InitStatisticsToggleStyle(&toggle, "BARBUTTON_STARS");
    const AppearanceState& hover = toggle.GetState(CONTROL_STATE_MOUSEOVER);
    EXPECT_TRUE(hover.GetPart(0).IsEmpty()) << "parts 0 and 2 carry tints only";
    EXPECT_FALSE(hover.GetPart(3).IsEmpty());
    // The same part has 0.65 under the mouse and 0.58 at idle, so the hover look is slightly
    // brighter in this component.
    EXPECT_FLOAT_EQ(hover.GetPartTint(3)[1], 0.65f);
    EXPECT_FLOAT_EQ(hover.GetPartTint(1)[0], 0.6f);
    EXPECT_FLOAT_EQ(toggle.GetState(CONTROL_STATE_IDLE).GetPartTint(3)[1], 0.58f);

    // Bit 1 grey, bit 2 side arrows, bit 4 the down arrow.
    DropListSource grey;
    // The down arrow bit is not set, so the open button stays null while both side arrows are
    // filled in.
    InitListBoxStyle(&grey, LISTBOX_STYLE_GREY | LISTBOX_STYLE_SIDE_ARROWS);
    EXPECT_EQ(grey.m_pPreviousButton, GetLeftArrowButtonStyle());
    EXPECT_EQ(grey.m_pNextButton, GetRightArrowButtonStyle());
    EXPECT_EQ(grey.m_pOpenButton, nullptr);
    float greyHover[4], greyIdle[4];
    ParseConstColor(greyHover, "120 132 150 245");
    ParseConstColor(greyIdle, "92 100 112 235");
    // The head and the popup differ under the mouse: the head takes the lighter grey with 120,
    // while the popup's mouse-over entry holds the darker one with 92.
    EXPECT_FLOAT_EQ(grey.m_HeadColours[CONTROL_STATE_MOUSEOVER][0], greyHover[0]);
    EXPECT_FLOAT_EQ(grey.m_PopupColours[CONTROL_STATE_MOUSEOVER][0], greyIdle[0]);
}

TEST(MinutesSecondsTest, WholeSecondsAsMinutesAndTwoDigitSeconds)
{
    // Fractions are cut off, not rounded: 59.99 stays at 0:59, and 125.9 becomes 125 = 2 * 60 + 5,
    // so 2:05. There is no hour field, so 3600 seconds read 60:00.
    const struct {
        float m_Seconds;
        const char* m_Text;
    } cases[] = {{59.99f, "0:59"}, {125.9f, "2:05"}, {0.0f, "0:00"}, {3600.0f, "60:00"}};
    for (const auto& c : cases) {
        char text[16];
        FormatMinutesSeconds(c.m_Seconds, text, sizeof(text));
        EXPECT_STREQ(text, c.m_Text) << c.m_Seconds;
    }
}

class BalancePulseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Running from 0 to 1 makes the positive colour equal to its progress between the two
        // colours, so the tests can read it directly.
        Set(g_BalancePosColorFrom, 0.0f);
        Set(g_BalancePosColorTo, 1.0f);
        Set(g_BalanceNegColorFrom, 0.2f);
        Set(g_BalanceNegColorTo, 0.6f);
        // A period covers the way there and back: the value is 0.5 at 0.5 seconds, 1 at 1.0, 0.5
        // at 1.5 and 0 again at 2.0.
        g_BalancePosColorTime = 2.0f;
        g_BalanceNegColorTime = 0.0f;
        // Three seconds are one and a half periods, so the duration runs out just when the second
        // cycle is at its peak.
        g_BalanceDuration = 3.0f;
    }
    static void Set(float* colour, float value) { colour[0] = colour[1] = colour[2] = colour[3] = value; }
    BalancePulse m_Pulse;
};

TEST_F(BalancePulseTest, APositiveChannelRisesAndFallsOverItsPeriod)
{
    m_Pulse.Reset();
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.0f);
    m_Pulse.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.5f) << "halfway from A to B after a quarter period";
    m_Pulse.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 1.0f);
    m_Pulse.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.5f);
    // The channel with period 0 keeps colour A all along.
    EXPECT_FLOAT_EQ(m_Pulse.GetNegativeColour()[0], 0.2f);
}

TEST_F(BalancePulseTest, AChannelMidCycleAtTheEndRunsItsPeriodOutThenSettles)
{
    m_Pulse.Reset();
    // One step may be longer than the period: 2.5 wraps to 0.5 and does not stop at the end of the
    // first cycle.
    m_Pulse.Update(2.5f); // t 0.5 of the second cycle
    m_Pulse.Update(0.5f); // the duration is over, t 1.0: still pulsing
    EXPECT_FALSE(m_Pulse.IsFinished());
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 1.0f);
    m_Pulse.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.5f);
    EXPECT_FALSE(m_Pulse.IsFinished());
    m_Pulse.Update(0.5f); // a full period: settled on A
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.0f);
    EXPECT_TRUE(m_Pulse.IsFinished());
    // Updates add up to 4.0 seconds by now, but the elapsed time stops at the duration of 3.0,
    // while the channel used the extra second to finish its cycle.
    EXPECT_FLOAT_EQ(m_Pulse.GetElapsed(), 3.0f);
    // Once settled, further updates must not start another cycle.
    m_Pulse.Update(0.5f);
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.0f);

    // A reset restarts from colour A.
    m_Pulse.Reset();
    // This moves the channel off colour A again; without it the reset below would have nothing to
    // undo.
    m_Pulse.Update(0.5f);
    m_Pulse.Reset();
    EXPECT_FLOAT_EQ(m_Pulse.GetPositiveColour()[0], 0.0f);
    EXPECT_FALSE(m_Pulse.IsFinished());
}

} // namespace stock_ui_styles_test

namespace stock_ui_styles_test {

TEST(ScreenLayoutTest, TheTitleBarSitsTopLeftAndTheScreenBarAlongTheBottom)
{
    const int32_t s = GetPanelSeparation();
    const Rect screen{0, 0, 1024, 768};
    TitleBarMetrics title;
    // Only the text line is given, so the title's height is that line of 20 with the margin above
    // and below it.
    title.m_LineHeight = 20;
    Rect titleRect, barRect;
    // The result is the top edge of the screen bar. With a separation of 4 and a bar of 40 it
    // would be 768 - 4 - 40 = 724.
    EXPECT_EQ(ComputeTitleAndBodyRects(&titleRect, &barRect, &title, 40, screen), 768 - s - 40);
    EXPECT_EQ(titleRect.x, s);
    EXPECT_EQ(titleRect.y, s);
    EXPECT_EQ(titleRect.height, 20 + 2 * g_BrimTextMargin) << "no sprite: the text's line and margins";
    EXPECT_EQ(barRect.x, s);
    EXPECT_EQ(barRect.width, 1024 - 2 * s);
    EXPECT_EQ(barRect.height, 40);
    // Without a screen bar the top edge is 0 and the bar rectangle untouched.
    Rect untouched{1, 2, 3, 4};
    // A height of -1 stands for no screen bar; the title rectangle and its metrics may then be
    // null as well.
    EXPECT_EQ(ComputeTitleAndBodyRects(nullptr, &untouched, nullptr, -1, screen), 0);
    EXPECT_EQ(untouched.width, 3);
}

} // namespace stock_ui_styles_test
