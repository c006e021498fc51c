#pragma once
// A grapple ("Grapple"): a hook shot from a muzzle on a chain. While it flies
// the hook is a point moving at the launcher's velocity at the muzzle plus
// the weapon's muzzle speed; when it meets an actor it bites into the struck
// part, deals its damage once and from then on tethers the launcher and the
// hooked actor: farther apart than half the weapon's range, equal and
// opposite impulses of 10000 per unit beyond it pull them together. The chain
// breaks beyond the range or when the pull passes the payload's break force.
// A rope of ten verlet points hangs between the two for display only, drawn
// as a textured ribbon. A weapon bank has at most one out (GrappleEdict).
#include "engine/core/Frame.h"
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/session/GameCombatSim.h"

#include <cstdint>
#include <memory>

class Actor;
class GrapplePayload;
class GrappleRope;
class ParticleSystemHandle;
class SceneObject;
class ShaderEffect;
class Texture;

class Grapple : public InfoEntity, public IBattleGrapple {
public:
    // The shapes the hook's ray passes through.
    static constexpr uint32_t kRayMask = 0x604;
    // A hooked part of this category no longer holds the hook.
    static constexpr uint32_t kLostPartMask = 0x4;
    static constexpr uint32_t kDirectHitFlag = 0x8000000;
    static constexpr float kTensionPerUnit = 10000.0f;
    static constexpr float kRopeMass = 100.0f;
    static constexpr float kMinRopeLength = 0.01f;
    static constexpr float kRopeTextureLength = 3.0f;
    static constexpr float kRopeHalfWidth = 1.0f;

    Grapple();
    ~Grapple() override;
    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void OnSpawn() override;
    void OnUnspawn() override;
    void Update() override;
    uint32_t SyncLogState() override;

    // Holds the edict and hangs the launcher frame on the muzzle at the
    // record's offset; the chain's looks load on a drawn battle. False, with
    // a log line, without a grapple edict or a muzzle.
    bool Init(const std::shared_ptr<PayloadEdict>& edict, const FireRecord& record);
    // One battle frame of dt: the hook flies or rides its part, the rope
    // follows, the tether pulls and the chain may break.
    void Simulate(float dt);
    // Ends a hooked grapple whose actor, frame or part is gone.
    bool ShouldEnd() const;

    // IBattleGrapple.
    uint32_t GetHookedId() const override;
    void Release() override { Destroy(); }
    // Draws the rope when it is within the chain's visible distance and view.
    void RenderRope(SceneRenderContext& context) override;

    Vec3 GetLauncherPoint() const;
    const Vec3& GetPos() const { return m_Pos; }
    const Vec3& GetMuzzleVelocity() const { return m_MuzzleVelocity; }
    Actor* GetHooked() const;
    bool IsLaunching() const { return m_bLaunching; }
    float GetTension() const { return m_Tension; }
    const GrappleRope* GetRope() const { return m_pRope.get(); }
    const PayloadEdict* GetEdict() const { return m_Edict.Get(); }

    static ClassDesc s_ClassDesc;

private:
    const GrapplePayload* GetGrapplePayload() const;
    Actor* GetLauncher() const;
    void SpawnHookEffect();
    void Bite(GameCombatSim& battle, Actor& target, SceneObject* part, const Vec3& origin,
              const Vec3& direction, float distance);
    // The rope gone, both frames detached, the part forgotten, the hook's look stopped.
    void ReleaseParts();

    EdictRef m_Edict;
    Frame m_LauncherFrame;
    float m_StartTime = 0.0f;
    Vec3 m_Pos;
    Vec3 m_MuzzleVelocity;
    NetworkObjectRef m_hAttachTarget;
    Frame m_AttachFrame;
    SceneObject* m_pAttachSceneObject = nullptr;
    ParticleSystemHandle* m_pHookEffectRef = nullptr;
    // Whether the hook shows its look: what the sync log sums in place of the
    // handle, which a machine that draws nothing never gets.
    bool m_bHookEffectOn = false;
    std::unique_ptr<GrappleRope> m_pRope;
    Texture* m_pChainTexture = nullptr;
    ShaderEffect* m_pChainEffect = nullptr;
    bool m_bLaunching = false;
    bool m_bRetracting = false;
    // The last frame's pull, for tests and the break rule.
    float m_Tension = 0.0f;
};

// One grapple of the edict from the record's muzzle; null, with a log line,
// when the battle cannot make one.
Grapple* FireGrapple(PayloadEdict& edict, const FireRecord& record);
