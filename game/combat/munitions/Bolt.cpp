/*
 * Flies bolts along straight lines and settles what they strike. Begin readies a pooled bolt and
 * Place aims it; each Update then casts a ray over the bolt's length plus one step and ends in a
 * miss, an evasion, a ricochet or a hit. The frame's origin is the bolt's tail, row 1 its heading
 * and row 3 its position. Draws that affect the fight come from the battle's seed and must keep
 * their order on all machines, while decals use a local draw. RemoveBolt comes last in a bolt's
 * life, as what precedes it still reads the edict and the payload.
 */
#include "game/combat/munitions/Bolt.h"

#include "engine/core/GlobalConsts.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/fx/Decal.h"
#include "engine/fx/DecalManager.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/battle/SceneModelAdapter.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Mesh.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/munitions/GravityWell.h"
#include "game/combat/munitions/MissileBase.h"
#include "game/combat/munitions/PayloadEdicts.h"
#include "game/combat/session/BattleResults.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponPayload.h"

#include <bit>
#include <cmath>
#include <string>

namespace {

// These hold the values read from the data file under the quoted names. The rest of the program
// sees them through the constant references further down, so only the loader's entries write them.
std::string s_PlanetBoltImpactDecalName;
GlobalConstEntry s_PlanetBoltImpactDecalNameEntry(&s_PlanetBoltImpactDecalName,
                                                  "PLANET_BOLT_IMPACT_DECALNAME", ParseConstString,
                                                  "Data/Combat/planet.txt");
// The three scales are 0 until the constants are loaded, which would give planet decals no size.
float s_PlanetBoltImpactDecalWidthScale = 0;
GlobalConstEntry s_PlanetBoltImpactDecalWidthScaleEntry(&s_PlanetBoltImpactDecalWidthScale,
                                                        "PLANET_BOLT_IMPACT_DECALWIDTHSCALE", ParseConstFloat,
                                                        "Data/Combat/planet.txt");
float s_PlanetBoltImpactDecalHeightScale = 0;
GlobalConstEntry s_PlanetBoltImpactDecalHeightScaleEntry(&s_PlanetBoltImpactDecalHeightScale,
                                                         "PLANET_BOLT_IMPACT_DECALHEIGHTSCALE",
                                                         ParseConstFloat, "Data/Combat/planet.txt");
float s_PlanetBoltImpactDecalDepthScale = 0;
GlobalConstEntry s_PlanetBoltImpactDecalDepthScaleEntry(&s_PlanetBoltImpactDecalDepthScale,
                                                        "PLANET_BOLT_IMPACT_DECALDEPTHSCALE", ParseConstFloat,
                                                        "Data/Combat/planet.txt");

// Below this a length or a divisor counts as zero.
constexpr float kBoltTiny = 1.1920929e-7f;
constexpr float kHalfPi = 1.57079633f;

Vec3 BoltRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

void SetBoltRow(Mat4& m, int row, const Vec3& v)
{
    m(row, 0) = v.x;
    m(row, 1) = v.y;
    m(row, 2) = v.z;
}

float BoltDot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vec3 BoltAlong(const Vec3& origin, const Vec3& direction, float distance)
{
    // The distance is in true units only for a direction of unit length, as the bolt's heading is.
    return Vec3(origin.x + direction.x * distance, origin.y + direction.y * distance,
                origin.z + direction.z * distance);
}

// The world matrix of the struck part's node (identity for a part without
// a frame).
Mat4 BoltNodeMatrix(const SceneObject* object)
{
    if (object && object->m_Model.m_pFrame)
        return object->m_Model.m_pFrame->GetToRootMatrix();
    return Mat4{};
}

Frame* BoltNodeFrame(const SceneObject* object)
{
    return object ? object->m_Model.m_pFrame : nullptr;
}

Actor* BoltStruckActor(const RayCastResult& hit)
{
    // Null both for a hit without an entity and for one on something that is not an actor. Such a
    // hit still stops the bolt and sets off its blast, but damages nobody directly.
    return hit.m_pEntity ? CachedCast<Actor>(static_cast<EntityBase*>(hit.m_pEntity)) : nullptr;
}

uint32_t LogBoltFloat(float value, const char* label)
{
    // Logs the bit pattern instead of a rounded number, so machines that differ in the last bit
    // show it.
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

} // namespace

const std::string& PLANET_BOLT_IMPACT_DECALNAME = s_PlanetBoltImpactDecalName;
const float& PLANET_BOLT_IMPACT_DECALWIDTHSCALE = s_PlanetBoltImpactDecalWidthScale;
const float& PLANET_BOLT_IMPACT_DECALHEIGHTSCALE = s_PlanetBoltImpactDecalHeightScale;
const float& PLANET_BOLT_IMPACT_DECALDEPTHSCALE = s_PlanetBoltImpactDecalDepthScale;

void RegisterBoltConstants()
{
    // Finds the constants by this file's path, so their entries have to stay in this file.
    RegisterConstantsDeclaredIn(__FILE__);
}

std::unique_ptr<BoltBase> MakeBolt()
{
    return std::make_unique<Bolt>();
}

Bolt::~Bolt()
{
    // Harmless after an earlier End, which leaves no effect and no edict behind.
    End();
}

// Has to run before Place and Update. It clears what the last flight left in a pooled bolt: frame,
// distance, ignored id and payload.
void Bolt::Begin(GameCombatSim& battle, const std::shared_ptr<PayloadEdict>& edict, float range)
{
    // 1. The list only makes bolts for bolt edicts (BoltEdict::Fire and the
    // shrapnel).
    m_Edict.Assign(edict);
    m_pBoltEdict = static_cast<BoltEdict*>(edict.get());
    m_pPayload = m_pBoltEdict->GetBoltPayload();
    // Reset before the effect is spawned, since the effect hangs on this frame.
    m_Frame.SetParent(nullptr);
    m_Frame.GetToParentMatrix() = Mat4{};
    m_Frame.UpdateWorld();
    m_Range = range;
    m_Travelled = 0.0f;
    const Actor* launcher = edict->GetOwner();
    // The ray skips this id, so a bolt does not strike the ship that fired it. Without a launcher
    // the id is 0.
    m_IgnoreId = launcher ? launcher->GetAmalgamID() : 0;
    const Weapon* weapon = edict->GetWeapon();
    // Used as the ray's exclude mask: it names what the bolt passes through, not what it can
    // strike.
    m_RayMask = weapon->IsDerivedFrom(WEAPONCLASS_ENERGY) ? kEnergyRayMask : kBallisticRayMask;
    // 2.
    LogPrint(4, "Bolt: Created bolt for %s:%u\n", weapon->m_Name.c_str(), m_RayMask);
    // 3. Looks only: a headless battle has no particles.
    if (m_pPayload)
        SpawnWorldEffect(battle, m_pPayload->m_Effect.c_str(), nullptr, &m_Frame, &m_pEffect);
}

void Bolt::End()
{
    if (m_pEffect) {
        // The trail dies out where the bolt ended; the pooled frame flies on
        // with the next bolt.
        if (ParticleSystem* system = m_pEffect->GetSystem()) {
            // The world placement is copied before the parent is cut. The other way round, the
            // trail would jump to its local coordinates near the world's origin.
            system->GetToParentMatrix() = system->GetToRootMatrix();
            system->SetParent(nullptr);
        }
        ParticleSystemHandle::Stop(&m_pEffect);
    }
    m_Edict.Reset();
    m_pBoltEdict = nullptr;
    m_pPayload = nullptr;
}

// Sets heading and position only; range and distance flown stay as Begin left them.
void Bolt::Place(const Mat3& orientation, const Vec3& position)
{
    Mat4& m = m_Frame.GetToParentMatrix();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            m(r, c) = orientation(r, c);
    }
    SetBoltRow(m, 3, position);
    m_Frame.UpdateWorld();
}

