#pragma once
// One weapon mount of a ship in battle: a turret model on a node of a section,
// a barrel with up to three muzzles, the weapon it fires and the launcher that
// makes its shots. The gun turns toward what its bank gives it at a limited
// rate inside its arcs, decides whether it has a firing solution, fires
// volleys with a random burst deviation and recharges. Everything runs in the
// lockstep battle: all draws come from the battle's seed A.
#include "engine/core/Math.h"
#include "game/combat/entities/TargetRef.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FireListener;
class GameCombatSim;
class Frame;
class Model;
class PayloadEdict;
class EffectParams;
class SceneModelAdapter;
class SceneObject;
class ShaderEffect;
class ShipBase;
class Sound3D;
class Weapon;
struct MountRecord;
struct TurretEntry;

class Gun {
public:
    static constexpr int32_t kMaxMuzzles = 3;
    // Bits of m_GunFlags.
    static constexpr uint8_t FLAG_LOS = 0x01;
    static constexpr uint8_t FLAG_FIRE_ONCE = 0x02;
    static constexpr uint8_t FLAG_VOLLEY_IN_PROGRESS = 0x04;

    // The gun for a mount; null without a weapon, or when a turret health is
    // given and is not above 0 (a destroyed turret) unless the weapon carries
    // riders, whose gun is made with that health. sectionLodType 1 stretches
    // the models' visible distance.
    static std::unique_ptr<Gun> Create(const Weapon* weapon, const MountRecord* mount, int32_t species,
                                       int32_t sectionIndex, int32_t bankIndex, ShipBase* ship,
                                       int32_t playerIndex, int32_t instanceId, const float* turretHealth,
                                       int32_t sectionLodType = 0);

    Gun() = default;
    ~Gun();
    Gun(const Gun&) = delete;
    Gun& operator=(const Gun&) = delete;

    const Weapon* GetWeapon() const { return m_pWeapon; }
    const TurretEntry* GetTurretSpec() const { return m_pTurretSpec; }
    const MountRecord* GetMount() const { return m_pMount; }
    // The mount's size (its bank's turret size), or the weapon's own without a mount.
    int32_t GetMountSize() const;
    int32_t GetBankIndex() const { return m_BankIndex; }
    int32_t GetSectionIndex() const { return m_ShipSectionIndex; }
    int32_t GetPartIndex() const { return m_InstanceId; }
    float GetTurretHealth() const { return m_TurretHealth; }
    void SetTurretHealth(float health) { m_TurretHealth = health; }
    ShipBase* GetShip() const { return m_pShip; }
    PayloadEdict* GetLauncher() const { return m_pLauncher.get(); }
    float GetMuzzleSpeed() const;
    int32_t GetNumMuzzles() const { return m_NumMuzzles; }
    Frame* GetMuzzle(int32_t index) const
    {
        return index >= 0 && index < m_NumMuzzles ? m_Muzzles[index] : nullptr;
    }
    Frame* GetPitchPivot() const { return m_pPitchPivot; }
    Frame* GetTurretFrame() const;
    // The origin of the turret's frame in the world (the mount node's when the
    // gun has no turret model).
    Vec3 GetWorldPosition() const;

    void SetPlayer(int32_t playerIndex);
    int32_t GetPlayer() const { return m_PlayerIndex; }
    void SetFireListener(FireListener* listener) { m_pFireListener = listener; }

    // Targets and firing, as the bank drives them.
    void SetTarget(const TargetRef& target);
    const TargetRef& GetTarget() const { return m_Target; }
    // One firing update; true when a burst started. sound comes in true when
    // this gun may play the muzzle sound and goes out true when it started none.
    bool UpdateFiring(bool holdFire, bool& sound);
    bool HasSolution() const;
    bool HasFiringSolution(const Vec3& point, float radius, bool rangeTest) const;
    float GetChargeFraction() const;
    void StartRecharge();
    bool IsRecharged() const;
    // The energy absorber completes a recharge at once.
    void CompleteRecharge() { m_RechargedTime = 0.0f; }
    float GetRechargedTime() const { return m_RechargedTime; }
    void RequestFireOnce() { m_GunFlags |= FLAG_FIRE_ONCE; }
    bool IsFireOnceRequested() const { return (m_GunFlags & FLAG_FIRE_ONCE) != 0; }
    bool IsTargetLocked() const { return m_bTargetLocked != 0; }
    float GetEngageRange() const { return m_EngageRange; }

    // Riders and grapples, through the launcher.
    bool HasLiveRider() const;
    bool HasLiveGrapple() const;
    void ReleaseGrapple();
    void PrepareRiders();
    // Spawns the riders docked at the muzzles (when the ship spawns).
    void LaunchRiders();
    // Sends the docked rider off its runway now, as a volley does; false
    // when none is ready to go. A rider without a target of its own takes
    // the objective, when one is given (a node missile waits for one).
    bool LaunchDockedRider(Actor* objective);
    void UnspawnRiders();

    // Fills in its place in the world when the ship spawns.
    void OnSpawn();
    uint32_t SyncLogState() const;

