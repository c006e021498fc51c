/*
 * Turns a particle kind's data types into live particles and carries them from creation through
 * ageing to release. For each data type there is one creation curve, one variation curve, one
 * over-life curve and one output, held in parallel vectors, so a single index addresses all four.
 * Update runs creation first and then ages what is alive, while drawing is handed to the element
 * renderer. Particles and their value nodes come from shared pools and must go back there. The
 * mesh, texture and shader setters leave the manager's registration before a change and rejoin it
 * afterwards.
 */
#include "engine/fx/ParticleTracker.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "engine/fx/ParticleAttractor.h"
#include "engine/fx/ParticleEmitter.h"
#include "engine/fx/ParticleKinds.h"
#include "engine/fx/ParticlePools.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/fx/ParticleRandom.h"
#include "engine/fx/ParticleRenderer.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshData.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <algorithm>

namespace {

constexpr int kLifetimeType = 0;
constexpr int kSpeedType = 1;

// The curve kinds of a data type's creation and variation curves.
int32_t CreationCurveKind(int dataType)
{
    // These cases must agree with the data types in the kind table; a type not listed gets kind 0.
    switch (dataType) {
    case 3:
    case 5:
    case 8:
    case 9:
    case 10:
        return 1;
    case 2:
        return 2;
    case 11:
        return 3;
    default:
        return 0;
    }
}

int32_t VariationCurveKind(int dataType)
{
    // Data type 2 is the one type whose two curves differ: creation kind 2, variation kind 3.
    return dataType == 2 ? 3 : CreationCurveKind(dataType);
}

constexpr int32_t kOverLifeCurveKind = 2;

} // namespace

// An unknown kind leaves m_DataTypes empty, so the tracker has no curves and no outputs.
// m_bPrototype has to be set before Register, which tests it.
ParticleTracker::ParticleTracker(ParticleEmitter* emitter, int kind) : m_pEmitter(emitter), m_Kind(kind)
{
    m_pRenderer.reset(CreateParticleElement(kind));
    if (const ParticleKindInfo* info = GetParticleKindInfo(kind))
        m_DataTypes.assign(info->m_pDataTypes, info->m_pDataTypes + info->m_DataTypeCount);
    if (m_bRandomizeSeed)
        m_RandomState = NextParticleSeed();
    ReserveGroups();
    for (int32_t type : m_DataTypes) {
        m_CreationCurves.emplace_back(CreationCurveKind(type));
        m_VariationCurves.emplace_back(VariationCurveKind(type));
        m_OverLifeCurves.emplace_back(kOverLifeCurveKind);
        m_Outputs.push_back(ParticleOutput{0.0f, type});
    }
    m_bPrototype = IsPrototype();
    Register();
}

