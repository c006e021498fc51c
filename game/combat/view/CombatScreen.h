#pragma once
// The screen of a battle: it owns the local player's selection, the focus
// tracker, the camera the views draw with, and the three view slots (the
// cinematic, tactical and sensor views), of which one at a time is current.
// Actors leaving the battle are taken out of the selection first and then
// reported to every view.
//
// This holds what the views and the selection need of the screen; the
// screen's HUD bar, key handling and orders join here with the combat
// screen itself.
#include "engine/render/Camera.h"
#include "engine/ui/Panel.h"
#include "game/combat/view/ActorObserver.h"
#include "game/combat/view/CombatSelection.h"
#include "game/combat/view/CombatView.h"
#include "game/combat/view/FocusTracker.h"

#include <cstdint>
#include <memory>

class GameCombatSim;

class CombatScreen : public Panel, public ActorObserver {
public:
    explicit CombatScreen(GameCombatSim* battle);
    ~CombatScreen() override;

    GameCombatSim* GetBattle() const { return m_pBattle; }
    CombatSelection& GetSelection() { return m_Selection; }
    FocusTracker& GetFocusTracker() { return m_FocusTracker; }
    Camera& GetCamera() { return m_Camera; }
    const Camera& GetCamera() const { return m_Camera; }

    // Puts a view into its slot (replacing what was there) as a child of the screen, hidden.
    void SetViewSlot(int32_t index, std::unique_ptr<CombatView> view);
    CombatView* GetView(int32_t index) const;
    CombatView* GetCurrentView() const { return GetView(m_ViewIndex); }
    int32_t GetViewIndex() const { return m_ViewIndex; }
    // Leaves the current view for the one in the slot; false for an index
    // outside 0-2 or an empty slot.
    bool SetView(int32_t index);

    bool IsHudShown() const { return m_bHudShown; }
    // For every view.
    void SetHudShown(bool shown);

    // Every view's client area is the screen's.
    void OnResize(const Rect& rect) override;

    // Out of the selection's lists first, then every view hears of it.
    void OnActorRemoved(Actor* actor) override;
    void OnActorDestroyed(Actor* actor) override;
    // The actor changed owner.
    void OnActorLost(Actor* actor);
    // The focused craft handed over to another actor (a shuttle docking, a
    // rider launched from the focused carrier): the focus follows. The
    // munitions' hand-over calls it once they report one.
    void OnFocusHandOver(const Actor* from, Actor* to, int32_t flag);

private:
    GameCombatSim* m_pBattle = nullptr;
    CombatSelection m_Selection;
    FocusTracker m_FocusTracker;
    Camera m_Camera;
    std::unique_ptr<CombatView> m_pViews[CombatView::VIEW_COUNT];
    int32_t m_ViewIndex = -1;
    bool m_bHudShown = true;
};
