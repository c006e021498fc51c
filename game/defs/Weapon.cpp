/*
 * Reads a weapon's definition from a script block and answers questions about its class, models,
 * ratings and the mounts it fits. ParseScript walks the entries, sending plain keys to ParseField
 * and nested blocks to a payload, and fills in defaults once the loop has ended. The later queries
 * combine two things set there: the weapon class, tested by walking up the class tree, and the
 * payload, whose kind is checked before it is cast. ComputeRatings builds on those queries to
 * decide which upgrades count.
 */
#include "game/defs/Weapon.h"

#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/WeaponKeyReader.h"

#include <cmath>
#include <strings.h>

namespace {

// Ties a script key to one bit in one of the weapon's two fire control bytes; m_Second picks the
// byte.
struct FireControlKey {
    const char* m_Key;
    bool m_Second; // FireControl2
    uint8_t m_Bit;
};

const FireControlKey kFireControlKeys[] = {
    {"hidden", false, FC_HIDDEN},
    {"fc_requires_los", false, FC_REQUIRES_LOS},
    {"fc_requires_inrange", false, FC_REQUIRES_INRANGE},
    {"fc_requires_enemycolony", false, FC_REQUIRES_ENEMYCOLONY},
    {"fc_manual_target", false, FC_MANUAL_TARGET},
    {"fc_manual_toggle", false, FC_MANUAL_TOGGLE},
    {"fc_manual_launch", false, FC_MANUAL_LAUNCH},
    {"fc_explicit_target", false, FC_EXPLICIT_TARGET},
    {"fc_exclusive_launch", true, FC2_EXCLUSIVE_LAUNCH},
    {"fc_targets_expire", true, FC2_TARGETS_EXPIRE},
    {"fc_controllable", true, FC2_CONTROLLABLE},
    {"fc_holdsfire", true, FC2_HOLDSFIRE},
    {"blindfire", true, FC2_BLINDFIRE},
    {"pinpoint", true, FC2_PINPOINT},
};

float LimitRating(float value)
{
    return value < 1.0f ? 1.0f : (value > 10.0f ? 10.0f : value);
}

// Reads a rating and limits it to 1 to 10, so a script value of 12 is stored as 10. The result
// tells the key chain in ParseField whether to go on.
bool Rating(const WeaponKeyReader& k, const char* name, float& out)
{
    if (!k.Float(name, out))
        return false;
    out = LimitRating(out);
    return true;
}

// Covers bolt and missile payloads only. Any other kind, or no payload, gives false; the mine's
// own flag is read in IsScaledNukeMine.
bool PayloadWarheadScale(const Payload* payload)
{
    if (!payload)
        return false;
    if (payload->GetKind() == PAYLOAD_BOLT)
        return static_cast<const BoltPayload*>(payload)->m_WarheadDamageScale;
    if (payload->GetKind() == PAYLOAD_MISSILE)
        return static_cast<const MissilePayload*>(payload)->m_WarheadDamageScale;
    return false;
}

bool IsBoltOrMissile(const Payload* payload)
{
    return payload && (payload->GetKind() == PAYLOAD_BOLT || payload->GetKind() == PAYLOAD_MISSILE);
}

} // namespace

