/*
 * Flies a plague warhead from its carrier to the planet and infects the planet on arrival.
 * TryLaunch undocks it and orders it towards the planet, Update watches for it to enter the
 * planet's bounding sphere, and collisions, the loss of the carrier or gunfire can end it earlier.
 * OnDeath leads into Explode, where m_pPlanetHit decides between the planet impact and an ordinary
 * burst. The paths that must burst at once set m_ExplosionDelay to zero before DestroySelf, since
 * Damage delays a lethal hit while that value is positive.
 */
#include "game/combat/munitions/Biomissile.h"

#include "engine/core/ClassRegistry.h"
#include "engine/core/FloatVec.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/munitions/AssaultShuttle.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/WeaponPayload.h"

using fvec::Add;
using fvec::Dot;
using fvec::Scale;
using fvec::Sub;
using fvec::UnitOrZero;

namespace {

const EntityFactoryOf<Biomissile> s_BiomissileFactory;

constexpr int32_t kSpeechMyBioLaunch = 89;  // "SPEECH_TAC_MY_BIO_LAUNCH"
constexpr int32_t kSpeechMyBioFragged = 91; // "SPEECH_TAC_MY_BIO_FRAGGED"

} // namespace

ClassDesc Biomissile::s_ClassDesc("Biomissile", "RiderBase", &s_BiomissileFactory);

Biomissile::Biomissile()
{
    SetTargetable(true);
    SetFocal(true);
    SetSelectable(false);
    m_nav.SetSteering(&m_Pursuit);
}

// Refuses a launch without an edict. A weapon with no matching plague is still accepted: the type
// is then -1, and Update only logs it on impact.
bool Biomissile::OnEdictInit(const RiderLaunchInfo& info)
{
    if (!info.m_pEdict)
        return false;
    m_PlagueType = FindPlagueType(info.m_pEdict->GetWeapon());
    return true;
}

bool Biomissile::CanLaunch() const
{
    return AssaultShuttle::CanLaunchAtPlanet(*this);
}

void Biomissile::OnSpawn()
{
    RiderBase::OnSpawn();
    // The battle's sighting queue (combat session) is told here once it exists.
}

bool Biomissile::TryLaunch()
{
    if (!CanLaunch())
        return false;
    // Read before Launch, so the kick follows the heading the missile had on its carrier.
    const Vec3 forward = ForwardAxis();
    if (!Launch())
        return false;
    ApplyLaunchKick(forward);
    if (const Planet* planet = GetPlanet()) {
        Vec3 point = planet->GetBoundingSphere().center;
        // The order aims at the planet's centre projected onto the plane z = 0, in keeping with
        // the flattened order.
        point.z = 0.0f;
        OrderTo(point, Vec3(), Quat(), Vec3(), ShipMovement::ORDER_FLATTEN);
    }
    if (IsOwnedByLocalPlayer()) {
        if (GameCombatSim* battle = GetBattle())
            battle->PlayCombatSpeech(kSpeechMyBioLaunch);
    }
    return true;
}

bool Biomissile::OnUndocked()
{
    GameCombatSim* battle = GetBattle();
    // Joins the missile traffic only when no manager is set yet, so a repeated call does not
    // register it twice.
    if (battle && !m_nav.GetTrafficManager())
        JoinTrafficManager(battle->GetMissileTraffic(), SHIP_TRAFFIC_PRI_BIOMIS, 2.0f);
    return true;
}

void Biomissile::OnCarrierLost()
{
    m_ExplosionDelay = 0.0f;
    DestroySelf();
}

void Biomissile::Update()
{
    RiderBase::Update();
    RefreshTrafficAgent();
    // Once m_pPlanetHit is set or the missile is dying, the test below is skipped, so the plague
    // is delivered once at most.
    if (!IsLaunched() || m_pPlanetHit || HasDied() || IsKillQueued())
        return;
    Planet* planet = GetPlanet();
    if (!planet)
        return;
    const Sphere& bounds = planet->GetBoundingSphere();
    const Vec3 gap = Sub(BodyPosition(), bounds.center);
    // Compares squares to avoid a root: with a radius of 100, a distance of 99 gives 9801 against
    // 10000 and counts as arrival.
    if (Dot(gap, gap) >= bounds.radius * bounds.radius)
        return;
    // Has to be set before DestroySelf, because Explode reads it to choose the planet effect and
    // to leave out the speech for a lost missile.
    m_pPlanetHit = planet;
    if (m_PlagueType == -1)
        LogPrint(2, "PLAGUE: Bio missile has no effect because plague type was not set.\n");
    else
        planet->HitByPlague(GetPlayerIndex(), m_PlagueType, true);
    m_ExplosionDelay = 0.0f;
    DestroySelf();
}

