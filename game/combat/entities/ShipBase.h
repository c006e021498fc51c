#pragma once
// A ship of the battle: an actor built from up to three sections (mission,
// command, engine) whose models hang under the ship's root frame, with its
// guns and weapon banks, its orders and stance, and the ship events it
// reports to the battle (created, spawned, unspawned, removed). Ships are
// built from a launch record or a script's creation keys (Load, Spawn), and
// lose and regain sections as their health crosses zero.
#include "engine/core/Frame.h"
#include "engine/render/EffectParams.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/entities/BoardingResolution.h"
#include "game/combat/entities/ShipMovement.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/entities/TargetRef.h"
#include "game/defs/ShipDynamics.h"
#include "game/strategy/model/PrisonerHold.h"
#include "game/strategy/model/TripleSum.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DamageEffectManager;
class Decal;
class Formation;
class Mesh;
class ParticleSystem;
class ParticleSystemHandle;
struct Plane;
class GameCombatSim;
class Gun;
class Orbit;
class ScriptReader;
class Shield;
class ShipLaunchParams;
class ShipWeapons;
class WeaponGroupSet;

// Ship events, as the battle passes them to the owning combat player.
enum ShipEvent : int32_t {
    SHIP_EVENT_CREATED = 0,
    SHIP_EVENT_SPAWNED = 1,
    SHIP_EVENT_RESERVE_FIELDED = 2,
    SHIP_EVENT_BROKE_OFF = 3,
    SHIP_EVENT_UNSPAWNED = 4,
    SHIP_EVENT_REMOVED = 5,
    SHIP_EVENT_LOST_TO_OTHER = 6,
    SHIP_EVENT_ACQUIRED_FROM_OTHER = 7,
};

// Ship stances.
enum ShipStance : int32_t {
    STANCE_PURSUE = 0,
    STANCE_AGGRESSIVE = 1,
    STANCE_STANDOFF = 2,
    STANCE_NORMAL = 3,
    STANCE_BREAKOFF = 4,
    STANCE_RETREAT = 5,
};

// The ship's options: the OR of its sections' effective options, low and
// high word.
struct ShipOptions {
    uint32_t ctf = 0;
    uint32_t ctf2 = 0;
};

// Hands the ship's clip planes to the renderer before a mesh of the ship is
// drawn.
class ClipPlaneCallback {
public:
    explicit ClipPlaneCallback(ShipBase& ship) : m_Ship(ship) {}
    ShipBase& GetShip() const { return m_Ship; }

private:
    ShipBase& m_Ship;
};

// How sections attach: the child's named node meets the parent's.
struct SectionJoint {
    int32_t m_Child = 0;
    const char* m_pChildNode = "";
    int32_t m_Parent = 0;
    const char* m_pParentNode = "";
};

// Part codes of damage and hit reports: sections 0-2, turrets from 100000,
// the shield 200000.
constexpr int32_t kTurretPartBase = 100000;
constexpr int32_t kShieldPart = 200000;
bool IsSectionPart(int32_t part, int32_t* index);
bool IsTurretPart(int32_t part, int32_t* index);
class NodePoint;
class Planet;
// The entity is not an encounter's monitor.
bool IsNotMonitor(const EntityBase* entity);
// The entity as the battle's planet, or null.
Planet* AsPlanet(EntityBase* entity);
// Retreat geometry: the point lies within the node point's radius.
bool IsPointWithinRadius(const NodePoint* node, const Vec3& point);
// a and b are within the node point's radius of each other and d points
// along the node point's exit (against its forward axis).
bool IsAlignedForExit(const Vec3& a, const Vec3& b, const NodePoint* node, const Vec3& d);
// v flattened onto the battle plane, normalized, 100000 long.
Vec3 FarPointInDirection(const Vec3& v);

// A stance by its name (ignoring case); the stance is written only on a match.
bool StanceFromName(const char* name, int32_t* stance);
// "section" is 0; "section_mission", "section_command", "section_engine" are 0-2.
bool SectionIndexFromKey(int32_t& index, const char* key);

