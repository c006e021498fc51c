#pragma once
// The framework's scroll bar: a vertical control with an up button, a down
// button, a track and a thumb, an integer range, a page size, a line step and
// a position. Every change of position is offered to the ancestors as
// {code 0, position}. Lists, text boxes and table views embed one.
#include "engine/ui/Control.h"
#include "engine/ui/ImageButton.h"

#include <cstdint>
#include <utility>

struct ScrollBarAppearance;

// What the bar offers its ancestors when the position changes.
struct ScrollBarNotification {
    int32_t m_Code = 0;
    int32_t m_Position = 0;
};

class ScrollBar : public Control {
public:
    ScrollBar();
    ~ScrollBar() override = default;

    void Draw() override { DrawAlpha(1.0f); }
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseMove(const PointEventData& data, int32_t hoverCode) override;
    bool OnMouseButton(const MouseButtonEventData& data) override;
    bool OnMouseWheel(const WheelEventData& data) override;
    void OnClick(int32_t x, int32_t y, bool isDouble) override {}
    void OnStateChanged() override {}
    // keep false: acts as a left release at the cursor; true: nothing.
    virtual void EndDrag(bool keep);

    // Up button, down button and track sets; a null record changes nothing.
    void SetAppearances(const ScrollBarAppearance* appearance);
    void DrawAlpha(float alpha);

    void SetRange(int32_t minimum, int32_t maximum);
    std::pair<int32_t, int32_t> GetRange() const { return {m_Minimum, m_Maximum}; }
    // Stored only: applied by the next SetRange, SetPosition or layout.
    void SetPageSize(int32_t size) { m_PageSize = size; }
    void SetLineStep(int32_t step) { m_LineStep = step; }
    int32_t GetPageSize() const { return m_PageSize; }
    int32_t GetLineStep() const { return m_LineStep; }
    int32_t GetPosition() const { return m_Position; }
    void SetPosition(int32_t position);
    // The largest position clamping allows.
    int32_t GetMaxPosition() const;
    bool IsDragging() const { return m_bDragging; }

    int32_t ThumbTopFromPosition(int32_t position) const;
    Rect ThumbRect(int32_t top) const;
    int32_t PositionFromThumbTop(int32_t y) const;
    const Rect& GetTrackRect() const { return m_Track; }
    const Rect& GetThumbRect() const { return m_Thumb; }
    ImageButton& GetUpButton() { return m_UpButton; }
    ImageButton& GetDownButton() { return m_DownButton; }

private:
    int32_t Visible() const;
    int32_t Span() const { return GetMaxPosition() - m_Minimum; }
    int32_t ThumbLength() const;
    void Clamp();
    void Notify();
    // The cursor's y in the window (0 without a panel manager).
    static int32_t CursorY();

    ImageButton m_UpButton;
    ImageButton m_DownButton;
    Rect m_Track;
    Rect m_Thumb;
    int32_t m_Minimum = 0;
    int32_t m_Maximum = 0;
    int32_t m_LineStep = 1;
    int32_t m_PageSize = 1;
    int32_t m_Position = 0;
    bool m_bDragging = false;
    int32_t m_GrabOffset = 0;
};
