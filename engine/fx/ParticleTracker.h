#pragma once
// One stream of particles of one element kind inside an emitter: it creates
// particles at its rate with their creation values, keeps them oldest first,
// ages, moves and varies them over their lives, applies the system's attractors
// and draws them through its element kind with its texture and shader effect.
// Copies made for live effects share the curve keys of the prototype's tracker.
// Main thread only.
#include "engine/core/ISerializable.h"
#include "engine/fx/Particle.h"
#include "engine/fx/ValueCurve.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Mesh;
class ParticleQuadBuffer;
class ParticleRenderer;
class ParticleEmitter;
class ParticleSystem;
class ParticleSystemManager;
class ShaderEffect;
class Texture;

class ParticleTracker : public ISerializable {
public:
    // Counts read from a file beyond this are refused.
    static constexpr int32_t kMaxAttractorIndices = 64;
    static constexpr uint8_t UPDATE_REQUESTED = 0x01;
    static constexpr uint8_t UPDATING = 0x02;

    // kind 0 to 6 (the emitter checks it).
    ParticleTracker(ParticleEmitter* emitter, int kind);
    // A copy sharing the source's curve keys (the source must outlive it).
    ParticleTracker(ParticleEmitter* emitter, const ParticleTracker& source, bool registerTracker);
    ParticleTracker(const ParticleTracker&) = delete;
    ParticleTracker& operator=(const ParticleTracker&) = delete;
    ~ParticleTracker() override;

    // The PARTICLETRACKER object. More track groups than the kind has, more
    // than kMaxAttractorIndices indices or a missing SEED fail the stream.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    void Update(float dt);
    // When visible, the element renderer draws the particles into the
    // program-wide quad buffer (nothing before the manager's StartUp).
    void Draw(ParticleSystemManager* manager);
    // The same into a given buffer.
    void DrawInto(ParticleQuadBuffer& buffer, const ParticleSystemManager& manager);
    ParticleRenderer* GetRenderer() const { return m_pRenderer.get(); }
    int VertexCount() const;
    int IndexCount() const;
    bool UsesQuadIndices() const;

    // Each re-registers the tracker in the manager's render buckets around the
    // change; false when the resource did not load (it is then absent).
    bool SetMesh(const std::string& name);
    bool SetTexture(const std::string& name);
    bool SetShader(const std::string& name);

    void FreeAllParticles();

    void SetVisible(bool visible) { m_bVisible = visible; }
    bool IsVisible() const { return m_bVisible; }
    void SetUpdateRequested(bool requested);
    bool IsUpdating() const { return (m_UpdateFlags & UPDATING) != 0; }
    uint8_t GetUpdateFlags() const { return m_UpdateFlags; }
    void SetColor(float r, float g, float b, float a);
    const float* GetColor() const { return m_Color; }
    Texture* GetTexture() const { return m_pTexture.get(); }
    bool IsTextureLoaded() const { return m_bTextureLoaded; }
    ShaderEffect* GetShaderEffect() const { return m_pShaderEffect; }
    bool IsShaderLoaded() const { return m_bShaderLoaded; }
    Mesh* GetMesh() const { return m_pMesh.get(); }
    const std::string& GetMeshName() const { return m_MeshName; }
    const std::string& GetTextureName() const { return m_TextureName; }
    const std::string& GetShaderName() const { return m_ShaderName; }
    // The render bucket keys: the shader effect and the GL texture (0 for none).
    unsigned GetTextureKey() const;
    ParticleEmitter* GetEmitter() const { return m_pEmitter; }
    ParticleSystem* GetSystem() const;
    bool IsWorldSpace() const { return m_bWorldSpace; }
    bool IsBackToFront() const { return m_bBackToFront; }
    bool AlignsToMotion() const { return m_bAlignToMotion; }
    void SetAlignToMotion(bool on) { m_bAlignToMotion = on; }
    void SetBackToFront(bool on) { m_bBackToFront = on; }
    float CurrentCreationRate() const;