Vec3 Bolt::GetPosition() const
{
    // The frame has no parent, so its local matrix is also its world placement. It is current even
    // before UpdateWorld has run.
    return BoltRow(m_Frame.GetToParentMatrix(), 3);
}

Vec3 Bolt::GetForward() const
{
    return BoltRow(m_Frame.GetToParentMatrix(), 1);
}

float Bolt::GetDamageAtTravelled() const
{
    if (!m_pPayload || !m_pBoltEdict)
        return 0.0f;
    // The distance can be negative after a hit closer than the bolt is long, so the range table is
    // read at 0 in that case. With a bonus of 0.25 and a table value of 40 the damage is 50.
    const float travelled = m_Travelled < 0.0f ? 0.0f : m_Travelled;
    return (1.0f + m_pBoltEdict->m_DamageBonus) * m_pPayload->m_Ranges.Interpolate(travelled).m_Damage;
}

// Moves the bolt by one step and deals with at most one strike. Origin and heading are read before
// the frame moves, because the hit distance is measured from there.
void Bolt::Update(GameCombatSim& battle, float dt)
{
    if (!m_pBoltEdict || !m_pPayload) {
        // A bolt without an edict or payload has nothing to fly by. RemoveBolt ends its life, so
        // nothing may touch it afterwards.
        battle.RemoveBolt(this);
        return;
    }
    const Weapon* weapon = m_pBoltEdict->GetWeapon();
    // 1.
    const float length = m_pPayload->m_BeamLength;
    const float step = dt * weapon->m_MuzzleSpeed;
    const Vec3 origin = GetPosition();
    const Vec3 forward = GetForward();
    // 2.
    RayCastQuery ray;
    ray.m_Origin = origin;
    ray.m_Direction = forward;
    // Starting at the tail and reaching a step beyond the tip, the rays of successive updates
    // overlap and leave no gap. With a length of 20, a speed of 1000 and a frame of 0.05 s the ray
    // is 70 long.
    ray.m_Length = length + step;
    ray.m_IgnoreAmalgam = m_IgnoreId;
    ray.m_ExcludeMask = m_RayMask;
    RayCastResult hit;
    const bool struck = battle.RayCast(&hit, ray, true);
    // 3. After a hit the tip rests on the surface.
    const float advance = struck ? hit.m_Distance - length : step;
    // Added before the strike is settled, so damage is read at the distance where the bolt struck.
    m_Travelled += advance;
    SetBoltRow(m_Frame.GetToParentMatrix(), 3, BoltAlong(origin, forward, advance));
    // 4.
    if (struck) {
        Actor* actor = BoltStruckActor(hit);
        // a. A flicker drive lets the bolt through; it flies on past that ship.
        if (actor && EvadeRoll(actor, weapon)) {
            // One id is held at a time, so this replaces the launcher's. The rest of this step is
            // forfeited and the flight goes on in the next update.
            m_IgnoreId = actor->GetAmalgamID();
        } else {
            // b. The surface normal in world axes, from the part's collision
            // model as the ray found it.
            Vec3 normal;
            Mat4TransformNormal(normal, BoltNodeMatrix(hit.m_pObject), hit.m_Normal);
            // The node's matrix may scale, and the angle below needs a unit normal.
            Vec3Normalize(normal, normal);
            // The angle between the path and the surface: a quarter turn head-on, 0 when grazing.
            // The clamp keeps rounding from pushing the argument outside what asin accepts.
            const float a = std::asin(ClampFloat(-BoltDot(forward, normal), -1.0f, 1.0f));
            // Shallow strikes bounce more readily. At 30 degrees to the surface the chance is 1 -
            // 30/90, about 0.67, and head-on it is 0, before the payload's and the part's
            // modifiers are added.
            float p = 1.0f - std::fabs(a) / kHalfPi + m_pPayload->m_RicochetModifier;
            if (actor)
                p += actor->GetPartDamageModifier(weapon, hit.m_pObject ? hit.m_pObject->m_PartCode : -1);
            // Drawn from the battle's seed whatever the chance is, as long as the strike was not
            // evaded. A draw skipped on one machine would shift the later ones.
            const bool ricochet = RandomChance(battle.GetSeedState(), p);
            // c. Munitions are not pushed, nor the planet: its hull is of the
            // categories kNoPushMask names, which the world does not tag yet.
            const bool pushable = hit.m_pObject && (hit.m_pObject->m_QueryMask & kNoPushMask) == 0 &&
                                  !(actor && (AsPlanet(actor) || AsMunition(actor)));
            // Pushed before Ricochet turns the frame, because Push reads the bolt's heading from
            // it. A bounce passes on twice the impulse of a bolt that stops.
            if (m_pPayload->m_Mass != 0.0f && pushable)
                Push(BoltAlong(origin, forward, hit.m_Distance), normal, hit.m_pEntity->GetRigidBody(),
                     ricochet ? 1.0f : 0.0f);
            if (ricochet) {
                // d. A fresh id: the bolt may strike what it bounced off.
                Ricochet(battle, hit, origin, normal);
                m_IgnoreId = battle.AllocateAmalgamID();
            } else {
                // e.
                Hit(battle, hit, origin);
                // Hit has removed the bolt, so the frame update and the expiry test below must not
                // run.
                return;
            }
        }
    }
    // 6.
    m_Frame.UpdateWorld();
    // Reached by bolts that missed, were evaded or bounced. The frame is brought up to date first,
    // as the expire effect is placed by its world matrix.
    CheckExpiry(battle);
}

