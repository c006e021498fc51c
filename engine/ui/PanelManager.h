#pragma once
// The one object between the window and the panel tree: it routes input
// events, keeps the UI's pointers (hover, capture, focus) and runs the per-frame
// UI work. The application creates it during start-up, after the simple
// painter, and owns it; the frame loop calls Update once per frame right after
// the clock, and the game's render hook calls Render.
//
// The panel tree itself arrives with the panels; until then the manager tracks
// the client size it is told about and handles no other input.
#include "engine/core/RefCounted.h"
#include "engine/ui/InputEvent.h"

#include <memory>

class DialogManager;
class DrawDevice;
class Panel;
namespace platform {
class Window;
}

class PanelManager : public RefCounted {
public:
    PanelManager(platform::Window* window, DrawDevice* drawDevice);
    ~PanelManager() override;

    bool Init();
    // The handled flag. A window-size event resizes the UI's area.
    virtual bool HandleInput(const InputEvent& event);
    // Per-frame work (the tooltip timer).
    void Update();
    void Render();

    // True when the focused panel takes text input.
    bool HasTextFocus() const;
    Panel* GetHover() const { return m_pHover; }
    Panel* GetCapture() const { return m_pCapture; }
    // Sends the mouse to the panel until the capture is released.
    void SetCapture(Panel* panel) { m_pCapture = panel; }
    void ReleaseCapture() { m_pCapture = nullptr; }
    Panel* GetFocus() const { return m_pFocus; }
    void GetClientArea(int& width, int& height) const { width = m_Width, height = m_Height; }
    // The open dialogs and their queued results; lives as long as the manager.
    DialogManager* GetDialogManager() const { return m_pDialogManager.get(); }

private:
    std::unique_ptr<DialogManager> m_pDialogManager;
    platform::Window* m_hWnd = nullptr;
    DrawDevice* m_pDrawDevice = nullptr;
    Panel* m_pHover = nullptr;
    Panel* m_pCapture = nullptr;
    Panel* m_pFocus = nullptr;
    int m_Width = 0;
    int m_Height = 0;
};

// Makes and initialises the manager; false with nothing stored when that fails.
bool CreatePanelManager(platform::Window* window, DrawDevice* drawDevice, PanelManager** out);
// Tears the manager down and releases it; clears the pointer.
void DestroyPanelManager(PanelManager*& manager);
