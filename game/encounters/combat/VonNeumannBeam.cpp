/*
 * Drives the look and sound of a beam between a machine and its target, together with two effects
 * on the target itself: a motion lock on a ship, and a fade of 0 while collecting. The constructor
 * applies those two, then starts shader, particles and sound if the world is drawn. Update follows
 * the target through a network reference, aims the beam frame and feeds the glow from the elapsed
 * time; once the target is no longer live, it lets go for good. Finish must come before deletion
 * when a collected target is to be seen again, because the destructor returns the lock but not the
 * fade.
 */
#include "game/encounters/combat/VonNeumannBeam.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/CombatSim.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/WorldHelpers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kSoundMinDistance = 30.0f;
constexpr float kSoundMaxDistance = 500.0f;
constexpr float kGlowColour[3] = {0.95f, 0.35f, 0.35f};
// User parameters of the particle systems.
constexpr int kGlowRadiusParam = 6;
constexpr int kBeamLengthParam = 7;

// Resolved anew at each use, so an actor that was killed but still exists counts as gone just like
// one that no longer resolves.
Actor* LiveActor(const NetworkObjectRef& ref)
{
    auto* actor = dynamic_cast<Actor*>(ref.Get());
    return actor && !actor->IsKilled() && !actor->HasDied() ? actor : nullptr;
}

// As the children measure: the planet's sphere, else the picking radius
// about the centre of mass.
Sphere BoundsOf(Actor& target)
{
    if (auto* planet = dynamic_cast<Planet*>(&target))
        return planet->GetBoundingSphere();
    return Sphere{target.GetRigidBody().m_ActiveConfig.m_Centroid, target.GetWorldPickingSphere().radius};
}

// Row 3 of a to-root matrix serves as a position below, as these matrices keep their translation
// in the last row.
Vec3 Row(const Mat4& m, int row)
{
    return Vec3(m(row, 0), m(row, 1), m(row, 2));
}

} // namespace

// Both curves bend at 0.7 and 0.9 of the duration. In mode 1 with a duration of 10, t = 3.5 gives
// a glow of 0.25 and a death value of 0, t = 8 gives 0.5 and 0.5, and t = 9.5 gives 0.25 and 1.
VonNeumannBeam::GlowValues VonNeumannBeam::GlowCurve(int32_t mode, float t, float duration)
{
    GlowValues values;
    // A collection with nothing pending lasts 0; a length of 1 stands in so that the divisions
    // below stay defined.
    const float T = duration > 0.0f ? duration : 1.0f;
    t = std::clamp(t, 0.0f, T);
    if (t <= 0.7f * T)
        values.m_GlowInterp = 0.5f * t / (0.7f * T);
    else if (t <= 0.9f * T)
        values.m_GlowInterp = 0.5f;
    else
        values.m_GlowInterp = std::max(0.0f, 0.5f - 0.5f * (t - 0.9f * T) / (0.1f * T));
    // The death curve: 0 (mode 1) or 1 (mode 0) until 0.7T, a ramp to 0.9T.
    const float ramp = t <= 0.7f * T ? 0.0f : std::min(1.0f, (t - 0.7f * T) / (0.2f * T));
    // Collecting runs the ramp backwards: from 0.9T on, mode 1 holds 1 and mode 0 holds 0. A
    // transfer stays at 0 throughout.
    values.m_DeathInterp = mode == MODE_EMIT ? ramp : mode == MODE_COLLECT ? 1.0f - ramp : 0.0f;
    return values;
}

VonNeumannBeam::VonNeumannBeam(ShipBase& owner, Frame* attach, Actor* target, const std::string& sound,
                               int32_t mode, bool glow, float duration)
    : m_Duration(duration), m_Mode(mode), m_bGlow(glow)
{
    // 1. The anchor follows the attach point; the beam frame is a root.
    m_Anchor.SetParent(attach ? attach : &owner.GetShipFrame());
    m_Anchor.UpdateWorld();
    m_Target.Assign(target);
    if (auto* ship = dynamic_cast<ShipBase*>(target)) {
        ship->SetImmobilized(true);
        // Remembers that this beam took a lock, so Update or the destructor gives back exactly
        // that one.
        m_bLockedTarget = true;
    }
    if (target && mode == MODE_COLLECT) {
        // Read before it is overwritten, since Finish has only this copy to restore.
        m_SavedFade = target->GetFadeAlpha();
        target->SetFade(0.0f);
    }
    StartLooks(owner, attach, sound);
}