// Applies the impulse of a collision between two bodies, with the bolt as a point mass. For a bolt
// of mass 2 striking a body of mass 8 through its centre at 100 head-on, the divisor is 1/2 + 1/8
// = 0.625 and the impulse 160; with restitution 1 it is 320.
void Bolt::Push(const Vec3& point, const Vec3& normal, RigidBody& body, float restitution) const
{
    // 1.
    const float boltMass = (1.0f + m_pBoltEdict->m_MassBonus) * m_pPayload->m_Mass;
    // Both masses are divided by further down, so a nearly massless bolt or body gets no push.
    if (boltMass < 1e-6f || body.m_Mass < 1e-6f)
        return;
    // 2.
    const float speed = m_pBoltEdict->GetWeapon()->m_MuzzleSpeed;
    const Vec3 forward = GetForward();
    Vec3 r;
    // The lever arm from the body's centre of mass to the struck point; AddImpulseAtPoint takes
    // this offset, not the world point.
    Vec3Subtract(r, point, body.m_ActiveConfig.m_Centroid);
    Mat3 invInertia;
    body.GetWorldInvInertia(invInertia);
    Vec3 omega;
    Mat3TransformVec(omega, invInertia, body.m_ActiveConfig.m_RotMomentum);
    Vec3 spin;
    Vec3Cross(spin, omega, r);
    // The speed of the surface at the struck point: the body's own motion plus what its spin adds
    // there. A surface moving away along the bolt's path is therefore pushed less.
    const Vec3 contact(body.m_ActiveConfig.m_Momentum.x * body.m_InvMass + spin.x,
                       body.m_ActiveConfig.m_Momentum.y * body.m_InvMass + spin.y,
                       body.m_ActiveConfig.m_Momentum.z * body.m_InvMass + spin.z);
    const Vec3 relative(speed * forward.x - contact.x, speed * forward.y - contact.y,
                        speed * forward.z - contact.z);
    // 3.
    Vec3 rn;
    Vec3Cross(rn, r, normal);
    Vec3 turned;
    Mat3TransformVec(turned, invInertia, rn);
    Vec3 lever;
    Vec3Cross(lever, turned, r);
    // The last term is the body's readiness to turn. A strike off centre makes it larger and so
    // the impulse smaller, since part of the blow goes into spin.
    const float denominator = 1.0f / boltMass + 1.0f / body.m_Mass + BoltDot(normal, lever);
    if (!(std::fabs(denominator) > kBoltTiny))
        return;
    // The normal faces the bolt, so for an approaching bolt this is negative and the impulse
    // points into the body.
    const float j = (1.0f + restitution) * BoltDot(relative, normal) / denominator;
    // 4.
    body.AddImpulseAtPoint(Vec3(normal.x * j, normal.y * j, normal.z * j), r, 1.0f);
}

