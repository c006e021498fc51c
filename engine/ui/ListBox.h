#pragma once
// A light single-selection list of coloured text rows inside a frame, with a
// vertical scroll bar. It offers its ancestors {code 0} when a click changes
// the selection, {code 2} for every click with LISTBOX_NOTIFY_CLICK and
// {code 1} for a double click. Pick lists whose clicked row fills an edit box
// use it.
#include "engine/ui/Control.h"
#include "engine/ui/ListBoxRows.h"
#include "engine/ui/ScrollBar.h"

#include <cstdint>

// List box style bits (the control style word).
constexpr uint32_t LISTBOX_NOTIFY_CLICK = 0x01;
constexpr uint32_t LISTBOX_SCROLLBAR_LEFT = 0x02;
constexpr uint32_t LISTBOX_ALWAYS_SHOW_SCROLLBAR = 0x04;

class ListBox : public Control {
public:
    ListBox();
    ~ListBox() override = default;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    bool OnMouseWheel(const WheelEventData& data) override { return m_ScrollBar.OnMouseWheel(data); }
    void OnClick(int32_t x, int32_t y, bool isDouble) override;
    void OnStateChanged() override {}

    void SetFrameColor(const float colour[4]);
    ListBoxRows& GetRows() { return m_Rows; }
    const ListBoxRows& GetRows() const { return m_Rows; }
    ScrollBar& GetScrollBar() { return m_ScrollBar; }

private:
    // The row list whose changes reach the list box.
    class Rows : public ListBoxRows {
    public:
        explicit Rows(ListBox* owner) : m_pOwner(owner) {}
        void OnRowsChanged() override { m_pOwner->OnRowsChanged(); }
        void OnSelectionChanged(bool notify) override { m_pOwner->OnSelectionChanged(notify); }

    private:
        ListBox* m_pOwner;
    };

    void OnRowsChanged();
    void OnSelectionChanged(bool notify);
    void NotifyCode(int32_t code);

    Rows m_Rows{this};
    float m_FrameColour[4] = {1, 1, 1, 1};
    ScrollBar m_ScrollBar;
    bool m_bGuard = false;
};
