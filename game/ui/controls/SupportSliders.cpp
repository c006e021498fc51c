#include "game/ui/controls/SupportSliders.h"

#include "game/ui/controls/StockUIStyles.h"

#include <algorithm>

namespace {

// One segment of the track: the part's sprite, from the sub-rectangle that
// lies under the segment when the sprite is stretched over the whole slider
// (for a sprite as wide as the slider, the segment's own pixels), so the
// three pieces join into one track.
void DrawSegment(const Sprite& sprite, const Rect& slider, int32_t from, int32_t to)
{
    if (from == to || sprite.IsEmpty() || slider.width <= 0)
        return;
    const int32_t* source = sprite.GetRect();
    const int32_t left = (from - slider.x) * source[2] / slider.width;
    const int32_t right = (to - slider.x) * source[2] / slider.width;
    const Rect part{source[0] + left, source[1], std::max(1, right - left), source[3]};
    static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    sprite.DrawScaled(part, Rect{from, slider.y, to - from, slider.height}, kWhite, 0);
}

} // namespace

SupportSlider::SupportSlider()
{
    SetAppearance(GetSupportSliderStyle());
}

void SupportSlider::Draw()
{
    const AppearanceSet* style = GetAppearanceSet();
    if (!style)
        return;
    const AppearanceState& state = style->GetState(CONTROL_STATE_IDLE);
    const int32_t p0 = GetStepX(GetMinStep());
    const int32_t p1 = GetStepX(GetLowLimitStep());
    const int32_t p2 = GetStepX(GetStep());
    const int32_t p3 = GetStepX(GetMaxStep());
    const Rect& r = GetRect();
    DrawSegment(state.GetPart(0), r, p0, p1);
    DrawSegment(state.GetPart(1), r, p1, p2);
    DrawSegment(state.GetPart(2), r, p2, p3);
}

ClimateHazardSlider::ClimateHazardSlider()
{
    SetAppearances(GetClimateHazardSliderStyle());
    SetRange(-10.0f, 10.0f, 100);
    SetValue(0.0f, false);
    SetEnabled(false);
    SetMouseTransparent(true);
}
