#pragma once
// The base of every body of a battle: ships, the planet, terrain, debris,
// missiles. An actor belongs to a player of the battle (its index in the
// battle's player table, -1 for none), carries its health and the state bits
// the rest of the game tests, fades in and out of sight over a second, keeps
// the record the tactical map draws, and drives its rigid body with the
// steering laws.
#include "game/combat/entities/ActorAttachment.h"
#include "game/combat/entities/SensorMarker.h"
#include "game/combat/entities/Steering.h"
#include "game/combat/entities/TargetableEntity.h"

#include <cstdint>
#include <string>
#include <vector>

class CombatPlayer;
class EffectParams;
class Frame;
class GameCombatSim;
class ParticleSystem;
class ParticleSystemHandle;
class SceneObject;
class ShaderEffect;
class ShipDynamics;
class TrafficAgent;
class TrafficManager;

// What a damage source passes to Actor::Damage.
struct DamageInfo {
    // Bit of flags: damage regardless of alliances.
    static constexpr uint32_t FLAG_IGNORE_ALLIANCE = 0x10;
    // Bit of flags: a weapon's hit that the battle's hit counts include.
    static constexpr uint32_t FLAG_COUNTED_HIT = 0x08000000;

    const CombatPlayer* attacker = nullptr;
    EntityBase* source = nullptr;
    int32_t statisticsKey = 0;
    float amount = 0.0f;
    void* hitPart = nullptr;
    int32_t hitDetail = 0;
    uint32_t flags = 0;

    // Kills outright whatever the alliances.
    static const DamageInfo kKill;
};

// A steering behaviour fills the target waypoint and an extra world acceleration.
class ISteeringBehaviour {
public:
    virtual ~ISteeringBehaviour() = default;
    virtual void GetSteeringTarget(CombatWaypoint& target, Vec3& extraAcceleration) = 0;
};

// The motion state IsNear compares an actor with.
struct MotionState {
    Vec3 position;
    Vec3 velocity;
    Quat orientation;
    Vec3 angularVelocity;
};

class Actor : public TargetableEntity {
public:
    static constexpr int kMaxPlayers = 14;
    static constexpr float kNoLimit = 3.4028235e38f;
    // How long a hit effect pushed out by a newer one takes to fade.
    static constexpr float kHitEffectFadeOut = 0.2f;

    // First flag byte.
    static constexpr uint8_t FLAG_TARGETABLE = 0x01;
    static constexpr uint8_t FLAG_SELECTABLE = 0x02;
    static constexpr uint8_t FLAG_ACCEPTS_MOVE_ORDERS = 0x04;
    static constexpr uint8_t FLAG_FOCAL = 0x08;
    static constexpr uint8_t FLAG_KILL_QUEUED = 0x10;
    static constexpr uint8_t FLAG_INVULNERABLE = 0x20;
    static constexpr uint8_t FLAG_DIED = 0x40;
    static constexpr uint8_t FLAG_CLOAKED = 0x80;
    // Second flag byte.
    static constexpr uint8_t FLAG2_INTANGIBLE = 0x01;
    static constexpr uint8_t FLAG2_ARRIVAL = 0x02;
    static constexpr uint8_t FLAG2_TERRAIN = 0x04;
    // The battle's lazy checks visit the actor while it is in the world.
    static constexpr uint8_t FLAG2_LAZY = 0x08;
    // Every player sees the actor, whatever its sensors (the huge monsters).
    static constexpr uint8_t FLAG2_ALWAYS_VISIBLE = 0x10;

    Actor();
    ~Actor() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Joins the battle's lazy checks when the lazy flag is set.
    void OnSpawn() override;
    // Tells the battle the actor left the world.
    void OnUnspawn() override;
    uint32_t SyncLogState() override;

    // The battle this actor lives in, or null outside one.
    GameCombatSim* GetBattle() const;

