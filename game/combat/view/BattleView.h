#pragma once
// The tactical view (view 1): the battle seen through the screen's follow
// camera. A re-selection (the same group key twice) brings the camera to the
// selection's first actor; a right click moves the selection to the point
// of the battle plane under the cursor.
#include "game/combat/view/CombatView.h"

class BattleView : public CombatView {
public:
    explicit BattleView(CombatScreen* screen);

    void OnSelectionChanged(int32_t flag) override;
    bool OnInput(const InputEvent& event) override;
    bool ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out) override;
};