// Settings are copied but running state is not: live particles, the creation carry, visibility and
// the update flags start at their defaults. Mesh, texture and shader are loaded anew through the
// setters, so each copy holds its own.
ParticleTracker::ParticleTracker(ParticleEmitter* emitter, const ParticleTracker& source,
                                 bool registerTracker)
    : m_Name(source.m_Name), m_InitialParticles(source.m_InitialParticles),
      m_bAlignToMotion(source.m_bAlignToMotion), m_bForceSingle(source.m_bForceSingle), m_Seed(source.m_Seed),
      m_RandomState(uint32_t(source.m_Seed)), m_bRandomizeSeed(source.m_bRandomizeSeed),
      m_bWorldSpace(source.m_bWorldSpace), m_MomentumTransfer(source.m_MomentumTransfer),
      m_bBackToFront(source.m_bBackToFront), m_bPennantTrail(source.m_bPennantTrail), m_pEmitter(emitter),
      m_MeshName(source.m_MeshName), m_TextureName(source.m_TextureName), m_ShaderName(source.m_ShaderName),
      m_bShaderLoaded(source.m_bShaderLoaded),
      m_CreationRate(source.m_CreationRate.GetType(), source.m_CreationRate), m_Kind(source.m_Kind),
      m_DataTypes(source.m_DataTypes)
{
    for (int i = 0; i < 4; ++i)
        m_Color[i] = source.m_Color[i];
    m_pRenderer.reset(CreateParticleElement(m_Kind));
    ReserveGroups();
    for (size_t i = 0; i < m_DataTypes.size(); ++i) {
        m_CreationCurves.emplace_back(source.m_CreationCurves[i].GetType(), source.m_CreationCurves[i]);
        m_VariationCurves.emplace_back(source.m_VariationCurves[i].GetType(), source.m_VariationCurves[i]);
        m_OverLifeCurves.emplace_back(source.m_OverLifeCurves[i].GetType(), source.m_OverLifeCurves[i]);
        m_Outputs.push_back(ParticleOutput{0.0f, m_DataTypes[i]});
    }
    // Each listed attractor acts once per update.
    for (int32_t index : source.m_AttractorIndices)
        if (std::find(m_AttractorIndices.begin(), m_AttractorIndices.end(), index) ==
            m_AttractorIndices.end())
            m_AttractorIndices.push_back(index);
    // With registerTracker false the copy counts as a prototype even inside a live system, so the
    // setters called below never register it either.
    m_bPrototype = !registerTracker || IsPrototype();
    Register();
    if (m_bRandomizeSeed)
        m_RandomState = NextParticleSeed();
    if (source.m_pMesh)
        SetMesh(source.m_MeshName);
    if (source.m_bTextureLoaded)
        SetTexture(source.m_TextureName);
    // Called even without a loaded shader: the empty name then clears the name copied from the
    // source.
    SetShader(source.m_bShaderLoaded ? source.m_ShaderName : std::string());
}

// Call it after m_DataTypes is filled and before the first curve is added. The constructors add
// exactly one entry per data type, so the reserved room is never exceeded.
void ParticleTracker::ReserveGroups()
{
    // A curve copied on a reallocation would take its own copy of borrowed keys.
    m_CreationCurves.reserve(m_DataTypes.size());
    m_VariationCurves.reserve(m_DataTypes.size());
    m_OverLifeCurves.reserve(m_DataTypes.size());
    m_Outputs.reserve(m_DataTypes.size());
}

// Unregistering comes first, while the texture and shader that form the bucket keys are still in
// place. It reaches the manager through the emitter and system, so both must still exist here. The
// particles are raw pool pointers, which clearing the vector alone would not give back.
ParticleTracker::~ParticleTracker()
{
    Unregister();
    FreeAllParticles();
    if (m_pTexture)
        m_pTexture->Unload();
    SafeRelease(m_pShaderEffect);
}

ParticleSystem* ParticleTracker::GetSystem() const
{
    return m_pEmitter ? m_pEmitter->GetSystem() : nullptr;
}

// The constructors store the result in m_bPrototype, so a later change of system or manager does
// not alter it.
bool ParticleTracker::IsPrototype() const
{
    const ParticleSystem* system = GetSystem();
    return !system || system->IsPrototype() || !system->GetManager();
}

// GetSystem needs no null check here: a tracker without a system was marked as a prototype at
// construction. A repeated call does nothing.
void ParticleTracker::Register()
{
    if (m_bPrototype || m_bRegistered)
        return;
    if (ParticleSystemManager* manager = GetSystem()->GetManager()) {
        manager->RegisterTracker(this);
        m_bRegistered = true;
    }
}

void ParticleTracker::Unregister()
{
    if (!m_bRegistered)
        return;
    if (ParticleSystemManager* manager = GetSystem()->GetManager())
        manager->UnregisterTracker(this);
    // Cleared even when the manager is gone, so a later Register can start afresh.
    m_bRegistered = false;
}

std::string ParticleTracker::ResourcePath(const std::string& name) const
{
    // No separator is inserted: the directory "fx/" and the name "a" give "fx/a".
    const ParticleSystem* system = GetSystem();
    return (system ? system->GetDirectory() : std::string()) + name;
}