// Returns true only if the loop ended at the block's closing entry with an OK status. The defaults
// below the loop are applied on failure too, so even a partly read weapon ends up with a payload
// and a display name if its file path is set.
bool Weapon::ParseScript(ScriptReader& reader, int& status, const MasterTechTree* techTree)
{
    bool pinpointSeen = false;
    ScriptEntry entry;
    for (;;) {
        status = reader.ReadEntry(entry);
        if (status != SCRIPT_OK || entry.m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            const int32_t kind = PayloadKindFromKey(entry.m_Key);
            if (kind == PAYLOAD_NONE) {
                // The contents of an unknown block are skipped, so its keys are not taken for
                // fields of the weapon.
                status = reader.SkipBlock(1);
            } else {
                // The last payload block wins; an earlier one is dropped with a warning.
                if (m_pPayload) {
                    LogWarning("Weapon::ParseScript: deleting old payload\n");
                    m_pPayload.reset();
                }
                m_pPayload = PayloadCreateFromKey(entry.m_Key);
                m_PayloadKind = kind;
                status = m_pPayload->Parse(reader);
            }
            if (status != SCRIPT_OK)
                break;
            continue;
        }
        ParseField(entry.m_Key, entry.m_Value, techTree, pinpointSeen);
    }

    if (m_DisplayName.empty())
        m_DisplayName = m_FilePath;
    if (!m_pPayload) {
        LogWarning("Weapon::ParseScript: no payload specified\n");
        m_pPayload = PayloadCreateFromKey("bolt");
        m_PayloadKind = PAYLOAD_BOLT;
    }
    // Several requirements are all kept. The message only tells which one GetRequiredTech will
    // report.
    if (m_Requires.GetEntryCount() > 1) {
        const Tech* first = GetRequiredTech();
        LogDebug("Weapon %s has more than one tech requirement.  %s will be associated with weapon.\n",
                 m_FilePath.c_str(), first ? first->GetName().c_str() : "");
    }
    // This has to wait until all entries are read, because the weapon class may come after other
    // keys. A pinpoint key in the script, on or off, overrides the default.
    if (!pinpointSeen) {
        // Guided munitions steer onto their target; everything else aims at a point.
        if (IsDerivedFrom(WEAPONCLASS_MISSILE) || IsDerivedFrom(WEAPONCLASS_TORPEDO))
            m_FireControl2 &= static_cast<uint8_t>(~FC2_PINPOINT);
        else
            m_FireControl2 |= FC2_PINPOINT;
    }
    return status == SCRIPT_OK;
}

void Weapon::ParseField(const char* key, const char* value, const MasterTechTree* techTree,
                        bool& pinpointSeen)
{
    const WeaponKeyReader k{key, value};
    // Flags are tried first, and a match ends the call. A false value clears the bit, so a later
    // entry can undo an earlier one.
    for (const FireControlKey& fc : kFireControlKeys) {
        if (!k.Is(fc.m_Key))
            continue;
        bool on = false;
        ParseBool(value, on);
        uint8_t& bits = fc.m_Second ? m_FireControl2 : m_FireControl;
        bits = on ? static_cast<uint8_t>(bits | fc.m_Bit) : static_cast<uint8_t>(bits & ~fc.m_Bit);
        // Both bytes are the same width, so the bit value alone need not identify the flag;
        // m_Second confirms that it belongs to the second byte.
        pinpointSeen = pinpointSeen || (fc.m_Bit == FC2_PINPOINT && fc.m_Second);
        return;
    }
    if (k.Is("name")) {
        m_DisplayName = Localize(value);
    } else if (k.Is("exclusive_species")) {
        if (!SpeciesFromNameLogged(m_ExclusiveSpecies, value))
            m_ExclusiveSpecies = -1;
    } else if (k.Is("weaponclass")) {
        const WeaponClassEntry* entry = nullptr;
        if (WeaponClassFromName(value, entry)) {
            m_WeaponClass = entry->m_Id;
        } else {
            LogWarning("Weapon::ParseScript: Unrecognized weapon class \"%s\"\n", value);
            m_WeaponClass = WEAPONCLASS_WEAPON;
        }
    } else if (k.Is("weaponfamily")) {
        if (!WeaponFamilyFromName(value, m_WeaponFamily))
            m_WeaponFamily = WEAPONFAMILY_UNSPECIFIED;
    } else if (k.Is("icon_rect")) {
        ParseIntRect(value, m_IconRect);
    } else if (k.Is("turretclass")) {
        TurretClassFromNameLogged(value, m_TurretClass);
    } else if (k.Is("turretsize")) {
        // This condition both tests the key and stores the value. A negative cost is warned about
        // but kept.
        TurretSizeFromNameLogged(value, m_TurretSize);
    } else if (k.Int("cost", m_Cost)) {
        if (m_Cost < 0)
            LogWarning("Weapon::ParseScript_Weapon: Warn: savings cost < 0\n");
    } else if (k.Is("requires")) {
        Tech* tech = techTree ? techTree->FindTech(value) : nullptr;
        // The group is opened only once the tech is found, so an unknown name leaves no empty
        // group behind. Each requires key gets a group of its own.
        if (tech) {
            m_Requires.NewGroup();
            m_Requires.AddTech(tech);
        } else {
            LogWarning("Tech '%s' not found.  Ignoring in %s.\n", value, m_FilePath.c_str());
        }
    } else {
        // The || chain stops at the first reader that accepts the key, and its overall result is
        // not used. A key that none of them accepts is passed over without a message.
        Rating(k, "rating_frate", m_RatingFireRate) || Rating(k, "rating_dam", m_RatingDamage) ||
            Rating(k, "rating_acc", m_RatingAccuracy) || Rating(k, "rating_range", m_RatingRange) ||
            k.Int("target_queue_size", m_TargetQueueSize) || k.Text("icon_file", m_IconFile) ||
            k.Int("cpoints", m_CommandPoints) || k.Float("hpbonus", m_HpBonus) ||
            k.Float("dam_est", m_DamageEstimate) || k.Text("model1", m_Models[0]) ||
            k.Text("model2", m_Models[1]) || k.Text("model3", m_Models[2]) ||
            k.Text("turretmodel1", m_TurretModels[0]) || k.Text("turretmodel2", m_TurretModels[1]) ||
            k.Text("turretmodel3", m_TurretModels[2]) || k.Int("burst_volleys", m_BurstVolleys) ||
            k.Float("lock_period", m_LockPeriod) || k.Text("anim", m_Anim) ||
            k.Float("buildup_delay", m_BuildupDelay) || k.Float("volley_duration", m_VolleyDuration) ||
            k.Float("volley_period", m_VolleyPeriod) || k.Float("recharge_time", m_RechargeTime) ||
            k.Float("trackspeed_mod", m_TrackSpeedModifier) ||
            k.Degrees("solution_tolerance", m_SolutionTolerance) || k.Text("muzzle_effect", m_MuzzleEffect) ||
            k.Text("muzzle_sound", m_MuzzleSound) ||
            k.Float("muzzle_sound_minrange", m_MuzzleSoundMinRange) ||
            k.Float("muzzle_sound_maxrange", m_MuzzleSoundMaxRange) ||
            k.Float("muzzle_speed", m_MuzzleSpeed) || k.Float("range", m_Range) ||
            k.Float("range_planet", m_RangePlanet);
    }
}