// Reads the old heading and the struck point first, since the frame is rewritten below. The
// distance flown is kept, so a bounce does not renew the range.
void Bolt::Ricochet(GameCombatSim& battle, const RayCastResult& hit, const Vec3& origin, const Vec3& normal)
{
    // 1.
    const Vec3 forward = GetForward();
    const Vec3 point = BoltAlong(origin, forward, hit.m_Distance);
    // 2. A half turn about the normal, then right and forward negated: the
    // new forward is the old one mirrored in the surface.
    Mat4& m = m_Frame.GetToParentMatrix();
    for (int row = 0; row < 3; ++row) {
        const Vec3 v = BoltRow(m, row);
        // With the normal (0, 0, 1) and the heading (0.6, 0, -0.8), d is -1.6 and the half turn
        // gives (-0.6, 0, -0.8). Negated, that is (0.6, 0, 0.8), the mirrored heading. Two rows
        // are negated, not one, so the axes keep their handedness.
        const float d = 2.0f * BoltDot(v, normal);
        Vec3 turned(d * normal.x - v.x, d * normal.y - v.y, d * normal.z - v.z);
        if (row < 2)
            turned = Vec3(-turned.x, -turned.y, -turned.z);
        SetBoltRow(m, row, turned);
    }
    // 3.
    SetBoltRow(m, 3, BoltAlong(point, BoltRow(m, 1), m_pPayload->m_BeamLength));
    // The tail now lies one bolt length out from the struck point along the new heading. The sound
    // below is placed by the world matrix, so it has to be current here.
    m_Frame.UpdateWorld();
    // 4. Looks: the effect sits on the part, facing out of its surface.
    Frame* node = BoltNodeFrame(hit.m_pObject);
    if (!m_pPayload->m_RicochetEffect.empty()) {
        Vec3 localPoint;
        // The effect is a child of the part's node and needs local coordinates. The hit's own
        // normal is local already, which is why it is used below instead of the world one.
        Mat4InvTransformPoint(localPoint, BoltNodeMatrix(hit.m_pObject), point);
        Mat4 local;
        Mat4FromDirUpPos(local, hit.m_Normal, Vec3(0.0f, 0.0f, 1.0f), localPoint);
        SpawnWorldEffect(battle, m_pPayload->m_RicochetEffect.c_str(), &local, node, nullptr);
    }
    // 5.
    PlayWorldSound(m_pPayload->m_RicochetSound.c_str(), m_pPayload->m_RicochetSoundMinRange,
                   m_pPayload->m_RicochetSoundMaxRange, 3, &m_Frame.GetToRootMatrix(), nullptr, false,
                   nullptr);
    // 6. Both players count it.
    if (const Actor* actor = BoltStruckActor(hit))
        RecordBoltHit(battle, m_pBoltEdict->GetPlayerIndex(), actor->GetPlayerIndex());
}

