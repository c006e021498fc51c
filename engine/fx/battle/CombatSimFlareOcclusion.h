#pragma once
// The battle world as what hides a lens flare: its ray cast from the camera
// towards the light source, counting only entities marked as ray targets and
// none whose collision bits meet the ignore mask. The ray cast only reads the
// world, so drawing a flare never changes the lockstep state. The world must
// outlive the adapter.
#include "engine/fx/FlarePainter.h"

class CombatSim;

class CombatSimFlareOcclusion : public IFlareOcclusion {
public:
    explicit CombatSimFlareOcclusion(CombatSim& sim) : m_Sim(sim) {}
    bool IsRayBlocked(const Vec3& origin, const Vec3& direction, float length,
                      uint32_t ignoreMask) const override;

private:
    CombatSim& m_Sim;
};
