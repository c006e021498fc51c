#pragma once
// The records of an automatic resolution: a weapon group, a ship, a side, a
// range phase and the battle's planet. Sides refer to each other and weapon
// groups to their side by the side's position in the resolver's list; ships
// stay where their side's list put them for the whole resolution, so lines,
// reserves and landed troops hold plain pointers to them.
#include "game/defs/PlagueHitList.h"
#include "game/strategy/model/TripleSum.h"

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

class CombatParticipantStats;
class StarShip;
class StrategyPlayer;
class Weapon;

// Health at or below this counts as none.
constexpr float kResolveNearlyZero = 1.1920929e-7f;

// Weapon class bits of a group.
enum ResolveWeaponClass : uint32_t {
    RWC_MISSILE = 0x1,
    RWC_TORPEDO = 0x2,
    RWC_POINT_DEFENCE = 0x4,
    RWC_INTERCEPT = 0x8,
    RWC_DIRECT = 0x10,
    RWC_LANDING = 0x20,
    RWC_MISSILE_RIDER = 0x40,
    RWC_SIEGE = 0x80,
    RWC_MINE = 0x100,
    RWC_RIDER = 0x200,
    RWC_BOARDING = 0x400,
    RWC_NODE_CANNON = 0x1000,
    RWC_PLANET_ATTACK = 0x20E0,
};

// One weapon group: the weapons of one bank (or the hive's plasma cannons).
struct ResolveWeapon {
    enum State : uint8_t { STATE_DISABLED = 0x1, STATE_RECORDED = 0x2 };

    bool IsPlanetAttack() const { return (m_ClassBits & RWC_PLANET_ATTACK) != 0; }
    bool HasUnlimitedAmmunition() const { return m_Ammunition == INT32_MAX; }
    // A shot counted against the group's ammunition: the group is out once it is spent.
    void CountShot();

    uint32_t m_BankFlags = 0; // bit s: mounted on section s
    uint32_t m_ClassBits = 0;
    int32_t m_TotalShots = 0;
    int32_t m_PhaseShots = 0;
    int32_t m_SubPhaseShots = 0;
    int32_t m_HeldShots = 0;
    int32_t m_Count = 0; // 0: out of action
    int32_t m_Ammunition = INT32_MAX;
    const Weapon* m_pDefinition = nullptr;
    float m_HitPoints = FLT_MAX; // what point defence must take off a launched shot
    float m_Damage = 0.0f;
    float m_Accuracy = 0.9f;
    float m_Range = FLT_MAX;
    float m_Capture = 0.0f;
    float m_PopulationDamage = 0.0f;
    float m_InfrastructureDamage = 0.0f;
    float m_EnvironmentDamage = 0.0f;
    int32_t m_Plague = -1;
    int32_t m_Owner = -1; // the side's position
    int32_t m_BankIndex = -1;
    uint8_t m_State = 0;
};

// One ship of a side.
struct ResolveShip {
    enum Flag : uint8_t {
        FLAG_ENGAGED = 0x1,
        FLAG_CENTRE = 0x2,
        FLAG_MAY_ATTACK_PLANET = 0x4,
        FLAG_KEPT_DAMAGE = 0x8,
        FLAG_BERSERKER = 0x10,
        FLAG_SWARM_HIVE = 0x20,
        FLAG_GAS_CLOUD = 0x40,
        FLAG_OUT_OF_REACH = 0x80,
    };
    enum State : uint8_t { STATE_HIDDEN = 0x1, STATE_MAY_FIRE = 0x2, STATE_REMOVED = 0x4 };

    // Takes the next id of the resolution's counter (ResetIdCounter starts it over).
    ResolveShip();
    static void ResetIdCounter();

    // Damage lands on the aim section first, then on the others in index
    // order; what no section can take is lost.
    void TakeDamage(float amount);
    // What is left of the amount after the section took what it can.
    float AbsorbInSection(int32_t section, float amount);
    // Removed, every present section destroyed, or two of them for a
    // destroyer or cruiser.
    bool IsOut() const;
    // Destroyed outright: its damage becomes its health.
    void Destroy() { m_Damage = m_Health; }
    bool CanFire() const { return (m_State & STATE_MAY_FIRE) != 0; }
    bool IsDeployed() const;
    bool IsPlatform() const;
    bool HasShipFlags(uint32_t flags) const;