// Ends the flight: looks first, then damage to what was struck, then the blast around it. The
// origin is where the ray began, since Update has already moved the frame.
void Bolt::Hit(GameCombatSim& battle, const RayCastResult& hit, const Vec3& origin)
{
    // The impact is set back from the surface along this heading: a hit at 45 with a backoff of 2
    // places it 43 from the ray's origin.
    const Vec3 forward = GetForward();
    // 1.
    const Vec3 impact = BoltAlong(origin, forward, hit.m_Distance - m_pPayload->m_ImpactBackoff);
    // 2.
    Actor* actor = BoltStruckActor(hit);
    Planet* planet = actor ? AsPlanet(actor) : nullptr;
    // 3. The impact sits on the surface and faces back toward the shooter,
    // in the struck part's node space.
    const Mat4 nodeMatrix = BoltNodeMatrix(hit.m_pObject);
    Frame* node = BoltNodeFrame(hit.m_pObject);
    // Kept in the node's space so that effect, sound and decal travel with a moving or turning
    // ship. The back point lies one unit towards the shooter and gives the direction to face.
    Vec3 localImpact, localBack, localUp;
    Mat4InvTransformPoint(localImpact, nodeMatrix, impact);
    Mat4InvTransformPoint(localBack, nodeMatrix,
                          Vec3(impact.x - forward.x, impact.y - forward.y, impact.z - forward.z));
    Mat4InvTransformNormal(localUp, nodeMatrix, Vec3(0.0f, 0.0f, 1.0f));
    Mat4 transform;
    Mat4LookAt(transform, localImpact, localBack, localUp);
    // 4.
    if (planet) {
        SpawnWorldEffect(battle, m_pPayload->m_PlanetImpactEffect.c_str(), &transform, node, nullptr);
        PlayWorldSound(m_pPayload->m_PlanetImpactSound.c_str(), m_pPayload->m_PlanetImpactSoundMinRange,
                       m_pPayload->m_PlanetImpactSoundMaxRange, 3, &transform, node, false, nullptr);
    } else {
        SpawnWorldEffect(battle, m_pPayload->m_ImpactEffect.c_str(), &transform, node, nullptr);
        PlayWorldSound(m_pPayload->m_ImpactSound.c_str(), m_pPayload->m_ImpactSoundMinRange,
                       m_pPayload->m_ImpactSoundMaxRange, 3, &transform, node, false, nullptr);
    }
    // 5.
    if (actor)
        LeaveDecal(battle, *actor, hit, localImpact, localBack, planet != nullptr);
    // Meant for the planet's damage figures below; GetDamageAtTravelled already contains the
    // bonus.
    const float bonus = 1.0f + m_pBoltEdict->m_DamageBonus;
    CombatPlayer* attacker = battle.GetPlayer(m_pBoltEdict->GetPlayerIndex());
    const Weapon* weapon = m_pBoltEdict->GetWeapon();
    if (actor) {
        // 6.
        DamageInfo info;
        info.attacker = attacker;
        info.source = m_pBoltEdict->GetOwner();
        info.statisticsKey = weapon->m_Number;
        info.amount = GetDamageAtTravelled();
        info.hitPart = hit.m_pObject;
        // The flag marks this as a counted hit; a ricochet deals no damage here and is recorded
        // through RecordBoltHit instead.
        info.flags = m_pBoltEdict->GetFlags() | DamageInfo::FLAG_COUNTED_HIT;
        actor->Damage(info);
        // 7. Only the planet takes planet damage.
        if (planet)
            planet->DamagePlanet(
                m_pBoltEdict->GetPlayerIndex(), weapon->m_Number, bonus * m_pPayload->m_DamagePopulation,
                bonus * m_pPayload->m_DamageInfrastructure, bonus * m_pPayload->m_DamageTerraforming, 0x6);
    }
    // 8.
    Detonate(battle, impact, actor);
    // Comes after Detonate, which still needs the edict and payload. The struck actor is passed to
    // the blast as its exception, having taken the direct damage already.
    battle.RemoveBolt(this);
}