class ShipBase : public Actor, public IBoardingUnit {
public:
    static constexpr int kSectionCount = 3;
    static constexpr int kMaxBanksPerSection = 32;
    // Ship classes.
    static constexpr int32_t kClassDestroyer = 0;
    static constexpr int32_t kClassCruiser = 1;
    static constexpr int32_t kClassDreadnought = 2;
    static constexpr int32_t kClassNone = 3;
    // Bits of m_ShipFlags.
    static constexpr uint8_t SHIPFLAG_DEFAULT_ORDERS = 0x01;
    static constexpr uint8_t SHIPFLAG_LEAVING = 0x02;
    static constexpr uint8_t SHIPFLAG_NEW_ORDER = 0x04;
    static constexpr uint8_t SHIPFLAG_AI_DISABLED = 0x08;
    static constexpr uint8_t SHIPFLAG_STANCE = 0x10;
    static constexpr uint8_t SHIPFLAG_NO_TRAFFIC = 0x20;
    static constexpr uint8_t SHIPFLAG_SLOW_GUNS = 0x40;
    static const SectionJoint kDefaultJoints[2];

    ShipBase();
    // Reports the removal, then lets go of sections, guns and weapons.
    ~ShipBase() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnCreate() override;
    void OnSpawn() override;
    void OnUnspawn() override;
    // The AI weapons every update period, the planet check, then the cloak
    // and the intangibility, each update.
    void Update() override;
    uint32_t SyncLogState() override;
    // A fast enough knock sets the ship drifting for a while.
    void OnCollision(const CollisionInfo& info) override;
    float GetPartDamageModifier(const void* weapon, int32_t part) const override;
    float GetCollisionDamageFactor(const EntityBase* other) const override;
    bool IsCloakedOrIntangible() const override;
    int32_t GetGhostCount() const override;
    int32_t GetMarkerKind() const override;
    void OnPlayerChanged(int32_t oldIndex, int32_t newIndex) override;
    int32_t GetMaxHitEffects() const override;

    // Operations the ship classes add.
    ShipBase* GetParentShip() { return GetParentShipImpl(); }
    virtual ShipBase* GetParentShipImpl() { return nullptr; }
    virtual void OnSectionDestroyed(int32_t section) {}
    // Kills the ship inside the planet's kill zone when it is marked to die there.
    virtual void CheckPlanetProximity();
    virtual bool IsAIControlled() const;
    virtual void GetTeamColour(float colour[4]) const;
    virtual float GetRechargeTimeModifier() const { return 1.0f; }
    virtual bool AllowsManualLaunch() const { return true; }
    // Refreshes the cloak shader values, then the intangibility ones.
    virtual void UpdateCloakVisuals();
    virtual bool HasSectionHitEffectNear(const std::string& name, const Vec3& point) const
    {
        return HasHitEffectNear(name, point);
    }

    // Building: a launch record (or the record script keys filled) becomes
    // sections, guns, weapon banks and options. False only when the damage
    // effects cannot be made.
    bool Load(const ShipLaunchParams& record, const SectionJoint* joints, int32_t jointCount);
    // Load with the default joints; the ship accepts move orders unless it
    // is a deployed gate. False when Load failed: the ship must not spawn.
    bool Spawn(const ShipLaunchParams& record);
    using EntityBase::Spawn;
    // Reads a ship block's creation keys into the record and a waypoint.
    static int ParseCreationKeys(ScriptReader& reader, EntityBase& entity, ShipLaunchParams& record,
                                 int32_t sectionCount);
    static void AddScriptedWeapon(const char* file, class ShipSectionEntry& entry);
    void SetupTurrets(struct BankArray& banks, const std::vector<float>& turretHealth);

    // Section upkeep.
    void AttachSectionFrames();
    void AlignSectionJoints();
    void UpdateAllCTFOptions();
    void UpdateForceLimits();
    // Makes the shield when the options gain a shield kind, drops it when
    // they hold none; an existing shield stays as it is.
    void UpdateShield();
    // The arrival sequences show and hide the shield.
    void SetShieldVisible(bool on);
    void StartSectionAnimations();
    void AdvanceSectionAnimations(float dt);
    void UpdateThrusters();
    void RebuildActiveThrusters();
    void SetSectionLook(int32_t kind);
    // The arrival sequences cut the ship with its clip planes while on.
    void SetClipPlanesActive(bool on);
    bool AreClipPlanesActive() const { return m_pClipPlaneCallback != nullptr; }
    // Which hit effects, badge decals and lights each section shows, by its
    // level of detail, the ship's visibility and its distance from the
    // camera (none: no camera).
    void UpdateSectionDetail(const Vec3* cameraPosition, bool force);
    // The ambient sound of every live section but the engine section.
    void UpdateSectionSounds();
    // Every light part of every section blinks one frame.
    void UpdateSectionLights();

