/*
 * Drives the gas cloud, a ship that suffocates crews and drains the planet's population by
 * drifting over them. After the ship's own update it refreshes its colours, then Hunt chooses a
 * victim and orders the cloud there, then Suffocate deals with whatever is in reach.
 * IsGasCloudVictim is the common test of prey for both. An order reaches the movement through
 * m_nav, whose steering object passes the waypoint on unchanged. m_Inside times the ships in the
 * cloud and m_Suffocated the crewless hulks, both on the battle's clock.
 */
#include "game/encounters/combat/GasCloud.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/SpeechEvents.h"
#include "game/encounters/combat/GasCloudEncounter.h"
#include "game/encounters/combat/SwarmPlacement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

const EntityFactoryOf<GasCloud> s_GasCloudFactory;

// Just under one, so a population of 1 still counts despite rounding, while 0.5 does not.
constexpr float kPopulatedPlanet = 0.9999999f;
// The look's parameters, in their block.
enum GasCloudParam : int { PARAM_DIFFUSE = 0, PARAM_TIME, PARAM_WAVE_SIZE, PARAM_TEXTURE, PARAM_COUNT };

// Searches the speech table by name; a name that is not in it gives -1.
int32_t CloudSpeech(const char* name)
{
    for (int32_t id = 0; id < kSpeechEventCount; ++id)
        if (std::strcmp(GetSpeechEventName(id), name) == 0)
            return id;
    return -1;
}

// Speaks only when the affected ship belongs to the local player.
void SpeakForLocal(GameCombatSim& battle, const Actor& ship, const char* speech)
{
    if (ship.GetPlayerIndex() == battle.GetLocalPlayerIndex())
        battle.PlayCombatSpeech(CloudSpeech(speech));
}

// Stays squared to spare the root, so limits compared with it must be squared too.
float CloudDistanceSquared(const Vec3& a, const Vec3& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    const float dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Keeps a class usable as an index into the three-entry tables: 5 becomes 2 and -1 becomes 0.
int32_t ClassIndex(int32_t cloudClass)
{
    return std::clamp(cloudClass, 0, 2);
}

} // namespace

ClassDesc GasCloud::s_ClassDesc("GasCloud", "ShipBase", &s_GasCloudFactory);

// ------------------------------------------------------------ victims

bool IsGasCloudVictim(const EntityBase* entity, int32_t cloudClass)
{
    // A planet is prey by population alone, whatever the class of the cloud. A null entity fails
    // both casts and ends as no victim, which lets callers pass a battle's missing planet.
    if (const auto* planet = dynamic_cast<const Planet*>(entity))
        return planet->GetPopulation() >= kPopulatedPlanet;
    const auto* ship = dynamic_cast<const ShipBase*>(entity);
    // A cloud takes ships up to its own class. Setting a crew to zero ends a ship's standing as
    // prey at once.
    return ship && ship->GetShipClass() <= cloudClass && ship->GetCrew() > 0;
}

// Considers ships of exactly class n that are alive, crewed and not taken by another cloud of the
// encounter. Gives null when there are none; at equal distance the ship listed first wins.
Actor* NearestGasCloudVictim(GameCombatSim& battle, const GasCloud& cloud, int32_t n)
{
    const GasCloudEncounter* encounter = GetGasCloudEncounter(&battle);
    const Vec3& at = cloud.GetRigidBody().m_ActiveConfig.m_Centroid;
    Actor* best = nullptr;
    float bestDistance = FLT_MAX;
    for (ShipBase* entry : battle.GetFieldShips()) {
        auto* ship = dynamic_cast<Ship*>(entry);
        if (!ship || ship == static_cast<const ShipBase*>(&cloud) || ship->GetShipClass() != n ||
            !IsGasCloudVictim(ship, n) || !IsLiveActor(ship))
            continue;
        if (encounter && encounter->IsTakenByOtherCloud(*ship, cloud))
            continue;
        const float d = CloudDistanceSquared(ship->GetRigidBody().m_ActiveConfig.m_Centroid, at);
        if (d < bestDistance) {
            bestDistance = d;
            best = ship;
        }
    }
    return best;
}

// Class goes before distance: a cloud of class 1 takes a far ship of class 1 before a near one of
// class 0, and the planet only when no ship is left. A dreadnought cloud reverses this and takes a
// populated planet first.
Actor* PickGasCloudVictim(GameCombatSim& battle, const GasCloud& cloud)
{
    Planet* planet = battle.GetCombatPlanet();
    const int32_t c = cloud.GetShipClass();
    if (c == ShipBase::kClassDreadnought && IsGasCloudVictim(planet, c))
        return planet;
    for (int32_t n = ClassIndex(c); n >= 0; --n)
        if (Actor* ship = NearestGasCloudVictim(battle, cloud, n))
            return ship;
    return IsGasCloudVictim(planet, c) ? planet : nullptr;
}

