/*
 * Carries a battle ship through its life of creation, spawning, unspawning and destruction, and
 * tells the battle of each step through Report. OnCreate has to come first, because it stores the
 * battle that Report compares against. Sections, turrets and weapons outlast an unspawn, while
 * light parts, badge decals and gun riders are set up at spawn and given up again at unspawn.
 * Orders arrive as waypoints and stances and pass to the movement object m_nav; fire settings are
 * kept by section and bank and copied to the weapon banks where these exist. The free functions at
 * the top turn part numbers, stance names and script keys into the indices the ship works with.
 */
#include "game/combat/entities/ShipBase.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/net/SyncLog.h"
#include "engine/render/Model.h"
#include "game/combat/entities/ActorConstants.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/Formation.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

const EntityFactoryOf<ShipBase> s_ShipBaseFactory;

// Checks the fixed limits, not how many banks this ship has. Code that indexes the per-bank
// vectors must also test the bank against GetBankCount.
bool ValidBank(int section, int bank)
{
    return section >= 0 && section < ShipBase::kSectionCount && bank >= 0 &&
           bank < ShipBase::kMaxBanksPerSection;
}

// The position in this table is the stance number that StanceFromName hands out, so the order must
// match the stance values used elsewhere.
const char* const kStanceNames[6] = {"Pursue", "Aggressive", "Standoff", "Normal", "Breakoff", "Retreat"};
constexpr uint32_t kQuantumChaffBit = 1u << 24;
constexpr uint32_t kScanRangeCapability = 0x20;
constexpr uint32_t kCommandShipRating = 12;

} // namespace

ClassDesc ShipBase::s_ClassDesc("ShipBase", "Actor", &s_ShipBaseFactory);

// Section 0 is the hub of both joints: section 1 pairs its "aft" with the hub's "fore", and
// section 2 its "fore" with the hub's "aft".
const SectionJoint ShipBase::kDefaultJoints[2] = {{1, "aft", 0, "fore"}, {2, "fore", 0, "aft"}};

bool IsSectionPart(int32_t part, int32_t* index)
{
    // The unsigned cast turns a negative part into a huge number, so one comparison rejects both
    // ends and leaves 0 to 2.
    if (static_cast<uint32_t>(part) > 2u)
        return false;
    if (index)
        *index = part;
    return true;
}

// Turret parts fill a block of 100000 numbers from kTurretPartBase, and the turret's index is the
// distance from the base: base + 12 gives 12. The index is left untouched when the part lies
// outside the block.
bool IsTurretPart(int32_t part, int32_t* index)
{
    if (part < kTurretPartBase || part > kTurretPartBase + 99999)
        return false;
    if (index)
        *index = part - kTurretPartBase;
    return true;
}

// Case does not matter, so "normal" gives 3. The stance may be null when the caller just wants to
// know whether the name exists, and it is not written when the name is unknown.
bool StanceFromName(const char* name, int32_t* stance)
{
    if (!name)
        return false;
    for (int32_t i = 0; i < 6; ++i) {
        if (strcasecmp(name, kStanceNames[i]) == 0) {
            if (stance)
                *stance = i;
            return true;
        }
    }
    return false;
}

// "section" and "section_mission" both mean index 0, "section_command" is 1 and "section_engine"
// 2. A null key ends the loop before its first comparison, and the index then keeps its old value.
bool SectionIndexFromKey(int32_t& index, const char* key)
{
    static const char* const kKeys[4] = {"section", "section_mission", "section_command", "section_engine"};
    static const int32_t kIndices[4] = {0, 0, 1, 2};
    for (int i = 0; key && i < 4; ++i) {
        if (strcasecmp(key, kKeys[i]) == 0) {
            index = kIndices[i];
            return true;
        }
    }
    return false;
}

// Null and entities that are not ships also count as not being a monitor.
bool IsNotMonitor(const EntityBase* entity)
{
    const auto* ship = dynamic_cast<const ShipBase*>(entity);
    return !(ship && ship->IsMonitor());
}

Planet* AsPlanet(EntityBase* entity)
{
    return dynamic_cast<Planet*>(entity);
}

bool IsPointWithinRadius(const NodePoint* node, const Vec3& point)
{
    if (!node)
        return false;
    Vec3 d;
    Vec3Subtract(d, node->GetPosition(), point);
    // Squared lengths are compared, which spares the square root; a point exactly on the radius
    // counts as inside.
    return Vec3LengthSquared(d) <= node->GetRadius() * node->GetRadius();
}