    // Aiming pieces, public for the bank's and the tests' use.
    void UpdateAim(const Vec3& aimPoint);
    void ApplyOrientation();
    bool CheckLineOfSight(const Vec3& point) const;
    void RefreshLOS();
    // Burst and volleys: public for the tests, driven by UpdateFiring.
    void StartVolley(float distanceSquared, bool forcedLOS);
    void UpdateVolleys(bool sound);
    void FireVolley(bool sound);
    bool IsVolleyInProgress() const { return (m_GunFlags & FLAG_VOLLEY_IN_PROGRESS) != 0; }
    bool HasLOS() const { return (m_GunFlags & FLAG_LOS) != 0; }
    // The weapon's recharge time for this gun's owner.
    float GetRechargeTime() const;
    // How often the muzzle sound played (counted whether or not a sound
    // device is there, so that tests see it headless).
    int32_t GetMuzzleSoundCount() const { return m_MuzzleSoundCount; }
    Model* GetTurretModel() const { return m_pTurretModel; }
    Model* GetBarrelModel() const { return m_pBarrelModel; }
    const std::vector<SceneObject*>& GetMeshInstances() const { return m_MeshInstances; }
    // The turret and barrel draw with effect and block; null gives them
    // their own materials back.
    void SetOverrideShader(ShaderEffect* effect, EffectParams* block);

    // The angle helpers of aiming: wrap into [-pi, pi) and turn at a limited rate.
    static float WrapAngle(float a);
    static float TurnToward(float current, float target, float rate, float dt, bool shortWay);

    int32_t m_BankIndex = 0;
    int32_t m_ShipSectionIndex = 0;
    int32_t m_Species = 0;
    const Weapon* m_pWeapon = nullptr;
    const TurretEntry* m_pTurretSpec = nullptr;
    const MountRecord* m_pMount = nullptr;
    float m_MinYaw = 0.0f;
    float m_MaxYaw = 0.0f;
    float m_MinPitch = 0.0f;
    float m_MaxPitch = 0.0f;
    std::shared_ptr<PayloadEdict> m_pLauncher;
    FireListener* m_pFireListener = nullptr;
    float m_TurretHealth = 0.0f;
    int32_t m_PlayerIndex = -1;
    Sound3D* m_pMuzzleSound = nullptr;
    Model* m_pBarrelModel = nullptr;
    int32_t m_NumMuzzles = 0;
    Frame* m_Muzzles[kMaxMuzzles] = {nullptr, nullptr, nullptr};
    // The pitch pivot: the turret model's "barrel" frame or its root.
    Frame* m_pPitchPivot = nullptr;
    Model* m_pTurretModel = nullptr;
    // One scene object per model (turret, barrel), attached to the ship for
    // drawing and distance culling; they add no hull.
    std::vector<SceneObject*> m_MeshInstances;
    std::vector<std::unique_ptr<SceneModelAdapter>> m_MeshAdapters;
    TargetRef m_Target;
    // What the burst under way was started on: its volleys still reach it when
    // the target is dropped meanwhile (a mine layer's target expires on launch).
    TargetRef m_BurstTarget;
    float m_EngageRange = 0.0f;
    uint8_t m_bTargetLocked = 0;
    float m_Yaw = 0.0f;
    float m_Pitch = 0.0f;
    float m_UnlockTime = 0.0f;
    Mat3 m_BurstDeviation;
    float m_NextVolleyTime = 0.0f;
    float m_EndVolleyTime = 3.4028235e38f;
    int32_t m_VolleysRemaining = 0;
    float m_RechargedTime = 0.0f;
    float m_NextLOSCheckTime = 0.0f;
    uint8_t m_GunFlags = 0;

    int32_t m_InstanceId = 0;
    ShipBase* m_pShip = nullptr;
    int32_t m_MuzzleSoundCount = 0;
    uint32_t m_LocalSeed = 0;

private:
    void LoadTurretModel();
    void LoadBarrelModel();
    void CreateMeshInstances(int32_t sectionLodType);
    void CreateMuzzleSound();
    // Wanted yaw and pitch toward a point, in the mount node's frame; false
    // without turret frames.
    bool ComputeWantedAngles(const Vec3& point, float& yaw, float& pitch, float& distance) const;
    float ComputeTolerance(float radius, float distance) const;
    // A model file of the weapon's art, else in the species' weapon art.
    std::string ResolveArtPath(const std::string& name) const;
    float BattleTime() const;
    float FrameTime() const;
    GameCombatSim* GetBattle() const;
    // Seed A of the battle (a gun of its own outside one, for tests).
    uint32_t& SeedState();
    Mat3 RandomConeRotation(float halfAngle);
    Vec3 MuzzleSpread(const Frame& muzzle);
};

// The weapon's recharge time for its owner: shortened for ballistic weapons
// by the owner's combat techs, stretched by the owning ship's modifier.
float GetGunRechargeTime(const PayloadEdict* launcher, const Weapon* weapon);
