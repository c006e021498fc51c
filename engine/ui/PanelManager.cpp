/*
 * Takes window input and hands it to the open context menu first, then to the panel found through
 * capture, focus or hit testing. The same call then retires a tooltip the cursor has left and
 * opens a menu requested meanwhile. Mouse moves set the time at which Update asks the hovered
 * panel for a tooltip, and Render draws the tree with the drag image, tooltip and menu over it.
 * The hover, capture, focus, modal and popup pointers own nothing, so a dying panel has to be
 * taken out through ForgetPanel. Handlers may change the tree or these pointers during a dispatch,
 * which is why targets are looked up again.
 */
#include "engine/ui/PanelManager.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/ui/ContextMenu.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/DialogManager.h"
#include "engine/ui/DragTracker.h"
#include "engine/ui/MenuItemList.h"
#include "engine/ui/Panel.h"
#include "engine/ui/RectHelpers.h"
#include "platform/Window.h"

#include <cstdio>
#include <cstdlib>

namespace {
PanelManager* s_pCurrent = nullptr;
TooltipRenderer s_TooltipRenderer = nullptr;

// A tooltip goes once the cursor is this far from where it was shown.
constexpr int32_t kTooltipMoveAway = 16;

// For an event without a position this returns false and leaves x and y untouched; HandleInput
// then asks the window for the cursor.
bool EventPoint(const InputEvent& event, int32_t& x, int32_t& y)
{
    switch (event.type) {
    case InputEventType::MouseMove:
        x = event.mouseMove.x, y = event.mouseMove.y;
        return true;
    case InputEventType::MouseButton:
        x = event.mouseButton.x, y = event.mouseButton.y;
        return true;
    case InputEventType::Wheel:
        x = event.wheel.x, y = event.wheel.y;
        return true;
    default:
        return false;
    }
}
} // namespace

void SetTooltipRenderer(TooltipRenderer renderer)
{
    s_TooltipRenderer = renderer;
}

TooltipRenderer GetTooltipRenderer()
{
    return s_TooltipRenderer;
}

PanelManager* PanelManager::GetCurrent()
{
    return s_pCurrent;
}

PanelManager::PanelManager(platform::Window* window, DrawDevice* drawDevice)
    : m_hWnd(window), m_pDrawDevice(drawDevice), m_pDialogManager(std::make_unique<DialogManager>()),
      m_pDragTracker(std::make_unique<DragTracker>(this))
{
    DialogManager::SetCurrent(m_pDialogManager.get());
    if (m_pDrawDevice)
        m_pDrawDevice->AddRef();
    // The setting is read as text in milliseconds, so the default in seconds is converted first:
    // 0.5 would become "500".
    char fallback[32];
    std::snprintf(fallback, sizeof fallback, "%i", int(g_BrimDefaultTooltipDelay * 1000.0f));
    std::string text;
    ReadIniString(GetSettingsFileName(), "GameOptions", "TooltipDelay", text, fallback);
    m_TooltipDelay = IniToInt(text);
}

PanelManager::~PanelManager()
{
    Destroy();
}

bool PanelManager::Init()
{
    if (!m_hWnd || !m_pDrawDevice) {
        LogWarning("PanelManager::Init: no window or draw device\n");
        return false;
    }
    // Becomes current before the root exists, because panels reach their manager through
    // GetCurrent. A failed Init returns earlier and leaves the previous manager current.
    s_pCurrent = this;
    m_pRoot = std::make_unique<Panel>();
    // HandleInput passes a window resize on only while the root has this flag.
    m_pRoot->SetResizeNotify(true);
    int width = 0, height = 0;
    m_hWnd->GetClientSize(width, height);
    m_pRoot->SetRect(Rect{0, 0, width, height});
    return true;
}