// Two conditions must hold: a and b lie no further apart than the node's radius, and d runs almost
// exactly against the node's forward axis.
bool IsAlignedForExit(const Vec3& a, const Vec3& b, const NodePoint* node, const Vec3& d)
{
    if (!node)
        return false;
    Vec3 gap;
    Vec3Subtract(gap, a, b);
    if (Vec3Length(gap) > node->GetRadius())
        return false;
    // Forward is the second row of the frame's matrix; a node without a root frame uses the plain
    // Y axis.
    Vec3 forward(0.0f, 1.0f, 0.0f);
    if (const Frame* frame = node->GetRootFrame()) {
        const Mat4& m = frame->GetToRootMatrix();
        forward = Vec3(m(1, 0), m(1, 1), m(1, 2));
    }
    // For a unit d this leaves about 0.04 degrees of error. The vector is not normalised here, so
    // the caller must pass one of unit length for the limit to mean an angle.
    return -(d.x * forward.x + d.y * forward.y + d.z * forward.z) >= 0.99999976f;
}

// Drops the height and stretches what is left, so the point is measured from the world's origin
// and not from v. For example, (3, 4, 7) becomes (0.6, 0.8, 0) and then (60000, 80000, 0).
Vec3 FarPointInDirection(const Vec3& v)
{
    Vec3 flat(v.x, v.y, 0.0f);
    Vec3Normalize(flat, flat);
    Vec3ScaleInPlace(flat, 100000.0f);
    return flat;
}

NetworkObjectRef MakeEntityLink(ShipBase* ship)
{
    return ship ? NetworkObjectRef(ship) : NetworkObjectRef();
}

ShipBase::ShipBase()
{
    // Ships join the battle's lazy checks (seen enemies, cloak warnings).
    SetLazyChecked(true);
    SetRootFrame(&m_RootFrame);
    m_RootFrame.SetUserData(this);
    SetFlag(m_Flags, FLAG_TARGETABLE, true);
    SetFlag(m_Flags, FLAG_ACCEPTS_MOVE_ORDERS, true);
    SetFlag(m_Flags, FLAG_SELECTABLE, false);
    SetFlag(m_Flags2, FLAG2_INTANGIBLE, false);
    // A general target and one the planet's missiles look for.
    m_TargetClassBits = 0x1 | 0x4;
    m_ViewDistance = SHIP_MAX_VIEWDIST;
    // The ship takes its own copy, so changing its joints leaves the shared defaults alone.
    m_SectionJoints.assign(std::begin(kDefaultJoints), std::end(kDefaultJoints));
    InitCloakState();
}

ShipBase::~ShipBase()
{
    // The orbit must not advance a ship that is gone.
    SetOrbit(nullptr);
    Report(SHIP_EVENT_REMOVED);
    // The formations outlive their ships at the battle's end: they must not
    // keep this one.
    for (Formation* formation : {m_pFormation, m_pLocalFormation}) {
        if (!formation)
            continue;
        // The slot is nulled instead of erased, so the other members keep their places in the
        // formation.
        for (FormationMember& member : formation->m_Members) {
            if (member.m_pShip == this)
                member.m_pShip = nullptr;
        }
    }
    SafeRelease(m_pDamageEffects);
    m_pWeapons.reset();
    ClearAllSectionHitEffects();
    for (int32_t s = 0; s < kSectionCount; ++s)
        ReleaseBadgeDecals(s);
    DestroyTurrets();
    // The section models go before the root frame they hang under.
    m_ActiveThrusters.clear();
    m_Sections.clear();
}

// Needs m_pDamageEffects, which OnSpawn checks before the call. The turret list has no link back
// to its mounts; the two are matched by order alone.
void ShipBase::ShowDestroyedTurrets()
{
    // A mount of an armed bank without its gun lost the turret earlier.
    size_t t = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        for (const SectionGunBank& bank : section.m_GunBanks) {
            for (const MountRecord& mount : bank.m_Mounts) {
                const bool missing = t < m_Turrets.size() && !m_Turrets[t];
                // Counts each mount, even in a bank without a weapon, to stay in step with
                // m_Turrets. With banks of 2 and 3 mounts, the second mount of the second bank is
                // turret 3.
                ++t;
                if (missing && bank.m_pWeapon && mount.m_pNode)
                    m_pDamageEffects->OnTurretDestroyed(section.GetSectionIndex(), mount.m_pNode);
            }
        }
    }
}

void ShipBase::ShowSpawnDamage()
{
    // One effect per 70 points of missing health.
    constexpr float kHealthPerEffect = 70.0f;
    for (const ShipSectionInstance& section : m_Sections) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        if (!definition || definition->m_Health <= 0.0f)
            continue;
        const float maximum = definition->m_Health;
        // Starts one step below full health and stops once the current health is reached. A
        // section with 100 of 300 left gets effects at 230 and 160, passed on as fractions of
        // about 0.77 and 0.53; one with 230 left gets none.
        for (float m = maximum - kHealthPerEffect; m > section.GetHealth(); m -= kHealthPerEffect)
            m_pDamageEffects->SectionHit(m / maximum, this, section.GetSectionIndex());
    }
}