    // Visuals (ShipVisuals.cpp): presentation only, never read back by the
    // simulation. Hit effects are held per section, capped by class.
    void AttachHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn) override;
    void ClearHitEffects() override;
    void AddSectionHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn);
    void ClearSectionHitEffects(int32_t section);
    void ClearAllSectionHitEffects();
    int32_t GetSectionHitEffectCount(int32_t section) const;
    ParticleSystem* GetSectionHitEffect(int32_t section, int32_t index) const;
    // The owner's badge on the hull, when the display features (the render
    // settings' when not given) have both badges and decals on.
    void CreateBadgeDecals();
    void CreateBadgeDecals(uint32_t displayFeatures);
    void ReleaseBadgeDecals(int32_t section);
    // The section's hit effects and badge decals fade in or out over a second.
    void FadeSectionLooks(int32_t section, bool hitEffects, bool badges);
    const std::vector<Decal*>& GetBadgeDecals(int32_t section) const;
    const std::string& GetBadgeDecalName() const { return m_BadgeDecalName; }
    void UpdateEngineGlow();
    void UpdateVisuals();
    // The battle's render pass calls this for every ship in play.
    void PrepareRender(const Vec3& cameraPosition, const Plane planes[6]);
    float GetEngineGlow() const { return m_EngineGlow; }
    float GetRededoGlowPulse() const { return m_RededoGlowPulse; }
    // The root frame follows the body; bounds and picking sphere follow it.
    void RefreshRootFrame();
    void OnSectionLost(int32_t section);
    // The command capacity from the sections: above 12 a command ship.
    void UpdateCommandRating();
    void ApplyWeaponGroups(const WeaponGroupSet* groups);
    void GetGroupBanks(int32_t group, struct BankMask& held, struct BankMask& all) const;

    // Queries.
    TripleSum GetSectionHealths() const;
    float GetTotalSectionHealth() const;
    int32_t GetDamageLevel() const;
    int32_t GetSectionOfPart(int32_t part) const;
    void FindSectionNodes(int32_t section, const char* prefix, std::vector<Frame*>& out) const;
    int32_t GetCrewCapacity() const;
    bool IsRootFrameAttached() const { return m_RootFrame.GetParent() != nullptr; }
    int32_t GetSectionCount() const { return static_cast<int32_t>(m_Sections.size()); }
    ShipSectionInstance* GetSection(int32_t index);
    const ShipSectionInstance* GetSection(int32_t index) const;
    const std::vector<ShipSectionInstance>& GetSections() const { return m_Sections; }
    ShipWeapons* GetWeapons() const { return m_pWeapons.get(); }
    const std::vector<Gun*>& GetTurrets() const { return m_Turrets; }
    const std::vector<ThrusterInstance*>& GetActiveThrusters() const { return m_ActiveThrusters; }
    Frame& GetShipFrame() { return m_RootFrame; }
    const std::string& GetDesignName() const { return m_DesignName; }
    int32_t GetDesignIndex() const { return m_DesignIndex; }
    void ComputeUnitInertia(Vec3& out) const;
    // Sensors: the OR of the live sections' capability bits, whether it holds
    // bit 5 (cloak detection), and the largest section sensor range (a
    // destroyed section counts 0 unless the ship is a dreadnought).
    uint32_t GetCapabilityBits() const;
    bool HasCapability5() const { return (GetCapabilityBits() & 0x20u) != 0; }
    float GetTacticalSensorRange() const;
    // The ship's class is or derives from RiderBase.
    bool IsRider() const;
    bool IsDefencePlatformHull() const;
    int32_t GetTotalCommandPoints() const;
    // The longest bank range; with the planet rule a weapon's planet range counts too.
    float GetLongestWeaponRange(bool planet) const;

    // The computer's special weapons and stealth, every update period (an
    // owner with area-effect auto fire gets its torpedoes aimed too).
    enum AIWeaponBits : uint32_t {
        AIWEAPON_SIEGE = 1,
        AIWEAPON_MINE = 2,
        AIWEAPON_GRAPPLE = 4,
        AIWEAPON_BOARDINGPOD = 8,
        AIWEAPON_TORPEDO = 16,
        AIWEAPON_NODECANNON = 32,
    };
    void UpdateAIWeapons();
    uint32_t ClassifyAIWeapons() const;
    void AimSiegeAtPlanet();
    void ArmMines();
    void AimTorpedoes();
    void AimNodeCannons();
    // Every bank whose weapon is of either class gets the one clean target.
    void AimBanksAtCleanTarget(int32_t weaponClass, int32_t otherClass, bool torpedoRule);
    void AimBoardingPods();
    void AimGrapples();
    void DecideStealth();
    // The first hostile ship in the battle's list the owner sees or may aim
    // at, with no friendly ship within 400 of it: farther than 1000 for
    // torpedoes, within 1200 for node cannons. Null for none.
    ShipBase* ChooseCleanTarget(bool torpedo);
    // Shares the crew of the ship and its attached ships out again.
    void PoolCrew();

    // Turret removal: the weapons forget the gun, which is destroyed.
    void RemoveTurret(int32_t index);
    void RemoveAllTurrets();
    void RemoveSectionTurrets(int32_t section);
    virtual void OnTurretRemoved(int32_t index) {}

    // A living section carries a sensor jammer.
    bool HasLiveJammer() const;
    // A player's sensors saw a mine at the position.
    virtual void OnMineSighted(const Vec3& position);

    // An ordinary ship (not a defence platform).
    bool IsShip() const { return !m_bDefencePlatform; }
    bool IsDefencePlatform() const { return m_bDefencePlatform; }
    // Orbit membership (defence platforms, Orbit.cpp): leaves the present
    // orbit's member list, then joins the new one's at its end (null: none).
    void SetOrbit(Orbit* orbit);
    Orbit* GetOrbit() const { return m_pOrbit; }
    // A monitor encounter actor keeps its own hold-fire state.
    bool IsMonitor() const { return m_bMonitor; }
    bool IsNotStartedAsGate() const { return !m_bStartedAsDeployedGate; }

    int32_t GetShipClass() const { return m_ShipClass; }
    int32_t GetSpecies() const { return m_Species; }
    // The command the ship takes from its player's rating while fielded.
    int32_t GetCommandCost() const;
    int32_t GetCommandRating() const { return m_CommandRating; }

    // Damage model (ShipDamage.cpp). Every hit arrives through Damage; the
    // section operations return true when that section died of the hit.
    void Damage(const DamageInfo& info) override;
    void OnDeath() override;
    bool DamageSection(int32_t index, float amount, void* hitPart, int32_t hitDetail, uint32_t flags);
    bool DrainDreadnoughtDamage(int32_t index, float amount, void* hitPart, int32_t hitDetail,
                                uint32_t flags);
    void ApplyDamageModifiers(int32_t section, float& amount, uint32_t flags);
    void DamageTurret(int32_t index, float amount, uint32_t flags);
    // The sections' maximum health with their armour.
    float GetMaxHealth() const;
    bool IsCommandShip() const { return m_CommandRating > 12; }
    bool HasWorkingEngine() const;
    // A ship hostile to the player within radius of the position, or a
    // hostile planet's surface within breakoff range.
    bool IsHostileNear(const Vec3& position, int32_t player, float radius) const;
    // The drive's preparation time has passed on the battle clock.
    bool IsDriveReady(float* preparationTime) const;
    // Quantum chaff pulls nearby hostile missiles onto the ship.
    void StealMissiles();
    void PlaySectionBlast(int32_t section);
    void PlayExplodeSound();
    void ShakeCameraNear();
    // Blasts, debris, crew and hulks; then the ship goes.
    void Explode();
    static void CrashIntoPlanet(Planet& planet, ShipBase& ship);

    // Orders. The pending ones show on the issuing machine at once; the
    // executed ones change only in lockstep.
    void SetPendingWaypoint(const CombatWaypoint& waypoint);
    void SetWaypoint(const CombatWaypoint& waypoint);
    // The order the ship flies now (its placement until it has one).
    const CombatWaypoint& GetWaypoint() const { return m_Waypoint; }
    void ResetPendingWaypoint();
    int32_t GetStance() const { return m_Stance; }
    // A new stance re-issues the executed order; the same stance changes nothing.
    void SetStance(int32_t stance);
    void SetPendingStance(int32_t stance);
    void SetMovementOrder(int32_t stance) { SetStance(stance); }
    void SetImmobilized(bool on);
    bool IsImmobilized() const { return m_ImmobilizedCount > 0; }
    void SetWeaponsFreeDelay(float seconds);
    // A hit that slows the ship: the maneuvering factor is multiplied for a while.
    void ApplyHitSlowdown(float duration, float factor);
    // EMP: the amount adds shutdown time by class; the step starts and ends
    // the shutdown (weapons held recharging, engines drifting, the hull
    // tumbling and sparking).
    void ApplyEMP(float amount) override;
    void UpdateEMP(float dt);
    void StartEMPTumble();
    // Crew at 0 or below immobilises the ship until crew returns.
    void SetNumCrew(int32_t n);
    // Mass from the sections, turned as a solid cylinder along the forward axis.
    void UpdateMass();
    // The ship's fixed step: timers, frames, movement and shield.
    void Step();
    bool IsEMPShutdown() const { return m_bEMPShutdown; }
    float GetEMPTimeRemaining() const { return m_empTimeRemaining; }
    Shield* GetShield() const { return m_pShield.get(); }
    // The hull damage effects; null for a ship without them.
    DamageEffectManager* GetDamageEffects() const { return m_pDamageEffects; }
    // The weapons' step: firing and the banks' thinks, unless the ship is
    // arriving, shut down by an EMP, not yet weapons free, cloaked (without
    // the improved cloak) or in an intangibility cycle (but recharging).
    void UpdateWeapons();
    // The improved cloak lets a cloaked ship fire.
    bool HasImprovedCloak() const;

    // Cloak and intangibility. The technology tests look at the root ship:
    // a rider answers with the ship it belongs to.
    enum IntangState : int32_t {
        INTANG_OFF = 0,
        INTANG_PHASED_OUT = 1,
        INTANG_RECHARGING = 2,
        INTANG_FADING_IN = 3,
        INTANG_FADING_OUT = 4,
    };
    bool HasCloakTech() const;
    bool HasIntangTech() const;
    // The orders reach the ship and, recursively, the riders its rider guns launched.
    void SetCloakOrder(bool on);
    // Another ship projects this one's shield: while cleared the shield's
    // hull is down (a ship without a shield ignores it).
    void SetShieldProjected(bool on);
    void SetIntangOrder(bool on);
    // The computer's order: intangibility when the ship (its parent, for a
    // rider) has it, else the cloak when it has one.
    void SetStealthOrder(bool on);
    void SetCloaked(bool on) override { SetCloaked(on, false); }
    // Starts a cloak or decloak fade; refused during a fade or, to cloak,
    // before the recharge is over. Silent: no speech.
    void SetCloaked(bool on, bool silent);
    void OnCloakFadeEnd();
    // Switches intangibility: on starts a cycle, off fades the ship in.
    void SetIntangible(bool on) override;
    // The fades and the orders, each update (cloak first).
    void UpdateCloak();
    void UpdateIntang();
    // Seconds for the HUD.
    float GetCloakRechargeLeft() const;
    float GetIntangTimeLeft() const;
    float GetIntangRechargeLeft() const;
    // Shader values of the fades.
    void UpdateCloakShader();
    void UpdateIntangShader();
    void UpdateIntangGhost();
    void SetSectionCloakLook(bool on);
    void SetIntangLook(bool on);
    void SetFade(float alpha) override;
    // On every section's current model and every turret.
    void SetOverrideShader(ShaderEffect* effect, EffectParams* block) override;
    bool IsGoingCloak() const { return m_bGoingCloak; }
    bool IsDecloaking() const { return m_bDecloaking; }
    bool IsIntangibilityOn() const { return m_bIntangibilityOn; }
    bool IsGoingIntangible() const { return m_bGoingIntangible; }
    int32_t GetIntangState() const { return m_IntangState; }
    float GetCloakDelay() const { return m_CloakDelay; }
    float GetCloakTransitionEnd() const { return m_CloakTransitionEnd; }
    float GetCloakRecharge() const { return m_CloakRecharge; }
    float GetIntangDelay() const { return m_IntangDelay; }
    float GetIntangDelayTime() const { return m_IntangDelayTime; }
    float GetCurrentIntangDuration() const { return m_CurrentIntangDuration; }
    float GetCurrentIntangRecharge() const { return m_CurrentIntangRecharge; }
    const EffectParams& GetCloakParams() const { return m_CloakParams; }
    const EffectParams& GetIntangParams() const { return m_IntangParams; }
    void SetArriving() { m_bArriving = true; }
    void ClearArriving() { m_bArriving = false; }
    bool IsArriving() const { return m_bArriving; }
    void SetSupportShipOverride(bool isSupport)
    {
        m_bIsSupportShipOverride = isSupport;
        m_bUseSupportShipOverride = true;
    }
    bool GetUseSupportShipOverride() const { return m_bUseSupportShipOverride; }
    bool GetIsSupportShipOverride() const { return m_bIsSupportShipOverride; }
    void SetGroupHoldFire(int group, bool on);
    void SetGroupOnlyMyTarget(int group, bool on);
    bool IsGroupHoldFire(int group) const
    {
        return group >= 0 && group < 3 && (m_GroupHoldFire >> group) & 1;
    }
    bool IsGroupOnlyMyTarget(int group) const
    {
        return group >= 0 && group < 3 && (m_GroupOnlyMyTarget >> group) & 1;
    }
    void AddAttachedShip(ShipBase* ship);
    void RemoveAttachedShip(ShipBase* ship);
    int32_t GetAttachedShipCount() const { return static_cast<int32_t>(m_AttachedShips.size()); }
    // The attached ship at that index; null when gone or out of range.
    ShipBase* GetAttachedShip(int32_t index) const;
    void CheckPlanetProximityTimer();
    void ForgetActor(Actor* actor);
    uint8_t GetShipFlags() const { return m_ShipFlags; }
    void SetShipFlag(uint8_t flag, bool on)
    {
        m_ShipFlags = on ? (m_ShipFlags | flag) : (m_ShipFlags & ~flag);
    }

    // Boarding: the ship's crew fights boarders.
    int32_t GetOwnerIndex() const override { return GetPlayerIndex(); }
    int32_t GetCrew() const override { return m_NumCrew; }
    void SetCrew(int32_t crew) override;
    int32_t GetCrewKind() const override { return m_Species; }
    int32_t GetBoardingMode() const override { return m_ShipClass; }
    uint8_t GetFlags() const override { return m_BoardingFlags; }
    void SetFlags(uint8_t flags) override { m_BoardingFlags = flags; }
    uint8_t GetSecondFlags() const override { return m_BoardingFlags2; }
    void SetSecondFlags(uint8_t flags) override { m_BoardingFlags2 = flags; }
    int32_t GetBoardingPartyCount() const override { return static_cast<int32_t>(m_BoardingParties.size()); }
    IBoardingUnit* GetBoardingParty(int32_t index) const override;
    void DetachBoardingParty(IBoardingUnit* party) override;
    void SetPlayer(int32_t playerIndex) override { Actor::SetPlayer(playerIndex); }
    void SetActive(bool active) override { m_bActive = active; }
    // False while the boarding fight has taken the ship out of its owner's hands.
    bool IsActive() const { return m_bActive; }
    // A party latches on. The first gives the defenders five seconds before
    // the fight's first step and warns both sides.
    void AttachBoardingParty(IBoardingUnit* party);
    // One step of the fight aboard when one is due on the battle clock.
    void ResolveBoarding();

    // Weapon banks as the ship panels and fleet orders see them: a count per
    // section, each with its hold-fire switch; the stored bank mask selects
    // the banks that fleet orders reach.
    void SetBankCount(int section, int count);
    int GetBankCount(int section) const;
    bool IsBankSelected(int section, int bank) const;
    void SetBankHoldFire(int section, int bank, bool on);
    bool GetBankHoldFire(int section, int bank) const;
    void SetStoredBankMask(int section, uint32_t mask);
    // The weapon kind of a bank's weapon (-1 when unknown).
    int32_t GetBankWeaponKind(int section, int bank) const;
    void SetBankWeaponKind(int section, int bank, int32_t kind);

    Formation* GetFormation() const { return m_pFormation; }
    void SetFormation(Formation* formation) { m_pFormation = formation; }
    Formation* GetLocalFormation() const { return m_pLocalFormation; }
    void SetLocalFormation(Formation* formation) { m_pLocalFormation = formation; }

    ShipDynamics m_forceLimits;
    float m_WeaponsFreeTime = 0.0f;
    std::vector<SectionJoint> m_SectionJoints;
    int32_t m_Species = 0;
    int32_t m_ShipClass = kClassNone;
    int32_t m_SpawnValues[2] = {0, 0};
    // The launch record's jump rating: a node point serves the ship when it
    // reaches the node's threshold.
    float m_JumpRating = 0.0f;
    int32_t m_NumCrew = 0;
    bool m_bHasCrew = false;
    bool m_bArriving = false;
    bool m_bDeployedGate = false;
    bool m_bStartedAsDeployedGate = false;
    bool m_bNodeMissile = false;
    // A node cannon's strike sent the ship away through node space: the
    // battle's results list it as removed, not destroyed.
    bool m_bNodeEscaped = false;
    bool m_bEMPShutdown = false;
    float m_empTimeRemaining = 0.0f;
    int32_t m_EMPVariant = 0; // the dreadnought section whose banks an EMP holds
    float m_NextEMPSparkTime = 0.0f;
    bool m_bUseSupportShipOverride = false;
    bool m_bIsSupportShipOverride = false;
    bool m_bNeverRetreat = false;
    int32_t m_ImmobilizedCount = 0;
    bool m_bDeathByPlanetProximity = true;
    // Bit 2 of the byte above: set by a Wraith that lands, cleared by a spawn.
    bool m_bLandedOnPlanet = false;
    float m_ManeuverFactor = 1.0f;
    float m_ManeuverFactorExpiry = 0.0f;
    bool m_bEmergencySlow = false;
    float m_EmergencySlowExpireTime = 0.0f;
    int32_t m_DesignIndex = 0;
    // The strategy design of the record (the battle's usage record counts it).
    int32_t m_DesignId = 0;
    int32_t m_SpawnRole = 0;
    std::string m_DesignName;
    float m_ViewDistance = 0.0f;
    float m_NextThrustersUpdate = 0.0f;
    bool m_bThrusting = false;
    bool m_bEngineGlowOn = true;
    bool m_bSectionEffects = true;   // section hit effects, badges and lights shown
    bool m_bAttachmentModels = true; // the optional attachment models shown
    bool m_bRebuildGlowMeshes = true;
    bool m_bLightsOn = true;
    PrisonerHold m_PrisonerHold;
    float m_NextThinkSlice = 0.0f;
    float m_NextPlanetProximityCheck = 0.0f;
    bool m_bFirstUpdate = true;

    int32_t m_CommandRating = 0;
    bool m_bDefencePlatform = false;
    // The orbit the platform rides, its handle in the member list and its
    // angle on the orbit (radians), which the orbit advances every frame.
    Orbit* m_pOrbit = nullptr;
    uint32_t m_OrbitHandle = 0;
    float m_OrbitAngle = 0.0f;
    bool m_bMonitor = false;
    int32_t m_StrategyId = 0;
    bool m_bCanCloak = false;
    bool m_bCanIntang = false;
    ShipOptions m_AllCTFOptions;

    // Orders as every machine executes them.
    CombatWaypoint m_Waypoint;
    bool m_DesiredCloakState = false;
    bool m_DesiredIntangState = false;
    int32_t m_Maneuver = 0;
    TargetRef m_OrderTarget;
    ShipMovement m_nav{this};

    // What the issuing machine shows until the executed order arrives.
    int32_t m_PendingStance = STANCE_NORMAL;
    CombatWaypoint m_PendingWaypoint;
    bool m_bAllStopRequested = false;
    uint8_t m_GroupHoldFire = 0;
    uint8_t m_GroupOnlyMyTarget = 0;
    // The battle HUD's weapon group masks of this ship (word s of group g:
    // the banks of section s): display state of this machine that the
    // simulation and the sync log never read.
    uint32_t m_WeaponGroupMasks[3][3] = {};
    bool m_bPendingCloak = false;
    bool m_bPendingIntang = false;

    static ClassDesc s_ClassDesc;

