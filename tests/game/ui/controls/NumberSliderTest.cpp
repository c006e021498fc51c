// The integer slider-and-edit controls: slider positions from the range and
// the step, the texts at the ends of the range, typing that moves the thumb
// but keeps the text until Enter, and which of the owners report a change.
#include "game/ui/controls/NumberSlider.h"
#include "ControlsDrawRig.h"
#include "engine/ui/InputEvent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using NumberSliderTest = qvtest::ControlsDrawRig;

// Records -1 when a notification carries no data, so that case stays apart from the code 0
// expected from a row.
class Recorder : public Panel {
public:
    bool OnNotify(Panel*, const void* data) override
    {
        m_Codes.push_back(data ? *static_cast<const int32_t*>(data) : -1);
        return true;
    }
    std::vector<int32_t> m_Codes;
};

// Sends one character event per byte, so it suits single-byte text. The cast to uint8_t keeps a
// char above 127 from turning negative where char is signed. Text is added to what the box already
// holds, so callers empty the box first.
void Type(EditBox& box, const std::string& text)
{
    for (char c : text) {
        InputEvent event;
        event.type = InputEventType::Character;
        event.character = CharacterEventData{uint8_t(c), 1};
        Panel::DispatchEvent(&box, event);
    }
}

// Sends the key press alone, with no release, which is enough for the box to commit its text.
void Enter(EditBox& box)
{
    InputEvent event;
    event.type = InputEventType::Key;
    event.key = KeyEventData{KEY_ACTION_PRESSED, KEY_RETURN, 1};
    Panel::DispatchEvent(&box, event);
}

SliderRowDesc RowDesc(int32_t minimum, int32_t maximum, int32_t step, const std::string& suffix,
                      const std::string& maxText = "")
{
    SliderRowDesc desc;
    desc.m_Label = "Turn time";
    desc.m_UnitSuffix = suffix;
    desc.m_Minimum = minimum;
    desc.m_Maximum = maximum;
    desc.m_Step = step;
    desc.m_MaxText = maxText;
    return desc;
}

// The number of positions is the range divided by the step, rounded down: (601 - 60) / 15 gives 36
// and (121 - 10) / 5 gives 22. SetValue clamps to the range but does not snap to a step, so 121 is
// shown although 10 + 22 * 5 is 120.
TEST_F(NumberSliderTest, PositionsComeFromTheStepAndTheEndsShowTheirTexts)
{
    struct Case {
        int32_t m_Min, m_Max, m_Step;
        const char* m_Suffix;
        const char* m_MinText;
        const char* m_MaxText;
        int32_t m_Positions;
        int32_t m_Value;
        const char* m_Shown;
    };
    // A text given for an end replaces both number and suffix, so 601 shows "No limit" without "
    // s". Where that text is empty the end is formatted like other values, as in "121 s".
    const Case cases[] = {
        {0, 200, 1, "", "", "", 200, 0, "0"},
        {50, 150, 1, "%", "", "", 100, 100, "100%"},
        {60, 601, 15, " s", "", "No limit", 36, 601, "No limit"},
        {60, 601, 15, " s", "", "No limit", 36, 585, "585 s"},
        {10, 121, 5, " s", "", "", 22, 121, "121 s"},
        {0, 30, 0, "", "Off", "", 30, 0, "Off"},    // a step of 0 acts as 1
        {0, 30, -4, "", "Off", "", 30, 1, "1"},     // and so does a negative one
        {5, 5, 1, "", "", "", 0, 9, "5"},           // no positions: the value stays at the bound
        {0, 10, 1, "", "", "", 10, 99, "10"},       // clamped
        {-35, 35, 1, "%", "", "", 70, -35, "-35%"}, // a range below zero
    };
    for (const Case& c : cases) {
        NumberSliderDesc desc;
        desc.m_Minimum = c.m_Min;
        desc.m_Maximum = c.m_Max;
        desc.m_Step = c.m_Step;
        desc.m_UnitSuffix = c.m_Suffix;
        desc.m_MinText = c.m_MinText;
        desc.m_MaxText = c.m_MaxText;
        NumberSlider number(desc);
        number.SetValue(c.m_Value);
        // Names the failing row by its expected text, which is different in each case.
        SCOPED_TRACE(std::string(c.m_Shown));
        EXPECT_EQ(number.GetSlider().GetMaxStep(), c.m_Positions);
        EXPECT_EQ(number.GetEditBox().GetText(), c.m_Shown);
    }
}