// The ship owns its guns through plain pointers. Slots of lost turrets are null, which delete
// accepts, and the mounts are cleared together with the guns they belong to.
void ShipBase::DestroyTurrets()
{
    for (Gun* gun : m_Turrets)
        delete gun;
    m_Turrets.clear();
    m_TurretMounts.clear();
}

void ShipBase::Report(int32_t event)
{
    // The battle the ship was made in, while it runs; the world has already
    // let go of the ship when its destructor reports the removal.
    GameCombatSim* battle = GameCombatSim::GetInstance();
    // m_pBattle is compared but not followed, so a pointer to a battle that has already gone does
    // no harm here.
    if (battle && battle == m_pBattle && !battle->IsShuttingDown())
        battle->OnShipEvent(this, event);
}

void ShipBase::OnCreate()
{
    // Must be set before the report, which is dropped when m_pBattle is not the running battle.
    m_pBattle = GameCombatSim::Of(GetWorld());
    Report(SHIP_EVENT_CREATED);
}

// Brings the parts to life in a fixed order: base actor and movement first, then sections, shield
// and guns, then the battle's lists, and the event last. The first think is put off by a random
// time of up to one second from the battle's generator, which spreads out the thinking of ships
// that spawn together.
void ShipBase::OnSpawn()
{
    // 1.
    Actor::OnSpawn();
    m_nav.Reset();
    GameCombatSim* battle = GetBattle();
    CombatPlayer* owner = GetCombatPlayer();
    // 2.
    if (!IsMonitor() && owner && owner->m_bHoldFire) {
        if (m_pWeapons) {
            for (WeaponBank& bank : m_pWeapons->GetBanks()) {
                if (m_BanksCanHoldFire.Test(bank.m_SectionIndex, bank.m_BankIndex))
                    bank.SetHoldFire(true);
            }
        }
        // Sets bits 0 to 2, the hold-fire bits of groups 0 to 2 as SetGroupHoldFire numbers them.
        m_GroupHoldFire = 7;
    }
    // 3.
    for (ShipSectionInstance& section : m_Sections) {
        section.BuildLightParts(section.GetCurrentModel());
        section.m_bSpawned = true;
    }
    // 4.
    RefreshRootFrame();
    if (m_pShield)
        m_pShield->SetSpawned(true);
    CreateBadgeDecals();
    RebuildActiveThrusters();
    // 5.
    for (Gun* gun : m_Turrets) {
        // Lost turrets leave null slots, which stay in the list because ShowDestroyedTurrets
        // counts by position.
        if (gun) {
            gun->OnSpawn();
            gun->LaunchRiders();
        }
    }
    if (m_pDamageEffects)
        ShowDestroyedTurrets();
    // 6.
    if (m_ShipClass != kClassDreadnought && battle) {
        // A ship can spawn with sections that are already dead. Outside the dreadnought class each
        // of these is queued with the battle as a destroyed section.
        for (const ShipSectionInstance& section : m_Sections) {
            if (!section.IsAlive())
                battle->QueueSectionDestroyed(this, section.GetSectionIndex());
        }
    }
    // 7.
    if (battle && HasCloakTech())
        battle->AddCloakingShip(this);
    if (battle && HasCapability5())
        battle->AddCloakDetectorShip(this);
    if (battle && CombatTechVars::HasSensorJammer(m_AllCTFOptions.ctf))
        battle->AddJammerTechShip(this);
    // 8.
    if (m_pDamageEffects)
        ShowSpawnDamage();
    // 9.
    if (battle) {
        const int32_t players = std::min(battle->GetPlayerCount(), static_cast<int32_t>(kMaxPlayers));
        // The owner and players with a positive relation see the ship from the start. The flag is
        // also written for the others, so sightings from an earlier spawn do not carry over.
        for (int32_t i = 0; i < players; ++i)
            SetSeen(i, GetRelationToPlayer(i) > 0 || i == GetPlayerIndex());
    }
    // 10.
    if (battle)
        m_NextThinkSlice = BattleTime() + battle->GetRandom().FloatInRange(0.0f, 1.0f);
    m_bLandedOnPlanet = false;
    // One step and one weapons update run before the event goes out, so those who receive it find
    // a ship that has been updated once.
    Step();
    UpdateWeapons();
    Report(SHIP_EVENT_SPAWNED);
}

