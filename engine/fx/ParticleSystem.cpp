/*
 * Runs one particle effect from loading to its end. Fields reads or writes it, Clone copies a
 * loaded system into a fresh one, and Update moves emitters, attractors, fade and clock in that
 * order, then reports whether the system is still needed. Stop and Restart reset the playback
 * state that Update advances, and a detach policy can end play when the parent frame goes. Handles
 * belong to the system and are only lent to holders; while one exists, Update keeps returning
 * true.
 */
#include "engine/fx/ParticleSystem.h"

#include "engine/core/FieldWalk.h"
#include "engine/fx/ParticleAttractor.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleTracker.h"

#include <algorithm>

StopWhenDetachedPolicy* StopWhenDetachedPolicy::Get()
{
    static StopWhenDetachedPolicy s_Policy;
    return &s_Policy;
}

void StopWhenDetachedPolicy::OnParentChanged(Frame* oldParent, ParticleSystem* system)
{
    // The parent has already been switched when this runs, so GetParent gives the new one. Moving
    // between two parents, or gaining a first one, does nothing.
    if (oldParent && system && !system->GetParent())
        system->Stop();
}

KeepInPlacePolicy* KeepInPlacePolicy::Get()
{
    static KeepInPlacePolicy s_Policy;
    return &s_Policy;
}

void KeepInPlacePolicy::OnParentChanged(Frame* oldParent, ParticleSystem* system)
{
    if (oldParent && system && !system->GetParent()) {
        // Without a parent the to-parent matrix alone places the frame, so the last to-root matrix
        // takes its place; otherwise the old local offset would be read as a scene position.
        system->GetToParentMatrix() = system->GetToRootMatrix();
        // An endless system (-1) does not count passes, so with 0 loops it finishes its current
        // pass, m_Passes becomes 1, and 1 > 0 stops it.
        system->SetLoops(0);
    }
}

void ParticleSystemHandle::Stop(ParticleSystemHandle** holder)
{
    if (!holder || !*holder)
        return;
    ParticleSystem* system = (*holder)->m_pSystem;
    system->Stop();
    // This destroys the handle object, so *holder dangles until it is cleared. The system itself
    // stays until the manager's Update finds it stopped and without handles.
    system->RemoveHandle(*holder);
    *holder = nullptr;
}

void ParticleSystemHandle::Release(ParticleSystemHandle** holder)
{
    if (!holder || !*holder)
        return;
    (*holder)->m_pSystem->RemoveHandle(*holder);
    *holder = nullptr;
}

void ParticleSystemHandle::SetAlpha(ParticleSystemHandle* handle, float value)
{
    // Data type 2 is the particle alpha.
    if (handle)
        handle->m_pSystem->SetParam(ParticleSystem::kAlphaModifier, value);
}

ParticleSystem::ParticleSystem(ParticleSystemManager* manager)
    : m_pManager(manager), m_pDetachPolicy(StopWhenDetachedPolicy::Get())
{
    // The modifiers are multiplied in, so 1 leaves every value as it is.
    std::fill(std::begin(m_Modifiers), std::end(m_Modifiers), 1.0f);
}

ParticleSystem::~ParticleSystem()
{
    // Emitters go first: their trackers unregister while the system is whole.
    m_Emitters.clear();
    m_Attractors.clear();
    // Handle pointers that holders still keep become invalid here.
    m_Handles.clear();
    // No policy acts on a system that is going away.
    m_pDetachPolicy = nullptr;
}

ParticleSystem* ParticleSystem::Clone()
{
    // The caller owns the result; the manager's Load files it among the prototype's instances.
    ParticleSystem* clone = new ParticleSystem(m_pManager);
    clone->m_Name = m_Name;
    clone->m_Directory = m_Directory;
    clone->m_Length = m_Length;
    clone->m_Loops = m_Loops;
    clone->m_Emitters.reserve(m_Emitters.size());
    for (const auto& emitter : m_Emitters)
        clone->m_Emitters.push_back(std::make_unique<ParticleEmitter>(clone, *emitter, true));
    clone->m_Attractors.reserve(m_Attractors.size());
    for (const auto& attractor : m_Attractors)
        clone->m_Attractors.push_back(std::make_unique<ParticleAttractor>(clone, *attractor));
    return clone;
}

