// The ship's damage model: every hit on a ship arrives through Damage, which
// books it into the players' reports, routes it to a section, a turret or the
// shield, spills a section's overflow into the sections joined to it and
// decides when the whole ship dies; and what a dying section or ship leaves
// behind (blasts, debris, crew, hulks, sounds, camera shake, speech).
#include "engine/core/Frame.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Model.h"
#include "game/combat/entities/DamageEffectManager.h"
#include "game/combat/entities/Debris.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Shield.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/entities/WorldHelpers.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

namespace shipdamage {

// Serves both as the smallest hit that counts and as the health a section needs to be alive, so
// float residue from repeated subtraction does not keep a section living.
constexpr float kAliveHealth = 1.1920929e-7f; // 2^-23
constexpr uint32_t kFlagRestartRecharge = 0x1;
constexpr uint32_t kFlagSlowdown = 0x40;
// Keeps the energy absorber out of the hit altogether: neither the reduced amount nor the stored
// energy applies.
constexpr uint32_t kFlagUnabsorbable = 0x80;
constexpr uint32_t kFlagBio = 1u << 25;
// Does two jobs: the hit is tallied in both players' reports, and only a hit with this bit can
// reach the energy absorber.
constexpr uint32_t kFlagCountedHit = 1u << 27;
constexpr uint32_t kShieldPartCode = 200000;
// Part codes share one number space: 0 to 2 are sections, 100000 to 199999 turrets and 200000 the
// shield. Code 100007 is therefore turret 7, the difference being an index into m_Turrets.
constexpr uint32_t kTurretPartFirst = 100000;
constexpr uint32_t kTurretPartLast = 199999;
constexpr uint32_t kNaniteBit = 0x8000;
constexpr float kDegrees = 0.017453292f;

// Speech events of hits and losses.
constexpr int32_t kSpeechCommandAttacked = 57;
constexpr int32_t kSpeechCommandAttackedHeavy = 58;
constexpr int32_t kSpeechMyDestroyerLost = 62;
constexpr int32_t kSpeechMyCruiserLost = 63;
constexpr int32_t kSpeechMyDreadnoughtLost = 64;
constexpr int32_t kSpeechScream = 66;
constexpr int32_t kSpeechCommandLost = 74;
constexpr int32_t kSpeechEnemyHits = 76;

// The explosion name tables, filled at first use from the constants.
struct ExplosionNames {
    const std::string* m_SectionBlast[3][3]; // [class][section type: mission, command, engine]
    const std::string* m_Fireball[3];
    const std::string* m_Crew[6]; // by species; the non-player species has none
};

const ExplosionNames& GetExplosionNames()
{
    // Fills the table slot of the species without a crew effect, so CrewEffectName can dereference
    // each entry without a null check.
    static const std::string s_None;
    // Holds addresses rather than copies, so a lookup reads the current value of each constant.
    // Being local to the function, the table is built on the first call.
    static const ExplosionNames s_Names = {
        {{&SHIP_DE_MIS_EXPLODE_PSYS, &SHIP_DE_CMD_EXPLODE_PSYS, &SHIP_DE_ENG_EXPLODE_PSYS},
         {&SHIP_CR_MIS_EXPLODE_PSYS, &SHIP_CR_CMD_EXPLODE_PSYS, &SHIP_CR_ENG_EXPLODE_PSYS},
         {&SHIP_DN_MIS_EXPLODE_PSYS, &SHIP_DN_CMD_EXPLODE_PSYS, &SHIP_DN_ENG_EXPLODE_PSYS}},
        {&SHIP_DE_EXPLODE_FIREBALL_PSYS, &SHIP_CR_EXPLODE_FIREBALL_PSYS, &SHIP_DN_EXPLODE_FIREBALL_PSYS},
        {&SHIP_HUMAN_CREW_PSYS, &SHIP_REZID_CREW_PSYS, &SHIP_REDEDO_CREW_PSYS, &SHIP_RORU_CREW_PSYS, &s_None,
         &SHIP_VARU_CREW_PSYS},
    };
    return s_Names;
}

const char* SectionBlastName(int32_t shipClass, int32_t sectionType)
{
    // Answers an unknown class or type with an empty name instead of null, so callers can pass the
    // result straight on as a C string.
    if (shipClass < 0 || shipClass > 2 || sectionType < 0 || sectionType > 2)
        return "";
    return GetExplosionNames().m_SectionBlast[shipClass][sectionType]->c_str();
}

const char* FireballName(int32_t shipClass)
{
    return shipClass >= 0 && shipClass <= 2 ? GetExplosionNames().m_Fireball[shipClass]->c_str() : "";
}

const char* CrewEffectName(int32_t species)
{
    return species >= 0 && species < 6 ? GetExplosionNames().m_Crew[species]->c_str() : "";
}

Mat4 TranslationMatrix(const Vec3& at)
{
    // Only the fourth row is written; the rotation part stays as the Mat4 default constructor
    // leaves it. Positions live in row 3 throughout this code.
    Mat4 m;
    m(3, 0) = at.x;
    m(3, 1) = at.y;
    m(3, 2) = at.z;
    return m;
}

// Callers rely on the row layout of a placement: row 1 is the forward axis, row 2 the up axis and
// row 3 the position.
Vec3 MatrixRow(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

// A placement at the point whose forward axis looks along the normal.
Mat4 FacingMatrix(const Vec3& at, const Vec3& normal)
{
    Vec3 to = at;
    Vec3AddInPlace(to, normal);
    // A look-at needs an up vector that is not parallel to the view direction. With a unit normal,
    // 0.99 switches to the y axis once the normal lies within about 8 degrees of the z axis.
    const Vec3 up = std::fabs(normal.z) > 0.99f ? Vec3(0.0f, 1.0f, 0.0f) : Vec3(0.0f, 0.0f, 1.0f);
    Mat4 m;
    Mat4LookAt(m, at, to, up);
    return m;
}

// The part code a hit part carries; none without a part.
uint32_t PartCodeOf(const void* hitPart)
{
    // The pointer is read at once, so callers must have a part; Damage tests for null first. It
    // must also really point to a SceneObject, as the cast from void* checks nothing. A negative
    // code would wrap to a huge number and match none of the part ranges.
    return static_cast<uint32_t>(static_cast<const SceneObject*>(hitPart)->m_PartCode);
}

} // namespace shipdamage

using namespace shipdamage;

// The order of the steps matters: reports are booked with the raw amount, before the gate's
// reduction and the tech modifiers, then the hit is routed, and only then is m_Health rebuilt and
// death decided. The first test is written as a negated comparison so that NaN is turned away
// along with zero and negative amounts. An arriving ship takes nothing and books nothing.
void ShipBase::Damage(const DamageInfo& info)
{
    // 1.
    if (!(info.amount >= kAliveHealth) || m_bArriving)
        return;
    GameCombatSim* battle = GetBattle();
    // 2. The battle keeps no damage statistics object yet: its three tallies
    // (taken, dealt, by key) join here when it does.
    // 3.
    const bool counted = (info.flags & kFlagCountedHit) != 0;
    // One hit is booked twice, as mirrored entries: in the owner's report on the attacker and in
    // the attacker's report on the owner. Without an owner, a battle or an attacking player
    // nothing is booked, but the damage still lands.
    if (CombatPlayer* owner = GetCombatPlayer()) {
        if (CombatPlayer* attacker =
                info.attacker && battle ? battle->GetPlayer(info.attacker->m_PlayerIndex) : nullptr) {
            if (TacticalReport* report = FindReport(owner->m_Result, *attacker)) {
                report->m_ByThem.m_Damage += info.amount;
                if (counted)
                    ++report->m_ByThem.m_FlaggedHits;
            }
            if (TacticalReport* report = FindReport(attacker->m_Result, *owner)) {
                report->m_ToThem.m_Damage += info.amount;
                if (counted)
                    ++report->m_ToThem.m_FlaggedHits;
            }
        }
    }
    // 4.
    if (info.flags & kFlagSlowdown)
        ApplyHitSlowdown(20.0f, 0.9f);
    // 5.
    const float effective = m_bDeployedGate ? info.amount * 0.33333334f : info.amount;
    // 6.
    bool sectionDied = false;
    // Set only by a hit without a part. Every other death follows from the section healths in
    // steps 7 and 9.
    bool kill = false;
    const int32_t sectionCount = GetSectionCount();
    if (!info.hitPart) {
        // Compares with the total left by the previous hit. A blow that uses it all up kills the
        // ship outright, without touching the sections or playing their separate deaths.
        if (m_Health - effective <= 0.00001f) {
            kill = true;
        } else if (sectionCount > 0) {
            // An undirected hit is split evenly. On a deployed gate with three sections, 90 first
            // becomes 30 and then 10 for each section. Overflow from such a share is not passed on
            // to joined sections.
            const float share = effective / static_cast<float>(sectionCount);
            for (int32_t i = 0; i < sectionCount; ++i)
                sectionDied |= DamageSection(i, share, nullptr, 0, info.flags);
        }
    } else {
        const uint32_t code = PartCodeOf(info.hitPart);
        // The shield gets the original info, so the gate's one-third reduction does not reach it.
        if (code == kShieldPartCode) {
            if (m_pShield)
                m_pShield->OnDamage(info);
        } else if (code >= kTurretPartFirst && code <= kTurretPartLast) {
            // Cannot be negative, because the code was checked against kTurretPartFirst; only the
            // upper bound is left to test.
            const int32_t turret = static_cast<int32_t>(code - kTurretPartFirst);
            if (turret >= static_cast<int32_t>(m_Turrets.size()))
                LogPrint(2, "ShipBase::Damage: gun index out of range (%i)\n", turret);
            else
                DamageTurret(turret, effective, info.flags);
        } else if (code <= 2) {
            const int32_t s = static_cast<int32_t>(code);
            if (s >= sectionCount) {
                LogPrint(2, "ShipBase::Damage: section index out of range (%i)\n", s);
            } else {
                // The |= always evaluates its right side, so the damage is dealt even if
                // sectionDied is already true. Replacing it with a short-circuiting || would skip
                // hits.
                sectionDied |= DamageSection(s, effective, info.hitPart, info.hitDetail, info.flags);
                ShipSectionInstance& hit = m_Sections[static_cast<size_t>(s)];
                // Negative health is the overflow DamageSection leaves behind. Dreadnought
                // sections never get here, because their drain stops at zero.
                if (hit.GetHealth() < 0.0f) {
                    std::vector<int32_t> joined;
                    for (const SectionJoint& joint : m_SectionJoints) {
                        if (joint.m_Child == s)
                            joined.push_back(joint.m_Parent);
                        else if (joint.m_Parent == s)
                            joined.push_back(joint.m_Child);
                    }
                    // A section joined to nothing (platforms load without a
                    // joint table) keeps its overflow.
                    if (!joined.empty()) {
                        // A section with 20 health hit for 50 ends at -30, so two neighbours get
                        // 15 each. A section already at zero passes a whole new hit on: 50 becomes
                        // 25 for each of the two.
                        const float spill = -hit.GetHealth() / static_cast<float>(joined.size());
                        for (int32_t j : joined) {
                            // The divisor already counted this joint, so the share of an invalid
                            // index is dropped and not spread over the others.
                            if (j < 0 || j >= sectionCount)
                                continue;
                            sectionDied |= DamageSection(j, spill, nullptr, 0, info.flags);
                            ShipSectionInstance& other = m_Sections[static_cast<size_t>(j)];
                            // Cuts off the neighbour's own overflow, so a spill travels over one
                            // joint and does not run on through the ship.
                            if (other.GetHealth() < 0.0f)
                                other.SetHealth(0.0f);
                        }
                        // The overflow has been handed out. Left negative, it would be added to
                        // the next hit and spilled a second time.
                        hit.SetHealth(0.0f);
                    }
                }
            }
        }
    }
    // 7.
    if (m_bDeployedGate) {
        // A deployed gate stands or falls with its first section, whatever the state of the
        // others. If that section lives, the general rules in step 9 still apply.
        if (kill || sectionCount == 0 || m_Sections[0].GetHealth() < kAliveHealth) {
            // The qualified call goes to the base class directly; a plain Damage call would come
            // back into this method.
            Actor::Damage(DamageInfo::kKill);
            return;
        }
    } else if (kill) {
        Actor::Damage(DamageInfo::kKill);
        return;
    }
    // 8.
    float health = 0.0f;
    int32_t dead = 0;
    // Negative healths count as zero, so the overkill of one section does not eat into the sum of
    // the living ones: -30, 40 and 50 give 90 with one dead section.
    for (const ShipSectionInstance& section : m_Sections) {
        health += std::max(section.GetHealth(), 0.0f);
        if (section.GetHealth() <= 0.0f)
            ++dead;
    }
    // This sum is the total that the next undirected hit is measured against in step 6.
    m_Health = health;
    // 9.
    const bool dies =
        m_ShipClass >= kClassDreadnought ? m_Health <= kAliveHealth : dead >= 2 || dead == sectionCount;
    // Below dreadnought, a three-section ship survives losing one section but not two, and a
    // single-section ship dies with its only one. A ship with no sections dies too, since zero
    // dead equals zero sections. From dreadnought up, only the total health counts.
    if (dies) {
        Actor::Damage(DamageInfo::kKill);
        return;
    }
    // 10.
    if (sectionDied) {
        // Played once per hit, however many sections it destroyed; their separate blasts were
        // already started in DamageSection. A dying ship has returned before this point.
        ShakeCameraNear();
        PlayExplodeSound();
    }
    // 11.
    if (!battle || !info.attacker || !IsOwnedByLocalPlayer())
        return;
    // A positive relation between the two players keeps the warning silent.
    if (battle->GetRelation(info.attacker->m_PlayerIndex, GetPlayerIndex()) > 0)
        return;
    // The hit is measured against the health left after it: 10 damage with 50 left gives 0.2,
    // enough for the heavy warning on a command ship. FLT_MAX stands in for a division by zero.
    // Command ships speak up above 0.01, other ships from 0.1.
    const float ratio = m_Health > 0.0f ? effective / m_Health : FLT_MAX;
    if (ratio <= 0.01f)
        return;
    if (IsCommandShip())
        battle->PlayCombatSpeech(ratio >= 0.2f ? kSpeechCommandAttackedHeavy : kSpeechCommandAttacked);
    else if (ratio >= 0.1f)
        battle->PlayCombatSpeech(kSpeechEnemyHits);
}

// Returns true only if this hit took a living section to death, which Damage uses for the shake
// and the sound. Below dreadnought the health may end up negative, and Damage reads that back as
// overflow. Dreadnoughts take their own path and always return false.
bool ShipBase::DamageSection(int32_t index, float amount, void* hitPart, int32_t hitDetail, uint32_t flags)
{
    ShipSectionInstance* section = GetSection(index);
    if (!section) {
        LogPrint(2, "ShipBase::DamageSection: section index out of range (%i)\n", index);
        return false;
    }
    // 1.
    ApplyDamageModifiers(index, amount, flags);
    // 2.
    if (m_ShipClass >= kClassDreadnought)
        return DrainDreadnoughtDamage(index, amount, hitPart, hitDetail, flags);
    // 3.
    const bool wasDead = section->GetHealth() < kAliveHealth;
    // Not clamped at zero, because the negative remainder is what Damage spills into the joined
    // sections.
    section->SetHealth(section->GetHealth() - amount);
    // 4. The hit detail names no place on our models: the damage effects
    // pick a point of the hit part themselves.
    (void)hitDetail;
    if (m_pDamageEffects) {
        const SectionDictionary::Section* definition = section->GetDefinition();
        // A section without a definition, or with a maximum of zero, shows no damage effects,
        // which also rules out dividing by zero.
        const float maximum = definition ? definition->m_Health : 0.0f;
        if (maximum > 0.0f)
            m_pDamageEffects->PartHit(section->GetHealth() / maximum, *this, index,
                                      static_cast<const SceneObject*>(hitPart));
    }
    // 5.
    if (!wasDead && section->GetHealth() < kAliveHealth) {
        // wasDead ensures that the blast and the queued event come once, at the crossing from
        // alive to dead, and are not repeated when a wreck is hit again.
        PlaySectionBlast(index);
        if (GameCombatSim* battle = GetBattle())
            battle->QueueSectionDestroyed(this, index);
        return true;
    }
    return false;
}

// Treats the sections as one pool emptied from index 0 upwards. With 100 health in each of three
// sections, a hit of 150 leaves 0, 50 and 100, whichever section was struck. Damage beyond the
// whole pool is dropped.
bool ShipBase::DrainDreadnoughtDamage(int32_t index, float amount, void* hitPart, int32_t hitDetail,
                                      uint32_t flags)
{
    // The hit section only chooses where the damage effects show; the
    // sections are drained in order.
    (void)hitDetail, (void)flags;
    float remaining = amount;
    for (ShipSectionInstance& section : m_Sections) {
        if (remaining < kAliveHealth)
            break;
        if (section.GetHealth() < kAliveHealth)
            continue;
        // Taking no more than the section has keeps its health from going negative, so Damage
        // finds no overflow to spill.
        const float taken = std::min(remaining, section.GetHealth());
        section.SetHealth(section.GetHealth() - taken);
        remaining -= taken;
    }
    // The effects get the health fraction of the whole ship, not of the struck section, since the
    // struck section may not have lost anything.
    if (m_pDamageEffects) {
        float health = 0.0f;
        float maximum = 0.0f;
        for (const ShipSectionInstance& section : m_Sections) {
            health += section.GetHealth();
            if (const SectionDictionary::Section* definition = section.GetDefinition())
                maximum += definition->m_Health;
        }
        if (maximum > 0.0f)
            m_pDamageEffects->PartHit(health / maximum, *this, index,
                                      static_cast<const SceneObject*>(hitPart));
    }
    return false;
}

// Changes the caller's amount in place and also acts on the weapons, by restarting recharge and
// storing absorbed energy. It must therefore run before the health is reduced, as DamageSection
// and DamageTurret both do.
void ShipBase::ApplyDamageModifiers(int32_t section, float& amount, uint32_t flags)
{
    // 1.
    if ((flags & kFlagRestartRecharge) && m_pWeapons)
        m_pWeapons->RestartRechargeForSection(section);
    // 2.
    const uint32_t energyClass = (flags >> 28) & 0x7u;
    // Bits 28 to 30 carry an energy class, with 0 meaning none; the mask drops bit 31. Absorption
    // needs a class, the counted-hit bit and no kFlagUnabsorbable.
    if (!(flags & kFlagUnabsorbable) && energyClass != 0 && (flags & kFlagCountedHit)) {
        const bool absorber = CombatTechVars::HasEnergyAbsorber(m_AllCTFOptions.ctf);
        amount *= 1.0f + CombatTechVars::GetEnergyAbsorberDamageMod(m_AllCTFOptions.ctf);
        // Classes start at 1 but are stored from index 0: flags 0x38000000 hold class 3 and the
        // counted-hit bit, so index 2 is charged.
        if (absorber && m_pWeapons)
            m_pWeapons->AddEnergyAbsorption(section, static_cast<int32_t>(energyClass) - 1);
    }
    // 3.
    if (flags & kFlagBio) {
        // The nanite modifier comes from the owner's techs, so a ship without a player takes the
        // amount unchanged. The modifier is added to 1: a value of -0.25 would turn 40 into 30.
        const CombatPlayer* owner = GetCombatPlayer();
        if (owner && (owner->m_Options.m_TechMask.m_High & kNaniteBit))
            amount *= 1.0f + CombatTechVars::GetNaniteDamageMod(owner->m_Options.m_TechMask.m_High);
    }
}

// Damage beyond the turret's health is lost; none of it passes to the section the turret sits on.
void ShipBase::DamageTurret(int32_t index, float amount, uint32_t flags)
{
    // 1.
    if (index < 0 || index >= static_cast<int32_t>(m_Turrets.size()))
        return;
    // Destroyed turrets leave a null slot, so a later hit on the same code ends here.
    Gun* gun = m_Turrets[static_cast<size_t>(index)];
    if (!gun)
        return;
    // 2.
    ApplyDamageModifiers(gun->GetSectionIndex(), amount, flags);
    const float before = gun->GetTurretHealth();
    LogPrint(4, "ShipBase: Turret damaged: %.1f - %.1f = %.1f\n", static_cast<double>(before),
             static_cast<double>(amount), static_cast<double>(before - amount));
    gun->SetTurretHealth(before - amount);
    if (gun->GetTurretHealth() > 0.0f)
        return;
    // 3. The turret is thrown off its mount, tumbling.
    GameCombatSim* battle = GetBattle();
    // Everything needed from the gun, such as placement, model name, mount size and mount node,
    // has to be read before the delete at the end.
    Mat4 world;
    if (const Frame* frame = gun->GetTurretFrame())
        world = frame->GetToRootMatrix();
    else
        world = TranslationMatrix(gun->GetWorldPosition());
    const Vec3 position = MatrixRow(world, 3);
    if (battle) {
        // The draws below advance the battle's shared random state. Adding, removing or reordering
        // one changes the numbers that later draws in the battle get.
        uint32_t& seed = battle->GetSeedState();
        // The ship's velocity at the turret: v + w x r.
        Vec3 velocity = GetVelocity();
        Vec3 arm;
        // The lever arm runs from the ship's centre of mass to the turret, so on a turning ship a
        // turret far out leaves faster than one near the centre.
        Vec3Subtract(arm, position, m_RigidBody.m_ActiveConfig.m_Centroid);
        Vec3 spin;
        Vec3Cross(spin, GetAngularVelocity(), arm);
        Vec3AddInPlace(velocity, spin);
        // Gives an ejection speed between 5 and 20 along the turret's own up axis, on top of the
        // velocity inherited from the ship.
        const float ejection = 5.0f + 15.0f * RandomFloat(seed);
        Vec3 up = MatrixRow(world, 2);
        Vec3ScaleInPlace(up, ejection);
        Vec3 axis;
        axis.x = RandomFloatInRange(seed, -1.0f, 1.0f);
        axis.y = RandomFloatInRange(seed, -1.0f, 1.0f);
        axis.z = RandomFloatInRange(seed, -1.0f, 1.0f);
        Vec3Normalize(axis, axis);
        // The axis was normalized first, so its length now becomes the tumbling rate: 90 to 360
        // degrees per second, or about 1.57 to 6.28 radians.
        const float rate = RandomFloatInRange(seed, 90.0f, 360.0f) * kDegrees;
        Vec3ScaleInPlace(axis, rate);
        const Model* model = gun->GetTurretModel();
        // The local string keeps the characters alive for the debris call below. A gun without a
        // model gives an empty name.
        const std::string modelName = model ? model->GetFileName() : std::string();
        SpawnDebrisFromFile(*battle, GetAmalgamID(), -1.0f, velocity, Vec3(), modelName.c_str(),
                            "effects/explosion.effect", "effects/VentIngSteam3.effect", nullptr, 30.0f, world,
                            up, axis);
        SpawnWorldEffect(*battle, "effects/explosion.effect", &world, nullptr, nullptr);
    }
    const Mat4 at = TranslationMatrix(position);
    // Both ranges grow with the mount: size 2 is heard at full range 300 and out to 3000.
    const float near = 150.0f * static_cast<float>(gun->GetMountSize());
    PlayWorldSound(SHIP_TURRET_EXPLODE_SOUND.c_str(), near, near * 10.0f, 3, &at, nullptr, false, nullptr);
    if (m_pDamageEffects && gun->GetMount() && gun->GetMount()->m_pNode)
        m_pDamageEffects->OnTurretDestroyed(gun->GetSectionIndex(), gun->GetMount()->m_pNode);
    // The weapons are told while the gun still exists, as they are handed its pointer.
    if (m_pWeapons)
        m_pWeapons->OnGunDestroyed(gun);
    delete gun;
    // The slot is cleared and not erased, because part codes are indices into m_Turrets: erasing
    // would shift the codes of all turrets behind it.
    m_Turrets[static_cast<size_t>(index)] = nullptr;
}

float ShipBase::GetMaxHealth() const
{
    float total = 0.0f;
    for (const ShipSectionInstance& section : m_Sections) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        if (!definition)
            continue;
        const float base = definition->m_Health;
        // The modifier comes from the section's own options, so sections of one ship can differ. A
        // base of 200 with 0.25 counts as 250.
        const float modifier = CombatTechVars::GetArmourHealthMod(section.m_Options.m_Low);
        const float result = base * (1.0f + modifier);
        if (modifier != 0.0f) {
            LogPrint(4, "ShipBase: Section health %.1f %+.1f%% = %.1f\n", static_cast<double>(base),
                     static_cast<double>(modifier * 100.0f), static_cast<double>(result));
        }
        total += result;
    }
    return total;
}

