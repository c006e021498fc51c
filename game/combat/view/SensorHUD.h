#pragma once
// The sensor view (view 2): the battle from above as the local player's
// sensors show it. It keeps the tactical information switch of the player
// profile ("DefaultShowTacticalInfo", read at construction and written back
// at destruction; the screen bar's info button flips it), decides on every
// activation whether the player may select and command from it, selects the
// first own ship on its first activation, and follows the focused contact
// with the battle rig until the contact leaves the battle or the local
// player no longer sees it.
#include "engine/render/Camera.h"
#include "game/combat/view/CombatView.h"
#include "game/combat/view/SensorDrawing.h"

#include <vector>

#include <cstdint>

class Actor;

class SensorHUD : public CombatView {
public:
    explicit SensorHUD(CombatScreen* screen);
    ~SensorHUD() override;

    void OnActivate(CombatView* previous) override;
    void OnFocusChanged(int32_t flag) override;
    void OnActorLost(Actor* actor) override;
    void OnActorRemoved(Actor* actor) override;
    void UpdateCamera(float seconds) override;
    bool OnInput(const InputEvent& event) override;
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    // The screen's banner, tint and pause text over the view.
    void Draw() override;

    bool IsTacticalInfoShown() const { return m_bShowTacticalInfo; }
    bool ToggleTacticalInfo()
    {
        m_bShowTacticalInfo = !m_bShowTacticalInfo;
        return m_bShowTacticalInfo;
    }
    bool CanSelect() const { return m_bCanSelect; }
    bool CanCommand() const { return m_bCanCommand; }
    Actor* GetFollowTarget() const { return m_pFollowTarget; }
    // This frame's covered areas: one record per own or allied ship with its
    // tactical sensor range, with the moon's shadow and the jammers inside it.
    void RebuildRingRecords();
    const std::vector<SensorRingRecord>& GetRingRecords() const { return m_RingRecords; }
    // The ships the last draw showed (own and allied always, others when covered).
    int32_t GetDrawnShips() const { return m_DrawnShips; }
    static constexpr float kPlotHeight = 6000.0f;
    const Camera& GetPlotCamera() const { return m_PlotCamera; }

private:
    void PlacePlotCamera();

    bool m_bCanSelect = false;
    bool m_bCanCommand = false;
    bool m_bFocusPicking = true;
    bool m_bShowTacticalInfo = false;
    bool m_bFirstActivation = true;
    bool m_bRightDoubleClicked = false;
    Actor* m_pFollowTarget = nullptr;
    // The view's own query shapes: the moon's objects are never touched, so
    // machines with and without this view keep the same battle.
    std::vector<SensorRingRecord> m_RingRecords;
    int32_t m_DrawnShips = 0;
    // The plot is seen from straight above the followed contact (else the
    // own ships' middle).
    Camera m_PlotCamera;
};
