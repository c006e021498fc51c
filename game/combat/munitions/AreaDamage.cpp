/*
 * Repeats a blast around a fixed centre until a set battle time. Init copies the record, halves
 * its damage and sets the expiry; each Think then refreshes the record's entity pointers from weak
 * references and hands it to ApplyRadiusDamage. Init must run before the first Think, which would
 * otherwise find an expiry of 0.
 */
#include "game/combat/munitions/AreaDamage.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/sim/CombatSim.h"

namespace {

const EntityFactoryOf<AreaDamage> s_AreaDamageFactory;

} // namespace

ClassDesc AreaDamage::s_ClassDesc("AreaDamage", "InfoEntity", &s_AreaDamageFactory);

void AreaDamage::Init(const RadiusDamageInfo& record, float duration)
{
    // 1.
    if (record.source)
        m_Source.Assign(record.source);
    else
        m_Source.Reset();
    if (record.excluded)
        m_ExcludedA.Assign(const_cast<EntityBase*>(record.excluded));
    if (record.secondExcluded)
        m_ExcludedB.Assign(const_cast<EntityBase*>(record.secondExcluded));
    // 2. One tick every half second deals the record's damage per second.
    m_Record = record;
    m_Record.damage *= 0.5f;
    // 3.
    m_EffectName = record.hitEffect ? record.hitEffect : "";
    // Points into the zone's own string, so the name outlives the caller's record.
    m_Record.hitEffect = m_EffectName.empty() ? nullptr : m_EffectName.c_str();
    // 4.
    CombatSim* world = GetWorld();
    m_ExpiryTime = (world ? world->GetTime() : 0.0f) + duration;
    SetNextThink(kTickPeriod);
}

void AreaDamage::Think()
{
    CombatSim* world = GetWorld();
    if (!world)
        return;
    // 1.
    if (world->GetTime() >= m_ExpiryTime) {
        // Expiry is checked before dealing damage: a think that falls exactly on the expiry time
        // deals nothing.
        Destroy();
        return;
    }
    // 2. The launcher may be gone; the zone ticks on without a source.
    m_Record.source = static_cast<EntityBase*>(m_Source.Get());
    m_Record.excluded = static_cast<EntityBase*>(m_ExcludedA.Get());
    m_Record.secondExcluded = static_cast<EntityBase*>(m_ExcludedB.Get());
    // 3.
    ApplyRadiusDamage(*world, m_Record);
    ++m_Ticks;
    // 4.
    SetNextThink(kTickPeriod);
}
