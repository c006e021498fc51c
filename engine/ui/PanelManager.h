#pragma once
// The one object between the window and the panel tree: it owns the root
// panel, keeps the UI's pointers (hover, capture, focus, modal panel, popup),
// routes input events, runs the tooltip timer and draws the tree. The
// application creates it during start-up, after the simple painter, and owns
// it; the frame loop calls Update once per frame right after the clock, and the
// game's render hook calls Render.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/ui/InputEvent.h"

#include <functional>
#include <memory>
#include <string>

class ContextMenu;
class DialogManager;
class DragObject;
class DragTracker;
class DrawDevice;
class MenuItemList;
class Panel;
struct ContextMenuRequest;
struct CursorDesc;
struct MenuStyle;
namespace platform {
class Window;
}

// Draws a tooltip text into rect (draw set) or measures it into size (w, h).
using TooltipRenderer = void (*)(const char* text, const Rect* rect, int32_t* size, int32_t draw);

// Gets the chosen row's id (-1 for none) and the user data of the request.
using ContextMenuCallback = void (*)(int32_t id, void* userData);

struct TooltipRecord {
    std::string text;
    Rect rect;
    TooltipRenderer renderer = nullptr;
    int32_t createdX = 0;
    int32_t createdY = 0;
    bool movedAway = false;
};

class PanelManager : public RefCounted {
public:
    PanelManager(platform::Window* window, DrawDevice* drawDevice);
    ~PanelManager() override;

    // The manager panels report to (capture, forgetting, the popup root); the
    // last one initialised.
    static PanelManager* GetCurrent();

    bool Init();
    // The handled flag.
    virtual bool HandleInput(const InputEvent& event);
    virtual DialogManager* GetDialogList() const { return m_pDialogManager.get(); }
    DialogManager* GetDialogManager() const { return m_pDialogManager.get(); }
    // The drag tracker forgets the panel; it stops being hover, capture, focus,
    // modal, popup or popup owner.
    virtual void ForgetPanel(Panel* panel);
    // Copies of the cursors a drag shows over an accepting target and elsewhere
    // (null: none, which sets no cursor image).
    virtual void SetDragCursors(const CursorDesc* normal, const CursorDesc* noDrop);
    // Sends the mouse to the panel until released (null), over the window's capture.
    virtual void SetCapture(Panel* panel);
    void ReleaseCapture() { SetCapture(nullptr); }
    // Focus events to the old and the new focus; a disabled panel gives none.
    virtual void SetFocus(Panel* panel);
    // Hit testing is limited to the modal panel; always true.
    virtual bool SetModalPanel(Panel* panel);
    virtual void SetPopup(Panel* popup, Panel* owner);
    virtual bool ShowTooltipWithRenderer(const char* text, const Rect* rect, TooltipRenderer renderer);
    // A tooltip at (x + 3, y − height / 2) kept inside the root panel.
    virtual void ShowTooltip(const char* text, int32_t x, int32_t y);
    virtual void ShowPendingTooltipNow();
    // Asks for a context menu of the items (nothing for none or an empty list);
    // it opens at the end of the current or next HandleInput call, in place of
    // any earlier request. Null position: the cursor; null bounds: the root
    // panel; null style: the default one. The callback gets the chosen row's id.
    virtual void ShowContextMenu(MenuItemList* items, ContextMenuCallback callback, void* userData,
                                 const MenuStyle* style, const Point* position, const Rect* bounds);
    // A new empty list with one reference; false for a null output.
    virtual bool CreateMenuItemList(MenuItemList** list);
    // The payload of the running drag, or null.
    virtual DragObject* GetDragPayload() const;
    // Ends any press or drag without a drop.
    virtual void CancelDrag();
    virtual Panel* GetRootPanel() const { return m_pRoot.get(); }
    virtual Panel* GetCapture() const { return m_pCapture; }
    virtual Panel* GetHover() const { return m_pHover; }
    // The mouse-over panel is forgotten when it is this one (a button that
    // becomes disabled under the cursor).
    void ClearHover(const Panel* panel)
    {
        if (m_pHover == panel)
            m_pHover = nullptr;
    }
    // Where the last mouse event put the cursor, in the root's pixels.
    void GetMousePosition(int32_t& outX, int32_t& outY) const
    {
        outX = m_LastMouseX;
        outY = m_LastMouseY;
    }
    virtual Panel* GetFocus() const { return m_pFocus; }
    virtual Panel* GetModalPanel() const { return m_pModal; }
    virtual Panel* GetPopup() const { return m_pPopup; }
    Panel* GetPopupOwner() const { return m_pPopupOwner; }
    // True when the focused panel takes text input.
    virtual bool HasTextFocus() const;
    virtual Panel* FindPanelAt(int32_t x, int32_t y) const;
    // Per-frame work: asks the hovered panel for its tooltip once it is due.
    virtual void Update();
    virtual void Render();
    // Releases the tree and everything held; the destructor calls it again.
    void Destroy();

