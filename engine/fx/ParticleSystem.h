#pragma once
// A particle effect: a transform frame with emitters (each owning trackers
// that emit and draw particles) and attractors that push particles about.
// Systems loaded from .effect files are prototypes kept by the manager; live
// instances are clones that share the prototype's curve keys. Game code holds
// a handle to stop an effect later; most effects are fired and forgotten.
// Main thread only.
#include "engine/core/Frame.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ParticleAttractor;
class ParticleEmitter;
class ParticleSystem;
class ParticleSystemManager;

// What a system does when its parent frame goes away.
class ParticleDetachPolicy {
public:
    virtual ~ParticleDetachPolicy() = default;
    virtual void OnParentChanged(Frame* oldParent, ParticleSystem* system) = 0;
};

// The default: a system that loses its parent stops.
class StopWhenDetachedPolicy : public ParticleDetachPolicy {
public:
    static StopWhenDetachedPolicy* Get();
    void OnParentChanged(Frame* oldParent, ParticleSystem* system) override;
};

// A system that loses its parent stays where it was and finishes its pass.
class KeepInPlacePolicy : public ParticleDetachPolicy {
public:
    static KeepInPlacePolicy* Get();
    void OnParentChanged(Frame* oldParent, ParticleSystem* system) override;
};

// A holder's reference to a live system; created and deleted by the system.
class ParticleSystemHandle {
public:
    explicit ParticleSystemHandle(ParticleSystem* system) : m_pSystem(system) {}
    ParticleSystem* GetSystem() const { return m_pSystem; }

    // Stops the system, gives the handle back and clears the holder.
    static void Stop(ParticleSystemHandle** holder);
    // Gives the handle back without stopping: the effect plays on until it ends.
    static void Release(ParticleSystemHandle** holder);
    // Fades the whole effect (the alpha modifier).
    static void SetAlpha(ParticleSystemHandle* handle, float value);

private:
    ParticleSystem* m_pSystem;
};

class ParticleSystem : public ISerializable, public Frame {
public:
    static constexpr int kModifierCount = 17;
    // The modifier that scales every tracker's creation rate.
    static constexpr int kCreationScaleModifier = 16;
    // The modifier of data type 2, the particle alpha.
    static constexpr int kAlphaModifier = 2;
    static constexpr int kWrittenModifiers = 16;
    // Counts read from a file beyond this are refused.
    static constexpr int32_t kMaxEmitters = 64;
    static constexpr int32_t kMaxAttractors = 64;

    explicit ParticleSystem(ParticleSystemManager* manager);
    ~ParticleSystem() override;

    // A live copy: name, directory, length and loops, the emitters (sharing
    // this system's curve keys; this system must outlive it) and deep copies
    // of the attractors. Time, passes, modifiers, handles, policy, override
    // and parent start afresh.
    ParticleSystem* Clone();

    // The whole .effect file. A missing emitter count, a count out of range or
    // a broken emitter, tracker or attractor fails the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    // False when the system has finished and may be deleted.
    bool Update(float dt);
    void UpdateVisibility();
    void Stop();
    void Restart();

    ParticleSystemManager* GetManager() const { return m_pManager; }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    float GetLength() const { return m_Length; }
    void SetLength(float length) { m_Length = length; }
    float GetTime() const { return m_Time; }
    void SetTime(float time) { m_Time = time; }
    bool IsPlaying() const { return m_bPlaying; }
    int32_t GetLoops() const { return m_Loops; }
    void SetLoops(int32_t loops) { m_Loops = loops; }
    int32_t GetPasses() const { return m_Passes; }
    // index 0 to 16; callers keep to that range.
    float GetParam(int index) const { return m_Modifiers[index]; }
    void SetParam(int index, float value) { m_Modifiers[index] = value; }
    // What the trackers scale a data type's over-life value by: its modifier,
    // and for the alpha the fade as well.
    float GetOutputScale(int index) const
    {
        return index == kAlphaModifier ? m_Modifiers[index] * m_Fade : m_Modifiers[index];
    }
    float GetCreationScale() const { return m_Modifiers[kCreationScaleModifier]; }
    void SetCreationScale(float scale) { m_Modifiers[kCreationScaleModifier] = scale; }
    // Null clears the override.
    void SetOverrideMatrix(const Mat4* matrix);
    bool HasOverrideMatrix() const { return m_bHasOverride; }
    const Mat4& GetOverrideMatrix() const { return m_OverrideMatrix; }
    void SetDetachPolicy(ParticleDetachPolicy* policy) { m_pDetachPolicy = policy; }
    ParticleDetachPolicy* GetDetachPolicy() const { return m_pDetachPolicy; }
    const std::string& GetDirectory() const { return m_Directory; }
    void SetDirectory(const std::string& directory) { m_Directory = directory; }
    void MarkPrototype() { m_bPrototype = true; }
    bool IsPrototype() const { return m_bPrototype; }

    int GetEmitterCount() const { return int(m_Emitters.size()); }
    ParticleEmitter* GetEmitter(int index) const;
    ParticleEmitter* AddEmitter();
    int GetAttractorCount() const { return int(m_Attractors.size()); }
    ParticleAttractor* GetAttractor(int index) const;
    // type -1 makes an attractor without a shape.
    ParticleAttractor* AddAttractor(int type);

    // Fades of the whole effect over seconds of the system's own time (it
    // runs at the manager's share of real time), on top of the alpha
    // modifier. A fade-in runs from where a fade-out left the effect, else
    // from invisible; a fade-out from where the effect stands. Zero or fewer
    // seconds jump to the end.
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // The fade-out has ended and no fade-in runs since.
    bool IsFadedOut() const { return m_FadeRate <= 0.0f && m_bFadingOut && m_Fade <= 0.0f; }
    bool IsFadingIn() const { return m_FadeRate > 0.0f; }
    float GetFade() const { return m_Fade; }

    // The holders' references: a system with a handle is never deleted by the
    // manager's Update, nor by its Release.
    ParticleSystemHandle* CreateHandle();
    void RemoveHandle(ParticleSystemHandle* handle);
    int GetHandleCount() const { return int(m_Handles.size()); }

    void OnParentChanged(Frame* previousParent) override;

private:
    std::string m_Name;
    ParticleSystemManager* m_pManager;
    ParticleDetachPolicy* m_pDetachPolicy;
    std::vector<std::unique_ptr<ParticleEmitter>> m_Emitters;
    std::vector<std::unique_ptr<ParticleAttractor>> m_Attractors;
    float m_Length = 10.0f;
    float m_Time = 0.0f;
    bool m_bPlaying = true;
    int32_t m_Loops = -1;
    int32_t m_Passes = 0;
    std::string m_Directory;
    bool m_bPrototype = false;
    std::vector<std::unique_ptr<ParticleSystemHandle>> m_Handles;
    Mat4 m_OverrideMatrix;
    bool m_bHasOverride = false;
    float m_Fade = 1.0f;
    // Fade per second: positive fading in, negative fading out, 0 steady.
    float m_FadeRate = 0.0f;
    bool m_bFadingOut = false;
    float m_Modifiers[kModifierCount];
};