    // Damage, death and the operations subclasses fill in.
    virtual void Damage(const DamageInfo& info);
    virtual void SetVisible(bool visible);
    virtual void SetFade(float alpha) { m_FadeAlpha = alpha; }
    // The actor's model parts draw with a shader set from outside (block not
    // owned, outliving the override); null takes it off again. Ships answer;
    // the planet keeps its own renderer's shaders and the rest draw no parts.
    virtual void SetOverrideShader(ShaderEffect* effect, EffectParams* block) {}
    virtual float GetPartDamageModifier(const void* weapon, int32_t part) const { return 0.0f; }
    virtual float GetCollisionDamageFactor(const EntityBase* other) const;
    virtual void ApplyEMP(float amount) {}
    virtual void SetCloaked(bool on) { SetFlag(m_Flags, FLAG_CLOAKED, on); }
    virtual void SetIntangible(bool on) { SetFlag(m_Flags2, FLAG2_INTANGIBLE, on); }
    virtual bool IsCloakedOrIntangible() const { return IsCloaked() || IsIntangible(); }
    virtual bool IsHitEffectReady() const;
    virtual bool IsValidTarget() const { return true; }
    virtual int32_t GetGhostCount() const { return 0; }
    virtual int32_t GetMarkerKind() const { return -1; }
    virtual void OnDeath() {}
    virtual void OnPlayerChanged(int32_t oldIndex, int32_t newIndex) {}
    virtual int32_t GetMaxHitEffects() const { return 6; }

    // Hit effects: particle systems shown on the actor, oldest first, each
    // held by one handle. With GetMaxHitEffects reached, the oldest is pushed
    // out to the retired ones, fading over kHitEffectFadeOut, before the new
    // one is held and fades in over fadeIn. The base ignores the part.
    virtual void AttachHitEffect(ParticleSystem* system, const SceneObject* part, float fadeIn);
    // Lets go of a held system (not a retired one); the manager removes it
    // once no holder is left. A system not held is ignored.
    virtual void DetachHitEffect(ParticleSystem* system);
    // Lets go of every held system, then of every retired one.
    virtual void ClearHitEffects();
    // Whether a held system of exactly that name lies near the point: closer
    // than 0.8 times the largest of its three sizes. A placed effect's frame
    // (its override matrix) gives its position and, by its axes, its sizes.
    virtual bool HasHitEffectNear(const std::string& name, const Vec3& point) const;
    // Lets go of the retired systems whose fade-out has ended, keeping the
    // order of the rest. Meant to run once a frame while effects fade.
    void SweepRetiredHitEffects();
    int GetHitEffectCount() const { return int(m_HitEffects.size()); }
    ParticleSystem* GetHitEffect(int index) const;
    int GetRetiredHitEffectCount() const { return int(m_RetiredHitEffects.size()); }
    ParticleSystem* GetRetiredHitEffect(int index) const;

    // The battle's kill list calls this for an actor queued by Damage: the
    // attachments hear of the death (each unlinked first), then OnDeath.
    void Die();
    void UpdateFade();

    int32_t GetPlayerIndex() const { return m_PlayerIndex; }
    // Changing owner tells the battle before (the old owner loses a ship) and
    // after (the new one gains it), and gives the body a fresh amalgam id.
    void SetPlayer(int32_t index);
    // Without a world (tests, construction) only the index is written.
    void SetPlayerIndex(int32_t index) { m_PlayerIndex = index; }
    float GetHealth() const { return m_Health; }
    void SetHealth(float health) { m_Health = health; }
    // The placement given by the battle's construction (terrain, planet).
    const Vec3& GetPosition() const { return m_Position; }
    void SetPosition(const Vec3& position) { m_Position = position; }