// Blends from the glow colour at g = 0 to the class's resting colour at g = 1. For class 0 at g =
// 0.5, red is 0.3 + (0.15 - 0.3) * 0.5 = 0.225.
std::array<float, 4> GasCloudColour(int32_t cloudClass, float g)
{
    static constexpr float kRest[3][3] = {{0.15f, 0.2f, 0.1f}, {0.23f, 0.21f, 0.05f}, {0.15f, 0.05f, 0.2f}};
    const float* r = kRest[ClassIndex(cloudClass)];
    return {0.3f + (r[0] - 0.3f) * g, 0.25f + (r[1] - 0.25f) * g, 0.2f + (r[2] - 0.2f) * g, 1.0f};
}

// ------------------------------------------------------------ steering

void GasCloudNavigator::Compute(ShipMovement& nav, CombatWaypoint& target, ShipDynamics& limits, float)
{
    // Steers straight for the ordered waypoint, with the cloud's own force limits and no detour.
    target = nav.m_Waypoint;
    limits = m_pCloud->m_forceLimits;
    nav.m_SteeringWaypoint = target;
}

// ------------------------------------------------------------ the cloud

GasCloud::GasCloud()
{
    SetShipFlag(SHIPFLAG_AI_DISABLED, true);
    // The steering object is a member of the cloud, so the destructor has to take it back from
    // m_nav.
    m_nav.SetSteering(&m_Navigator);
    m_Params.Resize(PARAM_COUNT);
    m_Params.AddParam(PARAM_DIFFUSE, "", "MATERIALDIFFUSE", EP_VECTOR4, true);
    m_Params.AddParam(PARAM_TIME, "", "TIME", EP_FLOAT, true);
    m_Params.AddParam(PARAM_WAVE_SIZE, "WaveSize", "", EP_FLOAT, true);
    m_Params.AddParam(PARAM_TEXTURE, "Texture", "", EP_TEXTURE, false);
}

GasCloud::~GasCloud()
{
    m_nav.SetSteering(nullptr);
    // The models let go of the effect and the block before the ship's
    // sections go.
    if (m_bLooksBound)
        SetOverrideShader(nullptr, nullptr);
    if (m_pEffect)
        m_pEffect->Release();
    m_pEffect = nullptr;
    if (m_pTexture)
        m_pTexture->Release();
    m_pTexture = nullptr;
}

// Gives 10, 20 and 30 for classes 0, 1 and 2: a bigger cloud takes longer to kill a crew.
float GasCloud::SuffocationTime(int32_t cloudClass)
{
    return 10.0f * static_cast<float>(ClassIndex(cloudClass) + 1);
}

// Gives 2, 3 and 4 for classes 0, 1 and 2, the time a crewless hulk lasts before Suffocate breaks
// it up.
float GasCloud::HulkTime(int32_t cloudClass)
{
    return 2.0f + static_cast<float>(ClassIndex(cloudClass));
}

// A rate over time, which Suffocate scales by the last step: class 2 with a step of 0.1 does
// 500000.
float GasCloud::PlanetRate(int32_t cloudClass)
{
    static constexpr float kRates[3] = {500000.0f, 2000000.0f, 5000000.0f};
    return kRates[ClassIndex(cloudClass)];
}

std::array<float, 4> GasCloud::LookColour(float g) const
{
    return GasCloudColour(GetShipClass(), g);
}

// Tests again on each call, since the victim may have died or left the battle after it was chosen.
Actor* GasCloud::GetVictim() const
{
    auto* victim = dynamic_cast<Actor*>(m_Victim.Get());
    return victim && !victim->IsKilled() && !victim->HasDied() ? victim : nullptr;
}

// Also true for a ship that has drifted out but is not yet forgotten by Suffocate.
bool GasCloud::HasInside(const Actor& ship) const
{
    return std::any_of(m_Inside.begin(), m_Inside.end(),
                       [&ship](const Inside& entry) { return entry.m_Ship.Get() == &ship; });
}

Sphere GasCloud::Bounds()
{
    return GetWorldPickingSphere();
}

void GasCloud::OnSpawn()
{
    ShipBase::OnSpawn();
    // It may touch the planet, and ships pass through it.
    m_bDeathByPlanetProximity = false;
    m_DesiredIntangState = true;
    Actor::SetIntangible(true);
}

// Only hits with at least one of flag bits 28 to 30 count; others neither hurt the cloud nor light
// it up. Flags of 0x10000000 pass, 0x80000000 do not.
void GasCloud::Damage(const DamageInfo& info)
{
    if (((info.flags >> 28) & 0x7u) == 0)
        return;
    const float now = BattleTime();
    // A later hit moves both ends and restarts the glow from full; a second hit at the same
    // instant changes nothing.
    if (now + kGlowTime > m_GlowEnd) {
        m_GlowEnd = now + kGlowTime;
        m_GlowStart = now;
    }
    ShipBase::Damage(info);
}