// May run twice, by hand and again from the destructor: what the first run released is null by the
// second. The drag tracker is shut down but not deleted here, since ForgetPanel uses it while the
// root is being destroyed.
void PanelManager::Destroy()
{
    m_pMenuRequest.reset();
    m_pContextMenu.reset();
    m_pTooltip.reset();
    m_pDialogManager.reset();
    // The root's destructor calls ForgetPanel, which must still find the manager.
    m_pRoot.reset();
    m_pHover = m_pCapture = m_pFocus = m_pModal = m_pPopup = m_pPopupOwner = nullptr;
    if (m_pDragTracker)
        m_pDragTracker->Shutdown();
    SafeRelease(m_pDrawDevice);
    SetDragCursors(nullptr, nullptr);
    // A manager initialised later stays current when an older one is torn down.
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void PanelManager::GetClientArea(int& width, int& height) const
{
    width = m_pRoot ? m_pRoot->GetRect().width : 0;
    height = m_pRoot ? m_pRoot->GetRect().height : 0;
}

// An event the menu handled skips the panels, but the tooltip and menu request steps below still
// run for it.
bool PanelManager::HandleInput(const InputEvent& event)
{
    bool handled = false;
    if (m_pContextMenu) {
        // Held aside while it runs its callback, which may ask for it to go.
        std::unique_ptr<ContextMenu> menu = std::move(m_pContextMenu);
        m_bMenuDismissed = false;
        bool close = false;
        handled = menu->HandleEvent(event, close);
        // The menu goes back only if it did not ask to close, no tooltip call dismissed it and no
        // other menu took its place; otherwise it is destroyed at the end of this block.
        if (!close && !m_bMenuDismissed && !m_pContextMenu)
            m_pContextMenu = std::move(menu);
    }
    if (!handled) {
        switch (event.type) {
        case InputEventType::Key:
        case InputEventType::Character: {
            // An open modal dialog takes the keys unless the focus lies
            // inside it: Escape on a message box must not reach the screen
            // behind it.
            Panel* target = m_pFocus;
            Dialog* top = m_pDialogManager ? m_pDialogManager->GetTopDialog() : nullptr;
            if (top && top->IsModal() && !top->IsHidden()) {
                bool inside = false;
                // Walks up the logical parents from the focus. With no focus the loop does not
                // run, and the dialog gets the key.
                for (Panel* panel = target; panel && !inside; panel = panel->GetParent())
                    inside = panel == top;
                if (!inside)
                    target = top;
            }
            handled = Panel::DispatchEvent(target, event);
            break;
        }
        case InputEventType::MouseMove:
            OnMouseMove(event);
            break;
        case InputEventType::MouseButton:
            handled = OnMouseButton(event);
            break;
        case InputEventType::Wheel: {
            // The wheel climbs from the panel under the cursor through its logical parents until
            // one handles it, so a list can scroll while the cursor is over one of its rows. The
            // focused panel is the last resort.
            Panel* target = m_pCapture ? m_pCapture : FindPanelAt(event.wheel.x, event.wheel.y);
            for (Panel* panel = target; panel && !handled; panel = panel->GetParent())
                handled = Panel::DispatchEvent(panel, event);
            if (!handled)
                handled = Panel::DispatchEvent(m_pFocus, event);
            break;
        }
        case InputEventType::Resized:
            if (m_pRoot && m_pRoot->GetResizeNotify())
                m_pRoot->SetRect(Rect{event.rect.x, event.rect.y, event.rect.width, event.rect.height});
            break;
        default:
            break;
        }
    }

    const int32_t type = int32_t(event.type);
    if (m_pTooltip && type >= 2 && type <= 6) {
        int32_t x = 0, y = 0;
        if (!EventPoint(event, x, y) && m_hWnd)
            m_hWnd->GetCursorClientPos(x, y);
        // Each axis is tested by itself and the limit still counts as near: shown at x 100, the
        // tooltip survives a move to 116 and goes at 117.
        if (std::abs(x - m_pTooltip->createdX) > kTooltipMoveAway ||
            std::abs(y - m_pTooltip->createdY) > kTooltipMoveAway)
            m_pTooltip->movedAway = true;
        if (m_pTooltip->movedAway)
            m_pTooltip.reset();
    }
    if (m_pMenuRequest) {
        // The event that asked for the menu never reaches it.
        std::unique_ptr<ContextMenuRequest> request = std::move(m_pMenuRequest);
        m_pTooltip.reset();
        m_pContextMenu = std::make_unique<ContextMenu>();
        if (!m_pContextMenu->Open(*request))
            m_pContextMenu.reset();
    }
    return handled;
}

// A captured panel counts as the target wherever the cursor is, so it also becomes the hover. On a
// change the old hover hears HOVER_LEFT before the new one hears HOVER_ENTERED.
void PanelManager::OnMouseMove(const InputEvent& event)
{
    const int32_t x = event.mouseMove.x, y = event.mouseMove.y;
    Panel* target = m_pCapture ? m_pCapture : FindPanelAt(x, y);
    if (target == m_pHover) {
        if (m_pHover) {
            Panel::DispatchEvent(m_pHover, event, HOVER_INSIDE);
            // A move along one axis only does not restart the delay.
            if (x != m_LastMouseX && y != m_LastMouseY) {
                m_LastMouseX = x, m_LastMouseY = y;
                // The delay is in milliseconds and the clock in seconds: 500 at time 10.0 is due
                // at 10.5.
                m_TooltipDueTime = Now() + m_TooltipDelay * 0.001;
            }
        }
    } else {
        if (m_pHover)
            Panel::DispatchEvent(m_pHover, event, HOVER_LEFT);
        // Zero means that no tooltip is pending.
        m_TooltipDueTime = 0.0;
        m_LastMouseX = x, m_LastMouseY = y;
        // The old hover may have changed the tree; the target is still the one hit.
        if (target) {
            Panel::DispatchEvent(target, event, HOVER_ENTERED);
            m_TooltipDueTime = Now() + m_TooltipDelay * 0.001;
        }
        m_pHover = target;
    }
    bool started = false;
    m_pDragTracker->OnMouseMove(x, y, started);
    if (started) {
        // Found again: the handlers above may have changed the tree.
        Panel* under = m_pCapture ? m_pCapture : FindPanelAt(x, y);
        if (under) {
            InputEvent drag;
            drag.type = InputEventType::Drag;
            // Carries the press point as well as the present one, since the cursor has already
            // moved by the time a press counts as a drag; PanelDragger works out its grab offset
            // from it.
            drag.drag = DragEventData{x, y, m_pDragTracker->GetPressX(), m_pDragTracker->GetPressY(),
                                      m_pDragTracker->GetButton()};
            Panel::DispatchEvent(under, drag);
        }
    }
}

// The popup is closed before the hit test, so that the click finds what lies there afterwards.
// Only a press moves the focus, and a press that hits no panel clears it.
bool PanelManager::OnMouseButton(const InputEvent& event)
{
    const MouseButtonEventData& data = event.mouseButton;
    ClosePopupIfOutside(data.x, data.y);
    Panel* target = m_pCapture ? m_pCapture : FindPanelAt(data.x, data.y);
    if (data.up == 0 && target != m_pFocus)
        SetFocus(target);
    m_pDragTracker->OnMouseButton(data.x, data.y, data.up, data.button, target);
    // A drop may have destroyed the panel that was hit.
    if (data.up)
        target = m_pCapture ? m_pCapture : FindPanelAt(data.x, data.y);
    return Panel::DispatchEvent(target, event);
}

bool PanelManager::ClosePopupIfOutside(int32_t x, int32_t y)
{
    if (!m_pPopup)
        return false;
    auto inside = [x, y](const Panel* panel) {
        if (!panel)
            return false;
        const Rect& r = panel->GetRect();
        // The last pixel is x + width - 1: a rectangle at 10 of width 5 holds 10 to 14, and an
        // empty one holds nothing.
        return x >= r.x && x <= r.x + r.width - 1 && y >= r.y && y <= r.y + r.height - 1;
    };
    // A click on the owner does not close the popup from here; the owner gets the click and can
    // decide itself.
    if (inside(m_pPopup) || inside(m_pPopupOwner))
        return false;
    Panel* popup = m_pPopup;
    // Cleared before the call, because the handler may delete the popup or open another, whose
    // pointers must not be wiped afterwards.
    m_pPopup = m_pPopupOwner = nullptr;
    popup->OnPopupClosed();
    return true;
}

// Only drops pointers and sends the panel no event, as it may be called from the panel's
// destructor. Losing the popup drops its owner too, while losing the owner leaves the popup open.
void PanelManager::ForgetPanel(Panel* panel)
{
    if (!panel)
        return;
    m_pDragTracker->Forget(panel);
    if (m_pHover == panel)
        m_pHover = nullptr;
    if (m_pCapture == panel)
        m_pCapture = nullptr;
    if (m_pFocus == panel)
        m_pFocus = nullptr;
    if (m_pModal == panel)
        m_pModal = nullptr;
    if (m_pPopup == panel)
        m_pPopup = m_pPopupOwner = nullptr;
    if (m_pPopupOwner == panel)
        m_pPopupOwner = nullptr;
}

void PanelManager::SetCapture(Panel* panel)
{
    // The window's capture changes only when the first panel takes it and when the last gives it
    // up; passing it from panel to panel just swaps the pointer.
    if (m_pCapture) {
        if (!panel && m_hWnd)
            m_hWnd->SetMouseCapture(false);
        m_pCapture = panel;
        return;
    }
    if (panel) {
        if (m_hWnd)
            m_hWnd->SetMouseCapture(true);
        m_pCapture = panel;
    }
}

void PanelManager::SetFocus(Panel* panel)
{
    if (panel == m_pFocus)
        return;
    // Asking for a disabled panel still takes the focus from the old one and leaves nobody
    // focused.
    if (panel && !panel->IsEnabled())
        panel = nullptr;
    InputEvent event;
    event.type = InputEventType::Focus;
    event.focus.gained = 0;
    Panel::DispatchEvent(m_pFocus, event);
    event.focus.gained = 1;
    Panel::DispatchEvent(panel, event);
    // Stored after both events, so GetFocus still returns the old panel inside either handler.
    m_pFocus = panel;
}

bool PanelManager::SetModalPanel(Panel* panel)
{
    m_pModal = panel;
    return true;
}

void PanelManager::SetPopup(Panel* popup, Panel* owner)
{
    Panel* old = m_pPopup;
    // The new popup is stored before the old one is told: if the old one deletes itself,
    // ForgetPanel no longer matches it and the new pointer survives. Setting the same popup again
    // only changes the owner.
    m_pPopup = popup;
    if (old && old != popup)
        old->OnPopupClosed();
    m_pPopupOwner = owner;
}

// A tooltip and a context menu exclude each other, so the open menu and any waiting request go
// first.
bool PanelManager::ShowTooltipWithRenderer(const char* text, const Rect* rect, TooltipRenderer renderer)
{
    m_pContextMenu.reset();
    // HandleInput may be holding the menu aside at this moment, where the reset above cannot reach
    // it; the flag keeps it from being put back.
    m_bMenuDismissed = true;
    m_pMenuRequest.reset();
    m_pTooltip = std::make_unique<TooltipRecord>();
    // The fresh record has no renderer and is not drawn, so empty text in effect removes the
    // tooltip shown before.
    if (!renderer || !text || !*text)
        return false;
    m_pTooltip->text = text;
    m_pTooltip->renderer = renderer;
    int x = 0, y = 0;
    if (m_hWnd)
        m_hWnd->GetCursorClientPos(x, y);
    // The cursor's place, not the rectangle's, is what HandleInput measures the distance from.
    m_pTooltip->createdX = x;
    m_pTooltip->createdY = y;
    m_pTooltip->movedAway = false;
    m_pTooltip->rect = rect ? *rect : Rect{x, y, 128, 32};
    return true;
}

void PanelManager::ShowTooltip(const char* text, int32_t x, int32_t y)
{
    TooltipRenderer renderer = s_TooltipRenderer;
    if (!renderer)
        return;
    int32_t size[2] = {0, 0};
    // The first call only measures. For a size of 80 by 20 at (100, 50) the rectangle becomes
    // (103, 40, 80, 20), before it is moved inside the root.
    renderer(text, nullptr, size, 0);
    Rect rect{x + 3, y - size[1] / 2, size[0], size[1]};
    if (m_pRoot)
        rect = ClampRectInside(rect, m_pRoot->GetRect());
    ShowTooltipWithRenderer(text, &rect, renderer);
}

void PanelManager::ShowPendingTooltipNow()
{
    // The request itself still comes from the next Update; with nothing pending this does nothing.
    if (m_TooltipDueTime != 0.0)
        m_TooltipDueTime = Now();
}

bool PanelManager::HasTextFocus() const
{
    return m_pFocus && m_pFocus->WantsTextInput();
}

Panel* PanelManager::FindPanelAt(int32_t x, int32_t y) const
{
    // Outside the modal panel the result is null, with no fallback to the root.
    if (m_pModal)
        return m_pModal->FindPanelAt(x, y);
    return m_pRoot ? m_pRoot->FindPanelAt(x, y) : nullptr;
}

void PanelManager::Update()
{
    if (m_TooltipDueTime == 0.0 || Now() < m_TooltipDueTime)
        return;
    // Cleared before asking, so one wait gives one request; another needs a new mouse move to set
    // the time.
    m_TooltipDueTime = 0.0;
    if (!m_pHover)
        return;
    // The tree may have changed while the mouse rested, for instance by a dialog opening over the
    // hovered panel, which then must not show its tooltip.
    Panel* at = m_pCapture ? m_pCapture : FindPanelAt(m_LastMouseX, m_LastMouseY);
    if (at != m_pHover)
        return;
    InputEvent request;
    request.type = InputEventType::TooltipRequest;
    request.tooltip = PointEventData{m_LastMouseX, m_LastMouseY};
    m_pHover->OnEvent(request);
}

void PanelManager::Render()
{
    if (m_pRoot && m_pDrawDevice) {
        // Drawing the panels changes the device's scissor, so both the switch and the rectangle
        // are put back for whatever draws next.
        const bool scissorTest = m_pDrawDevice->GetScissorTest();
        m_pDrawDevice->SetScissorTest(true);
        Rect scissor;
        m_pDrawDevice->GetScissorRect(&scissor);
        m_pRoot->Render(m_pRoot->GetRect());
        m_pDrawDevice->SetScissorRect(&scissor);
        m_pDrawDevice->SetScissorTest(scissorTest);
    }
    // The drag image, tooltip and menu come after the restore, so the panels' clipping does not
    // cut them, and the later ones cover the earlier.
    m_pDragTracker->Draw();
    if (m_pTooltip && m_pTooltip->renderer)
        m_pTooltip->renderer(m_pTooltip->text.c_str(), &m_pTooltip->rect, nullptr, 1);
    if (m_pContextMenu)
        m_pContextMenu->Draw();
}

namespace {
// A copy holds its own reference to the cursor image.
std::unique_ptr<CursorDesc> CopyCursor(const CursorDesc* cursor)
{
    if (!cursor)
        return nullptr;
    auto copy = std::make_unique<CursorDesc>(*cursor);
    if (copy->surface)
        copy->surface->AddRef();
    return copy;
}

// Gives back the image reference that CopyCursor took.
void DeleteCursor(std::unique_ptr<CursorDesc>& cursor)
{
    if (cursor)
        SafeRelease(cursor->surface);
    cursor.reset();
}
} // namespace

void PanelManager::SetDragCursors(const CursorDesc* normal, const CursorDesc* noDrop)
{
    // Copied first: the new descriptions may be the held copies themselves.
    std::unique_ptr<CursorDesc> normalCopy = CopyCursor(normal);
    std::unique_ptr<CursorDesc> noDropCopy = CopyCursor(noDrop);
    DeleteCursor(m_pNormalCursor);
    DeleteCursor(m_pNoDropCursor);
    m_pNormalCursor = std::move(normalCopy);
    m_pNoDropCursor = std::move(noDropCopy);
}

const CursorDesc* PanelManager::GetDragCursor(bool noDrop) const
{
    return noDrop ? m_pNoDropCursor.get() : m_pNormalCursor.get();
}

void PanelManager::CaptureWindowMouse(bool capture)
{
    if (!m_hWnd || (!capture && m_pCapture))
        return;
    m_hWnd->SetMouseCapture(capture);
}

DragObject* PanelManager::GetDragPayload() const
{
    return m_pDragTracker ? m_pDragTracker->GetPayload() : nullptr;
}

void PanelManager::CancelDrag()
{
    if (m_pDragTracker)
        m_pDragTracker->EndDrag(nullptr);
}

// Only records the request; HandleInput opens the menu later, when the caller's arguments may be
// gone. The list therefore gets a reference, and style, position and bounds are copied, but
// userData must stay valid until the callback.
void PanelManager::ShowContextMenu(MenuItemList* items, ContextMenuCallback callback, void* userData,
                                   const MenuStyle* style, const Point* position, const Rect* bounds)
{
    if (!items || items->GetCount() == 0)
        return;
    auto request = std::make_unique<ContextMenuRequest>();
    items->AddRef();
    request->items = items;
    request->callback = callback;
    request->userData = userData;
    request->style = style ? *style : MenuStyle::Default();
    if (position) {
        request->x = position->x, request->y = position->y;
    } else if (m_hWnd) {
        int x = 0, y = 0;
        m_hWnd->GetCursorClientPos(x, y);
        request->x = x, request->y = y;
    }
    if (bounds)
        request->bounds = *bounds;
    else if (m_pRoot)
        request->bounds = m_pRoot->GetRect();
    m_pMenuRequest = std::move(request);
}

bool PanelManager::CreateMenuItemList(MenuItemList** list)
{
    if (!list)
        return false;
    *list = new MenuItemList();
    return true;
}

bool CreatePanelManager(platform::Window* window, DrawDevice* drawDevice, PanelManager** out)
{
    if (!out)
        return false;
    *out = nullptr;
    // The reference the object starts with passes to the caller, who gives it back through
    // DestroyPanelManager.
    auto* manager = new PanelManager(window, drawDevice);
    if (!manager->Init()) {
        manager->Destroy();
        manager->Release();
        return false;
    }
    *out = manager;
    return true;
}

void DestroyPanelManager(PanelManager*& manager)
{
    // Torn down explicitly, so the tree goes now even if someone else still holds a reference to
    // the manager.
    if (manager)
        manager->Destroy();
    SafeRelease(manager);
}