// One walk serves loading and saving, so the order of the calls is the file's order, and moving
// one changes the format.
template <class F> void ParticleSystem::Fields(F& f)
{
    f.Float("EFFECTLENGTH", m_Length);
    f.Int("EFFECTLOOPS", m_Loops);
    const bool counted = f.List("NUM_EMITTERS", m_Emitters, kMaxEmitters,
                                [&](auto& w, std::unique_ptr<ParticleEmitter>& emitter) {
                                    // On loading the slot is still an empty pointer, so the
                                    // emitter must exist before its own Fields can fill it.
                                    w.LoadOnly([&] { emitter = std::make_unique<ParticleEmitter>(this); });
                                    emitter->Fields(w);
                                });
    f.LoadOnly([&](IDataStream& stream) {
        if (!counted && !stream.HasFailed()) {
            LogWarning("ParticleSystem::Load: no NUM_EMITTERS\n");
            stream.MarkFailed();
        }
    });
    int32_t modifiers = kWrittenModifiers;
    // Loading starts from 0, so without a count no MODIFIER is read. A count of 10 reads indices 0
    // to 9 and sets 10 to 15 to 1. Index 16, the creation scale, is not in the file.
    f.LoadOnly([&] { modifiers = 0; });
    f.Int("NUMTYPES_WHENSAVED", modifiers);
    // At most 16 are read; any further MODIFIER lines stay unread.
    const int32_t read = std::clamp(modifiers, int32_t(0), int32_t(kWrittenModifiers));
    for (int32_t i = 0; i < read; ++i)
        f.Float("MODIFIER", m_Modifiers[i]);
    f.LoadOnly([&] {
        for (int32_t i = read; i < kWrittenModifiers; ++i)
            m_Modifiers[i] = 1.0f;
    });
    f.Optional().List("NUMATTRACTORS", m_Attractors, kMaxAttractors,
                      [&](auto& w, std::unique_ptr<ParticleAttractor>& attractor) {
                          w.LoadOnly([&] { attractor = std::make_unique<ParticleAttractor>(this); });
                          attractor->Fields(w);
                      });
}

DEFINE_FIELD_SAVE_LOAD(ParticleSystem)

bool ParticleSystem::Update(float dt)
{
    UpdateWorld();
    // Stopping halts only the emitters; attractors and the fade go on.
    if (m_bPlaying)
        for (auto& emitter : m_Emitters)
            emitter->Update(dt);
    m_Emitters.erase(
        std::remove_if(m_Emitters.begin(), m_Emitters.end(),
                       [](const std::unique_ptr<ParticleEmitter>& emitter) { return emitter->IsDead(); }),
        m_Emitters.end());
    for (auto& attractor : m_Attractors)
        attractor->Update(dt);
    if (m_FadeRate != 0.0f) {
        // FadeIn(2) gives a rate of 0.5, so a step of 0.1 adds 0.05. The clamp makes both ends
        // exact, and reaching one switches the rate off.
        m_Fade = std::clamp(m_Fade + m_FadeRate * dt, 0.0f, 1.0f);
        if (m_FadeRate > 0.0f && m_Fade >= 1.0f)
            m_FadeRate = 0.0f;
        else if (m_FadeRate < 0.0f && m_Fade <= 0.0f)
            m_FadeRate = 0.0f;
    }
    // Endless play leaves m_bPlaying alone, so it runs until Stop or a change of loops. With
    // length 10, time 9.9 and step 0.3, the clock goes to 0, not 0.2.
    if (m_Loops == -1) {
        m_Time += dt;
        if (m_Time > m_Length)
            m_Time = 0.0f; // the overshoot is dropped
    } else {
        if (m_Passes <= m_Loops) {
            m_Time += dt;
            if (m_Time > m_Length) {
                m_Time = m_Length;
                ++m_Passes;
            }
        }
        if (m_Passes > m_Loops)
            m_bPlaying = false;
    }
    // A stopped system with a handle stays alive, so its holder may still Restart it.
    return m_bPlaying || !m_Handles.empty();
}