    bool IsTargetable() const { return (m_Flags & FLAG_TARGETABLE) != 0; }
    bool IsSelectable() const { return (m_Flags & FLAG_SELECTABLE) != 0; }
    bool AcceptsMoveOrders() const { return (m_Flags & FLAG_ACCEPTS_MOVE_ORDERS) != 0; }
    bool IsFocal() const { return (m_Flags & FLAG_FOCAL) != 0; }
    bool IsKillQueued() const { return (m_Flags & FLAG_KILL_QUEUED) != 0; }
    bool IsInvulnerable() const { return (m_Flags & FLAG_INVULNERABLE) != 0; }
    bool HasDied() const { return (m_Flags & FLAG_DIED) != 0; }
    bool IsCloaked() const { return (m_Flags & FLAG_CLOAKED) != 0; }
    bool IsIntangible() const { return (m_Flags2 & FLAG2_INTANGIBLE) != 0; }
    bool GetArrivalFlag() const { return (m_Flags2 & FLAG2_ARRIVAL) != 0; }
    bool IsTerrain() const { return (m_Flags2 & FLAG2_TERRAIN) != 0; }
    bool IsLazyChecked() const { return (m_Flags2 & FLAG2_LAZY) != 0; }
    bool IsAlwaysVisible() const { return (m_Flags2 & FLAG2_ALWAYS_VISIBLE) != 0; }
    void SetAlwaysVisible(bool on) { SetFlag(m_Flags2, FLAG2_ALWAYS_VISIBLE, on); }
    void SetTargetable(bool on) { SetFlag(m_Flags, FLAG_TARGETABLE, on); }
    void SetSelectable(bool on) { SetFlag(m_Flags, FLAG_SELECTABLE, on); }
    void SetAcceptsMoveOrders(bool on) { SetFlag(m_Flags, FLAG_ACCEPTS_MOVE_ORDERS, on); }
    void SetFocal(bool on) { SetFlag(m_Flags, FLAG_FOCAL, on); }
    void SetInvulnerable(bool on) { SetFlag(m_Flags, FLAG_INVULNERABLE, on); }
    void SetArrivalFlag(bool on) { SetFlag(m_Flags2, FLAG2_ARRIVAL, on); }
    void SetTerrain(bool on) { SetFlag(m_Flags2, FLAG2_TERRAIN, on); }
    // Set before spawning: the battle reads it when the actor enters the world.
    void SetLazyChecked(bool on) { SetFlag(m_Flags2, FLAG2_LAZY, on); }
    bool GetSeen(int32_t player) const;
    void SetSeen(int32_t player, bool seen);

    // Relations through the battle: 0 without an owner or a battle.
    int32_t GetRelationToPlayer(int32_t index) const;
    int32_t GetRelationToActor(const Actor& other) const;
    bool IsHostileToPlayer(const CombatPlayer* player) const;
    bool IsFriendlyToLocalPlayer() const;
    bool IsOwnedByLocalPlayer() const;
    CombatPlayer* GetCombatPlayer() const;

    void IncTargetedBy() { ++m_TargetedByCount; }
    void DecTargetedBy() { --m_TargetedByCount; }
    void SetHitEffectCooldown(float duration);

    // Motion.
    Vec3 GetVelocity() const;
    // The velocity, or zero while the battle is paused.
    Vec3 GetVelocityUnlessFrozen() const;
    Vec3 GetAngularVelocity() const;
    void SetVelocity(const Vec3& velocity);
    void SetAngularVelocity(const Vec3& angularVelocity);
    Vec3 GetCentreOffset() const;
    float GetReach() const;
    static float SumOfReaches(const Actor& a, const Actor& b) { return a.GetReach() + b.GetReach(); }
    static float SurfaceDistance(const Actor& a, const Actor& b);
    // Limits of kNoLimit are skipped.
    bool IsNear(const MotionState& reference, float maxDistance, float maxSpeedDifference,
                float maxFacingAngle, float maxAngularSpeedDifference) const;

    // Steering: one frame of the laws written into the body's force and
    // torque accumulators. Nothing for a frame shorter than 2^-23 s. A
    // behaviour, when given, supplies the target and an extra acceleration.
    void ApplySteering(const ShipDynamics& dynamics, const CombatWaypoint& target,
                       ISteeringBehaviour* behaviour, float dt);
    // As ApplySteering, with the traffic manager's avoidance added and the
    // total speed capped.
    void ApplySteeringToBody(const TrafficAgent* agent, const ShipDynamics& dynamics, TrafficManager* traffic,
                             const CombatWaypoint& target, ISteeringBehaviour* behaviour, float dt);

