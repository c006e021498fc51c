/*
 * Keeps the panel tree, draws it, finds the panel under a point and passes events and
 * notifications along. Each panel has two links: m_pParent, along which notifications climb, and
 * m_pDisplayParent, in whose list it is drawn, hit and told of resizes. They can differ for
 * popups, which hang in the root's display list while keeping their own parent. Display lists run
 * front to back, so hit testing walks them forwards and Render backwards. Parents and children
 * share one coordinate system.
 */
#include "engine/ui/Panel.h"

#include "engine/core/RefCounted.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/InputEvent.h"
#include "engine/ui/PanelManager.h"
#include "engine/ui/RectHelpers.h"

#include <algorithm>

namespace {
void Erase(std::vector<Panel*>& list, Panel* panel)
{
    list.erase(std::remove(list.begin(), list.end(), panel), list.end());
}

bool Contains(const Rect& rect, int32_t x, int32_t y)
{
    // An x of 10 and a width of 5 cover 10 to 14; a width of 0 contains nothing.
    return x >= rect.x && x <= rect.x + rect.width - 1 && y >= rect.y && y <= rect.y + rect.height - 1;
}
} // namespace

Panel::~Panel()
{
    SetParent(nullptr);
    // Copies: each child's detach edits this panel's lists.
    const std::vector<Panel*> children = m_Children;
    // Children are detached, not deleted, so whoever owns them still has to free them.
    for (Panel* child : children)
        child->SetParent(nullptr);
    // Popups of this panel live in the root's display list and left above;
    // anything still displayed here is unlinked too.
    const std::vector<Panel*> shown = m_DisplayChildren;
    for (Panel* child : shown)
        child->m_pDisplayParent = nullptr;
    m_DisplayChildren.clear();
    if (PanelManager* manager = PanelManager::GetCurrent())
        manager->ForgetPanel(this);
    SafeRelease(m_pAttachedObject);
}

void Panel::Detach()
{
    Panel* parent = m_pParent;
    if (m_pDisplayParent)
        Erase(m_pDisplayParent->m_DisplayChildren, this);
    if (parent)
        Erase(parent->m_Children, this);
    m_pDisplayParent = nullptr;
    m_pParent = nullptr;
}

void Panel::SetParent(Panel* parent)
{
    if (!parent) {
        Detach();
        OnParentChanged(nullptr);
        return;
    }
    // Detaching first prevents a second entry in the lists and makes attaching to the same parent
    // a move to the front; OnParentChanged thus runs with null and then with the new parent.
    SetParent(nullptr);

    Panel* root = nullptr;
    if (IsPopup())
        if (PanelManager* manager = PanelManager::GetCurrent())
            root = manager->GetRootPanel();
    if (root && root != this) {
        root->m_DisplayChildren.insert(root->m_DisplayChildren.begin(), this);
        m_pDisplayParent = root;
    } else {
        // In front of the first ordinary child: popups stay in front, and among
        // ordinary siblings the newest is front-most.
        auto& list = parent->m_DisplayChildren;
        // With popups P, Q before A, B, a new ordinary C gives P, Q, C, A, B.
        auto place = std::find_if(list.begin(), list.end(), [](Panel* child) { return !child->IsPopup(); });
        list.insert(place, this);
        m_pDisplayParent = parent;
    }
    parent->m_Children.insert(parent->m_Children.begin(), this);
    m_pParent = parent;

    // A newly attached child learns the present size at once instead of at the next resize.
    if (GetResizeNotify())
        SendRectEvent(int32_t(InputEventType::ParentResized), parent->m_Rect);
    OnParentChanged(parent);
}

void Panel::BringToFront()
{
    if (m_pParent)
        SetParent(m_pParent);
}

void Panel::SendRectEvent(int32_t type, const Rect& rect)
{
    InputEvent event;
    event.type = InputEventType(type);
    event.rect = RectEventData{rect.x, rect.y, rect.width, rect.height};
    if (OnEvent(event))
        return;
    if (event.type == InputEventType::ParentResized)
        OnParentResize(rect);
    else
        OnResize(rect);
}

void Panel::KeepInsideParent(const Rect& parentRect)
{
    SetRect(ClampRectInside(m_Rect, parentRect));
}

void Panel::DeleteSelfOnPopupClosed()
{
    // The panel must come from new, and the caller must not use it afterwards.
    delete this;
}

void Panel::SetRect(const Rect& rect)
{
    m_Rect = rect;
    // A copy, as a handler may re-attach panels and so edit the list; it must not delete a sibling
    // still waiting in the copy.
    const std::vector<Panel*> children = m_DisplayChildren;
    for (Panel* child : children)
        if (child->GetResizeNotify())
            child->SendRectEvent(int32_t(InputEventType::ParentResized), rect);
    SendRectEvent(int32_t(InputEventType::Resized), rect);
}

