#pragma once
// A bolt: the projectile of a weapon with a "bolt" payload. It is no entity;
// the battle's bolt list moves it once per update. It flies straight along
// the forward row of its frame at the weapon's muzzle speed, sweeping a ray
// of its length plus the step ahead; on contact it passes a flicker-drive
// ship, ricochets or hits. Every choice that changes the battle draws from
// the battle's seed in that order (pass-through, ricochet, shrapnel); the
// ray reads each part's collision model, so every machine agrees, and only
// the looks (effects, sounds, decals) differ.
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/session/BoltList.h"

#include <cstdint>
#include <memory>

class Actor;
class BoltEdict;
class BoltPayload;
class ParticleSystemHandle;
class RigidBody;
struct RayCastResult;

class Bolt : public BoltBase {
public:
    // Collision categories the sweep skips: energy bolts and the rest.
    static constexpr uint32_t kEnergyRayMask = 0x14 | 0x122;
    static constexpr uint32_t kBallisticRayMask = 0x14 | 0x600;
    // A struck shape of these categories is not pushed.
    static constexpr uint32_t kNoPushMask = 0x3a;
    // The part id of a hull that takes no decals.
    static constexpr int32_t kNoDecalPart = 200000;

    Bolt() = default;
    ~Bolt() override;

    // BoltBase: a fresh flight, its end, one update's move.
    void Begin(GameCombatSim& battle, const std::shared_ptr<PayloadEdict>& edict, float range) override;
    void End() override;
    void Update(GameCombatSim& battle, float dt) override;
    uint32_t SyncLogState() const override;

    // The rows of the orientation are right, forward and up.
    void Place(const Mat3& orientation, const Vec3& position);
    // An impulse on the struck body along the normal, as if the bolt's mass
    // at muzzle speed met it with that restitution; the bolt flies on.
    void Push(const Vec3& point, const Vec3& normal, RigidBody& body, float restitution) const;
    // Mirrors the flight in the surface and leaves the bolt its length out
    // of it; the ricochet effect, sound and both players' statistics follow.
    void Ricochet(GameCombatSim& battle, const RayCastResult& hit, const Vec3& origin, const Vec3& normal);
    // Damage, effects and the end of flight at the surface; the bolt is gone.
    void Hit(GameCombatSim& battle, const RayCastResult& hit, const Vec3& origin);
    // Past its range: the expiry effect and the end of flight; true when
    // the bolt is gone.
    bool CheckExpiry(GameCombatSim& battle);
    // The payload's end of flight: EMP, shrapnel, gravity well, area damage.
    void Detonate(GameCombatSim& battle, const Vec3& position, Actor* struck);

    // The direct damage at the distance flown: the range table's, raised
    // by the edict's bonus.
    float GetDamageAtTravelled() const;
    Vec3 GetPosition() const;
    Vec3 GetForward() const;
    float GetTravelled() const { return m_Travelled; }
    float GetRange() const { return m_Range; }
    uint32_t GetIgnoreId() const { return m_IgnoreId; }
    uint32_t GetRayMask() const { return m_RayMask; }
    Frame& GetFrame() { return m_Frame; }
    BoltEdict* GetEdict() const { return m_pBoltEdict; }
    const BoltPayload* GetPayload() const { return m_pPayload; }

private:
    void LeaveDecal(GameCombatSim& battle, Actor& struck, const RayCastResult& hit, const Vec3& localPoint,
                    const Vec3& localBack, bool planet);

    EdictRef m_Edict;
    BoltEdict* m_pBoltEdict = nullptr;
    const BoltPayload* m_pPayload = nullptr;
    Frame m_Frame;
    ParticleSystemHandle* m_pEffect = nullptr;
    float m_Travelled = 0.0f;
    uint32_t m_IgnoreId = 0;
    uint32_t m_RayMask = 0;
    float m_Range = 0.0f;
};

// The bolts of a player's burster shrapnel: count of them from the point,
// each along the direction of a random point of the unit ball (three draws
// of the battle's seed each), with the given range. Nothing for a player
// without a shrapnel launcher.
void SpawnShrapnel(GameCombatSim& battle, int32_t count, const Vec3& position, int32_t playerIndex,
                   float range);

// The bolts the munitions make for the battle's list.
std::unique_ptr<BoltBase> MakeBolt();

// PLANET_BOLT_IMPACT_DECALNAME and its three scales (Data/Combat/planet.txt).
extern const std::string& PLANET_BOLT_IMPACT_DECALNAME;
extern const float& PLANET_BOLT_IMPACT_DECALWIDTHSCALE;
extern const float& PLANET_BOLT_IMPACT_DECALHEIGHTSCALE;
extern const float& PLANET_BOLT_IMPACT_DECALDEPTHSCALE;
void RegisterBoltConstants();