    int GetKind() const { return m_Kind; }
    const std::vector<int32_t>& GetDataTypes() const { return m_DataTypes; }
    const std::vector<Particle*>& GetParticles() const { return m_Particles; }
    int GetParticleCount() const { return int(m_Particles.size()); }
    const std::string& GetName() const { return m_Name; }
    void SetName(const std::string& name) { m_Name = name; }
    ValueCurve& GetCreationRate() { return m_CreationRate; }
    // The curves of the group at that position of the kind's data types.
    ValueCurve& GetCreationCurve(int group) { return m_CreationCurves[size_t(group)]; }
    ValueCurve& GetVariationCurve(int group) { return m_VariationCurves[size_t(group)]; }
    ValueCurve& GetOverLifeCurve(int group) { return m_OverLifeCurves[size_t(group)]; }
    // The group of a data type, -1 when the kind has none.
    int FindGroup(int dataType) const;
    int32_t GetInitialParticles() const { return m_InitialParticles; }
    void SetInitialParticles(int32_t count) { m_InitialParticles = count; }
    bool IsForceSingle() const { return m_bForceSingle; }
    void SetForceSingle(bool on) { m_bForceSingle = on; }
    void SetWorldSpace(bool on) { m_bWorldSpace = on; }
    bool IsRandomizeSeed() const { return m_bRandomizeSeed; }
    void SetRandomizeSeed(bool on) { m_bRandomizeSeed = on; }
    int32_t GetSeed() const { return m_Seed; }
    void SetSeed(int32_t seed) { m_Seed = seed; }
    uint32_t GetRandomState() const { return m_RandomState; }
    float GetMomentumTransfer() const { return m_MomentumTransfer; }
    void SetMomentumTransfer(float share) { m_MomentumTransfer = share; }
    bool IsPennantTrail() const { return m_bPennantTrail; }
    const std::vector<int32_t>& GetAttractorIndices() const { return m_AttractorIndices; }
    void AddAttractorIndex(int32_t index) { m_AttractorIndices.push_back(index); }

private:
    bool IsPrototype() const;
    void ReserveGroups();
    void Register();
    void Unregister();
    // One new particle at effect time t; false (nothing made, nothing kept)
    // when a pool is full.
    bool CreateParticle(float time, bool worldSpace, bool inherit);
    void ReleaseParticle(Particle* particle);
    // Path of a resource named in the file: the system's directory, then the name.
    std::string ResourcePath(const std::string& name) const;

    bool m_bVisible = true;
    uint8_t m_UpdateFlags = UPDATE_REQUESTED | UPDATING;
    std::string m_Name = "New Particle Tracker";
    float m_CreationCarry = 0.0f;
    int32_t m_InitialParticles = 0;
    bool m_bAlignToMotion = false;
    bool m_bForceSingle = false;
    int32_t m_Seed = 0;
    uint32_t m_RandomState = 0;
    bool m_bRandomizeSeed = true;
    bool m_bWorldSpace = false;
    float m_MomentumTransfer = 1.0f;
    bool m_bBackToFront = true;
    bool m_bPennantTrail = false;
    ParticleEmitter* m_pEmitter;
    std::string m_MeshName;
    std::unique_ptr<Mesh> m_pMesh;
    std::string m_TextureName;
    std::unique_ptr<Texture> m_pTexture;
    bool m_bTextureLoaded = false;
    std::string m_ShaderName;
    ShaderEffect* m_pShaderEffect = nullptr;
    bool m_bShaderLoaded = false;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    bool m_bPrototype = false;
    bool m_bRegistered = false;
    ValueCurve m_CreationRate{0};
    std::vector<ValueCurve> m_CreationCurves;
    std::vector<ValueCurve> m_VariationCurves;
    std::vector<ValueCurve> m_OverLifeCurves;
    std::unique_ptr<ParticleRenderer> m_pRenderer;
    int m_Kind = 0;
    std::vector<int32_t> m_DataTypes;
    std::vector<ParticleOutput> m_Outputs;
    std::vector<Particle*> m_Particles;
    std::vector<int32_t> m_AttractorIndices;
};
