/*
 * Turns mouse positions and float values into whole steps, keeps one current step and draws the
 * thumb there. SetValue and the mouse handlers convert their input first and then go through
 * ChangeStep, which clamps to the limits and notifies the ancestors of a change. Only the step is
 * stored; GetValue derives the float from it. SetRange resets the limits, so SetLimits has to come
 * after it. A press starts a drag, which mouse moves continue until a button event takes the
 * control out of its pressed state.
 */
#include "engine/ui/Slider.h"

#include "engine/ui/GUIResources.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/UIEventSounds.h"

#include <algorithm>
#include <cmath>

Slider::Slider()
{
    if (GUIResources* resources = GUIResources::Get())
        SetAppearances(resources->GetSliderAppearance());
}

void Slider::SetAppearances(const SliderAppearance* appearance)
{
    // The sets are borrowed and must outlive the slider. Without a set its part is not drawn and
    // its size counts as 0.
    m_pTrack = appearance ? appearance->m_pTrack : nullptr;
    m_pThumb = appearance ? appearance->m_pThumb : nullptr;
}

void Slider::SetRange(float minimum, float maximum, int32_t steps)
{
    m_MinValue = m_LowLimitValue = minimum;
    m_MaxValue = m_HighLimitValue = maximum;
    m_StepCount = steps;
    m_MinStep = m_LowLimitStep = 0;
    m_MaxStep = m_HighLimitStep = steps;
    m_ValuePerStep = steps > 0 ? (maximum - minimum) / float(steps) : 0.0f;
    // The step number is kept, not the value: step 80 under a new range of 50 steps becomes step
    // 50 and is notified with a delta of 30, while step 20 stays and sends nothing.
    ChangeStep(m_Step, true);
}

void Slider::SetLimits(float low, float high)
{
    // Against the full range: the current step plays no part.
    const int32_t current = m_Step;
    // A step below the minimum switches off the test in StepFromValue that holds the current step.
    // Otherwise a limit within half a step of the thumb's value would take the thumb's step.
    m_Step = m_MinStep - 1;
    m_LowLimitStep = StepFromValue(low);
    m_HighLimitStep = StepFromValue(high);
    m_Step = current;
    m_LowLimitValue = std::max(m_MinValue, low);
    m_HighLimitValue = std::min(m_MaxValue, high);
    ChangeStep(m_Step, false);
}

void Slider::SetValue(float value, bool notify)
{
    ChangeStep(StepFromValue(value), notify);
}

void Slider::SetStep(int32_t step, bool notify)
{
    ChangeStep(step, notify);
}

bool Slider::ChangeStep(int32_t step, bool notify)
{
    const int32_t old = m_Step;
    // The high limit is applied last, so it wins if the limits cross.
    m_Step = std::min(std::max(step, m_LowLimitStep), m_HighLimitStep);
    if (m_Step == old)
        return false;
    if (notify) {
        // The step is already stored, so a receiver that calls GetStep sees the new one. Going
        // from 3 to 5 sends a delta of -2. The note lives on the stack and is valid only during
        // the call.
        const SliderValueNotification note{0, m_Step, old - m_Step};
        NotifyParents(&note);
    }
    return true;
}

void Slider::NotifyThumb(bool pressed, bool moved, bool released)
{
    const SliderThumbNotification note{1, uint8_t(pressed), uint8_t(moved), uint8_t(released)};
    NotifyParents(&note);
}

float Slider::GetValue() const
{
    // Ends and limits return their stored floats, free of rounding and of the step grid. With 0 to
    // 1 in 10 steps, a low limit of 0.25 lies at step 2, yet the value there is 0.25, not 0.2.
    // Where a limit shares a step with a range end, the range end wins.
    if (m_Step == m_MinStep)
        return m_MinValue;
    if (m_Step == m_MaxStep)
        return m_MaxValue;
    if (m_Step == m_LowLimitStep)
        return m_LowLimitValue;
    if (m_Step == m_HighLimitStep)
        return m_HighLimitValue;
    return m_MinValue + float(m_Step - m_MinStep) * m_ValuePerStep;
}

int32_t Slider::StepFromValue(float value) const
{
    // A value snaps to the nearest step only at the range ends and around the current step;
    // elsewhere the fraction is cut off. With 0 to 1 in 10 steps, 0.37 gives step 3, but 4 if the
    // thumb is already at 4. Limits are not applied here.
    const float half = m_ValuePerStep * 0.5f;
    if (std::fabs(value - m_MinValue) <= half)
        return m_MinStep;
    if (std::fabs(value - m_MaxValue) <= half)
        return m_MaxStep;
    // Within half a step of the current value the thumb stays.
    if (m_Step >= m_MinStep && m_Step <= m_MaxStep && std::fabs(value - GetValue()) <= half)
        return m_Step;
    if (m_ValuePerStep > 0.0f)
        return m_MinStep + int32_t((value - m_MinValue) / m_ValuePerStep);
    return m_MaxStep;
}

int32_t Slider::StepFromX(int32_t x) const
{
    const int32_t w = GetRect().width;
    if (w <= 0)
        return m_MinStep;
    const int32_t span = m_MaxStep - m_MinStep;
    // Adding half a step in pixels rounds to the nearest step. With 200 pixels and 100 steps,
    // offset 51 gives (1 + 51) * 100 / 200 = 26. Positions outside the slider give steps outside
    // the range, which callers clamp.
    return m_MinStep + (w / std::max(span, 1) / 2 + x - GetRect().x) * span / w;
}