bool ShipBase::HasWorkingEngine() const
{
    const int32_t count = GetSectionCount();
    if (count == 0)
        return false;
    // With three or more sections the engine is the one at index 2. Smaller ships have no separate
    // engine section, so the first one stands for it.
    const int32_t engine = count >= 3 ? 2 : 0;
    return m_Sections[static_cast<size_t>(engine)].GetHealth() >= kAliveHealth;
}

void ShipBase::UpdateCommandRating()
{
    // A dead section counts as an ordinary 12, except on a dreadnought,
    // whose sections keep working when destroyed.
    int32_t rating = 0;
    for (const ShipSectionInstance& section : m_Sections) {
        const SectionDictionary::Section* definition = section.GetDefinition();
        if (!definition)
            continue;
        const bool dead = section.GetHealth() <= 0.0f;
        const bool counts = !dead || definition->m_ShipClass == kClassDreadnought;
        // The best section decides, not the sum. When a living section with a quota of 20 dies on
        // a cruiser, its entry falls back to 12. A ship without usable sections ends at 0.
        rating = std::max(rating, counts ? definition->m_CommandQuota : 12);
    }
    // The tech bonus goes only to ships above the ordinary 12, so a command ship that has lost its
    // command section loses the bonus too.
    if (rating > 12) {
        if (const CombatPlayer* owner = GetCombatPlayer())
            rating += CombatTechVars::GetCommandMod(owner->m_Options.m_TechMask.m_Low);
    }
    m_CommandRating = rating;
}