void Biomissile::OnCollision(const CollisionInfo& info)
{
    // Only a launched missile that hits faster than the contact speed bursts; slower bumps and
    // those while docked are handled like any ship's.
    if (IsLaunched() && info.m_Speed > kContactSpeed) {
        m_ExplosionDelay = 0.0f;
        DestroySelf();
        return;
    }
    ShipBase::OnCollision(info);
}

// Holds back the death only for a lethal, hostile hit on a launched, vulnerable missile with a
// positive delay. Everything else takes the ordinary ship path. Once it is shot down, further
// damage is ignored, so the delay cannot be restarted or cut short by more hits.
void Biomissile::Damage(const DamageInfo& info)
{
    if (m_bShotDown)
        return;
    const bool lethal = info.amount >= m_Health;
    const GameCombatSim* battle = GetBattle();
    const int32_t attacker = info.attacker ? info.attacker->m_PlayerIndex : -1;
    const bool hostile = !battle || battle->IsHostile(attacker, GetPlayerIndex(), info.flags);
    if (!lethal || !IsLaunched() || !hostile || m_ExplosionDelay <= 0.0f || IsInvulnerable()) {
        ShipBase::Damage(info);
        return;
    }
    // Shot down: it flies on a moment before it bursts.
    m_bShotDown = true;
    SetTargetable(false);
    SetImmobilized(true);
    // Think finishes the job after this delay; it does nothing unless m_bShotDown is set.
    SetNextThink(m_ExplosionDelay);
}

void Biomissile::Think()
{
    if (!m_bShotDown || HasDied())
        return;
    m_ExplosionDelay = 0.0f;
    DestroySelf();
}

void Biomissile::OnDeath()
{
    ShipBase::OnDeath();
    Explode();
}

void Biomissile::Explode()
{
    if (!m_pPlanetHit && IsOwnedByLocalPlayer()) {
        if (GameCombatSim* battle = GetBattle())
            battle->PlayCombatSpeech(kSpeechMyBioFragged);
    }
    // The code below still reads members and the world, so it relies on Destroy not freeing the
    // object at once.
    Destroy();
    const RiderPayload* payload = GetRiderPayload();
    CombatSim* world = GetWorld();
    if (!payload || !world)
        return;
    if (m_pPlanetHit) {
        PlayRiderSound(payload->m_PlanetImpactSound, payload->m_PlanetImpactSoundMinRange,
                       payload->m_PlanetImpactSoundMaxRange);
        // On the planet's surface below the missile, turning with it.
        const Sphere& bounds = m_pPlanetHit->GetBoundingSphere();
        const Vec3 normal = UnitOrZero(Sub(BodyPosition(), bounds.center), 1e-6f);
        // The nearest surface point to the missile: with the centre at the origin, a radius of 100
        // and the missile at (0, 90, 0), this is (0, 100, 0).
        const Vec3 point = Add(bounds.center, Scale(normal, bounds.radius));
        Frame& surface = m_pPlanetHit->GetSurfaceFrame();
        Mat4 world4;
        Mat4FromPosDirUp(world4, point, normal, Vec3(0.0f, 0.0f, 1.0f));
        Mat4 inverse;
        // Turns the world placement into one relative to the surface frame, since the effect is
        // spawned as that frame's child.
        Mat4InverseOrthonormalCopy(inverse, surface.GetToRootMatrix());
        Mat4 local;
        Mat4Multiply(local, inverse, world4);
        SpawnWorldEffect(*world, payload->m_PlanetImpactEffect.c_str(), &local, &surface, nullptr);
    } else {
        PlayRiderSound(payload->m_ImpactSound, payload->m_ImpactSoundMinRange,
                       payload->m_ImpactSoundMaxRange);
        const Mat4 at = m_RootFrame.GetToRootMatrix();
        SpawnWorldEffect(*world, payload->m_ImpactEffect.c_str(), &at, nullptr, nullptr);
    }
}
