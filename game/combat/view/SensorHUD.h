#pragma once
// The sensor view (view 2): the battle from above as the local player's
// sensors show it. Its map drawing joins with the sensor view drawing.
#include "game/combat/view/CombatView.h"

class SensorHUD : public CombatView {
public:
    explicit SensorHUD(CombatScreen* screen);

    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
    // The screen's banner, tint and pause text over the view.
    void Draw() override;
};
