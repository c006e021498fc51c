#pragma once
// The base of every window of the interface: a rectangle in client pixels and
// an input handler. The panel tree, drawing and appearance come with the UI
// framework; the dialogs and views built so far need only this much.
#include "engine/core/Math.h"

#include <cstdint>

struct InputEvent;

class Panel {
public:
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel() = default;

    void SetRect(const Rect& rect) { m_Rect = rect; }
    const Rect& GetRect() const { return m_Rect; }
    // A hidden panel is neither drawn nor given input.
    void SetHidden(bool hidden) { m_bHidden = hidden; }
    bool IsHidden() const { return m_bHidden; }
    // The panel this one is attached to; null when detached.
    void SetParent(Panel* parent) { m_pParent = parent; }
    Panel* GetParent() const { return m_pParent; }
    // True when the panel used the event.
    virtual bool HandleInput(const InputEvent& event) { return false; }
    // The height the panel wants at a width (its content's); 0 by default.
    virtual int32_t GetPreferredHeight(int32_t width) const { return 0; }

private:
    Rect m_Rect;
    bool m_bHidden = false;
    Panel* m_pParent = nullptr;
};

// A rectangle of the size (width and height of size) centred in the rectangle.
inline Rect CenterRectIn(const Rect& size, const Rect& rect)
{
    return Rect{rect.x + (rect.width - size.width) / 2, rect.y + (rect.height - size.height) / 2, size.width,
                size.height};
}
