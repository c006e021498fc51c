/*
 * Builds a moon from its creation keys, registers it with its battle and keeps model, rigid body
 * and traffic sphere in step. OnCreate claims the battle's moon slot; ReadScriptBlock then loads
 * the model, places the body and gives it momentum. From there Update copies the body's active
 * configuration to the model's root frame and to m_Position. LoadModel must run before anything
 * that uses the mass, because the mass is derived from the picking radius.
 */
#include "game/combat/entities/Moon.h"

#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/GameCombatSim.h"

#include <strings.h>

#include <climits>
#include <cstdlib>

namespace {

const EntityFactoryOf<Moon> s_MoonFactory;

constexpr float kMoonSphereVolume = 4.1887903f; // 4/3 pi
constexpr float kMoonSolidSphereInertia = 0.4f;
constexpr float kMoonDegreesToRadians = 0.017453292f;

Vec3 MoonScaled(const Vec3& v, float s)
{
    return Vec3(v.x * s, v.y * s, v.z * s);
}

} // namespace

ClassDesc Moon::s_ClassDesc("Moon", "Actor", &s_MoonFactory);

const ClassDesc& Moon::GetClassDesc() const
{
    return s_ClassDesc;
}

Moon::Moon() : m_TrafficAgent(this)
{
    // The root frame lives inside m_Model, so this pointer is valid only as long as that member;
    // the destructor clears it before the base class runs.
    m_pRootFrame = &m_Model.GetRoot();
    m_TargetClassBits = 0;
    SetTerrain(true);
    SetTargetable(false);
    SetFocal(true);
    SetInvulnerable(true);
    m_TrafficAgent.m_Priority = INT_MAX;
    m_TrafficAgent.m_Mask = 0;
    m_TrafficAgent.m_Flags = TrafficAgent::FLAG_ENABLED | TrafficAgent::FLAG_PLANAR;
}

Moon::~Moon()
{
    // The traffic was given the address of a member, so the agent has to leave before that member
    // is destroyed.
    if (GameCombatSim* battle = GetBattle())
        battle->GetTraffic().Remove(&m_TrafficAgent);
    m_ModelObjects.Release();
    m_pRootFrame = nullptr;
}

void Moon::OnCreate()
{
    Actor::OnCreate();
    // Each battle has its own moon, whatever other battle the process holds.
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    if (battle->GetMoon())
        LogWarning("Moon::Moon: secondary planets created, was this intentional?\n");
    else
        battle->SetMoon(this);
}

Moon* Moon::GetMoon()
{
    const GameCombatSim* battle = GameCombatSim::GetInstance();
    return battle ? battle->GetMoon() : nullptr;
}

Moon* Moon::GetMoon(const CombatSim& world)
{
    const auto* battle = GameCombatSim::Of(&world);
    return battle ? battle->GetMoon() : nullptr;
}

// Returns what the battle holds after the creation instead of the created entity: OnCreate does
// the registering, so a failed creation shows up here as null.
Moon* Moon::EnsureMoon(CombatSim& world)
{
    auto* battle = GameCombatSim::Of(&world);
    if (!battle) {
        LogWarning("Moon::EnsureMoon: the world is no battle, no moon made\n");
        return nullptr;
    }
    if (!battle->GetMoon())
        world.CreateEntityByName("Moon", CombatSim::CREATE_NO_SPAWN);
    return battle->GetMoon();
}

void Moon::ClearViewObjects()
{
    m_ViewObjects.clear();
    m_ViewObjects.shrink_to_fit();
}

void Moon::LoadModel(const char* name)
{
    // 1.
    m_ModelObjects.Release();
    if (!m_Model.Load(name, true))
        LogWarning("Moon: couldn't load model %s\n", name ? name : "");
    // 2. One scene object carries the meshes, as for debris.
    m_ModelObjects.Attach(this, m_Model, kDrawDistance);
    // 3.
    Update();
    // The radius found here feeds the mass, the inertia and the traffic sphere below, so it has to
    // be current first.
    UpdatePickingSphere();
    // 4.
    const float r = m_PickingRadius;
    // Density times sphere volume, then 0.4 m r² about each axis. A radius of 10 gives a mass of
    // about 5445 and an inertia of about 217800.
    const float mass = kDensity * kMoonSphereVolume * r * r * r;
    const float k = kMoonSolidSphereInertia * r * r * mass;
    m_RigidBody.SetMass(mass);
    m_RigidBody.SetRotMass(Vec3(k, k, k));
    // 5.
    GameCombatSim* battle = GetBattle();
    // Taking the agent out first keeps a second LoadModel from adding it twice, and its sphere
    // changes while it is out of the traffic.
    if (battle)
        battle->GetTraffic().Remove(&m_TrafficAgent);
    RefreshTrafficSphere();
    if (battle)
        battle->GetTraffic().Add(&m_TrafficAgent);
}