// Called by DamageSection when one section dies and by Explode for all sections, so a section that
// died earlier blasts again when the ship goes.
void ShipBase::PlaySectionBlast(int32_t index)
{
    const ShipSectionInstance* section = GetSection(index);
    GameCombatSim* battle = GetBattle();
    if (!section || !battle)
        return;
    const SectionDictionary::Section* definition = section->GetDefinition();
    if (!definition)
        return;
    // A definition's own death effect takes precedence; the table by class and section type is the
    // fallback.
    const char* effect = !definition->m_DeathEffect.empty()
                             ? definition->m_DeathEffect.c_str()
                             : SectionBlastName(definition->m_ShipClass, definition->m_SectionType);
    Vec3 centre = m_RigidBody.m_ActiveConfig.m_Centroid;
    // Prefers the centre of the section's own model. Without a root instance the blast sits at the
    // ship's centre of mass.
    if (const SceneObject* root = section->m_pRootInstance)
        centre = root->m_WorldSphere.center;
    const Mat4 at = TranslationMatrix(centre);
    SpawnWorldEffect(*battle, effect, &at, nullptr, nullptr);
    if (definition->m_DeathDamageRadius > 0.0f) {
        RadiusDamageInfo blast;
        blast.attacker = GetCombatPlayer();
        blast.source = this;
        blast.statisticsKey = 0;
        blast.centre = centre;
        blast.radius = definition->m_DeathDamageRadius;
        blast.damage = definition->m_DeathDamage;
        blast.flags = 0x10;
        // Leaves the dying ship out of its own blast, which would otherwise strike its remaining
        // sections.
        blast.excluded = this;
        blast.hitEffect = definition->m_DeathAreaImpactEffect.c_str();
        ApplyRadiusDamage(*battle, blast);
    }
}