// One walk serves both loading and saving, so a field added here takes part in both. The resource
// names pass through local copies because on load the setters must do the work of replacing the
// resource; on save the copies are just written.
template <class F> void ParticleTracker::Fields(F& f)
{
    f.String("NAME", m_Name);
    f.Bool("ALIGNTOMOTION", m_bAlignToMotion);
    f.Bool("FORCESINGLE", m_bForceSingle);
    f.Bool("USEWORLDSPACE", m_bWorldSpace);
    // Set before the optional read, so a file without MOMXFER gives 1 and not whatever the tracker
    // held before.
    f.LoadOnly([&] { m_MomentumTransfer = 1.0f; });
    f.Optional().Float("MOMXFER", m_MomentumTransfer);
    std::string mesh = m_MeshName;
    f.Optional().String("MESHFILENAME", mesh);
    f.LoadOnly([&] { SetMesh(mesh); });
    std::string texture = m_TextureName;
    f.String("TEXTUREFILENAME", texture);
    f.LoadOnly([&] { SetTexture(texture); });
    std::string shader = m_ShaderName;
    f.String("SHADERFILENAME", shader);
    f.LoadOnly([&] { SetShader(shader); });
    const bool seeded = f.Int("SEED", m_Seed);
    // The failure check keeps a stream that already failed earlier from also being reported as
    // lacking a seed.
    f.LoadOnly([&](IDataStream& stream) {
        m_RandomState = uint32_t(m_Seed);
        if (!seeded && !stream.HasFailed()) {
            LogWarning("ParticleTracker::Load: no SEED\n");
            stream.MarkFailed();
        }
    });
    f.Bool("RANDOMIZESEED", m_bRandomizeSeed);
    f.Bool("BACKTOFRONTDRAW", m_bBackToFront);
    f.Optional().Bool("PENNANTTRAIL", m_bPennantTrail);
    f.Object("CREATIONRATE", m_CreationRate);
    f.Float("COLOR_R", m_Color[0]);
    f.Float("COLOR_G", m_Color[1]);
    f.Float("COLOR_B", m_Color[2]);
    f.Float("COLOR_A", m_Color[3]);
    f.Int("NUMINITIALPARTICLES", m_InitialParticles);
    // Track groups are positional: group i belongs to the kind's i-th data type.
    int32_t groups = int32_t(m_DataTypes.size());
    f.Count("NUM_TRACKS", groups, int32_t(m_DataTypes.size()));
    // With fewer groups in the file than the kind has, the curves of the remaining groups are left
    // untouched.
    for (int32_t i = 0; i < groups; ++i) {
        int32_t dataType = m_DataTypes[size_t(i)];
        // The number goes through a local and is not stored, so a differing type in the file does
        // not change which group the curves belong to.
        f.Int("PARTICLEDATATYPE", dataType);
        f.Object("CREATION", m_CreationCurves[size_t(i)]);
        f.Object("VARIATION", m_VariationCurves[size_t(i)]);
        // The lifetime group has no over-life entry in either direction; the kind's own type
        // decides this, not the one read.
        if (m_DataTypes[size_t(i)] != kLifetimeType)
            f.Object("OVERLIFE", m_OverLifeCurves[size_t(i)]);
    }
    f.Optional().List("NUM_ATTRACTORS", m_AttractorIndices, kMaxAttractorIndices,
                      [](auto& w, int32_t& index) { w.Int("ATTRACTORINDEX", index); });
}

DEFINE_FIELD_SAVE_LOAD(ParticleTracker)

int ParticleTracker::FindGroup(int dataType) const
{
    for (size_t i = 0; i < m_DataTypes.size(); ++i)
        if (m_DataTypes[i] == dataType)
            return int(i);
    return -1;
}

// This is the bare curve value at the system's time. The creation scale and the carried fraction
// that Update adds are not in it.
float ParticleTracker::CurrentCreationRate() const
{
    const ParticleSystem* system = GetSystem();
    return m_CreationRate.Evaluate(system ? system->GetTime() : 0.0f);
}