// Passes the cheap reasons to refuse first and draws the chance only when a decal could be made.
// At most one decal is left per hit.
void Bolt::LeaveDecal(GameCombatSim& battle, Actor& struck, const RayCastResult& hit, const Vec3& localPoint,
                      const Vec3& localBack, bool planet)
{
    // Looks only: the chance is this machine's own (a clock-seeded draw),
    // never the battle's.
    if ((GetRenderSettings().m_Features & RenderSettings::kFeatureDecals) == 0 ||
        struck.GetMaxHitEffects() <= 0)
        return;
    if (!planet && hit.m_pObject && hit.m_pObject->m_PartCode == kNoDecalPart)
        return;
    DecalManager* decals = GetDecalManager();
    const auto* adapter =
        hit.m_pObject ? dynamic_cast<const SceneModelAdapter*>(hit.m_pObject->m_Model.m_pModel) : nullptr;
    // Only a model that goes through the scene adapter has render meshes to put a decal on.
    Model* model = adapter ? adapter->GetModel() : nullptr;
    if (!decals || !model || !battle.GetServices().IsDrawn())
        return;
    // Decal sizes are fractions of the struck model's radius: a width of 0.1 on a model of radius
    // 50 gives 5 units.
    const float radius = hit.m_pObject->m_Model.m_pModel->GetLocalSphere().radius;
    DecalRequest request;
    request.m_Name = planet ? PLANET_BOLT_IMPACT_DECALNAME : m_pPayload->m_ImpactDecal;
    if (planet) {
        // All three scale the width.
        request.m_Width = m_pPayload->m_ImpactDecalWidth * PLANET_BOLT_IMPACT_DECALWIDTHSCALE * radius;
        request.m_Height = m_pPayload->m_ImpactDecalWidth * PLANET_BOLT_IMPACT_DECALHEIGHTSCALE * radius;
        request.m_Depth = m_pPayload->m_ImpactDecalWidth * PLANET_BOLT_IMPACT_DECALDEPTHSCALE * radius;
    } else {
        request.m_Width = m_pPayload->m_ImpactDecalWidth * radius;
        request.m_Height = m_pPayload->m_ImpactDecalHeight * radius;
        request.m_Depth = m_pPayload->m_ImpactDecalDepth * radius;
    }
    // The chance is drawn first, so the search for a neighbouring decal of the same name is made
    // only for those that pass.
    if (!RollImpactDecal() || struck.HasHitEffectNear(request.m_Name, localPoint))
        return;
    // Into the surface: from the back point through the impact.
    Vec3 into;
    Vec3Subtract(into, localPoint, localBack);
    Vec3 direction;
    Vec3Normalize(direction, into);
    for (const std::unique_ptr<ModelMeshList>& list : model->GetMeshLists()) {
        if (!list)
            continue;
        const Mesh* mesh = list->GetMesh(0);
        if (!mesh) {
            LogPrint(2, "NULL lodmesh.  Was \"loadLODs\" specified?\n");
            // Falls back to the next mesh when the first is absent; a list with neither is passed
            // over.
            mesh = list->GetMesh(1);
        }
        if (!mesh)
            continue;
        // A mesh may yield no decal, in which case the next list is tried. The one created is hung
        // on the part's node so that it moves with it.
        if (Decal* decal = decals->CreateDecal(mesh, localPoint, direction, request)) {
            decal->SetParent(BoltNodeFrame(hit.m_pObject));
            decal->UpdateWorld();
            return;
        }
    }
}