void VonNeumannBeam::StartLooks(ShipBase& owner, Frame* attach, const std::string& sound)
{
    CombatSim* world = owner.GetWorld();
    // Everything below stays null or empty in an undrawn world, which is why Update and the
    // destructor test the pointers before using them.
    if (!world || !world->GetServices().IsDrawn())
        return;
    Actor* target = LiveActor(m_Target);
    // 2. The glow's shader with its parameter blocks.
    if (m_bGlow) {
        EffectLibrary* library = GetEffectLibrary();
        if (library && !library->GetEffect(kGlowShader, &m_pGlowShader))
            LogPrint(2, "VonNeumannBeam: the glow shader \"%s\" did not build\n", kGlowShader);
        if (m_pGlowShader) {
            auto block = std::make_unique<EffectParams>();
            block->Resize(5);
            block->AddParam(0, kGlowParams[0], nullptr, EP_FLOAT, true);
            block->AddParam(1, kGlowParams[1], nullptr, EP_VECTOR3, true);
            block->AddParam(2, kGlowParams[2], nullptr, EP_FLOAT, true);
            block->AddParam(3, kGlowParams[3], nullptr, EP_FLOAT, true);
            block->AddParam(4, kGlowParams[4], nullptr, EP_VECTOR3, true);
            // The colour is set once here; UpdateGlow rewrites the other four slots as the beam
            // runs.
            block->SetValue(1, kGlowColour);
            block->Bind(m_pGlowShader);
            if (target) {
                // The target gets a raw pointer to the block. m_GlowBlocks keeps the block alive,
                // and moving the unique_ptr into it leaves the address unchanged.
                target->SetOverrideShader(m_pGlowShader, block.get());
                m_bOverridden = true;
            }
            m_GlowBlocks.push_back(std::move(block));
        }
    }
    // 3. The beam and the target's glow particles.
    if (ParticleSystemManager* particles = world->GetParticleSystems()) {
        const bool planet = dynamic_cast<Planet*>(target) != nullptr;
        const char* beam = m_Mode == MODE_COLLECT && planet ? kHarvestEffect : kBeamEffect;
        m_pBeamEffect = particles->Spawn(beam);
        if (m_pBeamEffect) {
            ParticleSystem* system = m_pBeamEffect->GetSystem();
            system->SetParent(&m_BeamFrame);
            system->SetLength(m_Duration);
            system->UpdateWorld();
        }
        if (m_Mode != MODE_TRANSFER && target) {
            m_pGlowEffect = particles->Spawn(kGlowEffect);
            if (m_pGlowEffect) {
                ParticleSystem* system = m_pGlowEffect->GetSystem();
                auto* ship = dynamic_cast<ShipBase*>(target);
                system->SetParent(ship ? &ship->GetShipFrame() : nullptr);
                system->SetParam(kGlowRadiusParam, BoundsOf(*target).radius);
                system->UpdateWorld();
            }
        }
    }
    // 4. The sound rides on the attach point.
    if (!sound.empty()) {
        m_pSound = CreateSound(sound.c_str(), SOUND_CATEGORY_WEAPON, false, 0);
        if (m_pSound) {
            m_pSound->SetMinDistance(kSoundMinDistance);
            m_pSound->SetMaxDistance(kSoundMaxDistance);
            m_pSound->SetParent(attach ? attach : &owner.GetShipFrame());
            m_pSound->UpdateWorld();
            m_pSound->Play(1.0f);
        }
    }
}

VonNeumannBeam::~VonNeumannBeam()
{
    // Uses the plain reference and not LiveActor, so that a killed ship that still exists gets its
    // lock back too.
    if (m_bLockedTarget)
        if (auto* ship = dynamic_cast<ShipBase*>(m_Target.Get()))
            ship->SetImmobilized(false);
    StopWorldSound(&m_pSound);
    // The override has to come off before the blocks are freed and the shader is released, as the
    // target was handed both.
    TakeGlowOff();
    m_GlowBlocks.clear();
    if (m_pGlowShader) {
        m_pGlowShader->Release();
        m_pGlowShader = nullptr;
    }
    if (m_pBeamEffect)
        ParticleSystemHandle::Stop(&m_pBeamEffect);
    if (m_pGlowEffect)
        ParticleSystemHandle::Stop(&m_pGlowEffect);
    m_Anchor.SetParent(nullptr);
    m_BeamFrame.SetParent(nullptr);
}

