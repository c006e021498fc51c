#include "game/combat/view/SensorHUD.h"

#include "game/combat/view/CombatScreen.h"

SensorHUD::SensorHUD(CombatScreen* screen) : CombatView(screen, VIEW_SENSOR)
{
}

bool SensorHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}

void SensorHUD::Draw()
{
    if (CombatScreen* screen = GetScreen())
        screen->DrawOverlays();
}
