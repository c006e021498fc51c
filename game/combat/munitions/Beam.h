#pragma once
// The continuous ray of a beam weapon ("Beam"): it hangs on the muzzle it
// was fired from and, every battle frame for the weapon's volley duration,
// burns what it meets first in proportion to the frame time, and pushes,
// drags (tractor beams) or tethers (grapple beams) it by the payload's force.
// The beam has no body of its own; its looks never feed back.
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/PayloadEdict.h"

#include <cstdint>
#include <memory>
#include <string>

class Actor;
class BeamPayload;
class GameCombatSim;
class Planet;
struct RayCastResult;
class ParticleSystemHandle;

class Beam : public InfoEntity {
public:
    // The bit the first frame of each contact with a target carries.
    static constexpr uint32_t kDirectHitFlag = 0x8000000;
    // The shapes the ray passes through.
    static constexpr uint32_t kRayMask = 0x26;

    ~Beam() override;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Joins the battle's beam list and thinks at once.
    void OnSpawn() override;
    void OnUnspawn() override;
    // Every 0.2 s: the beam ends at its expiry time.
    void Think() override;
    uint32_t SyncLogState() override;

    // Hangs the beam on the muzzle (with the local matrix, else identity) and
    // holds the edict; the target actor says whether it shoots at the planet.
    // False, with a log line, without an edict of a beam payload or a muzzle.
    bool Init(const std::shared_ptr<PayloadEdict>& edict, Frame* muzzle, const Mat4* local, Actor* target);
    // One battle frame of dt.
    void Update(float dt);
    // The battle's per-frame tick of one listed beam.
    static void Tick(EntityBase* beam, float dt);

    float GetLength() const { return m_Length; }
    float GetExpiryTime() const { return m_ExpiryTime; }
    Actor* GetCurrentTarget() const;
    uint32_t GetHitFlags() const { return m_HitFlags; }
    const PayloadEdict* GetEdict() const { return m_Edict.Get(); }
    Frame& GetFrame() { return m_Frame; }

    static ClassDesc s_ClassDesc;

private:
    void SetContact(Actor* target, void* part);
    void AttachTarget(Actor* target);
    void AttachPart(void* part);
    void StopPart();
    void StopTarget();
    void ApplyForce(GameCombatSim& battle, Actor& target, const Vec3& origin, const Vec3& forward,
                    const Vec3& hit, float distance, float dt);
    const BeamPayload* GetBeamPayload() const;
    // The planet's scorch where the beam burns it.
    void LeaveDecal(GameCombatSim& battle, Planet& planet, const RayCastResult& hit, const Vec3& point,
                    const Vec3& forward);

    EdictRef m_Edict;
    ParticleSystemHandle* m_pBeamEffect = nullptr;
    Frame m_Frame;
    float m_ExpiryTime = 0.0f;
    float m_Length = 0.0f;
    // By id, so a target that leaves the battle is simply gone.
    NetworkObjectRef m_CurrentTarget;
    void* m_pCurrentPart = nullptr;
    ParticleSystemHandle* m_pImpactEffect = nullptr;
    ParticleSystemHandle* m_pBurnInEffect = nullptr;
    bool m_bPlanetTarget = false;
    bool m_bEffectSpawned = false;
    Vec3 m_Anchor;
    uint32_t m_HitFlags = 0;
    // This machine's own generator for the looks.
    uint32_t m_LookSeed = 0;
};

// Fires one beam of the edict from the muzzle (the fire record's); null,
// with a log line, when the battle cannot make one.
Beam* FireBeam(PayloadEdict& edict, Frame* muzzle, Actor* target);

// The planet scorch of beams (heavy: of beam turrets), from the planet's constants.
const std::string& GetBeamDecalName(bool heavy);
// The beams' constants.
void RegisterBeamConstants();