    // Closes the popup when the point is outside it and its owner.
    bool ClosePopupIfOutside(int32_t x, int32_t y);
    const TooltipRecord* GetTooltip() const { return m_pTooltip.get(); }
    double GetTooltipDueTime() const { return m_TooltipDueTime; }
    int32_t GetTooltipDelay() const { return m_TooltipDelay; }
    // The frame clock's total seconds; the application installs it.
    void SetTimeSource(std::function<double()> source) { m_TimeSource = std::move(source); }
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }
    DragTracker* GetDragTracker() const { return m_pDragTracker.get(); }
    // The open context menu, or null.
    ContextMenu* GetContextMenu() const { return m_pContextMenu.get(); }
    bool HasPendingContextMenu() const { return m_pMenuRequest != nullptr; }
    // The stored drag cursor copy, or null.
    const CursorDesc* GetDragCursor(bool noDrop) const;
    // The window's mouse capture for a drag; a panel holding the capture keeps
    // the window's too, so only its own release gives it back.
    void CaptureWindowMouse(bool capture);
    // The window whose cursor position controls read when they are enabled.
    platform::Window* GetWindow() const { return m_hWnd; }
    void GetClientArea(int& width, int& height) const;

private:
    void OnMouseMove(const InputEvent& event);
    bool OnMouseButton(const InputEvent& event);
    double Now() const { return m_TimeSource ? m_TimeSource() : 0.0; }

    platform::Window* m_hWnd = nullptr;
    DrawDevice* m_pDrawDevice = nullptr;
    std::unique_ptr<Panel> m_pRoot;
    Panel* m_pHover = nullptr;
    double m_TooltipDueTime = 0.0;
    int32_t m_LastMouseX = 0;
    int32_t m_LastMouseY = 0;
    Panel* m_pCapture = nullptr;
    Panel* m_pFocus = nullptr;
    Panel* m_pModal = nullptr;
    Panel* m_pPopup = nullptr;
    Panel* m_pPopupOwner = nullptr;
    std::unique_ptr<DialogManager> m_pDialogManager;
    std::unique_ptr<DragTracker> m_pDragTracker;
    std::unique_ptr<TooltipRecord> m_pTooltip;
    std::unique_ptr<ContextMenuRequest> m_pMenuRequest;
    std::unique_ptr<ContextMenu> m_pContextMenu;
    // Set when the open menu is to go while it is handling an event.
    bool m_bMenuDismissed = false;
    std::unique_ptr<CursorDesc> m_pNormalCursor;
    std::unique_ptr<CursorDesc> m_pNoDropCursor;
    int32_t m_TooltipDelay = 0;
    std::function<double()> m_TimeSource;
};

// Makes and initialises the manager; false with nothing stored when that fails.
bool CreatePanelManager(platform::Window* window, DrawDevice* drawDevice, PanelManager** out);
// Tears the manager down and releases it; clears the pointer.
void DestroyPanelManager(PanelManager*& manager);

// The tooltip renderer PanelManager::ShowTooltip uses; the GUI resources
// install theirs. Null: no tooltips.
void SetTooltipRenderer(TooltipRenderer renderer);
TooltipRenderer GetTooltipRenderer();