// Changes only the request bit. Update copies it to UPDATING at its end, so the next Update still
// runs in the old mode.
void ParticleTracker::SetUpdateRequested(bool requested)
{
    m_UpdateFlags =
        requested ? uint8_t(m_UpdateFlags | UPDATE_REQUESTED) : uint8_t(m_UpdateFlags & ~UPDATE_REQUESTED);
}

void ParticleTracker::SetColor(float r, float g, float b, float a)
{
    m_Color[0] = r;
    m_Color[1] = g;
    m_Color[2] = b;
    m_Color[3] = a;
}

// The flag is tested as well as the pointer because SetTexture keeps the Texture object after
// unloading it.
unsigned ParticleTracker::GetTextureKey() const
{
    return m_bTextureLoaded && m_pTexture ? m_pTexture->GetGLTexture() : 0u;
}

// Kinds with a fixed vertex count use it; the others take the mesh's. Ten particles of 4 vertices
// need 40, ten of a 24-vertex mesh need 240, and without mesh data the result is 0.
int ParticleTracker::VertexCount() const
{
    const ParticleKindInfo* info = GetParticleKindInfo(m_Kind);
    const int count = GetParticleCount();
    if (info && info->m_VerticesPerElement > 0)
        return count * info->m_VerticesPerElement;
    return m_pMesh && m_pMesh->GetData() ? count * int(m_pMesh->GetData()->GetVertexCount()) : 0;
}

// A mesh takes three indices per triangle: ten particles with a 12-triangle mesh need 360.
int ParticleTracker::IndexCount() const
{
    const ParticleKindInfo* info = GetParticleKindInfo(m_Kind);
    const int count = GetParticleCount();
    if (info && info->m_IndicesPerElement > 0)
        return count * info->m_IndicesPerElement;
    return m_pMesh ? count * 3 * int(m_pMesh->GetTriangleCount()) : 0;
}

bool ParticleTracker::UsesQuadIndices() const
{
    const ParticleKindInfo* info = GetParticleKindInfo(m_Kind);
    return info && info->m_bUsesQuadIndices;
}

void ParticleTracker::Draw(ParticleSystemManager* manager)
{
    ParticleQuadBuffer* buffer = ParticleSystemManager::GetQuadBuffer();
    if (buffer && manager)
        DrawInto(*buffer, *manager);
}

// Hiding a tracker stops only its drawing; Update does not look at m_bVisible.
void ParticleTracker::DrawInto(ParticleQuadBuffer& buffer, const ParticleSystemManager& manager)
{
    if (m_bVisible && m_pRenderer)
        m_pRenderer->Draw(buffer, *this, manager);
}

// The name is kept even when loading fails, so Save still writes it. An empty name removes the
// mesh and returns false.
bool ParticleTracker::SetMesh(const std::string& name)
{
    Unregister();
    m_MeshName = name;
    m_pMesh.reset();
    // Meshes live on the GL device: a machine without one runs the effect
    // without them.
    if (!name.empty() && GetTextureDevice()) {
        m_pMesh = std::make_unique<Mesh>();
        if (!m_pMesh->Load(ResourcePath(name).c_str(), false))
            m_pMesh.reset();
    }
    Register();
    return m_pMesh != nullptr;
}

bool ParticleTracker::SetTexture(const std::string& name)
{
    // The texture is part of the bucket key, so the tracker must leave its bucket before the key
    // changes.
    Unregister();
    m_TextureName = name;
    if (m_pTexture && m_bTextureLoaded)
        m_pTexture->Unload();
    m_bTextureLoaded = false;
    if (!name.empty() && GetTextureDevice()) {
        if (!m_pTexture)
            m_pTexture = std::make_unique<Texture>();
        TextureKey key;
        key.m_Name = ResourcePath(name);
        m_bTextureLoaded = m_pTexture->Load(key, false);
        if (!m_bTextureLoaded)
            m_pTexture->Unload();
    }
    Register();
    return m_bTextureLoaded;
}

