#pragma once
// The look of one Von Neumann transfer: a particle beam from a machine's
// frame to its target, a glow on the target and a sound. Mode 0 collects
// (the target dissolves into the machine: its fade is kept and set to 0
// until Finish gives it back), 1 emits (a new machine materialises), 2
// transfers RUs from a child to its mother. A ship target holds one motion
// lock for the beam's life.
//
// Owned by one machine, which updates it every frame and deletes it when the
// transfer is done. Only the fade and the motion lock touch the simulation;
// the particles, the glow and the sound change nothing another machine reads,
// and a battle nobody draws loads none of them.
#include "engine/core/Frame.h"
#include "engine/net/NetworkObject.h"
#include "engine/render/EffectParams.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Actor;
class ParticleSystemHandle;
class ShaderEffect;
class ShipBase;
class Sound3D;

class VonNeumannBeam {
public:
    enum Mode : int32_t {
        MODE_COLLECT = 0,
        MODE_EMIT = 1,
        MODE_TRANSFER = 2,
    };
    static constexpr const char* kGlowShader = "Render/VonNeumannGlow.fx";
    static constexpr const char* kHarvestEffect = "Effects/VonHarvest.effect";
    static constexpr const char* kBeamEffect = "Effects/VonBeam.effect";
    static constexpr const char* kGlowEffect = "Effects/VonGlow.effect";
    // The glow parameters each block carries after its pass's own.
    static constexpr const char* kGlowParams[5] = {"glowInterp", "glowColor", "deathInterp", "radius",
                                                   "position"};

    // The glow's curve at elapsed time t of a beam lasting duration.
    struct GlowValues {
        float m_GlowInterp = 0.0f;
        float m_DeathInterp = 0.0f;
    };
    static GlowValues GlowCurve(int32_t mode, float t, float duration);

    VonNeumannBeam(ShipBase& owner, Frame* attach, Actor* target, const std::string& sound, int32_t mode,
                   bool glow, float duration);
    // Gives the lock back, stops the sound and the particles, takes the glow
    // off and lets go of the frames.
    ~VonNeumannBeam();
    VonNeumannBeam(const VonNeumannBeam&) = delete;
    VonNeumannBeam& operator=(const VonNeumannBeam&) = delete;

    // One frame of the look: the elapsed time, the glow values and the beam's
    // direction and length.
    void Update(float dt);
    // A collection ends: the target's fade comes back (a dead target is left).
    void Finish();

    Actor* GetTarget() const;
    int32_t GetMode() const { return m_Mode; }
    float GetElapsed() const { return m_Elapsed; }
    float GetDuration() const { return m_Duration; }
    bool HasGlow() const { return m_bGlow; }
    float GetSavedFade() const { return m_SavedFade; }
    const std::vector<std::unique_ptr<EffectParams>>& GetGlowBlocks() const { return m_GlowBlocks; }
    bool IsLockingTarget() const { return m_bLockedTarget; }
    // Whether the target's parts draw with the glow shader.
    bool IsGlowShown() const { return m_bOverridden; }

private:
    void StartLooks(ShipBase& owner, Frame* attach, const std::string& sound);
    void UpdateGlow();
    void TakeGlowOff();

    Frame m_Anchor;
    Frame m_BeamFrame;
    NetworkObjectRef m_Target;
    Sound3D* m_pSound = nullptr;
    ParticleSystemHandle* m_pBeamEffect = nullptr;
    ParticleSystemHandle* m_pGlowEffect = nullptr;
    ShaderEffect* m_pGlowShader = nullptr;
    std::vector<std::unique_ptr<EffectParams>> m_GlowBlocks;
    float m_Elapsed = 0.0f;
    float m_Duration = 1.0f;
    int32_t m_Mode = MODE_COLLECT;
    bool m_bGlow = false;
    float m_SavedFade = 1.0f;
    bool m_bLockedTarget = false;
    bool m_bOverridden = false;
    Vec3 m_Direction = Vec3(0.0f, 1.0f, 0.0f);
};