    // The picking sphere: the smallest sphere around the collision spheres
    // of the attached objects, in the actor's frame, and its world copy
    // (recomputed at most once per battle time).
    void UpdatePickingSphere();
    Sphere GetLocalPickingSphere() const { return Sphere{m_PickingCentre, m_PickingRadius}; }
    const Sphere& GetWorldPickingSphere();
    // The centre GetWorldPickingSphere would give now, without storing it:
    // for indexes that must not change which actors hold a stored copy.
    Vec3 PeekWorldPickingCentre() const;

    // The box of the attached objects in the actor's frame, as the last
    // UpdatePickingSphere found it, and that box placed in the world: its
    // centre through the root frame, turned as the body is.
    const Ellipsoid& GetLocalBounds() const { return m_LocalBounds; }
    Ellipsoid GetWorldBounds() const;

    // A random point of the collision meshes with its face's normal, both in
    // the returned frame (the chosen object's); false when the actor has no
    // triangles to pick from. Draws from the battle's seed A.
    bool GetSurfacePointAndNormal(Frame*& frame, Vec3& point, Vec3& normal);
    // The same carried into world space; a normal that vanishes there
    // becomes +z. False without a point or a frame.
    bool GetWorldSurfacePoint(Vec3& point, Vec3& normal);
    // The same among the objects that are sections (part codes 0 to 2), only
    // that section's when section is not -1; section, when given, receives
    // the chosen object's.
    bool GetSectionSurfacePoint(int32_t section, Frame*& frame, Vec3& point, Vec3& normal,
                                int32_t* chosenSection);

    ActorAttachment* GetFirstAttachment() const { return m_pFirstAttachment; }

    SensorMarker& GetSensorMarker() { return m_SensorMarker; }
    float GetFadeAlpha() const { return m_FadeAlpha; }
    bool IsVisibleNow() const { return m_bVisible != 0; }

    static ClassDesc s_ClassDesc;

protected:
    friend class ActorAttachment;

    static void SetFlag(uint8_t& bits, uint8_t flag, bool on) { bits = on ? (bits | flag) : (bits & ~flag); }
    float BattleTime() const;

    uint8_t m_Flags = FLAG_ACCEPTS_MOVE_ORDERS | FLAG_FOCAL;
    uint8_t m_Flags2 = FLAG2_ARRIVAL;
    float m_Health = 100.0f;
    int32_t m_PlayerIndex = -1;
    ActorAttachment* m_pFirstAttachment = nullptr;
    ActorAttachment* m_pLastAttachment = nullptr;
    Ellipsoid m_LocalBounds;
    Vec3 m_PickingCentre;
    float m_PickingRadius = 0.0f;
    Sphere m_WorldPicking;
    float m_WorldPickingTime = 0.0f;
    uint8_t m_bSeen[kMaxPlayers] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    SensorMarker m_SensorMarker;
    float m_FadeAlpha = 1.0f;
    float m_FadeEndTime = 0.0f;
    float m_HitEffectReadyTime = 0.0f;
    std::vector<ParticleSystemHandle*> m_HitEffects;
    std::vector<ParticleSystemHandle*> m_RetiredHitEffects;
    // Current and requested visibility of the fade.
    uint8_t m_bVisible = 1;
    uint8_t m_bRequestedVisible = 1;
    Vec3 m_Position = {0.0f, 0.0f, 0.0f};
};

// What the camera looks at first: the first ship of the field friendly to the
// local player that is focal; with ownSideOnly nothing else. Otherwise the
// first focal ship, then the first focal actor of the world's entities; null
// when none is.
Actor* FindFocalActor(GameCombatSim& battle, bool ownSideOnly);

// The actor's constants.
void RegisterActorLabels();