void ShipBase::PlayExplodeSound()
{
    // These starting values serve ships outside the three classes: the general sound with the
    // destroyer's ranges.
    const std::string* name = &SHIP_EXPLODE_SOUND;
    float nearRange = SHIP_DEST_EXPLODE_SOUND_MINRANGE;
    float farRange = SHIP_DEST_EXPLODE_SOUND_MAXRANGE;
    switch (m_ShipClass) {
    case kClassDestroyer:
        name = &SHIP_DEST_EXPLODE_SOUND;
        break;
    case kClassCruiser:
        name = &SHIP_CRUS_EXPLODE_SOUND;
        nearRange = SHIP_CRUS_EXPLODE_SOUND_MINRANGE;
        farRange = SHIP_CRUS_EXPLODE_SOUND_MAXRANGE;
        break;
    case kClassDreadnought:
        name = &SHIP_DRED_EXPLODE_SOUND;
        nearRange = SHIP_DRED_EXPLODE_SOUND_MINRANGE;
        farRange = SHIP_DRED_EXPLODE_SOUND_MAXRANGE;
        break;
    default:
        break;
    }
    const Mat4 at = TranslationMatrix(GetWorldPickingSphere().center);
    PlayWorldSound(name->c_str(), nearRange, farRange, 3, &at, nullptr, false, nullptr);
}