// Takes the ship off the field without destroying it: sections, guns and weapons stay in place, so
// OnSpawn can run again later.
void ShipBase::OnUnspawn()
{
    // 1.
    Actor::OnUnspawn();
    m_nav.OnUnspawn();
    // 2. The thruster effects stop; the nodes stay bound to the current
    // model for the next spawn.
    for (ShipSectionInstance& section : m_Sections) {
        for (ThrusterInstance& thruster : section.m_Thrusters) {
            thruster.StopEffects();
            thruster.m_bThrusting = false;
        }
        section.ReleaseLightParts();
        section.m_bSpawned = false;
    }
    m_bThrusting = false;
    // 3.
    if (m_pShield)
        m_pShield->SetSpawned(false);
    // 4.
    for (int32_t s = 0; s < kSectionCount; ++s)
        ReleaseBadgeDecals(s);
    // The engine sound sits on section 2, the engine section, when the ship has that many
    // sections, else on section 0.
    if (!m_Sections.empty())
        m_Sections[m_Sections.size() > 2 ? 2 : 0].m_EngineSound.Stop();
    // 5.
    m_ActiveThrusters.clear();
    for (Gun* gun : m_Turrets) {
        if (gun)
            gun->UnspawnRiders();
    }
    // 6.
    OnUnspawnCloak();
    // 7.
    if (GameCombatSim* battle = GetBattle()) {
        battle->ForgetCloakDetectorShip(this);
        battle->ForgetJammerTechShip(this);
    }
    // 8.
    if (m_pDamageEffects)
        m_pDamageEffects->OnShipUnspawned();
    // 9.
    ClearHitEffects();
    Report(SHIP_EVENT_UNSPAWNED);
}

// The weapon comes untyped and is cast without a check, so it must be a Weapon or null. Turret
// parts, sections this ship lacks and weapons that are neither laser nor ballistic give 0.
float ShipBase::GetPartDamageModifier(const void* weapon, int32_t part) const
{
    const auto* w = static_cast<const Weapon*>(weapon);
    int32_t index = 0;
    if (!IsSectionPart(part, &index) || index >= GetSectionCount() || !w)
        return 0.0f;
    const ShipSectionInstance& section = m_Sections[static_cast<size_t>(index)];
    if (w->IsDerivedFrom(WEAPONCLASS_LASER))
        return section.GetLaserRicochetModifier();
    if (w->IsDerivedFrom(WEAPONCLASS_BALLISTIC))
        return section.GetBallisticRicochetModifier();
    return 0.0f;
}

// The changes count as well as the finished states: a ship going into or out of its cloak, or
// turning intangible, already answers true.
bool ShipBase::IsCloakedOrIntangible() const
{
    return IsCloaked() || IsIntangible() || m_bGoingCloak || m_bDecloaking || m_bGoingIntangible;
}

int32_t ShipBase::GetGhostCount() const
{
    // Without the option bit there are no ghosts at all.
    if (!(m_AllCTFOptions.ctf & kQuantumChaffBit))
        return 0;
    // Presentation only: the wall clock varies the ghosts.
    uint32_t s = static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
    // Two rounds of a linear generator scramble the seconds, so neighbouring seconds give unlike
    // counts. The seed is in whole seconds, which holds the count steady within each one; as it
    // differs between machines, nothing simulated may depend on it.
    s = s * 1664525u + 1013904223u;
    s = s * 1664525u + 1013904223u;
    return 2 + std::abs(static_cast<int32_t>(s)) % 5;
}

int32_t ShipBase::GetMarkerKind() const
{
    return IsFriendlyToLocalPlayer() ? 6 : 5;
}

void ShipBase::OnPlayerChanged(int32_t oldIndex, int32_t newIndex)
{
    if (m_pWeapons)
        m_pWeapons->SetPlayer(newIndex);
}

bool ShipBase::IsAIControlled() const
{
    const CombatPlayer* owner = GetCombatPlayer();
    return owner && owner->IsAI();
}

// A ship without an owner is opaque black.
void ShipBase::GetTeamColour(float colour[4]) const
{
    const CombatPlayer* owner = GetCombatPlayer();
    if (!owner) {
        colour[0] = colour[1] = colour[2] = 0.0f;
        colour[3] = 1.0f;
        return;
    }
    const PlayerColor& c = owner->m_Options.m_Color;
    colour[0] = c.m_Red;
    colour[1] = c.m_Green;
    colour[2] = c.m_Blue;
    colour[3] = c.m_Alpha;
}

ShipSectionInstance* ShipBase::GetSection(int32_t index)
{
    return index >= 0 && index < GetSectionCount() ? &m_Sections[static_cast<size_t>(index)] : nullptr;
}