void VonNeumannBeam::TakeGlowOff()
{
    // A dying target that is still drawn must not keep the blocks this beam
    // frees, so the override comes off whether or not it lives.
    if (!m_bOverridden)
        return;
    m_bOverridden = false;
    if (auto* target = dynamic_cast<Actor*>(m_Target.Get()))
        target->SetOverrideShader(nullptr, nullptr);
}

Actor* VonNeumannBeam::GetTarget() const
{
    return LiveActor(m_Target);
}

void VonNeumannBeam::Update(float dt)
{
    // 5. A dead target is let go of.
    Actor* target = LiveActor(m_Target);
    // The lock and the override are both undone through m_Target, so the reset comes last.
    // Clearing m_bLockedTarget keeps the destructor from releasing a second time. The elapsed time
    // and the beam frame stay as they were.
    if (!target) {
        if (m_bLockedTarget)
            if (auto* ship = dynamic_cast<ShipBase*>(m_Target.Get()))
                ship->SetImmobilized(false);
        m_bLockedTarget = false;
        TakeGlowOff();
        m_Target.Reset();
        return;
    }
    // Held at the duration so the curves rest on their end values; with a duration of 0 it never
    // leaves 0.
    m_Elapsed = std::min(m_Elapsed + dt, m_Duration);
    if (m_bGlow && (m_Mode == MODE_EMIT || m_Mode == MODE_COLLECT))
        UpdateGlow();
    const Vec3 from = Row(m_Anchor.GetToRootMatrix(), 3);
    Vec3 to;
    auto* ship = dynamic_cast<ShipBase*>(target);
    if (m_Mode == MODE_TRANSFER) {
        // With no ship to aim at, a point one unit along the last direction keeps the beam's
        // heading and gives it a length of 1.
        if (!ship)
            to = Vec3(from.x + m_Direction.x, from.y + m_Direction.y, from.z + m_Direction.z);
        else {
            std::vector<Frame*> collectors;
            ship->FindSectionNodes(0, "Collector", collectors);
            to = collectors.empty() ? Row(ship->GetShipFrame().GetToRootMatrix(), 3)
                                    : Row(collectors.front()->GetToRootMatrix(), 3);
        }
    } else {
        to = ship ? Row(ship->GetShipFrame().GetToRootMatrix(), 3) : BoundsOf(*target).center;
    }
    Vec3 d(to.x - from.x, to.y - from.y, to.z - from.z);
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // When both ends coincide the last direction stays, at first (0, 1, 0), so there is no
    // division by zero.
    if (distance > 0.0f)
        m_Direction = Vec3(d.x / distance, d.y / distance, d.z / distance);
    Mat4 frame;
    Mat4FromDirUpPos(frame, m_Direction, Vec3(0.0f, 0.0f, 1.0f), from);
    // The frame has no parent, so the matrix built from root positions can go in as its to-parent
    // matrix unchanged.
    m_BeamFrame.GetToParentMatrix() = frame;
    m_BeamFrame.UpdateWorld();
    if (m_pBeamEffect)
        m_pBeamEffect->GetSystem()->SetParam(kBeamLengthParam, distance);
}

void VonNeumannBeam::UpdateGlow()
{
    Actor* target = LiveActor(m_Target);
    // Update calls this in undrawn battles too, and after a shader that did not build; there are
    // no blocks to fill then.
    if (!target || m_GlowBlocks.empty())
        return;
    const GlowValues values = GlowCurve(m_Mode, m_Elapsed, m_Duration);
    const Sphere bounds = BoundsOf(*target);
    const float centre[3] = {bounds.center.x, bounds.center.y, bounds.center.z};
    for (const std::unique_ptr<EffectParams>& block : m_GlowBlocks) {
        block->SetValue(0, &values.m_GlowInterp);
        block->SetValue(2, &values.m_DeathInterp);
        block->SetValue(3, &bounds.radius);
        block->SetValue(4, centre);
    }
}

// Restores the fade alone; the lock, glow and particles last until the destructor. A caller about
// to destroy the prey leaves this out, so the prey does not show again.
void VonNeumannBeam::Finish()
{
    // 7.
    if (m_Mode != MODE_COLLECT)
        return;
    if (Actor* target = LiveActor(m_Target))
        target->SetFade(m_SavedFade);
}