// Walks from the weapon's class up through its parents, so a class counts as derived from itself.
// The walk ends at a class that is its own parent or at an id outside the tree, and the step limit
// ends it even if the parents form a loop.
bool Weapon::IsDerivedFrom(int32_t classId) const
{
    int32_t id = m_WeaponClass;
    for (int steps = 0; steps <= kWeaponClassCount && id >= 0 && id < kWeaponClassCount; ++steps) {
        if (id == classId)
            return true;
        const int32_t parent = kWeaponClassTree[id].m_Parent;
        if (parent == id)
            return false;
        id = parent;
    }
    return false;
}

bool Weapon::IsBallistic() const
{
    return IsDerivedFrom(WEAPONCLASS_BALLISTIC);
}

// The missile class is guided whatever its payload. A torpedo is guided only if it carries a
// torpedo payload with tracking on.
bool Weapon::IsGuided() const
{
    if (IsDerivedFrom(WEAPONCLASS_MISSILE))
        return true;
    return IsDerivedFrom(WEAPONCLASS_TORPEDO) && m_pPayload && m_pPayload->GetKind() == PAYLOAD_TORPEDO &&
           static_cast<const TorpedoPayload*>(m_pPayload.get())->m_Tracking;
}

bool Weapon::HasWarheadScaling() const
{
    return PayloadWarheadScale(m_pPayload.get());
}

bool Weapon::IsScaledNukeMine() const
{
    return m_pPayload && m_pPayload->GetKind() == PAYLOAD_MINE &&
           static_cast<const MinePayload*>(m_pPayload.get())->m_WarheadDamageScale &&
           IsDerivedFrom(WEAPONCLASS_NUKEMINE);
}

// A bullet whose bolt or missile payload scales with warheads is not plain. ComputeRatings
// therefore never adds the bullet bonus on top of the warhead bonus.
bool Weapon::IsPlainBullet() const
{
    if (!IsDerivedFrom(WEAPONCLASS_BULLET))
        return false;
    return !IsBoltOrMissile(m_pPayload.get()) || !PayloadWarheadScale(m_pPayload.get());
}