TEST_F(NumberSliderTest, TheTimerRowStepsByFifteenThenJumpsToItsMaximum)
{
    SliderRow row(RowDesc(60, 601, 15, " s", "No limit"));
    Recorder parent;
    row.SetParent(&parent);
    Slider& slider = row.GetNumberSlider().GetSlider();
    slider.SetStep(slider.GetMaxStep(), true);
    // Counting steps would give 60 + 36 * 15 = 600. The last position stands for the maximum
    // itself, so it gives 601 and its text.
    EXPECT_EQ(row.GetValue(), 601);
    EXPECT_EQ(row.GetNumberSlider().GetEditBox().GetText(), "No limit");
    slider.SetStep(slider.GetMaxStep() - 1, true);
    // One position back is on the regular grid again: 60 + 35 * 15 = 585.
    EXPECT_EQ(row.GetValue(), 585);
    EXPECT_EQ(row.GetNumberSlider().GetEditBox().GetText(), "585 s");
    slider.SetStep(1, true);
    EXPECT_EQ(row.GetValue(), 75);
    EXPECT_EQ(parent.m_Codes, (std::vector<int32_t>{0, 0, 0}))
        << "every move reaches the row's parent as {0}";
    // The recorder is declared after the row and so is destroyed first. Detaching keeps the row
    // from being left with a parent that no longer exists.
    row.SetParent(nullptr);
}

TEST_F(NumberSliderTest, TypingMovesTheThumbAndKeepsTheTextUntilEnterRewritesIt)
{
    SliderRow row(RowDesc(60, 601, 15, " s", "No limit"));
    Recorder parent;
    row.SetParent(&parent);
    // Starts away from both ends, so the 60 and 601 expected later have to come from the edit box.
    row.SetValue(240);
    EditBox& edit = row.GetNumberSlider().GetEditBox();
    Slider& slider = row.GetNumberSlider().GetSlider();

    // Empties the box, as the typed characters would otherwise join the formatted "240 s".
    edit.SetTextAndValue("", true);
    Type(edit, "abc");
    EXPECT_EQ(edit.GetText(), "abc") << "the text stays as typed";
    EXPECT_EQ(row.GetValue(), 60) << "no number reads as 0, clamped to the minimum";
    EXPECT_EQ(slider.GetStep(), 0) << "the thumb follows the value";
    Enter(edit);
    EXPECT_EQ(edit.GetText(), "60 s") << "Enter rewrites the formatted minimum";

    edit.SetTextAndValue("", true);
    Type(edit, "9999");
    // The value is already clamped while typing, but the text is left alone; replacing it in
    // mid-entry would disturb the next keystroke.
    EXPECT_EQ(edit.GetText(), "9999");
    Enter(edit);
    EXPECT_EQ(row.GetValue(), 601);
    EXPECT_EQ(edit.GetText(), "No limit") << "above the maximum: the max text";
    EXPECT_EQ(slider.GetStep(), slider.GetMaxStep());

    // A step of 50,000 does not round what is typed.
    SliderRow savings(RowDesc(0, 10000000, 50000, ""));
    EditBox& money = savings.GetNumberSlider().GetEditBox();
    money.SetTextAndValue("", true);
    Type(money, "123456");
    Enter(money);
    // The thumb has positions at 100,000 and 150,000 here and none at 123,456. The value is kept
    // as typed and must not be read back from the thumb.
    EXPECT_EQ(savings.GetValue(), 123456);
    EXPECT_EQ(money.GetText(), "123456");
    row.SetParent(nullptr);
}

TEST_F(NumberSliderTest, TheFramedSliderNeverReportsAndAHiddenEditBoxTakesNoRoom)
{
    NumberSliderDesc desc;
    desc.m_Minimum = 1;
    desc.m_Maximum = 20;
    FramedNumberSlider framed(desc);
    Recorder parent;
    framed.SetParent(&parent);
    framed.GetNumberSlider().SetValue(4);
    framed.GetNumberSlider().GetSlider().SetStep(10, true);
    // The description sets no step, and the slider then moves in ones: position 10 is 1 + 10 = 11.
    EXPECT_EQ(framed.GetValue(), 11);
    // The same kind of slider move reaches the parent of a SliderRow as code 0. The framed control
    // keeps it to itself, so an owner has to ask for the value.
    EXPECT_TRUE(parent.m_Codes.empty());
    EXPECT_GT(framed.GetPreferredHeight(), framed.GetNumberSlider().GetSlider().GetThumbWidth());
    framed.SetParent(nullptr);

    SliderRowDesc rowDesc = RowDesc(0, 200, 1, "");
    rowDesc.m_bShowEditBox = false;
    SliderRow row(rowDesc);
    row.SetColumnWidths(80, 40);
    row.SetRect(Rect{10, 10, 300, row.GetPreferredHeight()});
    EXPECT_TRUE(row.GetNumberSlider().GetEditBox().IsHidden());
    const Rect& slider = row.GetNumberSlider().GetSlider().GetRect();
    // The row spans 10 to 10 + 300 = 310. With the edit box hidden, the slider takes over its
    // column and ends at that edge.
    EXPECT_EQ(slider.x + slider.width, 310) << "the slider runs to the row's end";
    // The value's width is still reported as more than zero, even though the hidden box takes none
    // of the row.
    EXPECT_GT(row.GetValueWidth(), 0);
}

} // namespace