void GasCloud::OnDeath()
{
    ShipBase::OnDeath();
    // Removes the cloud as soon as it dies.
    Destroy();
}

void GasCloud::Update()
{
    ShipBase::Update();
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    UpdateLooks(*battle);
    Hunt(*battle);
    Suffocate(*battle);
}

// Marks the listed ships absent, then lets the query mark those still in reach, so whoever stays
// unmarked has left. After that come the forgetting, the crews whose time is up, the hulks due to
// break up, and the planet.
void GasCloud::Suffocate(GameCombatSim& battle)
{
    const float now = battle.GetTime();
    const int32_t c = GetShipClass();
    // 1.
    for (Inside& entry : m_Inside)
        entry.m_bPresent = false;
    // 2.
    const Sphere sphere = Bounds();
    PhysicalEntity* found[kMaxQuery];
    const int count = battle.RadiusQuery(sphere.center, kReachFactor * sphere.radius, 0, 0, found, kMaxQuery);
    for (int i = 0; i < count; ++i) {
        auto* ship = dynamic_cast<ShipBase*>(found[i]);
        // The cloud is itself a ShipBase and could turn up in its own query.
        if (!ship || ship == this || !IsGasCloudVictim(ship, c))
            continue;
        // A known ship keeps its first entry time, so a short trip outside does not restart its
        // clock.
        auto known = std::find_if(m_Inside.begin(), m_Inside.end(),
                                  [ship](const Inside& entry) { return entry.m_Ship.Get() == ship; });
        if (known != m_Inside.end()) {
            known->m_bPresent = true;
            continue;
        }
        Inside entry;
        entry.m_Ship.Assign(ship);
        entry.m_Entered = now;
        entry.m_bPresent = true;
        m_Inside.push_back(entry);
        SpeakForLocal(battle, *ship, "SPEECH_TAC_CLOUD_GAS");
    }
    // 3. A ship that left a while ago starts afresh when it comes back.
    std::erase_if(m_Inside, [now](const Inside& entry) {
        // The time runs from entry, not from leaving: a ship that stayed longer than kForgetAfter
        // is dropped on the first step it is missing.
        return entry.m_Ship.Get() == nullptr || (!entry.m_bPresent && now - entry.m_Entered >= kForgetAfter);
    });
    // 4.
    const float deadline = SuffocationTime(c);
    // In a cloud of class 1, a ship that entered at 100 loses its crew on the first step at or
    // after 120. The iterator moves on only for entries that stay, because erase already returns
    // the next one.
    for (auto it = m_Inside.begin(); it != m_Inside.end();) {
        auto* ship = dynamic_cast<ShipBase*>(it->m_Ship.Get());
        if (!ship || now - it->m_Entered < deadline) {
            ++it;
            continue;
        }
        SpeakForLocal(battle, *ship, "SPEECH_TAC_CLOUD_KILLCREW");
        ship->SetNumCrew(0);
        ship->SetActive(false);
        // A hulk is listed once, so its first time of death stands.
        const bool listed = std::any_of(m_Suffocated.begin(), m_Suffocated.end(),
                                        [ship](const Suffocated& dead) { return dead.m_Ship.Get() == ship; });
        if (!listed) {
            Suffocated dead;
            dead.m_Ship.Assign(ship);
            dead.m_Died = now;
            m_Suffocated.push_back(dead);
        }
        it = m_Inside.erase(it);
    }
    // 5.
    const float hulkTime = HulkTime(c);
    // Continuing that example, the hulk is killed 3 later, at 123. An entry whose ship is already
    // gone is just dropped.
    for (auto it = m_Suffocated.begin(); it != m_Suffocated.end();) {
        auto* ship = dynamic_cast<Actor*>(it->m_Ship.Get());
        if (ship && now - it->m_Died < hulkTime) {
            ++it;
            continue;
        }
        // A ship that died some other way in the meantime must not be killed a second time.
        if (ship && !ship->IsKilled() && !ship->HasDied())
            ship->Damage(DamageInfo::kKill);
        it = m_Suffocated.erase(it);
    }
    // 6.
    Planet* planet = battle.GetCombatPlanet();
    if (planet && IsGasCloudVictim(planet, c)) {
        const Sphere world = planet->GetBoundingSphere();
        // The planet suffers once the cloud's scaled sphere overlaps its own, so the two radii are
        // added.
        const float reach = kReachFactor * sphere.radius + world.radius;
        if (CloudDistanceSquared(sphere.center, world.center) < reach * reach)
            planet->DamagePlanet(GetPlayerIndex(), 0, PlanetRate(c) * battle.GetLastStep(), 0.0f, 0.0f, 0);
    }
}

