// A ship's maneuvering limits and the timers that change them.
#include "game/combat/entities/ShipBase.h"

void ShipBase::ApplyHitSlowdown(float duration, float factor)
{
    const float now = BattleTime();
    if (now >= m_ManeuverFactorExpiry) {
        m_ManeuverFactor = factor;
        m_ManeuverFactorExpiry = now + duration;
    } else {
        m_ManeuverFactor *= factor;
    }
    UpdateForceLimits();
}