protected:
    void Report(int32_t event);
    void DestroyTurrets();
    // Spawn: the damage effects show turrets lost earlier and the sections' missing health.
    void ShowDestroyedTurrets();
    void ShowSpawnDamage();

    Frame m_RootFrame;
    std::vector<ShipSectionInstance> m_Sections;
    std::vector<ThrusterInstance*> m_ActiveThrusters;
    std::vector<const MountRecord*> m_TurretMounts;
    std::vector<Gun*> m_Turrets;
    BankMask m_BanksCanSetTarget;
    BankMask m_BanksCanHoldFire;
    BankMask m_BanksWithTargets;
    std::unique_ptr<ShipWeapons> m_pWeapons;
    std::unique_ptr<Shield> m_pShield;
    DamageEffectManager* m_pDamageEffects = nullptr; // reference held
    uint8_t m_ShipFlags = SHIPFLAG_DEFAULT_ORDERS;
    int32_t m_Stance = STANCE_NORMAL;
    std::vector<NetworkObjectRef> m_AttachedShips;
    float m_AttachedShipTime = 0.0f;
    int32_t m_SectionDetail[kSectionCount] = {0, 0, 0};
    uint8_t m_BoardingFlags = 0;
    uint8_t m_BoardingFlags2 = 0;
    bool m_bActive = true;
    std::vector<IBoardingUnit*> m_BoardingParties;
    std::unique_ptr<class ClipPlaneCallback> m_pClipPlaneCallback;
    std::vector<ParticleSystemHandle*> m_SectionHitEffects[kSectionCount];
    int32_t m_SectionHitEffectCount[kSectionCount] = {0, 0, 0};
    std::vector<Decal*> m_BadgeDecals[kSectionCount];
    std::string m_BadgeDecalName;
    float m_EngineGlow = 0.0f;
    float m_LastGlowTime = 0.0f;
    float m_RededoGlowPhase = 0.0f;
    float m_RededoGlowPulse = 0.0f;
    std::vector<Mesh*> m_EngineGlowMeshes;
    std::vector<Mesh*> m_RededoGlowMeshes;
    bool m_bVisualsSetUp = false;
    uint8_t m_LastSeenVisibility = 0;
    bool m_bNear = false;
    float m_NextBoardingStep = 0.0f;

