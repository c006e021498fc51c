#include "game/combat/view/SensorHUD.h"

SensorHUD::SensorHUD(CombatScreen* screen) : CombatView(screen, VIEW_SENSOR)
{
}

bool SensorHUD::ScreenToBattlePlane(int32_t x, int32_t y, Vec3& out)
{
    return PickBattlePlane(x, y, true, out);
}