void ShipBase::ShakeCameraNear()
{
    GameCombatSim* battle = GetBattle();
    ICombatScreen* screen = battle ? battle->GetCombatScreen() : nullptr;
    Camera* camera = screen ? screen->GetCamera() : nullptr;
    if (!camera)
        return;
    Vec3 gap;
    Vec3Subtract(gap, camera->GetPosition(), m_RigidBody.m_ActiveConfig.m_Centroid);
    const float distance = Vec3Length(gap);
    // The shake reaches a quarter of the screen's own range. Passing the test below also proves
    // reach positive, as a distance is not negative, so the later division cannot be by zero.
    const float reach = 0.25f * screen->GetCameraShakeReach();
    if (distance >= reach)
        return;
    // The ship's radius plus 30 is the least distance used, so a camera close to or inside the
    // hull gets no stronger shake than one at that limit.
    const float d = std::max(distance, GetLocalPickingSphere().radius + 30.0f);
    // The strength falls steeply with distance: near 2 for a tiny fraction of the reach, about
    // 0.19 at half of it and 0.1 at its edge.
    const float strength = std::min(2.0f, 1.0f / (d / reach * 9.5f + 0.5f));
    screen->ShakeCamera(strength);
}

void ShipBase::Explode()
{
    GameCombatSim* battle = GetBattle();
    // Every section's blast, the shake and the sound.
    for (int32_t i = 0; i < GetSectionCount(); ++i)
        PlaySectionBlast(i);
    // Shake and sound come before the battle test. Without a battle the shake does nothing, but
    // the sound still plays.
    ShakeCameraNear();
    PlayExplodeSound();
    if (!battle) {
        Destroy();
        return;
    }
    // An unknown class counts as 0, because the value scales the fragment count and the hulk
    // numbers below.
    const int32_t shipClass = m_ShipClass >= 0 && m_ShipClass <= 2 ? m_ShipClass : 0;
    // Fragments of the species' debris from random points of the hull.
    const int32_t fragments = 5 + 5 * shipClass;
    // Gives 5, 10 or 15 attempts by class. A failed surface point is skipped without a retry, so
    // fewer fragments may appear.
    for (int32_t i = 0; i < fragments; ++i) {
        Vec3 worldPoint;
        Vec3 worldNormal;
        if (!GetWorldSurfacePoint(worldPoint, worldNormal))
            continue;
        SpawnDebrisChunk(*battle, GetAmalgamID(), m_Species, worldPoint, worldNormal);
    }
    // The crew, thrown out in the species' crew effect.
    if (m_bHasCrew && SHIP_MAX_CREW > 0) {
        // Steps the battle's seed, and only for ships with a crew, so the crew flag influences the
        // draws that follow.
        const int32_t crew = SeedIndex(battle->StepSeed(), SHIP_MAX_CREW + 1);
        const char* effect = CrewEffectName(m_Species);
        for (int32_t i = 0; i < crew; ++i) {
            Vec3 worldPoint;
            Vec3 worldNormal;
            if (!GetWorldSurfacePoint(worldPoint, worldNormal))
                continue;
            const Mat4 at = FacingMatrix(worldPoint, worldNormal);
            SpawnWorldEffect(*battle, effect, &at, nullptr, nullptr);
        }
    }
    // The sections become hulks: living ones always, dead ones of a
    // cruiser or dreadnought unless it is a defence platform.
    const SectionDictionary::Section* first = m_Sections.empty() ? nullptr : m_Sections[0].GetDefinition();
    const bool keepDead = (m_ShipClass == kClassCruiser || m_ShipClass == kClassDreadnought) &&
                          !(first && first->IsDefencePlatform());
    const float sparkInterval =
        m_ShipClass == kClassCruiser ? 1.0f : (m_ShipClass == kClassDreadnought ? 0.4f : 0.0f);
    // Scales each hulk's push along its forward axis by section index: the first drifts slowly
    // ahead, the second flies ahead and the third goes backwards. Indices beyond 2 use the last
    // entry.
    static const float kDirectionScale[3] = {0.1f, 1.0f, -1.0f};
    Mat4 engineFirst;
    // Negating row 1 turns the forward axis around. Only the first of the third section's two
    // effect transforms uses this.
    engineFirst(1, 0) = -engineFirst(1, 0);
    engineFirst(1, 1) = -engineFirst(1, 1);
    engineFirst(1, 2) = -engineFirst(1, 2);
    const Mat4 kEffectTransforms[3][2] = {{Mat4(), Mat4()}, {Mat4(), Mat4()}, {engineFirst, Mat4()}};
    for (int32_t i = 0; i < GetSectionCount(); ++i) {
        ShipSectionInstance& section = m_Sections[static_cast<size_t>(i)];
        if (!section.IsAlive() && !keepDead)
            continue;
        const SectionDictionary::Section* definition = section.GetDefinition();
        const Model* current = section.GetCurrentModel();
        if (!definition || !current)
            continue;
        // The hulk owns its model: the section keeps drawing its own until
        // the ship goes, so the hulk loads a fresh one of the same file.
        auto model = std::make_unique<Model>();
        // The hulk must look like what is on screen, so the file follows the model now shown: the
        // damaged one if the section has already switched, the intact one otherwise.
        const std::string& file =
            current == section.m_pDestroyedModel.get() ? definition->m_DamagedModel : definition->m_Model;
        if (!file.empty())
            model->Load(file.c_str(), true, nullptr);
        // Taken from the model still being drawn, so the hulk appears exactly where the section
        // was.
        const Mat4 world = current->GetRoot().GetToRootMatrix();
        Vec3 direction = MatrixRow(world, 1);
        Vec3ScaleInPlace(direction, kDirectionScale[std::min(i, 2)]);
        const int32_t type = definition->m_SectionType;
        // Each hulk is given the mass and both momenta of the whole ship, not a share of them. The
        // value after the mass is 1, 6 or 11 by class.
        SpawnDebrisFromModel(*battle, GetAmalgamID(), m_RigidBody.m_Mass,
                             5.0f * static_cast<float>(shipClass) + 1.0f, sparkInterval, std::move(model),
                             SectionBlastName(shipClass, type), FireballName(shipClass), section.GetHealth(),
                             world, direction, m_RigidBody.m_ActiveConfig.m_Momentum,
                             m_RigidBody.m_ActiveConfig.m_RotMomentum, kEffectTransforms[std::min(i, 2)],
                             section.m_JointNodes, section.m_JointNodeCount);
    }
    // Has to stay last: the loops above still read the sections, their models and the rigid body.
    Destroy();
}