// Returns true once the bolt has been removed, after which the caller must leave it alone. A bolt
// at exactly its range flies on; only beyond it does it expire.
bool Bolt::CheckExpiry(GameCombatSim& battle)
{
    if (!(m_Travelled > m_Range))
        return false;
    // The sound goes with the effect: a payload that names no expire effect ends without either.
    if (!m_pPayload->m_ExpireEffect.empty()) {
        const Mat4& at = m_Frame.GetToRootMatrix();
        SpawnWorldEffect(battle, m_pPayload->m_ExpireEffect.c_str(), &at, nullptr, nullptr);
        PlayWorldSound(m_pPayload->m_ExpireSound.c_str(), m_pPayload->m_ExpireSoundMinRange,
                       m_pPayload->m_ExpireSoundMaxRange, 3, &at, nullptr, false, nullptr);
    }
    // Nobody is spared the blast of an expired bolt.
    Detonate(battle, GetPosition(), nullptr);
    // Last again, because the blast reads the edict and the payload.
    battle.RemoveBolt(this);
    return true;
}

// Runs up to four independent effects at the place where the bolt ended. A radius or shot count of
// 0 switches the matching one off. The order is part of the battle's course, as the shrapnel draws
// from the shared seed.
void Bolt::Detonate(GameCombatSim& battle, const Vec3& position, Actor* struck)
{
    const int32_t player = m_pBoltEdict->GetPlayerIndex();
    // 1.
    if (m_pPayload->m_EmpRadius > 0.0f)
        ApplyRadiusEMP(battle, position, m_pPayload->m_EmpRadius, m_pPayload->m_EmpTime, player, nullptr);
    // 2.
    if (m_pPayload->m_BursterShotCount > 0)
        SpawnShrapnel(battle, m_pPayload->m_BursterShotCount, position, player,
                      m_pBoltEdict->GetWeapon()->m_Range);
    // 3.
    if (m_pPayload->m_GravRadius > 0.0f)
        CreateGravityWell(battle, position, m_pPayload->m_GravRadius, m_pPayload->m_GravForce,
                          m_pPayload->m_GravTime);
    // 4.
    if (m_pPayload->m_DamageRadius > 0.0f) {
        RadiusDamageInfo blast;
        blast.attacker = battle.GetPlayer(player);
        blast.source = m_pBoltEdict->GetOwner();
        // The direct hit is booked under the weapon's number, the blast under 0.
        blast.statisticsKey = 0;
        blast.centre = position;
        blast.radius = m_pPayload->m_DamageRadius;
        // The same damage as a direct hit at this distance, bonus included.
        blast.damage = GetDamageAtTravelled();
        blast.flags = m_pBoltEdict->GetFlags();
        blast.excluded = struck;
        blast.hitEffect =
            m_pPayload->m_AreaImpactEffect.empty() ? nullptr : m_pPayload->m_AreaImpactEffect.c_str();
        ApplyRadiusDamage(battle, blast);
    }
}

