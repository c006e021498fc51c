/*
 * Tracks ammunition, damage and knock-out for the ships of an automatic resolution. TakeDamage
 * spreads a hit over the sections through AbsorbInSection, and IsOut judges the outcome from the
 * same per-section health and damage. Ship ids come from one counter shared by the whole program.
 */
#include "game/strategy/server/AutoResolveRecords.h"

#include "game/strategy/model/StarShip.h"

#include <algorithm>

namespace {

// Ids of one resolution's ships; the resolver starts it over for every run.
int32_t s_NextShipId = 0;

} // namespace

void ResolveWeapon::CountShot()
{
    ++m_TotalShots;
    ++m_PhaseShots;
    // With ammunition 3, the third shot sets the count to 0 and puts the group out of action.
    if (!HasUnlimitedAmmunition() && m_TotalShots >= m_Ammunition)
        m_Count = 0;
}

// The first id after a reset is 1. Copies keep their id, since only this constructor draws a new
// one.
ResolveShip::ResolveShip() : m_Id(++s_NextShipId)
{
}

void ResolveShip::ResetIdCounter()
{
    s_NextShipId = 0;
}

void ResolveShip::TakeDamage(float amount)
{
    float rest = AbsorbInSection(m_AimSection, amount);
    for (int32_t section = 0; section < TripleSum::kSectionCount; ++section)
        if (section != m_AimSection)
            rest = AbsorbInSection(section, rest);
}

float ResolveShip::AbsorbInSection(int32_t section, float amount)
{
    if (amount < kResolveNearlyZero)
        return 0.0f;
    if (section < 0 || section >= TripleSum::kSectionCount)
        return amount;
    const float health = m_Health.Get(section);
    const float before = m_Damage.Get(section);
    if (m_DesignHealth.Get(section) == 0.0f || before >= health)
        return amount;
    // Damage stops at the section's health: 50 against health 40 with 10 already taken adds 30 and
    // passes 20 on.
    const float after = std::min(before + amount, health);
    m_Damage.Set(section, after);
    return amount - (after - before);
}

bool ResolveShip::IsOut() const
{
    if (m_State & STATE_REMOVED)
        return true;
    int32_t present = 0;
    int32_t destroyed = 0;
    for (int32_t section = 0; section < TripleSum::kSectionCount; ++section) {
        if (m_DesignHealth.Get(section) <= 0.0f)
            continue;
        ++present;
        if (m_Damage.Get(section) >= m_Health.Get(section))
            ++destroyed;
    }
    // With three sections present, class 1 is out after losing two, class 2 only after all three.
    // A ship with no section present counts as out.
    return destroyed >= present || (m_Class < 2 && destroyed >= 2);
}

bool ResolveShip::IsDeployed() const
{
    return m_pShip && m_pShip->m_bDeployed;
}

bool ResolveShip::IsPlatform() const
{
    return HasShipFlags(0x400);
}

bool ResolveShip::HasShipFlags(uint32_t flags) const
{
    return m_pShip && m_pShip->HasFlags(flags);
}
