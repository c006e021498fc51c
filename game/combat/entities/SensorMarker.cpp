/*
 * Keeps what the tactical map shows of one actor and answers the view's picking questions. Reset
 * binds an actor and scatters its ghost blips, RecordWake adds wake segments as battle time
 * passes, and RefreshSphere must run before m_ViewCentre and m_ViewRadius are read, as they do not
 * follow the actor by themselves. The marker holds a plain pointer to its actor, and the
 * constructor and destructor enter it in the global list and take it out.
 */
#include "game/combat/entities/SensorMarker.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Random.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Ship.h"

#include <cmath>

std::list<SensorMarker*> SensorMarker::s_Markers;

SensorMarker::SensorMarker()
{
    // A list iterator stays valid while other markers come and go, so the destructor can erase its
    // own entry without a search.
    m_Registration = s_Markers.insert(s_Markers.end(), this);
}

SensorMarker::~SensorMarker()
{
    s_Markers.erase(m_Registration);
}

void SensorMarker::Hide()
{
    m_bVisible = 0;
    m_GhostCount = 0;
    m_IconKind = KIND_NONE;
}

void SensorMarker::Reset(Actor* actor)
{
    // Hide leaves m_pActor in place, so a later ResetIfBound fills the marker from the same actor
    // again.
    if (!actor) {
        Hide();
        return;
    }
    m_pActor = actor;
    m_IconKind = actor->GetMarkerKind();
    m_GhostOffsets.clear();
    m_GhostCount = actor->GetGhostCount();
    if (m_GhostCount <= 0)
        return;
    uint32_t seed = RandomSeedFromTime();
    for (int32_t i = 0; i < m_GhostCount; ++i) {
        const float angle = RandomFloat(seed) * 6.2831855f;
        // Draws of 0 and 0.5 put the blip 25 and 37.5 units from the actor, in the battle plane.
        const float distance = (RandomFloat(seed) + 1.0f) * 25.0f;
        m_GhostOffsets.push_back(Vec3(distance * std::sin(angle), distance * std::cos(angle), 0.0f));
    }
}

void SensorMarker::ResetIfBound()
{
    if (m_pActor)
        Reset(m_pActor);
}

void SensorMarker::RecordWake(float battleTime)
{
    if (!m_pActor || battleTime <= m_NextWakeTime)
        return;
    // The actor's two sides in the battle plane: its bounding sphere's
    // centre moved by its radius along its right axis.
    const Sphere& sphere = m_pActor->GetSphere();
    const Vec3 right = RotateToWorld(m_pActor->GetRigidBody().m_ActiveConfig.m_Orientation, Vec3(1, 0, 0));
    const Vec3 first(sphere.center.x - right.x * sphere.radius, sphere.center.y - right.y * sphere.radius,
                     0.0f);
    const Vec3 second(sphere.center.x + right.x * sphere.radius, sphere.center.y + right.y * sphere.radius,
                      0.0f);
    const Vec3 velocity = m_pActor->GetVelocity();
    const float speed =
        std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z);
    // Faster actors are sampled less often: speed 50 gives 0.2 + 0.2 = 0.4 seconds to the next
    // sample. The time moves on for a standing actor too, which leaves no segment.
    m_NextWakeTime = battleTime + 0.2f + speed * 0.01f * 0.4f;
    m_WakeClass = 0;
    if (speed <= 0.0f)
        return;
    m_WakeClass = speed < 20.0f ? 2 : (speed < 60.0f ? 3 : 4);
    const Vec3 d(second.x - first.x, second.y - first.y, second.z - first.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    WakeSegment segment;
    segment.midpoint = Vec3(first.x + 0.5f * d.x, first.y + 0.5f * d.y, first.z + 0.5f * d.z);
    // Guards the division when the bounding sphere has no radius and both sides coincide.
    segment.direction = length > 0.0f ? Vec3(d.x / length, d.y / length, d.z / length) : Vec3();
    segment.length = length;
    m_Wake.push_back(segment);
}

bool IsPlaneMarkerKind(int32_t iconKind)
{
    return iconKind != SensorMarker::KIND_PLANET && iconKind != SensorMarker::KIND_MOON;
}

float SensorMarker::GetShipClassRadius(int32_t shipClass)
{
    // A fixed table, so that small ships stay easy to click whatever their model.
    static constexpr float kRadii[] = {25.0f, 75.0f, 200.0f};
    return shipClass >= 0 && shipClass < 3 ? kRadii[shipClass] : 0.0f;
}

void SensorMarker::RefreshSphere()
{
    if (!m_pActor) {
        m_ViewCentre = Vec3(0.0f, 0.0f, 0.0f);
        m_ViewRadius = kMinViewRadius;
        return;
    }
    m_ViewCentre = m_pActor->GetWorldPickingSphere().center;
    if (IsPlaneMarkerKind(m_IconKind))
        m_ViewCentre.z = 0.0f;
    // Ships and the classes built on them (carriers, wraiths), not platforms.
    if (const Ship* ship = CachedCast<Ship>(m_pActor))
        m_ViewRadius = GetShipClassRadius(ship->GetShipClass());
    else
        m_ViewRadius = m_pActor->GetLocalPickingSphere().radius;
    // Written as a negation so that a NaN radius is raised to the minimum too.
    if (!(m_ViewRadius > kMinViewRadius))
        m_ViewRadius = kMinViewRadius;
}

Vec3 SensorMarker::GetGhostOffset(int32_t index) const
{
    if (index < 0 || index >= m_GhostCount || index >= static_cast<int32_t>(m_GhostOffsets.size()))
        return Vec3(0.0f, 0.0f, 0.0f);
    return m_GhostOffsets[static_cast<size_t>(index)];
}

Vec3 SensorMarker::GetActorVelocity() const
{
    return m_pActor ? m_pActor->GetVelocityUnlessFrozen() : Vec3(0.0f, 0.0f, 0.0f);
}