Panel* Panel::FindPanelAt(int32_t x, int32_t y)
{
    if (IsHidden() || !Contains(m_Rect, x, y))
        return nullptr;
    // The front-most hit wins. Children of a mouse-transparent panel can still be found, since
    // only the panel itself is passed over.
    for (Panel* child : m_DisplayChildren)
        if (Panel* hit = child->FindPanelAt(x, y))
            return hit;
    return (m_Flags & PANEL_MOUSE_TRANSPARENT) ? nullptr : this;
}

void Panel::Render(const Rect& incoming)
{
    if (IsHidden())
        return;
    Rect clip = incoming;
    if (!(m_Flags & PANEL_NO_CLIPPING)) {
        clip = m_Rect;
        // The clip shrinks from level to level; when nothing is left, the whole subtree is
        // skipped, even children that have clipping turned off.
        if (!IntersectRect(clip, incoming))
            return;
    }
    if (PanelManager* manager = PanelManager::GetCurrent())
        if (DrawDevice* device = manager->GetDrawDevice())
            device->SetScissorRect(&clip);
    if (!(m_Flags & PANEL_NO_DRAW_SELF))
        Draw();
    // Back to front; a copy, since drawing code may re-order panels.
    const std::vector<Panel*> children = m_DisplayChildren;
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        (*it)->Render(clip);
}

bool Panel::DispatchEvent(Panel* panel, const InputEvent& event, int32_t hoverCode)
{
    if (!panel)
        return false;
    if (panel->OnEvent(event))
        return true;
    switch (event.type) {
    // Focus and rectangle events are delivered but still reported as not handled, unless OnEvent
    // took them above.
    case InputEventType::Focus:
        panel->OnFocus(event.focus);
        return false;
    case InputEventType::Key:
        return panel->OnKey(event.key);
    case InputEventType::Character:
        return panel->OnChar(event.character);
    case InputEventType::MouseMove:
        return panel->OnMouseMove(event.mouseMove, hoverCode);
    case InputEventType::MouseButton:
        return panel->OnMouseButton(event.mouseButton);
    case InputEventType::Wheel:
        return panel->OnMouseWheel(event.wheel);
    case InputEventType::Drag:
        return panel->OnDrag(event.drag);
    case InputEventType::ParentResized:
        panel->OnParentResize(Rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height});
        return false;
    case InputEventType::Resized:
        panel->OnResize(Rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height});
        return false;
    default:
        return false;
    }
}

bool Panel::NotifyParents(const void* data)
{
    // The loop reads the ancestor again after its handler returns false, so a handler that deletes
    // panels on this path must return true.
    for (Panel* ancestor = m_pParent; ancestor; ancestor = ancestor->m_pParent)
        if (ancestor->OnNotify(this, data))
            return true;
    return false;
}

void Panel::SetFlag(uint32_t flag, bool set)
{
    if (set)
        m_Flags |= flag;
    else
        m_Flags &= ~flag;
}

void Panel::Reattach()
{
    if (m_pParent)
        SetParent(m_pParent);
}

void Panel::SetHidden(bool hidden)
{
    SetFlag(PANEL_HIDDEN, hidden);
    // A hidden panel must not go on holding the capture; only its own is dropped, not a child's.
    if (hidden)
        if (PanelManager* manager = PanelManager::GetCurrent())
            if (manager->GetCapture() == this)
                manager->SetCapture(nullptr);
}

void Panel::SetEnabled(bool enabled)
{
    SetFlag(PANEL_DISABLED, !enabled);
}

void Panel::SetResizeNotify(bool notify)
{
    SetFlag(PANEL_RESIZE_NOTIFY, notify);
}

void Panel::SetMouseTransparent(bool transparent)
{
    SetFlag(PANEL_MOUSE_TRANSPARENT, transparent);
}

void Panel::SetPopup(bool popup)
{
    SetFlag(PANEL_POPUP, popup);
    // The flag must change first, because SetParent reads it to choose the display list; Detach
    // goes by the stored link and still finds the old one.
    Reattach();
}

void Panel::SetClipping(bool clipping)
{
    SetFlag(PANEL_NO_CLIPPING, !clipping);
    // Re-attaching has a side effect: the panel moves in front of its ordinary siblings and
    // OnParentChanged runs again.
    Reattach();
}

void Panel::SetDrawSelf(bool drawSelf)
{
    SetFlag(PANEL_NO_DRAW_SELF, !drawSelf);
    Reattach();
}

void Panel::SetAttachedObject(RefCounted* object)
{
    // Taking the new reference first keeps the object alive when it is set again and this panel
    // holds its last reference.
    if (object)
        object->AddRef();
    SafeRelease(m_pAttachedObject);
    m_pAttachedObject = object;
}

Panel* Panel::FindFirstNormalChild() const
{
    // The list runs front to back, so the first match is the front-most child that is not a popup.
    for (Panel* child : m_DisplayChildren)
        if (!child->IsPopup())
            return child;
    return nullptr;
}