private:
    // Cloak and intangibility state.
    void InitCloakState();
    void OnUnspawnCloak();
    // Steps 1-3 of the cloak's update: the fade's value and its end.
    void AdvanceCloakFade(float now);
    uint32_t SyncLogCloakState() const;
    void OnIntangRechargeDone();
    void OnIntangFadeOutDone();
    void OnIntangPeriodDone();
    void OnIntangFadeInDone();
    // The intangible look on the section model instances; the movement
    // controller stops or starts colliding with it.
    void SetInstancesIntangible(bool on);
    float GetCloakFraction() const;
    float GetIntangFraction() const;
    // Every parameter block of the ship's meshes that takes the cloak values.
    template <class F> void ForEachCloakMaterial(F&& fn);

    bool m_bGoingCloak = false;
    bool m_bDecloaking = false;
    float m_CloakTransitionEnd = 0.0f;
    float m_CloakDelay = 0.0f;
    float m_CloakModifier = 1.0f;
    float m_CloakRecharge = 0.0f;
    float m_ShaderCloakValue = 0.0f;
    bool m_bIntangibilityOn = false;
    int32_t m_IntangState = INTANG_OFF;
    float m_IntangDelayTime = 0.0f;
    float m_IntangDelay = 0.0f;
    float m_IntangModifier = 1.0f;
    float m_CurrentIntangDuration = 0.0f;
    float m_CurrentIntangRecharge = 0.0f;
    bool m_bGoingIntangible = false;
    float m_SetFadeAlpha = 3.4028235e38f;
    EffectParams m_CloakParams;
    EffectParams m_IntangParams;

    std::vector<bool> m_BankHoldFire[kSectionCount];
    std::vector<int32_t> m_BankWeaponKind[kSectionCount];
    uint32_t m_StoredBankMask[kSectionCount] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
    Formation* m_pFormation = nullptr;
    Formation* m_pLocalFormation = nullptr;
    GameCombatSim* m_pBattle = nullptr;
};

// A link to the ship, or an empty one.
NetworkObjectRef MakeEntityLink(ShipBase* ship);
// Moves prisoners species by species into the receiver's free room; its
// owner is credited with the total moved.
void TransferPrisoners(ShipBase* from, ShipBase* to);