// Takes the ship off the battle's cloak, detector and jammer lists, then counts the loss. The
// bookkeeping comes before the explosion, which Ship::OnDeath starts afterwards.
void ShipBase::OnDeath()
{
    GameCombatSim* battle = GetBattle();
    if (battle && HasCloakTech())
        battle->ForgetCloakingShip(this);
    if (battle) {
        battle->ForgetCloakDetectorShip(this);
        battle->ForgetJammerTechShip(this);
    }
    const CombatPlayer* owner = GetCombatPlayer();
    // The class is used as an index into m_ShipsLost, so anything outside the array is left
    // uncounted.
    if (!battle || !owner || m_ShipClass < 0 || m_ShipClass >= TacticalReport::kClassCount)
        return;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        CombatPlayer* player = battle->GetPlayer(i);
        if (!player)
            continue;
        // The loss goes into the report on this ship's owner held by each player who has one, not
        // just the player who made the kill.
        if (TacticalReport* report = FindReport(player->m_Result, *owner))
            ++report->m_ShipsLost[m_ShipClass];
    }
}

void Ship::OnDeath()
{
    // The base runs first, while the ship is still whole; Explode then ends in Destroy. The lines
    // after it still read members, so Destroy must leave the object itself in memory until this
    // method returns.
    ShipBase::OnDeath();
    Explode();
    GameCombatSim* battle = GetBattle();
    if (!battle || !m_bHasCrew || !IsOwnedByLocalPlayer())
        return;
    int32_t speech = 0;
    // Command ships are tested first, so losing one is announced as such and not by its class.
    if (IsCommandShip())
        speech = kSpeechCommandLost;
    else if (m_ShipClass == kClassDestroyer)
        speech = kSpeechMyDestroyerLost;
    else if (m_ShipClass == kClassCruiser)
        speech = kSpeechMyCruiserLost;
    else if (m_ShipClass == kClassDreadnought)
        speech = kSpeechMyDreadnoughtLost;
    if (speech != 0)
        battle->PlayCombatSpeech(speech);
    // Presentation only: a local draw, never the battle's.
    static std::minstd_rand s_Screams(std::random_device{}());
    // Follows the loss message in about 60 percent of cases, and also when no class matched and no
    // message was played.
    if (std::uniform_real_distribution<float>(0.0f, 1.0f)(s_Screams) < 0.6f)
        battle->PlayCombatSpeech(kSpeechScream);
}