// Covers what steers the flight, for comparison between machines. The effect handle is left out,
// as a machine that draws nothing has none.
uint32_t Bolt::SyncLogState() const
{
    const Mat4& m = m_Frame.GetToParentMatrix();
    uint32_t sum = 0;
    for (float value : m.m)
        sum += LogBoltFloat(value, "m");
    sum += LogBoltFloat(m_Travelled, "m_Travelled");
    sum += LogBoltFloat(m_Range, "m_Range");
    sum += SyncLog::LogUInt(m_IgnoreId, "m_IgnoreId");
    sum += SyncLog::LogUInt(m_RayMask, "m_RayMask");
    return sum;
}

void SpawnShrapnel(GameCombatSim& battle, int32_t count, const Vec3& position, int32_t playerIndex,
                   float range)
{
    CombatPlayer* player = battle.GetPlayer(playerIndex);
    const std::shared_ptr<PayloadEdict> edict = player ? player->m_pBursterShrapnel : nullptr;
    // The cast to Bolt below relies on this kind. A missing player or a player without shrapnel
    // makes the burst come to nothing.
    if (!edict || edict->GetKind() != PAYLOAD_BOLT)
        return;
    for (int32_t i = 0; i < count; ++i) {
        auto* bolt = static_cast<Bolt*>(battle.AddBolt(edict, range));
        // If the battle yields no more bolts the rest of the burst is dropped; the fragments
        // already placed fly on.
        if (!bolt)
            return;
        Vec3 point;
        // Drawn from the battle's seed so that the fragments scatter alike on all machines. Only
        // the point's direction is used, not its distance from the centre.
        RandomPointInBall(point, battle.GetSeedState());
        Vec3 direction;
        // A point almost at the centre has no usable direction, so that fragment flies along +Y.
        if (!(Vec3Normalize(direction, point) > kBoltTiny))
            direction = Vec3(0.0f, 1.0f, 0.0f);
        Mat3 orientation;
        Mat3FromDirUp(orientation, direction, Vec3(0.0f, 0.0f, 1.0f));
        // All fragments start from the same position and differ in heading alone.
        bolt->Place(orientation, position);
    }
}
