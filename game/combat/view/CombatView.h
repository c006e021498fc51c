#pragma once
// The common base of the three views of a battle (cinematic, tactical,
// sensor): a mouse-transparent panel over the combat screen's client area
// through which the screen, the battle and the selection drive the current
// view. Every operation does nothing by default; what a view does is its
// own. The view hears the screen's selection and focus tracker through two
// small forwarding listeners it owns, registered once, the first time it is
// attached to a parent.
#include "engine/core/Math.h"
#include "engine/ui/Panel.h"
#include "game/combat/view/ActorObserver.h"

#include <cstdint>
#include <memory>

class CombatScreen;
struct InputEvent;

class CombatView : public Panel, public ActorObserver {
public:
    enum ViewIndex : int32_t {
        VIEW_CINEMATIC = 0,
        VIEW_TACTICAL = 1,
        VIEW_SENSOR = 2,
        VIEW_COUNT = 3,
    };

    CombatView(CombatScreen* screen, int32_t viewIndex);
    ~CombatView() override;

    // Registers the listeners (once in the view's life), then shows the HUD
    // as the screen does.
    void OnParentChanged(Panel* parent) override;

    // Point null: the current cursor position.
    virtual void OnFocusAt(const int32_t* point) {}
    virtual void OnActivate(CombatView* previous) {}
    virtual void OnDeactivate() {}
    virtual void SetHudVisible(bool visible) {}
    virtual void Update() {}
    virtual void OnSimulationTick() {}
    virtual void OnBandboxChanged() {}
    virtual void OnBandboxDone(const Rect& rect) {}
    // flag non-zero: the player changed it (a re-selection).
    virtual void OnSelectionChanged(int32_t flag) {}
    virtual void OnTargetOrdered(Actor* target, int32_t shipCount) {}
    // flag non-zero: snap the camera.
    virtual void OnFocusChanged(int32_t flag) {}
    virtual void OnLocalForcesLost() {}
    // The actor changed owner: drop every reference to it.
    virtual void OnActorLost(Actor* actor) {}
    virtual void UpdateCamera(float seconds) {}
    // The tactical view flips the statistics switch; the others tell how it stands.
    virtual bool ToggleStatistics();
    // True while the view places the screen's camera itself (the battle rig
    // then leaves it alone).
    virtual bool IsDrivingCamera() const { return false; }
    virtual bool OnInput(const InputEvent& event) { return false; }
    virtual void SelectReinforcements() {}
    // The point of the battle plane (z = 0) under the screen point; false
    // when the ray misses it or meets it behind the camera.
    virtual bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) = 0;

    CombatScreen* GetScreen() const { return m_pScreen; }
    int32_t GetViewIndex() const { return m_ViewIndex; }
    bool AreListenersAdded() const { return m_bSelectionListenerAdded && m_bFocusListenerAdded; }

protected:
    // The pick every view shares. With requireScreenHover, only while the
    // cursor is over the open battle area (the screen is the hovered panel).
    bool PickBattlePlane(int32_t x, int32_t y, bool requireScreenHover, Vec3& out) const;

private:
    class SelectionForwarder;
    class FocusForwarder;

    CombatScreen* m_pScreen = nullptr;
    int32_t m_ViewIndex = 0;
    std::unique_ptr<SelectionForwarder> m_pSelectionListener;
    std::unique_ptr<FocusForwarder> m_pFocusListener;
    bool m_bSelectionListenerAdded = false;
    bool m_bFocusListenerAdded = false;
};

// The battle plane hit of a ray through a pixel of the viewport: false when
// the ray runs parallel to the plane z = 0 or meets it behind the camera.
class Camera;
struct Viewport;
bool PickBattlePlanePoint(const Camera& camera, const Viewport& viewport, int32_t x, int32_t y, Vec3& out);
