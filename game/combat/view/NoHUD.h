#pragma once
// The cinematic view every battle opens in (view 0): no HUD. The intro ends
// on Escape, or once the battle's first arrivals are ready; ending it selects
// the local player's first ship and switches to the tactical view.
#include "game/combat/view/CombatView.h"

class NoHUD : public CombatView {
public:
    explicit NoHUD(CombatScreen* screen);

    void OnSimulationTick() override;
    bool OnInput(const InputEvent& event) override;
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    // The screen's banner, tint and pause text over the view.
    void Draw() override;
    void EndIntro();
};
