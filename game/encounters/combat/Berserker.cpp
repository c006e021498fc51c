/*
 * Flies one huge carrier to a point near the combat planet and decides when its two kinds of craft
 * leave. Each Update runs the carrier's own step, orders the ship to its station, then requests
 * pyramid launches by distance to that station and disc launches by danger. Damage feeds the
 * second decision through a flag that is never cleared, so one effective hit keeps the disc
 * requests coming for good.
 */
#include "game/encounters/combat/Berserker.h"

#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/GameCombatSim.h"

#include <cmath>
#include <cstdint>

namespace {

const EntityFactoryOf<Berserker> s_BerserkerFactory;

constexpr int32_t kEveryCraft = 2147483647;

} // namespace

ClassDesc Berserker::s_ClassDesc("Berserker", "Carrier", &s_BerserkerFactory);

Berserker::Berserker()
{
    // Its station is its only order: no ship group or stance picks for it.
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    m_nav.SetSteering(&m_Navigator);
}

// The navigator is a member and dies before the Carrier base, so the base's movement must let go
// of it here. The node frames leave their parents for the same reason: they are freed with this
// object while the hull's frames belong to the base.
Berserker::~Berserker()
{
    m_nav.SetSteering(nullptr);
    for (const std::unique_ptr<Frame>& frame : m_NodeFrames)
        frame->SetParent(nullptr);
}

Frame* Berserker::AddNodeFrame()
{
    m_NodeFrames.push_back(std::make_unique<Frame>());
    return m_NodeFrames.back().get();
}

// Worked example: with the planet at the origin, a radius of 1000 and the Berserker at (10000, 0,
// 0), the direction is (1, 0, 0), the reach 1000 + 2500, and the station (3500, 0, 0).
Vec3 Berserker::GetStation() const
{
    float planet[4];
    GetCombatPlanetSphere(planet);
    const Vec3 centre(planet[0], planet[1], planet[2]);
    const Vec3& at = GetRigidBody().m_ActiveConfig.m_Centroid;
    Vec3 out;
    if (Vec3Normalize(out, Vec3(at.x - centre.x, at.y - centre.y, at.z - centre.z)) <= 0.0f)
        out = Vec3();
    const float reach = planet[3] + kStationGap;
    return Vec3(centre.x + reach * out.x, centre.y + reach * out.y, centre.z + reach * out.z);
}

// A relation of 0 already counts as a threat, not just a negative one. The counter covers every
// other ship looked at, friendly or killed ones included, so the search gives up after 200 ships.
bool Berserker::IsThreatened() const
{
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return false;
    const Vec3& at = GetRigidBody().m_ActiveConfig.m_Centroid;
    PhysicalEntity* found[kMaxQueried];
    const int hits = battle->RadiusQuery(at, kThreatRange, 0, 0, found, kMaxQueried);
    int32_t counted = 0;
    for (int i = 0; i < hits && counted < kMaxCounted; ++i) {
        const ShipBase* ship = AsShipBase(found[i]);
        if (!ship || ship == this)
            continue;
        ++counted;
        const Vec3& other = ship->GetRigidBody().m_ActiveConfig.m_Centroid;
        const float dx = other.x - at.x;
        const float dy = other.y - at.y;
        const float dz = other.z - at.z;
        if (battle->GetRelation(GetPlayerIndex(), ship->GetPlayerIndex()) <= 0 && !ship->IsKilled() &&
            dx * dx + dy * dy + dz * dz <= kThreatRange * kThreatRange)
            return true;
    }
    return false;
}

void Berserker::Update()
{
    Carrier::Update();
    const Vec3 station = GetStation();
    const Vec3 at = GetRigidBody().m_ActiveConfig.m_Centroid;
    CombatWaypoint order;
    MakeWaypoint(order, at, station, 0.0f);
    // Straight to the movement: the Normal stance's step would flatten it.
    m_Waypoint = order;
    m_nav.SetOrder(order, 0);
    const float dx = station.x - at.x;
    const float dy = station.y - at.y;
    const float dz = station.z - at.z;
    // The station lies on the line through the ship, so for a station 3500 from the planet's
    // centre the pyramids are requested while the ship is between 3000 and 4000 from it.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) < kPyramidLaunchRange)
        for (int32_t group = kFirstPyramidGroup; group < kFirstPyramidGroup + kPyramidGroups; ++group)
            LaunchFightersNearest(group, kEveryCraft, at);
    if (m_bHurt || IsThreatened())
        LaunchFightersNearest(kDiscGroup, kEveryCraft, at);
}

// Health is compared around the base call, so a hit that costs no health does not release the
// discs.
void Berserker::Damage(const DamageInfo& info)
{
    const float before = GetHealth();
    Carrier::Damage(info);
    if (GetHealth() < before)
        m_bHurt = true;
}