float ShipBase::GetCollisionDamageFactor(const EntityBase* other) const
{
    // The class name decides. Without another entity the name is empty, matches neither case and
    // leaves the answer to Actor.
    const char* name = other ? other->GetClassDesc().Name() : "";
    if (std::strcmp(name, "Mine") == 0)
        return 0.0f;
    if (std::strcmp(name, "Biomissile") == 0)
        return SHIP_COLL_VS_BIOMISSILE_DAMAGE_FACTOR;
    return Actor::GetCollisionDamageFactor(other);
}

int32_t ShipBase::GetMaxHitEffects() const
{
    switch (m_ShipClass) {
    case kClassDestroyer:
        return SHIP_DE_MAX_DECALS;
    case kClassCruiser:
        return SHIP_CR_MAX_DECALS;
    case kClassDreadnought:
        return SHIP_DN_MAX_DECALS;
    default:
        return 0;
    }
}

void ShipBase::CheckPlanetProximity()
{
    GameCombatSim* battle = GetBattle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (!m_bDeathByPlanetProximity || !planet)
        return;
    const Sphere& sphere = planet->GetBoundingSphere();
    Vec3 gap;
    Vec3Subtract(gap, m_RigidBody.m_ActiveConfig.m_Centroid, sphere.center);
    // Compares squares to save a square root. Only the ship's centre of mass counts, so the hull
    // may already overlap the sphere before the crash happens.
    if (Vec3LengthSquared(gap) >= sphere.radius * sphere.radius)
        return;
    CrashIntoPlanet(*planet, *this);
    // Called on Actor directly, so the crash kills even an arriving ship and books no damage in
    // the players' reports.
    Actor::Damage(DamageInfo::kKill);
}

