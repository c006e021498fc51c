/*
 * Pulls on the bodies around a fixed centre for as long as the entity lives. CreateGravityWell
 * fills in the fields and schedules Think, Update applies the pull each step, and Think ends the
 * well.
 */
#include "game/combat/munitions/GravityWell.h"

#include "engine/core/Log.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/WorldHelpers.h"

#include <bit>

namespace {

const EntityFactoryOf<GravityWell> s_GravityWellFactory;

// Logs the exact bits, so even the smallest difference in a value shows.
uint32_t LogWellFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

} // namespace

ClassDesc GravityWell::s_ClassDesc("GravityWell", "InfoEntity", &s_GravityWellFactory);

void GravityWell::Update()
{
    // Uses the world's last step, so the pull is scaled to the time simulated.
    if (CombatSim* world = GetWorld())
        ApplyRadialPull(*world, m_Centre, m_Radius, m_Force, m_Owner, world->GetLastStep());
}

// The think set at creation is used purely as the well's end timer.
void GravityWell::Think()
{
    Destroy();
}

uint32_t GravityWell::SyncLogState()
{
    uint32_t sum = BaseSyncLogState();
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Owner, "m_Owner"));
    sum += LogWellFloat(m_Centre.x, "m_Centre.x");
    sum += LogWellFloat(m_Centre.y, "m_Centre.y");
    sum += LogWellFloat(m_Centre.z, "m_Centre.z");
    sum += LogWellFloat(m_Radius, "m_Radius");
    sum += LogWellFloat(m_Force, "m_Force");
    return sum;
}

GravityWell* CreateGravityWell(CombatSim& world, const Vec3& centre, float radius, float force,
                               float duration)
{
    // The fields are set after creation, so until then the well holds its defaults.
    EntityBase* entity = world.CreateEntity(&GravityWell::s_ClassDesc, 0);
    if (!entity) {
        LogPrint(2, "CreateGravityWell: no well made.\n");
        return nullptr;
    }
    auto* well = static_cast<GravityWell*>(entity);
    well->m_Owner = -1;
    well->m_Centre = centre;
    well->m_Radius = radius;
    well->m_Force = force;
    well->SetNextThink(duration);
    return well;
}
