#pragma once
// One weapon definition: a text file with a "weapon" block naming its class in
// the weapon class tree, the turret it needs, costs, art, timing, ranges,
// ratings, fire-control rules and the payload it delivers.
#include "game/defs/GameEnums.h"
#include "game/defs/TechSet.h"
#include "game/defs/WeaponPayload.h"

#include <cstdint>
#include <memory>
#include <string>

class MasterTechTree;
class ScriptReader;
class Tech;

// Fire-control bits of Weapon::m_FireControl.
enum WeaponFireControl : uint8_t {
    FC_HIDDEN = 0x01,
    FC_REQUIRES_LOS = 0x02,
    FC_REQUIRES_INRANGE = 0x04,
    FC_REQUIRES_ENEMYCOLONY = 0x08,
    FC_MANUAL_TARGET = 0x10,
    FC_MANUAL_TOGGLE = 0x20,
    FC_MANUAL_LAUNCH = 0x40,
    FC_EXPLICIT_TARGET = 0x80,
};

// Fire-control bits of Weapon::m_FireControl2.
enum WeaponFireControl2 : uint8_t {
    FC2_EXCLUSIVE_LAUNCH = 0x01,
    FC2_TARGETS_EXPIRE = 0x02,
    FC2_CONTROLLABLE = 0x04,
    FC2_HOLDSFIRE = 0x08,
    FC2_BLINDFIRE = 0x10,
    FC2_PINPOINT = 0x20,
};

// Upgrade bits a player's researched techs give ComputeRatings.
enum WeaponUpgradeBits : uint32_t {
    WEAPON_UPGRADE_BALLISTIC_RATE = 0x10000,
    WEAPON_UPGRADE_WARHEAD_1 = 0x20000,
    WEAPON_UPGRADE_WARHEAD_2 = 0x40000,
    WEAPON_UPGRADE_WARHEAD_3 = 0x80000,
    WEAPON_UPGRADE_WARHEAD_4 = 0x100000,
    WEAPON_UPGRADE_BULLET_DAMAGE = 0x200000,
};

struct WeaponRatings {
    float m_FireRate = 1.0f;
    float m_Damage = 1.0f;
    float m_Accuracy = 1.0f;
    float m_Range = 1.0f;
};

class Weapon {
public:
    Weapon() = default;
    Weapon(const Weapon&) = delete;
    Weapon& operator=(const Weapon&) = delete;

    // Reads the weapon block (the reader stands right after its "{") and fills
    // the defaults the block leaves open. True when the block ended at its
    // closing brace; status holds the reader's status.
    bool ParseScript(ScriptReader& reader, int& status, const MasterTechTree* techTree);

    // Walks up the weapon class tree from this weapon's class.
    bool IsDerivedFrom(int32_t classId) const;
    bool IsBallistic() const;
    bool IsGuided() const;
    bool HasWarheadScaling() const;
    bool IsScaledNukeMine() const;
    bool UsesWarheadUpgrades() const { return HasWarheadScaling() || IsScaledNukeMine(); }
    bool IsPlainBullet() const;
    bool HasFireConditions() const;
    bool IsHidden() const { return (m_FireControl & FC_HIDDEN) != 0; }

    // RechargeTime, shortened by the combat technology modifier of ballistic
    // weapons: (1 - ballisticModifier) x RechargeTime.
    float GetRechargeTime(float ballisticModifier) const;
    // The model for a mount one to three sizes from the weapon's own; null otherwise.
    const std::string* GetModelForMount(int32_t mountSize) const;
    bool GetTurretModel(std::string& out, int32_t mountSize) const;
    Tech* GetRequiredTech() const;
    void ComputeRatings(WeaponRatings& out, uint32_t upgradeBits) const;

    int32_t m_DictionaryIndex = 0;
    int32_t m_Number = 0;
    std::string m_FilePath;
    std::string m_DisplayName;
    std::string m_Name;
    std::unique_ptr<Payload> m_pPayload;
    float m_RatingFireRate = 1.0f;
    float m_RatingDamage = 1.0f;
    float m_RatingAccuracy = 1.0f;
    float m_RatingRange = 1.0f;
    uint8_t m_FireControl = 0;
    uint8_t m_FireControl2 = FC2_BLINDFIRE | FC2_PINPOINT;
    int32_t m_TargetQueueSize = 1;
    int32_t m_ExclusiveSpecies = -1; // -1: any species
    int32_t m_WeaponClass = WEAPONCLASS_WEAPON;
    int32_t m_WeaponFamily = WEAPONFAMILY_UNSPECIFIED;
    std::string m_IconFile;
    int32_t m_IconRect[4] = {0, 0, 0, 0};
    int32_t m_TurretClass = TURRET_STANDARD;
    int32_t m_TurretSize = TURRET_TINY;
    int32_t m_CommandPoints = 0;
    int32_t m_Cost = 0;
    float m_HpBonus = 0.0f;
    float m_DamageEstimate = 0.0f;
    TechSet m_Requires;
    std::string m_Models[3];
    std::string m_TurretModels[3];
    int32_t m_BurstVolleys = 1;
    float m_LockPeriod = 0.0f;
    std::string m_Anim;
    float m_BuildupDelay = 0.0f;
    float m_VolleyDuration = 0.0f;
    float m_VolleyPeriod = 0.1f;
    float m_RechargeTime = 3.0f;
    float m_TrackSpeedModifier = 1.0f;
    float m_SolutionTolerance = 0.0f; // radians
    std::string m_MuzzleEffect;
    std::string m_MuzzleSound;
    float m_MuzzleSoundMinRange = 5.0f;
    float m_MuzzleSoundMaxRange = 1e9f;
    float m_MuzzleSpeed = 100.0f;
    float m_Range = 3000.0f;
    float m_RangePlanet = 9000.0f;
    int32_t m_PayloadKind = PAYLOAD_NONE;

private:
    void ParseField(const char* key, const char* value, const MasterTechTree* techTree, bool& pinpointSeen);
};

// Whether the weapon can sit on a mount of that class and size: the mount is
// at least the weapon's size and at most one size larger for tiny weapons or
// two for others, and the classes match (missile weapons also fit standard mounts).
bool WeaponTurretFits(const Weapon* weapon, int32_t mountClass, int32_t mountSize);
