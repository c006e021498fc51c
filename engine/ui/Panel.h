#pragma once
// The base of every on-screen element: a rectangle in window client pixels
// (absolute, not relative to the parent), a flag word, a place in two ordered
// trees and a set of event handlers. The logical tree (parent and children, the
// newest first) owns notifications and destruction; the display tree (front-most
// child first) decides drawing and hit order. An ordinary panel's display parent
// is its logical parent; a popup is displayed under the root panel, in front.
#include "engine/core/Math.h"
#include "engine/ui/RectHelpers.h"

#include <cstdint>
#include <vector>

struct ActivationEventData;
struct CharacterEventData;
struct DragEventData;
struct FocusEventData;
struct InputEvent;
struct KeyEventData;
struct MouseButtonEventData;
struct PointEventData;
struct WheelEventData;
class RefCounted;

// Panel flags.
constexpr uint32_t PANEL_HIDDEN = 0x001;
constexpr uint32_t PANEL_POPUP = 0x002;
constexpr uint32_t PANEL_RESIZE_NOTIFY = 0x004;
constexpr uint32_t PANEL_MOUSE_TRANSPARENT = 0x010;
constexpr uint32_t PANEL_NO_CLIPPING = 0x020;
constexpr uint32_t PANEL_NO_DRAW_SELF = 0x040;
constexpr uint32_t PANEL_DISABLED = 0x080;
constexpr uint32_t PANEL_TEXT_INPUT = 0x100;

// Hover codes of OnMouseMove.
enum HoverCode : int32_t {
    HOVER_INSIDE = 0,
    HOVER_ENTERED = 1,
    HOVER_LEFT = 2,
};

class Panel {
public:
    Panel() = default;
    Panel(const Panel&) = delete;
    Panel& operator=(const Panel&) = delete;
    // Detaches from the parent and from every child (children are not
    // destroyed), makes the panel manager forget it and releases the attached
    // object.
    virtual ~Panel();

    // The handlers, in this order; every base result is "not handled".
    virtual void OnParentChanged(Panel* parent) {}
    // Draws the panel's own content; the clip is already the device's scissor.
    virtual void Draw() {}
    // A descendant's notification; true stops it travelling further up.
    virtual bool OnNotify(Panel* sender, const void* data) { return false; }
    // Asked by the drag tracker when a drag starts here; a source fills both.
    virtual bool BeginDrag(int32_t pressX, int32_t pressY, RefCounted** visual, RefCounted** payload)
    {
        return false;
    }
    // This panel is the open popup and must close.
    virtual void OnPopupClosed() {}
    // Sees every event first.
    virtual bool OnEvent(const InputEvent& event) { return false; }
    virtual void OnFocus(const FocusEventData& data) {}
    virtual void OnResize(const Rect& rect) {}
    virtual void OnParentResize(const Rect& parentRect) {}
    // Handlers a panel may install: KeepInsideParent as its OnParentResize
    // moves it, keeping its size, to lie inside the parent's new rectangle;
    // DeleteSelfOnPopupClosed as its OnPopupClosed deletes a popup made with
    // new that nobody else owns.
    void KeepInsideParent(const Rect& parentRect);
    void DeleteSelfOnPopupClosed();
    virtual bool OnKey(const KeyEventData& data) { return false; }
    virtual bool OnChar(const CharacterEventData& data) { return false; }
    virtual bool OnMouseMove(const PointEventData& data, int32_t hoverCode) { return false; }
    virtual bool OnMouseButton(const MouseButtonEventData& data) { return false; }
    virtual bool OnMouseWheel(const WheelEventData& data) { return false; }
    virtual bool OnDrag(const DragEventData& data) { return false; }
    // The height the panel wants at a width (its content's); 0 by default.
    virtual int32_t GetPreferredHeight(int32_t width) const { return 0; }

    // Detaches, then attaches under parent (null: stays detached).
    void SetParent(Panel* parent);
    // Re-attaches to the same parent: in front of the ordinary siblings.
    void BringToFront();
    // Stores the rectangle, tells display children with resize notify, then the
    // panel itself.
    void SetRect(const Rect& rect);
    const Rect& GetRect() const { return m_Rect; }
    // The front-most visible panel at the point, or null.
    Panel* FindPanelAt(int32_t x, int32_t y);
    // Draws the panel and its display subtree inside the clip.
    void Render(const Rect& clip);
    // Delivers the event to the panel's handlers; no bubbling. Null: false.
    static bool DispatchEvent(Panel* panel, const InputEvent& event, int32_t hoverCode = HOVER_INSIDE);
    // Offers (this, data) to each logical ancestor, nearest first, until one
    // takes it; whether one did.
    bool NotifyParents(const void* data);

    // A hidden panel is neither drawn nor hit; hiding ends its mouse capture.
    void SetHidden(bool hidden);
    bool IsHidden() const { return (m_Flags & PANEL_HIDDEN) != 0; }
    // A disabled panel is drawn and hit but never given the focus.
    void SetEnabled(bool enabled);
    bool IsEnabled() const { return (m_Flags & PANEL_DISABLED) == 0; }
    void SetResizeNotify(bool notify);
    bool GetResizeNotify() const { return (m_Flags & PANEL_RESIZE_NOTIFY) != 0; }
    void SetMouseTransparent(bool transparent);
    void SetPopup(bool popup);
    bool IsPopup() const { return (m_Flags & PANEL_POPUP) != 0; }
    void SetClipping(bool clipping);
    void SetDrawSelf(bool drawSelf);
    void SetWantsTextInput() { m_Flags |= PANEL_TEXT_INPUT; }
    bool WantsTextInput() const { return (m_Flags & PANEL_TEXT_INPUT) != 0; }
    uint32_t GetFlags() const { return m_Flags; }

    // The drop target object of drag and drop, counted; null for none.
    void SetAttachedObject(RefCounted* object);
    RefCounted* GetAttachedObject() const { return m_pAttachedObject; }
    // The front-most display child that is not a popup, or null.
    Panel* FindFirstNormalChild() const;

    Panel* GetParent() const { return m_pParent; }
    Panel* GetDisplayParent() const { return m_pDisplayParent; }
    // Newest first.
    const std::vector<Panel*>& GetChildren() const { return m_Children; }
    // Front-most first.
    const std::vector<Panel*>& GetDisplayChildren() const { return m_DisplayChildren; }

private:
    void Detach();
    // Re-attaches to the logical parent after a flag that moves display lists.
    void Reattach();
    void SetFlag(uint32_t flag, bool set);
    void SendRectEvent(int32_t type, const Rect& rect);

    Panel* m_pParent = nullptr;
    std::vector<Panel*> m_Children;
    Panel* m_pDisplayParent = nullptr;
    std::vector<Panel*> m_DisplayChildren;
    uint32_t m_Flags = 0;
    Rect m_Rect;
    RefCounted* m_pAttachedObject = nullptr;
};
