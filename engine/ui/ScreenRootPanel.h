#pragma once
// The roots of full screens. The application shows one top-level screen at a
// time under the panel manager's root panel: it activates the new one and
// deactivates, detaches and (for a screen it owns) deletes the old one. A
// screen's root flags say whether it is the current one and whether the
// application owns it once shown (retire on replace).
//
// The application registers itself as the panel root host, so that a root
// destroyed while it is current is first removed from the application and no
// pointer to it is left behind.
#include "engine/ui/Panel.h"

#include <cstdint>

// Root flags of ScreenRootPanel.
constexpr uint8_t ROOT_FLAG_ACTIVE = 0x01;
constexpr uint8_t ROOT_FLAG_RETIRE = 0x02;

class IPanelRootHost {
public:
    virtual ~IPanelRootHost() = default;
    // The panel is being destroyed: stop showing it and forget every pointer
    // to it, without deleting it.
    virtual void ForgetPanelRoot(Panel* root) = 0;
};

// The host (the application) while it exists; null clears it.
void SetPanelRootHost(IPanelRootHost* host);
IPanelRootHost* GetPanelRootHost();

// A root that stays owned by whoever made it (the lobby, the battle's screen).
class ScreenRootPanel : public Panel {
public:
    ScreenRootPanel() = default;
    // A current root is removed from the host first.
    ~ScreenRootPanel() override;

    uint8_t GetRootFlags() const { return m_RootFlags; }
    bool IsActiveRoot() const { return (m_RootFlags & ROOT_FLAG_ACTIVE) != 0; }
    bool RetiresOnReplace() const { return (m_RootFlags & ROOT_FLAG_RETIRE) != 0; }
    void SetRetireOnReplace(bool retire);

protected:
    uint8_t m_RootFlags = 0;
};

// A screen the application shows itself and owns once shown: it is deleted,
// deferred, when another screen replaces it.
class TopLevelScreen : public ScreenRootPanel {
public:
    TopLevelScreen();

    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    // Once per frame while current, with the frame's seconds.
    virtual void Update(float seconds) {}
    virtual void SetHudVisible(bool visible) {}

    // The application's side: the HUD flag, the screen's own activation, then
    // the active flag.
    void Activate(bool hudVisible);
    void Deactivate();
};
