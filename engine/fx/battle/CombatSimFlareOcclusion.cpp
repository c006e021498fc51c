/*
 * Answers whether something in the battle world stands on a flare's ray; RayCast needs a result to
 * fill, but only its yes or no is passed on.
 */
#include "engine/fx/battle/CombatSimFlareOcclusion.h"

#include "engine/core/sim/CombatSim.h"

bool CombatSimFlareOcclusion::IsRayBlocked(const Vec3& origin, const Vec3& direction, float length,
                                           uint32_t ignoreMask) const
{
    RayCastQuery ray;
    ray.m_Origin = origin;
    ray.m_Direction = direction;
    ray.m_Length = length;
    ray.m_IgnoreAmalgam = 0; // no entity to ignore: amalgams are numbered from 1
    ray.m_ExcludeMask = ignoreMask;
    RayCastResult hit;
    return m_Sim.RayCast(&hit, ray, false);
}
