#pragma once
// The framework's non-interactive content: StaticControl, a mouse-transparent
// panel with a selected flag and an index (the base of every list entry), and
// Label, a text-list entry with a text and a colour that the list draws.
#include "engine/ui/Panel.h"

#include <cstdint>
#include <string>

class StaticControl : public Panel {
public:
    StaticControl() { SetMouseTransparent(true); }
    // Called by the list after the selected flag changed.
    virtual void OnSelectionChanged() {}

    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }
    int32_t GetIndex() const { return m_Index; }
    void SetIndex(int32_t index) { m_Index = index; }

private:
    bool m_bSelected = false;
    int32_t m_Index = -1;
};

// Draws nothing itself: a text list draws its text.
class Label : public StaticControl {
public:
    Label() = default;
    explicit Label(const std::string& text) : m_Text(text) {}

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }
    const float* GetColour() const { return m_Colour; }
    void SetColour(const float* colour)
    {
        for (int i = 0; i < 4; ++i)
            m_Colour[i] = colour[i];
    }

private:
    std::string m_Text;
    float m_Colour[4] = {1, 1, 1, 1};
};