bool Weapon::HasFireConditions() const
{
    return (m_FireControl & (FC_REQUIRES_LOS | FC_REQUIRES_INRANGE | FC_MANUAL_TARGET)) != 0;
}

// The modifier is the fraction taken off: with 0.25, a ballistic weapon's 4 seconds become 3.
// Other weapons ignore it.
float Weapon::GetRechargeTime(float ballisticModifier) const
{
    return IsBallistic() ? (1.0f - ballisticModifier) * m_RechargeTime : m_RechargeTime;
}

// Models are indexed by how many sizes the mount is above the turret, 0 to 2; null outside that.
// The pointer refers to the weapon's own string, which may be empty, and must not outlive the
// weapon.
const std::string* Weapon::GetModelForMount(int32_t mountSize) const
{
    const int32_t index = mountSize - m_TurretSize;
    return index >= 0 && index <= 2 ? &m_Models[index] : nullptr;
}

// Unlike GetModelForMount, this treats an empty name as no model. On false, out is left untouched.
bool Weapon::GetTurretModel(std::string& out, int32_t mountSize) const
{
    const int32_t index = mountSize - m_TurretSize;
    if (index < 0 || index > 2 || m_TurretModels[index].empty())
        return false;
    out = m_TurretModels[index];
    return true;
}

Tech* Weapon::GetRequiredTech() const
{
    return m_Requires.GetEntryCount() > 0 ? m_Requires.GetEntry(0).m_pTech : nullptr;
}

void Weapon::ComputeRatings(WeaponRatings& out, uint32_t upgradeBits) const
{
    out.m_FireRate = m_RatingFireRate;
    out.m_Damage = m_RatingDamage;
    out.m_Accuracy = m_RatingAccuracy;
    out.m_Range = m_RatingRange;
    if (HasWarheadScaling()) {
        // Only the highest warhead level counts, not the sum: with levels 1 and 3 both set the
        // bonus is 3.
        if (upgradeBits & WEAPON_UPGRADE_WARHEAD_4)
            out.m_Damage += 4.0f;
        else if (upgradeBits & WEAPON_UPGRADE_WARHEAD_3)
            out.m_Damage += 3.0f;
        else if (upgradeBits & WEAPON_UPGRADE_WARHEAD_2)
            out.m_Damage += 2.0f;
        else if (upgradeBits & WEAPON_UPGRADE_WARHEAD_1)
            out.m_Damage += 1.0f;
    }
    // Mines respond to warhead levels 1 and 2 only. This cannot add to the bonus above, which
    // needs a bolt or missile payload.
    if (IsScaledNukeMine()) {
        if (upgradeBits & WEAPON_UPGRADE_WARHEAD_2)
            out.m_Damage += 2.0f;
        else if (upgradeBits & WEAPON_UPGRADE_WARHEAD_1)
            out.m_Damage += 1.0f;
    }
    if (IsBallistic() && (upgradeBits & WEAPON_UPGRADE_BALLISTIC_RATE))
        out.m_FireRate += 1.0f;
    if (IsPlainBullet() && (upgradeBits & WEAPON_UPGRADE_BULLET_DAMAGE))
        out.m_Damage += 1.0f;
    // Rounding and limiting come after all bonuses: 7.5 becomes 8, and a damage rating of 9 with
    // warhead level 4 reaches 13 and ends at 10.
    for (float* value : {&out.m_FireRate, &out.m_Damage, &out.m_Accuracy, &out.m_Range})
        *value = LimitRating(std::floor(*value + 0.5f));
}

// A weapon fits mounts of its own size or up to two sizes larger, a tiny one only up to one
// larger, and never a smaller mount. The classes must match, except that a missile turret also
// goes on a standard mount; the reverse does not hold.
bool WeaponTurretFits(const Weapon* weapon, int32_t mountClass, int32_t mountSize)
{
    if (!weapon)
        return false;
    const int32_t reach = weapon->m_TurretSize == TURRET_TINY ? 1 : 2;
    if (mountSize < weapon->m_TurretSize || mountSize > weapon->m_TurretSize + reach)
        return false;
    return mountClass == weapon->m_TurretClass ||
           (weapon->m_TurretClass == TURRET_MISSILE && mountClass == TURRET_STANDARD);
}
