#pragma once
// The base of every window of the interface: a rectangle in client pixels and
// an input handler. The panel tree, drawing and appearance come with the UI
// framework; the dialogs and views built so far need only this much.
#include "engine/core/Math.h"

struct InputEvent;

class Panel {
public:
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    virtual ~Panel() = default;

    void SetRect(const Rect& rect) { m_Rect = rect; }
    const Rect& GetRect() const { return m_Rect; }
    // True when the panel used the event.
    virtual bool HandleInput(const InputEvent& event) { return false; }

private:
    Rect m_Rect;
};