void ParticleSystem::UpdateVisibility()
{
    for (auto& emitter : m_Emitters)
        emitter->UpdateVisibility();
}

void ParticleSystem::Stop()
{
    // Particles already emitted are left as they are; Restart is what frees them.
    m_Time = 0.0f;
    m_Passes = 0;
    m_bPlaying = false;
}

void ParticleSystem::Restart()
{
    m_Time = 0.0f;
    m_Passes = 0;
    m_bPlaying = true;
    for (auto& emitter : m_Emitters)
        for (int i = 0; i < emitter->GetTrackerCount(); ++i)
            emitter->GetTracker(i)->FreeAllParticles();
}

void ParticleSystem::SetOverrideMatrix(const Mat4* matrix)
{
    // The matrix is copied, so the caller's may go away. Clearing keeps the old values, so
    // HasOverrideMatrix must be asked before using them.
    m_bHasOverride = matrix != nullptr;
    if (matrix)
        m_OverrideMatrix = *matrix;
}

ParticleEmitter* ParticleSystem::GetEmitter(int index) const
{
    return index >= 0 && index < int(m_Emitters.size()) ? m_Emitters[size_t(index)].get() : nullptr;
}

ParticleEmitter* ParticleSystem::AddEmitter()
{
    // Emitters are held by pointer, so the returned address survives growth of the vector, until
    // Update drops the emitter as dead or the system goes.
    m_Emitters.push_back(std::make_unique<ParticleEmitter>(this));
    return m_Emitters.back().get();
}

ParticleAttractor* ParticleSystem::GetAttractor(int index) const
{
    return index >= 0 && index < int(m_Attractors.size()) ? m_Attractors[size_t(index)].get() : nullptr;
}

ParticleAttractor* ParticleSystem::AddAttractor(int type)
{
    if (type < 0)
        m_Attractors.push_back(std::make_unique<ParticleAttractor>(this));
    else
        m_Attractors.push_back(std::make_unique<ParticleAttractor>(this, type));
    return m_Attractors.back().get();
}

void ParticleSystem::FadeIn(float seconds)
{
    // The flag must be read before it is cleared. From a fade-out standing at 0.4, FadeIn(2) needs
    // 1.2 seconds; a FadeIn during a fade-in starts again from 0.
    if (!m_bFadingOut)
        m_Fade = 0.0f;
    m_bFadingOut = false;
    if (seconds <= 0.0f) {
        m_Fade = 1.0f;
        m_FadeRate = 0.0f;
        return;
    }
    m_FadeRate = 1.0f / seconds;
}

void ParticleSystem::FadeOut(float seconds)
{
    m_bFadingOut = true;
    if (seconds <= 0.0f) {
        m_Fade = 0.0f;
        m_FadeRate = 0.0f;
        return;
    }
    m_FadeRate = -1.0f / seconds;
}

ParticleSystemHandle* ParticleSystem::CreateHandle()
{
    m_Handles.push_back(std::make_unique<ParticleSystemHandle>(this));
    return m_Handles.back().get();
}

void ParticleSystem::RemoveHandle(ParticleSystemHandle* handle)
{
    // A handle that is not this system's is ignored; a found one is destroyed by the erase.
    auto found =
        std::find_if(m_Handles.begin(), m_Handles.end(),
                     [&](const std::unique_ptr<ParticleSystemHandle>& held) { return held.get() == handle; });
    if (found != m_Handles.end())
        m_Handles.erase(found);
}

void ParticleSystem::OnParentChanged(Frame* previousParent)
{
    if (m_pDetachPolicy)
        m_pDetachPolicy->OnParentChanged(previousParent, this);
}
