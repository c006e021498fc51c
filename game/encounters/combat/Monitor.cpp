/*
 * Builds a turning station from a launch entry and stands it in the battle. CreateMonitor leaves
 * it unspawned so that the caller can place it first; the order is CreateMonitor, PlaceMonitor,
 * Spawn, because the spin set at spawning depends on the orientation given by the placing. From
 * then on the steering callback supplies the target that keeps it on its spot and turning.
 */
#include "game/encounters/combat/Monitor.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Asteroid.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/TrafficManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/strategy/model/ShipLaunchParams.h"

namespace {

const EntityFactoryOf<Monitor> s_MonitorFactory;

constexpr int32_t kNonPlayerSpecies = 4;
constexpr float kMonitorClearRadius = 1000.0f;

} // namespace

ClassDesc Monitor::s_ClassDesc("Monitor", "ShipBase", &s_MonitorFactory);

void MonitorNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics&, float)
{
    // The target orientation is the one the body has now, so there is no heading to turn back to;
    // the rotation velocity alone asks for the turn.
    target.Position = nav.m_Waypoint.Position;
    target.Velocity = Vec3();
    target.Orientation = m_Monitor.GetRigidBody().m_ActiveConfig.m_Orientation;
    target.RotVelocity = Vec3(0.0f, 0.0f, g_AsteroidMonitorRotateSpeed);
}

Monitor::Monitor()
{
    m_bMonitor = true;
    SetSelectable(false);
    m_nav.SetSteering(&m_Navigator);
}

Monitor::~Monitor()
{
    // The navigator is a member of this class and is destroyed before the base that holds m_nav,
    // so the pointer to it is cleared here.
    m_nav.SetSteering(nullptr);
}

void Monitor::OnSpawn()
{
    ShipBase::OnSpawn();
    // Ships give way to the station.
    if (TrafficAgent* agent = m_nav.GetAgent())
        agent->m_Priority = SHIP_TRAFFIC_PRI_DN + 1;
    // The body starts out already turning. The tensor follows the current orientation, so the
    // station must be oriented before this runs.
    Mat3 inertia;
    RigidBody::GetWorldInvInertia(inertia, m_RigidBody.m_ActiveConfig, m_RigidBody.m_RotMass);
    Vec3 momentum;
    Mat3TransformVec(momentum, inertia, Vec3(0.0f, 0.0f, g_AsteroidMonitorRotateSpeed));
    m_RigidBody.m_ActiveConfig.m_RotMomentum = momentum;
}

ShipBase* CreateMonitor(GameCombatSim& battle, const ShipLaunchParams& entry)
{
    auto* monitor =
        dynamic_cast<Monitor*>(battle.CreateEntity(&Monitor::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    if (!monitor)
        return nullptr;
    if (!monitor->Load(entry, ShipBase::kDefaultJoints, 2)) {
        LogWarning("CreateMonitor: \"%s\" did not build\n", entry.m_DesignName.c_str());
        battle.DestroyEntity(monitor);
        return nullptr;
    }
    // Selection stays off whatever the load set.
    monitor->SetSelectable(false);
    const CombatPlayer* owner = battle.GetPlayer(entry.m_CombatPlayerIndex);
    if (owner && owner->m_Options.m_Species == kNonPlayerSpecies)
        monitor->SetWeaponsFreeDelay(g_AsteroidMonitorInitialWeaponsFreeDelay);
    return monitor;
}

bool PlaceMonitor(Monitor* monitor, const Vec3& d, float range)
{
    if (!monitor)
        return false;
    // d must have length 1 for range to be the distance: d (0, 1, 0) with range 500 gives the
    // position (0, 500, 0) and the facing (0, -1, 0).
    const Vec3 position(d.x * range, d.y * range, d.z * range);
    Mat3 axes;
    Mat3FromDirUp(axes, Vec3(-d.x, -d.y, -d.z), Vec3(0.0f, 0.0f, 1.0f));
    Quat orientation;
    QuatFromMat3(orientation, axes);
    RigidBody& body = monitor->GetRigidBody();
    body.m_ActiveConfig.m_Centroid = position;
    body.m_ActiveConfig.m_Orientation = orientation;
    CombatWaypoint stop;
    stop.Position = position;
    stop.Orientation = orientation;
    monitor->m_nav.SetOrder(stop, 0);
    if (CombatSim* world = monitor->GetWorld())
        RemoveAsteroidsInSphere(*world, position, kMonitorClearRadius);
    return true;
}
