/*
 * Keeps a ship-derived platform on its orbit by answering the movement code's steering request
 * with a moving point on that orbit. The constructor hooks the steering object into m_nav, OnSpawn
 * adds the traffic agent and enters the platform in a program-wide list, and the destructor undoes
 * all three. A script block is parsed into a launch record, which Load then builds. Whether the
 * platform is selectable also decides who controls it.
 */
#include "game/combat/entities/DefencePlatform.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/RandomSource.h"
#include "game/combat/entities/Orbit.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TargetingOptions.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include <algorithm>

namespace {

const EntityFactoryOf<DefencePlatform> s_DefencePlatformFactory;

} // namespace

ClassDesc DefencePlatform::s_ClassDesc("DefencePlatform", "ShipBase", &s_DefencePlatformFactory);

std::vector<DefencePlatform*> DefencePlatform::s_Platforms;

void DefencePlatformSteering::Compute(ShipMovement& /*nav*/, CombatWaypoint& target, ShipDynamics& /*limits*/,
                                      float /*dt*/)
{
    m_Platform.GetSteeringTarget(target);
}

DefencePlatform::DefencePlatform() : m_pSteering(std::make_unique<DefencePlatformSteering>(*this))
{
    m_bDefencePlatform = true;
    m_TrafficAgent.m_Flags = TrafficAgent::FLAG_ENABLED;
    m_nav.SetSteering(m_pSteering.get());
    // Plain targetable body: target class bit 0 only.
    m_TargetClassBits = 1;
    SetTargetable(true);
    SetSelectable(false);
    SetAcceptsMoveOrders(false);
    SetFocal(true);
}

DefencePlatform::~DefencePlatform()
{
    std::erase(s_Platforms, this);
    // m_nav belongs to the base class and outlives this class's members, so its raw pointers to
    // the agent and the steering are cleared before those members are destroyed.
    m_nav.UnregisterAgents();
    m_nav.SetAgents(nullptr, 0, nullptr);
    m_nav.SetSteering(nullptr);
    m_pSteering.reset();
}

void DefencePlatform::OnSpawn()
{
    ShipBase::OnSpawn();
    GameCombatSim* battle = GetBattle();
    if (!m_nav.GetAgent() && battle) {
        m_TrafficAgent.m_Priority = SHIP_TRAFFIC_PRI_DEFPLAT;
        m_TrafficAgent.m_Kind = m_ShipClass;
        // As a ship: the largest thrust over the mass.
        const Vec3& forces = m_forceLimits.m_Forces;
        // Forces of 10, 40 and 20 with an inverse mass of 0.5 give 40 * 0.5 = 20.
        m_TrafficAgent.m_MaxAcceleration = std::max({forces.x, forces.y, forces.z}) * m_RigidBody.m_InvMass;
        // Sphere and velocity are filled in before the agent is handed over, so traffic does not
        // start with an empty one.
        RefreshTrafficAgent();
        m_nav.SetAgents(&m_TrafficAgent, 1, &battle->GetTraffic());
        m_nav.EnableTraffic();
    }
    if (battle) {
        const TargetingOptions* options = battle->GetTargetingOptions();
        const float period = options ? options->m_UpdatePeriod : 1.0f;
        // With a period of 2 and a draw of 0.25 the first think is set to 0.5, so platforms
        // spawned together do not all think in the same frame.
        SetNextThink(period * battle->GetRandom().FloatInRange(0.0f, 1.0f));
    }
    if (std::find(s_Platforms.begin(), s_Platforms.end(), this) == s_Platforms.end())
        s_Platforms.push_back(this);
}

void DefencePlatform::RefreshTrafficAgent()
{
    const Sphere& sphere = GetWorldPickingSphere();
    m_TrafficAgent.SetSphere(sphere.center, sphere.radius);
    m_TrafficAgent.m_Velocity = GetVelocity();
}

void DefencePlatform::Update()
{
    RefreshTrafficAgent();
    ShipBase::Update();
    // The battle's fixed step of every ship runs from its update.
    Step();
}

void DefencePlatform::Think()
{
    GameCombatSim* battle = GetBattle();
    const TargetingOptions* options = battle ? battle->GetTargetingOptions() : nullptr;
    SetNextThink(options ? options->m_UpdatePeriod : 1.0f);
}

void DefencePlatform::OnDeath()
{
    ShipBase::OnDeath();
    Explode();
}

bool DefencePlatform::IsAIControlled() const
{
    return IsSelectable() ? ShipBase::IsAIControlled() : true;
}

int DefencePlatform::ParseKeys(ScriptReader& reader)
{
    ShipLaunchParams record;
    const int status = ParseCreationKeys(reader, *this, record, 1);
    // A failed build is only logged; the returned status still tells how the parsing went.
    if (!Load(record))
        LogPrint(2, "DefencePlatform::ParseKeys: the platform \"%s\" was not built\n",
                 record.m_DesignName.c_str());
    return status;
}

bool DefencePlatform::Load(const ShipLaunchParams& record)
{
    return ShipBase::Load(record, nullptr, 0);
}

void DefencePlatform::EnableControl()
{
    SetSelectable(true);
}

float DefencePlatform::GetClassHeight() const
{
    if (m_ShipClass == kClassDestroyer)
        return Orbit::kClassHeight;
    if (m_ShipClass == kClassCruiser)
        return -Orbit::kClassHeight;
    return 0.0f;
}

void DefencePlatform::GetSteeringTarget(CombatWaypoint& target) const
{
    if (!m_pOrbit)
        return;
    Vec3 position, tangent;
    m_pOrbit->PositionAt(m_OrbitAngle, &position, nullptr, &tangent);
    position.z = GetClassHeight();
    target.Position = position;
    const float speed = m_pOrbit->GetOrbitSpeed();
    target.Velocity = Vec3(tangent.x * speed, tangent.y * speed, tangent.z * speed);
    // Taking the current orientation as the target asks for no heading change, so any turning
    // comes from RotVelocity alone.
    target.Orientation = m_RigidBody.m_ActiveConfig.m_Orientation;
    target.RotVelocity = Vec3(0.0f, 0.0f, -m_forceLimits.m_MaxAngularSpeed);
    Quat& q = target.Orientation;
    // For a unit quaternion x^2 + y^2 is the squared sine of half the tilt, so 1e-6 allows about
    // 0.002 radians, or 0.11 degrees. Clearing x and y keeps just the turn about z.
    if (q.x * q.x + q.y * q.y >= kUprightTolerance) {
        // Tilted: right itself about the vertical first, spin afterwards.
        q.x = 0.0f;
        q.y = 0.0f;
        QuatNormalize(q, q);
        target.RotVelocity = Vec3();
    }
}