// Asks for the present orientation as the goal, so that an order moves the cloud without demanding
// a turn.
void GasCloud::Order(const Vec3& point)
{
    CombatWaypoint goal;
    goal.Position = point;
    goal.Orientation = m_RigidBody.m_ActiveConfig.m_Orientation;
    m_Waypoint = goal;
    m_nav.SetOrder(goal, 0);
}

// Keeps its victim while that lives and still qualifies, even if a nearer one appears, and chooses
// anew only when it is lost.
void GasCloud::Hunt(GameCombatSim& battle)
{
    const int32_t c = GetShipClass();
    // 1.
    Actor* victim = GetVictim();
    if (!victim || !IsGasCloudVictim(victim, c)) {
        victim = PickGasCloudVictim(battle, *this);
        m_Victim.Assign(victim);
        if (!victim)
            m_Victim.Reset();
    }
    const Vec3& at = m_RigidBody.m_ActiveConfig.m_Centroid;
    Planet* planet = battle.GetCombatPlanet();
    // 2.
    if (victim) {
        if (victim == planet) {
            const Sphere world = planet->GetBoundingSphere();
            Vec3 d;
            // Aims at the surface point facing the cloud, not at the centre: with radius 100
            // around the origin, a cloud at (300, 0, 0) heads for (100, 0, 0). At the very centre
            // there is no direction, so +y stands in.
            if (Vec3Normalize(d, Vec3(at.x - world.center.x, at.y - world.center.y, at.z - world.center.z)) <=
                0.0f)
                d = Vec3(0.0f, 1.0f, 0.0f);
            Order(Vec3(world.center.x + world.radius * d.x, world.center.y + world.radius * d.y,
                       world.center.z + world.radius * d.z));
        } else {
            // Given afresh on each update, so the cloud follows a moving ship.
            Order(victim->GetRigidBody().m_ActiveConfig.m_Centroid);
        }
        return;
    }
    // 3. Nothing left to hunt: away from the planet, then gone.
    const Vec3 from = planet ? planet->GetBoundingSphere().center : Vec3();
    Vec3 d;
    // The height is left out, so the cloud departs level with the planet's centre.
    if (Vec3Normalize(d, Vec3(at.x - from.x, at.y - from.y, 0.0f)) <= 0.0f)
        d = Vec3(0.0f, 1.0f, 0.0f);
    const Vec3 away(from.x + kLeaveDistance * d.x, from.y + kLeaveDistance * d.y, from.z);
    Order(away);
    if (CloudDistanceSquared(at, away) < kGoneDistance * kGoneDistance)
        Destroy();
}

void GasCloud::UpdateLooks(GameCombatSim& battle)
{
    const float now = battle.GetTime();
    const float span = m_GlowEnd - m_GlowStart;
    // With a glow from 10 to 12, time 11 gives g = 0.5 and a wave size of 16. Before the first hit
    // the span is not positive and the resting look applies.
    const float g = span > 0.0f ? std::clamp((now - m_GlowStart) / span, 0.0f, 1.0f) : 1.0f;
    const std::array<float, 4> colour = LookColour(g);
    const float waveSize = 24.0f - 16.0f * g;
    m_Params.SetValue(PARAM_DIFFUSE, colour.data());
    m_Params.SetValue(PARAM_TIME, &now);
    m_Params.SetValue(PARAM_WAVE_SIZE, &waveSize);
    // A battle nobody draws loads no shader or texture.
    if (!GetWorld() || !GetWorld()->GetServices().IsDrawn())
        return;
    // Loaded on the first drawn update and then kept; a failed build leaves the pointer null, so
    // the next update tries again.
    if (!m_pEffect) {
        EffectLibrary* library = GetEffectLibrary();
        if (!library || !library->GetEffect(kEffect, &m_pEffect) || !m_pEffect) {
            LogPrint(2, "GasCloud: the shader \"%s\" did not build\n", kEffect);
            m_pEffect = nullptr;
            return;
        }
        m_Params.Bind(m_pEffect);
        m_Params.SetFlags(m_Params.GetFlags() | EffectParams::FLAG_CUSTOM);
    }
    if (!m_pTexture) {
        TextureKey key;
        key.m_Name = kTexture;
        m_pTexture = Texture::TextureFromFile(key, false);
        if (m_pTexture)
            m_Params.SetTexture(PARAM_TEXTURE, m_pTexture);
    }
    if (m_bLooksBound)
        return;
    // Done once; the flag tells the destructor that the override has to be taken off.
    SetOverrideShader(m_pEffect, &m_Params);
    m_bLooksBound = true;
}