void Moon::RefreshTrafficSphere()
{
    Vec3 centre = m_PickingCentre;
    // The picking centre is in the model's space, so the root frame must already be updated when
    // this runs.
    Mat4TransformPointCopy(centre, m_Model.GetRoot().GetToRootMatrix(), m_PickingCentre);
    m_TrafficAgent.SetSphere(centre, m_PickingRadius + kTrafficMargin);
}

void Moon::Place(const Vec3& position, const Quat& orientation)
{
    m_RigidBody.m_ActiveConfig.m_Centroid = position;
    m_RigidBody.m_ActiveConfig.m_Orientation = orientation;
    Update();
}

void Moon::Update()
{
    SetFade(m_FadeAlpha);
    const RigidBody::Config& config = m_RigidBody.m_ActiveConfig;
    Mat4 m;
    Mat4FromQuat(m, config.m_Orientation);
    // Row 3 holds the translation, as vectors are multiplied as rows.
    m(3, 0) = config.m_Centroid.x;
    m(3, 1) = config.m_Centroid.y;
    m(3, 2) = config.m_Centroid.z;
    Frame& root = m_Model.GetRoot();
    root.GetToParentMatrix() = m;
    root.UpdateWorld();
    // The sensing lists read the moon's place; a moon set moving by its
    // creation keys keeps its traffic sphere with it.
    const bool moved = config.m_Centroid.x != m_Position.x || config.m_Centroid.y != m_Position.y ||
                       config.m_Centroid.z != m_Position.z;
    // Stored only after the comparison above; stored earlier, moved would always be false and the
    // traffic sphere would stay behind. The comparison is exact, so a moon at rest costs no
    // refresh.
    m_Position = config.m_Centroid;
    if (moved)
        RefreshTrafficSphere();
}

void Moon::OnCollision(const CollisionInfo& info)
{
    CollisionResponse(*this, info.m_pOther, info.m_Speed, info.m_Point, info.m_Normal,
                      ACTOR_MOON_COLLIDE_SOUND.c_str(), kCollideEffect, kCollideSoundDistance);
}

bool Moon::ReadScriptBlock(ScriptReader& reader)
{
    std::string model;
    Vec3 position, velocity;
    Quat orientation;
    // The values are only collected here, so the order of the keys in the block does not matter,
    // and a repeated key overwrites the earlier one.
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "model") == 0)
            model = entry.m_Value;
        else if (strcasecmp(entry.m_Key, "pos") == 0)
            ParseVec3(entry.m_Value, position);
        else if (strcasecmp(entry.m_Key, "vel") == 0)
            ParseVec3(entry.m_Value, velocity);
        else if (strcasecmp(entry.m_Key, "rot") == 0)
            ParseOrientation(entry.m_Value, orientation);
        else if (strcasecmp(entry.m_Key, "rotaxis") == 0)
            ParseDirection(entry.m_Value, m_RotationAxis);
        else if (strcasecmp(entry.m_Key, "rotspeed") == 0)
            m_RotationSpeed = static_cast<float>(std::atof(entry.m_Value)) * kMoonDegreesToRadians;
    });
    LoadModel(model.c_str());
    Place(position, orientation);
    // Momentum is velocity times mass, which is why the model had to be loaded first.
    m_RigidBody.m_ActiveConfig.m_Momentum = MoonScaled(velocity, m_RigidBody.m_Mass);
    Mat3 inertia;
    RigidBody::GetWorldInvInertia(inertia, m_RigidBody.m_ActiveConfig, m_RigidBody.m_RotMass);
    Vec3 spin;
    Mat3TransformVec(spin, inertia, MoonScaled(m_RotationAxis, m_RotationSpeed));
    m_RigidBody.m_ActiveConfig.m_RotMomentum = spin;
    // A failed read still leaves a loaded and placed moon, made from the values read up to then;
    // only the result tells the caller.
    return status == SCRIPT_OK;
}