const ShipSectionInstance* ShipBase::GetSection(int32_t index) const
{
    return index >= 0 && index < GetSectionCount() ? &m_Sections[static_cast<size_t>(index)] : nullptr;
}

// Sorts the ship into a kind, where the first matching test wins, and then prices the kind. A node
// missile whose command rating is above 12 is therefore kind 2 and free, not kind 3 with its cost
// of 1.
int32_t ShipBase::GetCommandCost() const
{
    const SectionDictionary::Section* first = m_Sections.empty() ? nullptr : m_Sections[0].GetDefinition();
    int32_t kind = 4;
    if (first && first->IsDefencePlatform())
        kind = 0;
    else if (m_bStartedAsDeployedGate)
        kind = 1;
    else if (m_CommandRating > static_cast<int32_t>(kCommandShipRating))
        kind = 2;
    else if (m_bNodeMissile)
        kind = 3;
    else if (!dynamic_cast<const Ship*>(this))
        kind = 8;
    else if (m_SpawnRole >= 1 && m_SpawnRole <= 3)
        kind = 4 + m_SpawnRole;
    if (kind == 3)
        return 1;
    // Kind 4 is a plain ship and kind 7 one with spawn role 3; these pay by class: 2, 6 or 18.
    // Spawn roles 1 and 2 give kinds 5 and 6 and cost nothing, as do platforms, deployed gates,
    // command ships and ships not of class Ship.
    if (kind != 4 && kind != 7)
        return 0;
    static const int32_t kCost[3] = {2, 6, 18};
    return m_ShipClass >= 0 && m_ShipClass < 3 ? kCost[m_ShipClass] : 0;
}

// Treats the ship as a solid cylinder of mass 1 along the Y axis, sized from its bounding sphere:
// radius a is half the sphere's and length b five thirds of it. A sphere of radius 6 gives a = 3
// and b = 10, so 4.5 about the long axis and about 10.58 about the other two.
void ShipBase::ComputeUnitInertia(Vec3& out) const
{
    Sphere sphere;
    CollectSpheres(sphere, false);
    const float a = sphere.radius / 2.0f;
    const float b = sphere.radius * 1.6666666f;
    const float axial = a * a * 0.5f;
    const float transverse = b * b * 0.083333336f + a * a * 0.25f;
    out = Vec3(transverse, axial, transverse);
}

void ShipBase::SetPendingWaypoint(const CombatWaypoint& waypoint)
{
    m_PendingWaypoint = waypoint;
    m_nav.SetFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP, false);
}

// Leaves the new-order flag raised for a later step to pick up, unlike SetStance, which hands the
// waypoint to the movement itself.
void ShipBase::SetWaypoint(const CombatWaypoint& waypoint)
{
    m_Waypoint = waypoint;
    m_ShipFlags |= SHIPFLAG_NEW_ORDER;
    m_nav.SetFlag(ShipMovement::FLAG_TRACK_ALL_STOP, false);
}

// The pending order becomes the ship's own present place and heading, so it asks for no move.
void ShipBase::ResetPendingWaypoint()
{
    m_PendingWaypoint = CombatWaypoint();
    m_PendingWaypoint.Position = m_RigidBody.m_ActiveConfig.m_Centroid;
    m_PendingWaypoint.Orientation = m_RigidBody.m_ActiveConfig.m_Orientation;
}

