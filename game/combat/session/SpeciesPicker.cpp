/*
 * Stacks the species buttons and the cancel button in a fixed-width column and turns a click on
 * one of them into the dialog's result. GetSpecies maps a button index to a species both for the
 * captions and for the choice, so the two cannot drift apart. Layout and OnResize call each other
 * through SetRect until the size fits.
 */
#include "game/combat/session/SpeciesPicker.h"

#include "engine/core/CommonLabels.h"
#include "engine/ui/FrameStyle.h"
#include "game/defs/SpeciesInfo.h"

#include <algorithm>

namespace {

const float kBorder[4] = {0.55f, 0.7f, 0.9f, 1.0f};
const float kFill[4] = {0.02f, 0.04f, 0.08f, 0.92f};

} // namespace

// An index out of range gives -1, the value m_ChosenSpecies also holds before a choice.
int32_t SpeciesPicker::GetSpecies(int32_t index)
{
    return index >= 0 && index < kSpeciesCount ? kPlayableSpecies[index] : -1;
}

SpeciesPicker::SpeciesPicker(Panel* parent) : m_CancelButton(g_strCommonCancel)
{
    for (int32_t i = 0; i < kSpeciesCount; ++i) {
        m_SpeciesButtons[i].SetCaption(SpeciesName(GetSpecies(i)));
        m_SpeciesButtons[i].SetParent(this);
    }
    m_CancelButton.SetParent(this);
    SetHidden(true);
    SetParent(parent);
    Layout();
}

int32_t SpeciesPicker::ComputeHeight() const
{
    // With species buttons h high and a cancel button c high this is 8 + 5h + 32 + 16 + c + 8 = 5h
    // + c + 64.
    const int32_t height = m_SpeciesButtons[0].GetPreferredHeight();
    return kMargin + kSpeciesCount * height + (kSpeciesCount - 1) * kMargin + kCancelGap +
           m_CancelButton.GetPreferredHeight() + kMargin;
}

void SpeciesPicker::OnResize(const Rect& /*rect*/)
{
    Layout();
}

void SpeciesPicker::Layout()
{
    const Rect rect = GetRect();
    const int32_t width = kButtonWidth + 2 * kMargin;
    const int32_t fullHeight = ComputeHeight();
    if (rect.width != width || rect.height != fullHeight) {
        // The resize lays the buttons out.
        SetRect(Rect{rect.x, rect.y, width, fullHeight});
        return;
    }
    const int32_t height = m_SpeciesButtons[0].GetPreferredHeight();
    int32_t y = rect.y + kMargin;
    for (int32_t i = 0; i < kSpeciesCount; ++i) {
        m_SpeciesButtons[i].SetRect(Rect{rect.x + kMargin, y, kButtonWidth, height});
        y += height + kMargin;
    }
    // 16 below the last species button, whose gap of 8 is counted above.
    y += kCancelGap - kMargin;
    // At least 1 wide and never wider than the species buttons; a width of 80 puts the left edge
    // at rect.x + 216 - 8 - 80 = rect.x + 128.
    const int32_t cancelWidth = std::clamp(m_CancelButton.GetPreferredWidth(), 1, kButtonWidth);
    m_CancelButton.SetRect(
        Rect{rect.x + width - kMargin - cancelWidth, y, cancelWidth, m_CancelButton.GetPreferredHeight()});
}

void SpeciesPicker::Draw()
{
    GetThinBorderFillFrame(0).Draw(GetRect(), kFill);
    GetThinBorderFrame().Draw(GetRect(), kBorder);
}

bool SpeciesPicker::OnNotify(Panel* sender, const void* data)
{
    if (!data || static_cast<const ControlNotification*>(data)->m_Code != CONTROL_NOTIFY_CLICKED)
        return false;
    for (int32_t i = 0; i < kSpeciesCount; ++i) {
        if (sender == &m_SpeciesButtons[i]) {
            // Stored before Close, so the choice is already there when the dialog ends.
            m_ChosenSpecies = GetSpecies(i);
            Close(1);
            return true;
        }
    }
    if (sender == &m_CancelButton) {
        Close(0);
        return true;
    }
    return false;
}