bool ParticleTracker::SetShader(const std::string& name)
{
    Unregister();
    m_ShaderName = name;
    // The old reference is given up before GetEffect writes a new pointer over it.
    SafeRelease(m_pShaderEffect);
    m_bShaderLoaded = false;
    EffectLibrary* library = GetEffectLibrary();
    if (!name.empty() && library)
        m_bShaderLoaded = library->GetEffect(ResourcePath(name).c_str(), &m_pShaderEffect);
    Register();
    return m_bShaderLoaded;
}

// The value nodes go first because they are reached through the particle.
void ParticleTracker::ReleaseParticle(Particle* particle)
{
    ParticlePools& pools = ParticlePools::Get();
    for (int i = 0; i < particle->GetValueCount(); ++i)
        pools.FreeNode(particle->GetValue(i));
    pools.FreeParticle(particle);
}

void ParticleTracker::FreeAllParticles()
{
    for (Particle* particle : m_Particles)
        ReleaseParticle(particle);
    m_Particles.clear();
}

// Evaluates each creation curve, adds random variation, then takes the nodes and the particle from
// the pools. The emitter and system must exist. The random draws share one state in a fixed order,
// so reordering them changes what a given seed produces.
bool ParticleTracker::CreateParticle(float time, bool worldSpace, bool inherit)
{
    ParticleSystem* system = GetSystem();
    ParticlePools& pools = ParticlePools::Get();
    ParticleValue* values[kParticleDataTypeCount];
    const int count = std::min(int(m_DataTypes.size()), kParticleDataTypeCount);
    for (int i = 0; i < count; ++i) {
        const int type = m_DataTypes[size_t(i)];
        float value = m_CreationCurves[size_t(i)].Evaluate(time);
        // Only the curve value is scaled; the variation is added afterwards at its own size.
        if (type == kLifetimeType)
            value *= system->GetParam(0);
        const float variation = m_VariationCurves[size_t(i)].Evaluate(time);
        // Spreads the value evenly around the curve: value 5, variation 2 and a draw of 0.25 give
        // 5 - 2 + 1 = 4. A variation of zero or less consumes no random number.
        if (variation > 0.0f)
            value += -variation + RandomFloat(m_RandomState) * 2.0f * variation;
        values[i] = pools.AllocNode(ParticleValue{value, 1.0f, type});
        if (!values[i]) {
            // The values already taken go back; no particle this update.
            for (int j = 0; j < i; ++j)
                pools.FreeNode(values[j]);
            return false;
        }
    }
    Particle* particle = pools.AllocParticle(ParticleInitValues{values, count});
    // The nodes are still owned here when the particle cannot be had, so all of them go back.
    if (!particle) {
        for (int j = 0; j < count; ++j)
            pools.FreeNode(values[j]);
        return false;
    }
    m_pEmitter->Emit(particle->m_Position, particle->m_StoredFrame, time, worldSpace, m_RandomState);
    particle->m_RenderFrame = particle->m_StoredFrame;
    // A share of the emitter's velocity is passed on: velocity (4, 0, 0) with a momentum transfer
    // of 0.5 gives (2, 0, 0). The forced single particle is created without it.
    if (worldSpace && inherit) {
        const Vec3& velocity = m_pEmitter->GetVelocity();
        particle->m_InheritedVelocity = Vec3(m_MomentumTransfer * velocity.x, m_MomentumTransfer * velocity.y,
                                             m_MomentumTransfer * velocity.z);
    }
    m_Particles.push_back(particle);
    return true;
}

