#pragma once
// A horizontal value control: a track and a thumb that the user drags, mapping
// a float range onto a whole number of steps. A slider may be limited to a
// sub-range that the thumb cannot leave while the whole range is drawn.
// Ancestors receive value changes {0, new step, old step - new step} and thumb
// activity {1, pressed, moved, released}.
#include "engine/ui/Control.h"

#include <cstdint>
#include <string>

struct SliderAppearance;

struct SliderValueNotification {
    int32_t m_Code = 0;
    int32_t m_NewStep = 0;
    int32_t m_Delta = 0; // old step - new step
};
struct SliderThumbNotification {
    int32_t m_Code = 1;
    uint8_t m_Pressed = 0;
    uint8_t m_Moved = 0;
    uint8_t m_Released = 0;
};

class Slider : public Control {
public:
    // The stock slider appearances of the GUI resources when they exist.
    Slider();
    ~Slider() override = default;

    void Draw() override;
    bool OnEvent(const InputEvent& event) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    void OnClick(int32_t, int32_t, bool) override {}
    void OnStateChanged() override {}

    void SetAppearances(const SliderAppearance* appearance);
    void SetRange(float minimum, float maximum, int32_t steps);
    void SetLimits(float low, float high);
    void SetValue(float value, bool notify);
    void SetStep(int32_t step, bool notify);
    float GetValue() const;
    int32_t GetStep() const { return m_Step; }
    int32_t GetMinStep() const { return m_MinStep; }
    int32_t GetMaxStep() const { return m_MaxStep; }
    // The lowest step the thumb may take.
    int32_t GetLowLimitStep() const { return m_LowLimitStep; }
    int32_t GetStepX(int32_t step) const;
    int32_t GetValueX(float value) const;
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }
    // The idle thumb's width (0 without a thumb): rows of sliders take it as
    // their height so the thumb never overhangs.
    int32_t GetThumbWidth() const;
    // Draw the parts into the rectangle (the slider's own when null) in the
    // colour (white when null); owners draw a slider elsewhere with them.
    void DrawTrack(const Rect* rect, const float* colour) const;
    void DrawThumb(const Rect* rect, const float* colour) const;
    bool IsDragging() const { return m_bDragging; }
    void SetTooltip(const std::string& tooltip) { m_Tooltip = tooltip; }

    int32_t StepFromValue(float value) const;
    int32_t StepFromX(int32_t x) const;

private:
    // Sets the clamped step; notifies a change when asked.
    bool ChangeStep(int32_t step, bool notify);
    void NotifyThumb(bool pressed, bool moved, bool released);

    AppearanceSet* m_pTrack = nullptr;
    AppearanceSet* m_pThumb = nullptr;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    float m_LowLimitValue = 0.0f;
    float m_HighLimitValue = 1.0f;
    int32_t m_StepCount = 100;
    // Before the first SetRange the slider acts as SetRange (0, 1, 100).
    int32_t m_MinStep = 0;
    int32_t m_MaxStep = 100;
    int32_t m_LowLimitStep = 0;
    int32_t m_HighLimitStep = 100;
    float m_ValuePerStep = 0.01f;
    int32_t m_Step = 0;
    bool m_bDragging = false;
    std::string m_Tooltip;
};