    int32_t m_Id = 0;
    int32_t m_Owner = -1;
    StarShip* m_pShip = nullptr;
    int32_t m_Class = 0;
    std::string m_Name;
    std::vector<ResolveWeapon> m_Weapons;
    uint32_t m_WeaponClassBits = 0;
    int32_t m_AimSection = 0;
    TripleSum m_DesignHealth;
    uint32_t m_TechLow = 0;
    uint32_t m_TechHigh = 0;
    TripleSum m_Health;
    TripleSum m_Damage;
    float m_ShieldCapacity = 0.0f; // FLT_MAX: blocks by technology, absorbs nothing
    float m_ShieldAbsorbed = 0.0f;
    uint8_t m_Flags = FLAG_MAY_ATTACK_PLANET;
    uint8_t m_State = STATE_MAY_FIRE;
    int32_t m_Boarders = 0;
};

// A side's battle line: a centre and two flanks. Position n > 0 is the
// positive flank's element n - 1, position -n the negative flank's, position
// 0 the first centre entry.
class ResolveLine {
public:
    // The range value and the line cost of an entry: its ship's rank (12
    // without a ship) and its ship's command cost (0 without a ship).
    static int32_t RangeValue(const ResolveShip* entry);
    static int32_t LineCost(const ResolveShip* entry);

    ResolveShip* At(int32_t position, bool allowCentre) const;
    ResolveShip* Nearest(int32_t position, bool allowCentre) const;
    // Centre entries to the centre, others alternate -1, +1, -2, +2, ...
    void Add(ResolveShip* entry);
    // Centre-flagged entries first, then by class, each flank laid out again.
    void Reorder();
    // Drops the knocked-out entries.
    void Compact();
    // The negative flank, the centre, the positive flank.
    void Collect(std::vector<ResolveShip*>& out) const;
    void Clear();
    int32_t PositiveSize() const { return static_cast<int32_t>(m_Positive.size()); }
    int32_t NegativeSize() const { return static_cast<int32_t>(m_Negative.size()); }
    int32_t Size() const
    {
        return static_cast<int32_t>(m_Centre.size() + m_Positive.size() + m_Negative.size());
    }

    int32_t m_BestRange = 0;
    int32_t m_TotalCost = 0;
    std::vector<ResolveShip*> m_Centre;
    std::vector<ResolveShip*> m_Positive;
    std::vector<ResolveShip*> m_Negative;

private:
    void Recount();
};

// One side of the resolution.
struct ResolveParticipant {
    enum Flag : uint8_t { FLAG_NO_ENEMY = 0x1, FLAG_VON_NEUMANN = 0x2, FLAG_PIRATE = 0x4 };

    bool IsEnemyOf(const ResolveParticipant& other) const { return (other.m_FriendMask & m_OwnBit) == 0; }

    StrategyPlayer* m_pPlayer = nullptr;
    int32_t m_RelationLevel = 2;
    uint32_t m_OwnBit = 0;
    uint32_t m_FriendMask = 0;
    std::vector<ResolveShip> m_Ships;
    ResolveLine m_Line;
    std::vector<ResolveShip*> m_Reserve;
    int32_t m_PlatformCounter = 0;
    CombatParticipantStats* m_pReport = nullptr;
    int32_t m_HarvestTarget = 0;
    int32_t m_Harvested = 0;
    int32_t m_LineBonus = 0;
    uint8_t m_Flags = 0;
};

// One range phase of the engagement.
struct ResolvePhase {
    enum Flag : uint8_t { FLAG_SUB_PHASES = 0x1, FLAG_SIEGE = 0x8, FLAG_MONSTERS = 0x10 };

    float m_Range = 0.0f;
    uint8_t m_Flags = 0;
    int32_t m_PlatformCount = 0;
    uint32_t m_ClassMask = 0;
    uint32_t m_PointDefenceMask = 0;
};

// The planet of a system where the resolution takes place.
struct ResolvePlanet {
    struct LandedTroop {
        const ResolveWeapon* m_pGroup = nullptr;
        float m_Captured = 0.0f;
    };

    bool IsDestroyed() const { return m_PopulationDamage >= m_Population; }

    int32_t m_Owner = -1; // the owner's side, -1 for none
    ResolveWeapon m_Weapon;
    float m_Population = 0.0f;
    float m_DamageFactor = 1.0f;
    float m_PopulationDamage = 0.0f;
    float m_InfrastructureDamage = 0.0f;
    float m_EnvironmentDamage = 0.0f;
    int32_t m_Resources = 0;
    // Plague hits by the shooter's index in the encounter; the result carries them.
    PlagueHitList m_PlagueHits;
    std::vector<LandedTroop> m_LandedTroops;
};