// Setting the stance it already has does nothing, so the current order is not restarted.
void ShipBase::SetStance(int32_t stance)
{
    if (stance == m_Stance)
        return;
    m_Stance = stance;
    m_ShipFlags |= SHIPFLAG_NEW_ORDER;
    // The present waypoint is given to the movement again under the new stance. The new-order flag
    // is up during this call and lowered right after, so the same order is not taken a second
    // time.
    m_nav.SetOrder(m_Waypoint, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
    m_ShipFlags &= ~SHIPFLAG_NEW_ORDER;
    m_nav.SetFlag(ShipMovement::FLAG_TRACK_ALL_STOP, false);
}

void ShipBase::SetPendingStance(int32_t stance)
{
    if (stance == m_PendingStance)
        return;
    m_PendingStance = stance;
    m_nav.SetFlag(ShipMovement::FLAG_PENDING_TRACKS_SHIP, false);
}

// Counts its callers, so each call with true needs one with false: on, on, off still leaves the
// ship held with a count of 1. Forces and torques are wiped by the first hold alone.
void ShipBase::SetImmobilized(bool on)
{
    if (!on) {
        --m_ImmobilizedCount;
        return;
    }
    if (m_ImmobilizedCount == 0) {
        m_RigidBody.m_NetForce = Vec3();
        m_RigidBody.m_NetTorque = Vec3();
    }
    ++m_ImmobilizedCount;
}

// With the battle at 20 seconds, a delay of 5 keeps UpdateWeapons from doing anything until 25. A
// later call replaces the time, even with an earlier one.
void ShipBase::SetWeaponsFreeDelay(float seconds)
{
    m_WeaponsFreeTime = BattleTime() + seconds;
}

void ShipBase::UpdateWeapons()
{
    if (!m_pWeapons || m_bArriving || m_bEMPShutdown || BattleTime() < m_WeaponsFreeTime)
        return;
    // A cloaked ship holds its guns unless its cloak lets it fire; an
    // intangible one fires only while its cycle recharges.
    if (IsCloaked() && !HasImprovedCloak())
        return;
    if (m_bIntangibilityOn && m_IntangState != INTANG_RECHARGING)
        return;
    m_pWeapons->Think();
}

// Each group owns one bit. From 5, switching group 1 on gives 7, and switching group 0 off then
// gives 6; groups out of range are ignored.
void ShipBase::SetGroupHoldFire(int group, bool on)
{
    if (group < 0 || group >= kSectionCount)
        return;
    m_GroupHoldFire =
        static_cast<uint8_t>(on ? m_GroupHoldFire | (1u << group) : m_GroupHoldFire & ~(1u << group));
}

void ShipBase::SetGroupOnlyMyTarget(int group, bool on)
{
    if (group < 0 || group >= kSectionCount)
        return;
    m_GroupOnlyMyTarget =
        static_cast<uint8_t>(on ? m_GroupOnlyMyTarget | (1u << group) : m_GroupOnlyMyTarget & ~(1u << group));
}

ShipBase* ShipBase::GetAttachedShip(int32_t index) const
{
    if (index < 0 || index >= GetAttachedShipCount())
        return nullptr;
    return m_AttachedShips[static_cast<size_t>(index)].GetAs<ShipBase>();
}

// A ship already attached is not added again. The first one to attach starts the five-second time
// and the speech; later ones just join the list.
void ShipBase::AddAttachedShip(ShipBase* ship)
{
    if (!ship)
        return;
    for (const NetworkObjectRef& link : m_AttachedShips) {
        if (link.Get() == ship)
            return;
    }
    if (m_AttachedShips.empty()) {
        m_AttachedShipTime = BattleTime() + 5.0f;
        if (GameCombatSim* battle = GetBattle()) {
            // The test for zero or more matters when there is no local player: an index of -1
            // would otherwise match a ship without an owner.
            if (ship->GetPlayerIndex() == battle->GetLocalPlayerIndex() && ship->GetPlayerIndex() >= 0)
                battle->PlayCombatSpeech(108);
            else if (GetPlayerIndex() == battle->GetLocalPlayerIndex() && GetPlayerIndex() >= 0)
                battle->PlayCombatSpeech(109);
        }
    }
    m_AttachedShips.push_back(MakeEntityLink(ship));
}

void ShipBase::RemoveAttachedShip(ShipBase* ship)
{
    for (auto it = m_AttachedShips.begin(); it != m_AttachedShips.end(); ++it) {
        if (it->Get() == ship) {
            // Erasing spoils the iterator, so the loop must end here. One match is enough, since
            // AddAttachedShip keeps out duplicates.
            m_AttachedShips.erase(it);
            return;
        }
    }
}

// The time moves on only after a check has run. A ship that meets the conditions late is thus
// checked at once, then once per period; subclasses supply their own CheckPlanetProximity.
void ShipBase::CheckPlanetProximityTimer()
{
    GameCombatSim* battle = GetBattle();
    if (!IsSpawned() || !GetArrivalFlag() || !battle || !battle->GetPlanet())
        return;
    if (BattleTime() < m_NextPlanetProximityCheck)
        return;
    CheckPlanetProximity();
    m_NextPlanetProximityCheck = BattleTime() + SHIP_PLANET_PROXIMITY_CHECK_PERIOD;
}

void ShipBase::ForgetActor(Actor* actor)
{
    if (m_pWeapons)
        m_pWeapons->ForgetActor(actor);
}

// Keeps three records in step: the crew number, the active flag and the crewed bit among the
// boarding flags. A crew of zero or less makes the ship inactive.
void ShipBase::SetCrew(int32_t crew)
{
    SetNumCrew(crew);
    const bool crewed = crew > 0;
    m_bActive = crewed;
    m_BoardingFlags = crewed ? (m_BoardingFlags | kCrewedFlag) : (m_BoardingFlags & ~kCrewedFlag);
}

// Null also comes back for an index in range when that party has detached and its slot has not
// been cleared out yet.
IBoardingUnit* ShipBase::GetBoardingParty(int32_t index) const
{
    return index >= 0 && index < GetBoardingPartyCount() ? m_BoardingParties[static_cast<size_t>(index)]
                                                         : nullptr;
}

void ShipBase::AttachBoardingParty(IBoardingUnit* party)
{
    if (!party)
        return;
    // Slots emptied by DetachBoardingParty do not count. A party that boards after the others have
    // left therefore starts the step time and the speech afresh.
    const bool first = std::none_of(m_BoardingParties.begin(), m_BoardingParties.end(),
                                    [](const IBoardingUnit* each) { return each != nullptr; });
    m_BoardingParties.push_back(party);
    if (!first)
        return;
    m_NextBoardingStep = BattleTime() + kBoardingStepSeconds;
    GameCombatSim* battle = GetBattle();
    if (!battle)
        return;
    const int32_t local = battle->GetLocalPlayerIndex();
    if (local >= 0 && party->GetOwnerIndex() == local)
        battle->PlayCombatSpeech(108); // "SPEECH_TAC_BOARDING_START"
    else if (local >= 0 && GetPlayerIndex() == local)
        battle->PlayCombatSpeech(109); // "SPEECH_TAC_BOARDING_WARNING"
}

// Empties the slot but leaves the list's length alone, so indices stay valid if a party leaves
// during a boarding step. ResolveBoarding removes the empty slots afterwards.
void ShipBase::DetachBoardingParty(IBoardingUnit* party)
{
    std::replace(m_BoardingParties.begin(), m_BoardingParties.end(), party,
                 static_cast<IBoardingUnit*>(nullptr));
}

// Does nothing until the next step is due. The call with the leading :: goes to the free function
// of the same name, not back into this method.
void ShipBase::ResolveBoarding()
{
    GameCombatSim* battle = GetBattle();
    if (!battle || m_BoardingParties.empty())
        return;
    if (!IsBoardingStepDue(BattleTime(), m_NextBoardingStep))
        return;
    ::ResolveBoarding(*this, *battle);
    m_BoardingParties.erase(std::remove(m_BoardingParties.begin(), m_BoardingParties.end(), nullptr),
                            m_BoardingParties.end());
}

// Resets as well as resizes: each bank ends up free to fire and with weapon kind -1, whatever it
// held before. Both vectors must keep the same length, because GetBankCount reads one of them for
// both.
void ShipBase::SetBankCount(int section, int count)
{
    if (section < 0 || section >= kSectionCount || count < 0 || count > kMaxBanksPerSection)
        return;
    m_BankHoldFire[section].assign(static_cast<size_t>(count), false);
    m_BankWeaponKind[section].assign(static_cast<size_t>(count), -1);
}

int32_t ShipBase::GetBankWeaponKind(int section, int bank) const
{
    return ValidBank(section, bank) && bank < GetBankCount(section)
               ? m_BankWeaponKind[section][static_cast<size_t>(bank)]
               : -1;
}

void ShipBase::SetBankWeaponKind(int section, int bank, int32_t kind)
{
    if (ValidBank(section, bank) && bank < GetBankCount(section))
        m_BankWeaponKind[section][static_cast<size_t>(bank)] = kind;
}

int ShipBase::GetBankCount(int section) const
{
    return section >= 0 && section < kSectionCount ? static_cast<int>(m_BankHoldFire[section].size()) : 0;
}

// Reads the stored mask alone, so a bit may be set for a bank this ship does not have.
bool ShipBase::IsBankSelected(int section, int bank) const
{
    return ValidBank(section, bank) && (m_StoredBankMask[section] & (1u << bank)) != 0;
}

// Writes the ship's own table and, if there is one, the weapon bank. The two are separate, so the
// setting is kept even before the weapon bank exists.
void ShipBase::SetBankHoldFire(int section, int bank, bool on)
{
    if (ValidBank(section, bank) && bank < GetBankCount(section))
        m_BankHoldFire[section][static_cast<size_t>(bank)] = on;
    if (WeaponBank* weapons = m_pWeapons ? m_pWeapons->FindBank(section, bank) : nullptr)
        weapons->SetHoldFire(on);
}

// The weapon bank's own state wins over the table, because it can be changed directly, as OnSpawn
// does for an owner who holds fire.
bool ShipBase::GetBankHoldFire(int section, int bank) const
{
    if (const WeaponBank* weapons = m_pWeapons ? m_pWeapons->FindBank(section, bank) : nullptr)
        return weapons->IsHoldFire();
    return ValidBank(section, bank) && bank < GetBankCount(section) &&
           m_BankHoldFire[section][static_cast<size_t>(bank)];
}

void ShipBase::SetStoredBankMask(int section, uint32_t mask)
{
    if (section >= 0 && section < kSectionCount)
        m_StoredBankMask[section] = mask;
}

// Logs the simulated state and adds it up, so two machines can compare one number and then the
// entries. Fields, order and labels must be the same on both sides, or the logs differ although
// the ships agree.
uint32_t ShipBase::SyncLogState()
{
    SyncLog::LogText("Actor");
    uint32_t sum = Actor::SyncLogState();
    sum += SyncLog::LogChild([&] { return m_forceLimits.SyncLogState(); }, "m_forceLimits");
    sum += SyncLog::LogChild([&] { return m_nav.SyncLogState(); }, "m_nav");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ShipClass, "m_ShipClass"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Stance, "m_Stance"));
    // Floats are logged by their bits, so even a difference in the last digit shows.
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Waypoint.Position.x), "m_Waypoint.Position");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_Waypoint.Position.y), "m_Waypoint.Position");
    // The low eight bits are single states and the ship flags start at bit 8. A crewed, arriving
    // ship with ship flags 1 gives 0x10 + 0x20 + 0x100 = 0x130.
    const uint32_t flags = (m_DesiredCloakState ? 1u : 0u) | (m_DesiredIntangState ? 2u : 0u) |
                           (m_nav.IsTrackAllStop() ? 4u : 0u) | (HasDied() ? 8u : 0u) |
                           (m_bHasCrew ? 0x10u : 0u) | (m_bArriving ? 0x20u : 0u) |
                           (m_bDeployedGate ? 0x40u : 0u) | (m_bNodeMissile ? 0x80u : 0u) |
                           (static_cast<uint32_t>(m_ShipFlags) << 8);
    sum += SyncLog::LogUInt(flags, "m_Flags");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Maneuver, "m_Maneuver"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NumCrew, "m_NumCrew"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_ImmobilizedCount, "m_ImmobilizedCount"));
    sum += SyncLog::LogUInt(m_AllCTFOptions.ctf, "m_AllCTFOptions.ctf");
    sum += SyncLog::LogUInt(m_AllCTFOptions.ctf2, "m_AllCTFOptions.ctf2");
    sum += SyncLogCloakState();
    sum += SyncLog::LogUInt(m_bEMPShutdown ? 1u : 0u, "m_bEMPShutdown");
    sum += SyncLog::LogPointer(std::bit_cast<uint32_t>(m_empTimeRemaining), "m_empTimeRemaining");
    for (const ShipSectionInstance& section : m_Sections) {
        sum += SyncLog::LogChild(
            [&] {
                uint32_t s = SyncLog::LogPointer(std::bit_cast<uint32_t>(section.GetHealth()), "health");
                s += SyncLog::LogUInt(section.m_EffectiveOptions.m_Low, "options");
                s += SyncLog::LogUInt(section.m_EffectiveOptions.m_High, "options2");
                s += SyncLog::LogUInt(section.IsDestroyedModelShown() ? 1u : 0u, "destroyed");
                if (const Model* model = section.GetCurrentModel())
                    s += SyncLog::LogUInt(static_cast<uint32_t>(model->GetFrames().size()), "frames");
                return s;
            },
            "section");
    }
    for (Gun* gun : m_Turrets) {
        if (gun)
            sum += SyncLog::LogChild([&] { return gun->SyncLogState(); }, "gun");
    }
    if (m_pWeapons)
        sum += SyncLog::LogChild([&] { return m_pWeapons->SyncLogState(); }, "m_pWeapons");
    if (m_pShield)
        sum += SyncLog::LogChild([&] { return m_pShield->SyncLogState(); }, "m_pShield");
    return sum;
}

// Dead sections add nothing, so a capability is lost with the last living section that has it.
uint32_t ShipBase::GetCapabilityBits() const
{
    uint32_t bits = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.IsAlive())
            bits |= section.m_Capabilities[0];
    }
    return bits;
}

float ShipBase::GetTacticalSensorRange() const
{
    float range = 0.0f;
    for (const ShipSectionInstance& section : m_Sections) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        // A dead section drops out, except on a dreadnought, whose sections go on counting after
        // they die.
        if (!definition || (!section.IsAlive() && definition->m_ShipClass != kClassDreadnought))
            continue;
        // The best section decides; ranges do not add up. Ranges of 500 and 800 give 800, and a
        // ship with no usable section gets 0.
        range = std::max(range, definition->GetTacticalSensorRange(nullptr));
    }
    return range;
}

// One living section with the jam capability is enough; it can be out of action on the dead ones
// without changing the answer.
bool ShipBase::HasLiveJammer() const
{
    for (const ShipSectionInstance& section : m_Sections) {
        if (section.IsAlive() && (section.m_Capabilities[0] & SECTIONFLAG_SENSORJAM))
            return true;
    }
    return false;
}