void ShipBase::CrashIntoPlanet(Planet& planet, ShipBase& ship)
{
    float population = 0.0f;
    float infrastructure = 0.0f;
    int32_t bonus = 0;
    switch (ship.m_ShipClass) {
    case kClassDestroyer:
        population = SHIP_PLANETCOL_DE_DAM_POP;
        // The infrastructure constants are percentages while the planet is given a fraction: 25
        // becomes 0.25. Population is passed as it stands.
        infrastructure = SHIP_PLANETCOL_DE_DAM_INFRA * 0.01f;
        bonus = SHIP_PLANETCOL_DE_RES_BONUS;
        break;
    case kClassCruiser:
        population = SHIP_PLANETCOL_CR_DAM_POP;
        infrastructure = SHIP_PLANETCOL_CR_DAM_INFRA * 0.01f;
        bonus = SHIP_PLANETCOL_CR_RES_BONUS;
        break;
    case kClassDreadnought:
        population = SHIP_PLANETCOL_DN_DAM_POP;
        infrastructure = SHIP_PLANETCOL_DN_DAM_INFRA * 0.01f;
        bonus = SHIP_PLANETCOL_DN_RES_BONUS;
        break;
    default:
        break;
    }
    // Negative settings count as zero, so a crash cannot heal the planet. An unknown class leaves
    // all three values at zero and has no effect at all.
    population = std::max(population, 0.0f);
    infrastructure = std::max(infrastructure, 0.0f);
    if (population > 0.0f || infrastructure > 0.0f)
        planet.DamagePlanet(ship.GetPlayerIndex(), 0, population, infrastructure, 0, Planet::kDamageCrash);
    // Independent of the damage: a crash can add resources even when both damage values are zero.
    if (bonus > 0)
        planet.AddResources(bonus);
}