int32_t Slider::GetStepX(int32_t step) const
{
    const int32_t span = m_MaxStep - m_MinStep;
    if (span <= 0)
        return GetRect().x;
    return GetRect().x + GetRect().width * (step - m_MinStep) / span;
}

int32_t Slider::GetValueX(float value) const
{
    // Clamped to the full range, not to the limits, so the position can lie where the thumb may
    // not go.
    return GetStepX(StepFromValue(std::clamp(value, m_MinValue, m_MaxValue)));
}

int32_t Slider::GetPreferredHeight() const
{
    const int32_t track = m_pTrack ? m_pTrack->GetState(CONTROL_STATE_IDLE).GetPart(1).GetRect()[3] : 0;
    const int32_t thumb = m_pThumb ? m_pThumb->GetState(CONTROL_STATE_IDLE).GetPart(0).GetRect()[3] : 0;
    return std::max(track, thumb);
}

int32_t Slider::GetThumbWidth() const
{
    return m_pThumb ? m_pThumb->GetState(CONTROL_STATE_IDLE).GetPart(0).GetRect()[2] : 0;
}

void Slider::DrawTrack(const Rect* rect, const float* colour) const
{
    if (!m_pTrack)
        return;
    const Rect r = rect ? *rect : GetRect();
    const AppearanceState& entry = m_pTrack->GetState(GetState());
    const Sprite& left = entry.GetPart(0);
    const Sprite& middle = entry.GetPart(1);
    const Sprite& right = entry.GetPart(2);
    // The middle part sets the height for all three; the caps keep only their own widths. A 200
    // pixel track with 8 pixel caps leaves 184 for the middle.
    const int32_t a = middle.GetRect()[3];
    const int32_t y = r.y + (r.height - a) / 2;
    const int32_t leftW = left.GetRect()[2];
    const int32_t rightW = right.GetRect()[2];
    DrawSpritePart(left, Rect{r.x, y, leftW, a}, colour, 0);
    DrawSpritePart(middle, Rect{r.x + leftW, y, r.width - leftW - rightW, a}, colour, 0);
    DrawSpritePart(right, Rect{r.x + r.width - rightW, y, rightW, a}, colour, 0);
}

void Slider::DrawThumb(const Rect* rect, const float* colour) const
{
    if (!m_pThumb)
        return;
    const Rect r = rect ? *rect : GetRect();
    const Sprite& thumb = m_pThumb->GetState(GetState()).GetPart(0);
    const int32_t t = thumb.GetRect()[2];
    const int32_t h = thumb.GetRect()[3];
    const int32_t span = m_MaxStep - m_MinStep;
    // Centred on the step, then pushed inside. With 200 pixels and a 10 pixel thumb, the middle
    // step gives offset 95, while the first gives -5, raised to 0, and the last 195, lowered to
    // 190.
    int32_t x = (span > 0 ? r.x + r.width * (m_Step - m_MinStep) / span : r.x) - t / 2;
    // The lower bound first: a slider narrower than its thumb starts at its right end.
    x = std::max(x, r.x);
    x = std::min(x, r.x + r.width - t);
    DrawSpritePart(thumb, Rect{x, r.y + (r.height - h) / 2, t, h}, colour, 0);
}

void Slider::Draw()
{
    DrawTrack(nullptr, nullptr);
    DrawThumb(nullptr, nullptr);
}

bool Slider::OnEvent(const InputEvent& event)
{
    return AnswerTooltip(event, m_Tooltip);
}

bool Slider::OnMouseButton(const MouseButtonEventData& data)
{
    // The base class turns the button into a state; comparing the state before and after tells a
    // press from a release.
    const int32_t before = GetState();
    Control::OnMouseButton(data);
    const int32_t after = GetState();
    if (after == before)
        return true;
    if (after == CONTROL_STATE_PRESSED) {
        // A press anywhere on the slider jumps the thumb there and starts a drag.
        m_bDragging = true;
        // Sent before the step changes, so receivers still read the old step. A value notification
        // follows only if the step differs.
        NotifyThumb(true, true, false);
        PlayUIEvent("UI_THUMB_PRESS");
        ChangeStep(StepFromX(data.x), true);
    } else if (before == CONTROL_STATE_PRESSED && m_bDragging) {
        m_bDragging = false;
        NotifyThumb(false, false, true);
        PlayUIEvent("UI_THUMB_RELEASE");
    }
    return true;
}

bool Slider::OnMouseMove(const PointEventData& data, int32_t hoverCode)
{
    const bool handled = Control::OnMouseMove(data, hoverCode);
    if (!m_bDragging)
        return handled;
    // Clamped before the comparison, so a drag past a limit stays quiet: with the thumb at a high
    // limit of 60, a pointer at step 75 gives 60 and sends nothing.
    const int32_t step = std::min(std::max(StepFromX(data.x), m_LowLimitStep), m_HighLimitStep);
    if (step != m_Step) {
        NotifyThumb(false, true, false);
        ChangeStep(step, true);
    }
    return true;
}