// While UPDATING is set this creates, varies and moves particles; otherwise it only ages those
// left. The system must exist.
void ParticleTracker::Update(float dt)
{
    ParticleSystem* system = GetSystem();
    const float t = system->GetTime();
    if (m_UpdateFlags & UPDATING) {
        // At time zero the random state restarts, so a fixed seed repeats the same sequence on
        // each run. A single particle is also dropped here, to be made anew from the curves at
        // time zero.
        if (t == 0.0f) {
            m_RandomState = m_bRandomizeSeed ? NextParticleSeed() : uint32_t(m_Seed);
            if (m_bForceSingle)
                FreeAllParticles();
        }
        if (m_bForceSingle) {
            // More than one can be alive if the single mode was switched on while the tracker was
            // running; all go and one is created.
            if (m_Particles.size() > 1)
                FreeAllParticles();
            if (m_Particles.empty() && CreateParticle(t, false, false)) {
                // The one particle stays for the whole effect and does not move by itself.
                Particle* particle = m_Particles.back();
                for (int i = 0; i < particle->GetValueCount(); ++i) {
                    ParticleValue* value = particle->GetValue(i);
                    // For an effect of length 4 the lifetime becomes 5, so the particle outlasts
                    // it.
                    if (value->m_DataType == kLifetimeType)
                        value->m_Base = system->GetLength() + 1.0f;
                    else if (value->m_DataType == kSpeedType)
                        value->m_Base = 0.0f;
                }
            }
        } else {
            // The rounding remainder is carried so that fractional rates even out. At 24 per
            // second, scale 1 and dt 0.1 the sums are 2.4, 2.8 and 2.2, creating 2, 3 and 2
            // particles with carries of 0.4, -0.2 and 0.2. Particles refused by a full pool are
            // not carried over.
            const float r = m_CreationRate.Evaluate(t) * system->GetCreationScale() * dt + m_CreationCarry;
            const float rounded = RoundToInt(r);
            m_CreationCarry = r - rounded;
            int n = int(rounded);
            if (t == 0.0f)
                n += m_InitialParticles;
            // A full pool stops creation for this update.
            for (int i = 0; i < n; ++i)
                if (!CreateParticle(t, m_bWorldSpace, true))
                    break;
        }

        const int attractorCount = system->GetAttractorCount();
        // Survivors are moved down in place. The write position never passes the read position, so
        // no unread pointer is overwritten and the age order stays intact.
        size_t kept = 0;
        for (Particle* particle : m_Particles) {
            const float lifetime = particle->GetLifetime();
            // Over-life curves run from 0 to 10 whatever the lifetime: age 1.5 of 3 reads the
            // curve at 5. A lifetime of zero or less reads it at 0 instead of dividing.
            const float x = lifetime > 0.0f ? particle->GetAge() / lifetime * 10.0f : 0.0f;
            // m_Outputs is scratch space refilled for each particle, so its values hold only until
            // the next one.
            for (size_t i = 0; i < m_Outputs.size(); ++i) {
                const int type = m_Outputs[i].m_DataType;
                m_Outputs[i].m_Value = m_OverLifeCurves[i].Evaluate(x) * system->GetOutputScale(type);
            }
            // Attractors act before the particle's own update; an index the system does not have
            // is skipped.
            for (int32_t index : m_AttractorIndices)
                if (index >= 0 && index < attractorCount)
                    system->GetAttractor(index)->Apply(*particle, dt);
            if (particle->Update(dt, m_Outputs.data(), int(m_Outputs.size())))
                m_Particles[kept++] = particle;
            else
                ReleaseParticle(particle);
        }
        m_Particles.resize(kept);
    } else {
        // Nothing is created, varied or attracted here, so the stream dies out as lifetimes end.
        size_t kept = 0;
        for (Particle* particle : m_Particles) {
            if (particle->AgeOnly(dt))
                m_Particles[kept++] = particle;
            else
                ReleaseParticle(particle);
        }
        m_Particles.resize(kept);
    }

    // Done last, so a new request first shapes the following Update. After a stop request this
    // call still ran in full, and the next one only ages.
    const bool requested = (m_UpdateFlags & UPDATE_REQUESTED) != 0;
    const bool updating = (m_UpdateFlags & UPDATING) != 0;
    if (requested != updating) {
        m_UpdateFlags = requested ? uint8_t(m_UpdateFlags | UPDATING) : uint8_t(m_UpdateFlags & ~UPDATING);
        // World-space particles would otherwise hang where they were.
        if (m_bWorldSpace && !requested)
            FreeAllParticles();
    }
}
