// The drawing side of the particle system manager: the program-wide quad
// buffer and built-in program, and the walk over the render buckets.
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/fx/ParticleQuadBuffer.h"
#include "engine/fx/ParticleSystemManager.h"
#include "engine/fx/ParticleTracker.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/EffectPool.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLProgram.h"
#include "engine/render/ShaderEffect.h"
#include "engine/render/Texture.h"

#include <cstring>

namespace {

// Shared by all managers and null before StartUp, which takes the references that ShutDown gives
// back.
DrawDevice* s_pDevice = nullptr;
ParticleQuadBuffer* s_pQuadBuffer = nullptr;

// The program of trackers without a usable shader: texture times vertex colour.
struct BuiltInProgram {
    GLuint m_Program = 0;
    // -1 is GL's answer for a uniform that does not exist; setting one there is silently ignored.
    GLint m_ViewProjection = -1;
    GLint m_Texture = -1;
    GLint m_Textured = -1;
};
BuiltInProgram s_BuiltIn;

// The attribute locations must match those under which the quad buffer supplies its vertices. In
// the depth line, z 0.25 with w 1 becomes 2 * 0.25 - 1 = -0.5.
const char kBuiltInVertex[] = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(inPosition, 1.0);
    // The projection's depth runs from 0 to 1, GL's from -1 to 1.
    gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    // The packed colour's bytes arrive as blue, green, red, alpha.
    vColour = inColour.bgra;
    vTexCoord = inTexCoord;
}
)";

// uTextured keeps an entry without a texture visible: sampling an unbound unit gives black, so the
// vertex colour is used alone.
const char kBuiltInFragment[] = R"(#version 330 core
uniform sampler2D uTexture;
uniform int uTextured;
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = uTextured != 0 ? texture(uTexture, vTexCoord) * vColour : vColour;
}
)";

bool BuildBuiltInProgram()
{
    // Needs a current GL context. On failure m_Program stays 0, which UseBuiltIn tests before each
    // use.
    std::string log;
    s_BuiltIn.m_Program = CompileGLProgram(kBuiltInVertex, kBuiltInFragment, log);
    if (!s_BuiltIn.m_Program) {
        LogWarning("ParticleSystemManager: the built-in particle program did not build: %s\n", log.c_str());
        return false;
    }
    s_BuiltIn.m_ViewProjection = glGetUniformLocation(s_BuiltIn.m_Program, "uViewProjection");
    s_BuiltIn.m_Texture = glGetUniformLocation(s_BuiltIn.m_Program, "uTexture");
    s_BuiltIn.m_Textured = glGetUniformLocation(s_BuiltIn.m_Program, "uTextured");
    return true;
}

// The GL state the walk changes, put back at its end.
class SavedState {
public:
    SavedState()
    {
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_Program);
        m_bBlend = glIsEnabled(GL_BLEND);
        glGetIntegerv(GL_BLEND_SRC_RGB, &m_BlendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &m_BlendDest);
        m_bDepthTest = glIsEnabled(GL_DEPTH_TEST);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m_DepthWrite);
        glGetIntegerv(GL_DEPTH_FUNC, &m_DepthFunc);
        m_bCull = glIsEnabled(GL_CULL_FACE);
        // The binding query answers for the active unit only, so the caller's unit is saved before
        // switching to unit 0.
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_ActiveTexture);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture0);
    }
    ~SavedState()
    {
        glUseProgram(GLuint(m_Program));
        Set(GL_BLEND, m_bBlend);
        glBlendFunc(GLenum(m_BlendSource), GLenum(m_BlendDest));
        Set(GL_DEPTH_TEST, m_bDepthTest);
        glDepthMask(m_DepthWrite);
        glDepthFunc(GLenum(m_DepthFunc));
        Set(GL_CULL_FACE, m_bCull);
        // Unit 0 gets its texture back first and the caller's active unit comes last; the other
        // way round, the texture would land on the caller's unit.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(m_Texture0));
        glActiveTexture(GLenum(m_ActiveTexture));
    }
    static void Set(GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); }

private:
    GLint m_Program = 0;
    bool m_bBlend = false;
    GLint m_BlendSource = 0;
    GLint m_BlendDest = 0;
    bool m_bDepthTest = false;
    GLboolean m_DepthWrite = GL_TRUE;
    GLint m_DepthFunc = 0;
    bool m_bCull = false;
    GLint m_ActiveTexture = 0;
    GLint m_Texture0 = 0;
};

void BindTexture(unsigned texture)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
}

// The built-in program with its states; false when it did not build.
bool UseBuiltIn(const Mat4& viewProjection, unsigned texture)
{
    if (!s_BuiltIn.m_Program)
        return false;
    // glUniform calls act on the current program, so it must be selected before they are made.
    glUseProgram(s_BuiltIn.m_Program);
    glUniformMatrix4fv(s_BuiltIn.m_ViewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(s_BuiltIn.m_Texture, 0);
    glUniform1i(s_BuiltIn.m_Textured, texture != 0 ? 1 : 0);
    SavedState::Set(GL_BLEND, true);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    SavedState::Set(GL_DEPTH_TEST, true);
    glDepthFunc(GL_LEQUAL);
    // Solid geometry already in the depth buffer still covers the particles, while overlapping
    // particles do not cut each other off.
    glDepthMask(GL_FALSE);
    // Both sides of a quad are drawn, whichever way it is turned.
    SavedState::Set(GL_CULL_FACE, false);
    return true;
}

// The camera as the scene's shared parameters, for the effects that declare them.
void WriteSceneCamera(const Camera& camera, const Mat4& viewProjection)
{
    EffectLibrary* library = GetEffectLibrary();
    EffectPool* pool = library ? library->GetPool() : nullptr;
    if (!pool)
        return;
    const struct {
        const char* name;
        const Mat4* matrix;
    } entries[] = {{"VIEW", &camera.GetView()},
                   {"PROJECTION", &camera.GetProjection()},
                   {"VIEWINVERSE", &camera.GetViewInverse()},
                   {"VIEWPROJECTION", &viewProjection}};
    for (const auto& entry : entries) {
        // Only parameters already in the pool are written; the others are passed over.
        if (!pool->Find(entry.name))
            continue;
        std::vector<uint8_t>* value = pool->Declare(entry.name, sizeof(Mat4));
        // The copy stops at the smaller of the two sizes, so a parameter with less room than a
        // matrix is not overrun.
        memcpy(value->data(), entry.matrix->m, sizeof(Mat4) < value->size() ? sizeof(Mat4) : value->size());
    }
}

} // namespace

bool ParticleSystemManager::StartUp(DrawDevice* device)
{
    // A repeated StartUp replaces the old device, buffer and program instead of leaking them.
    ShutDown();
    if (!device)
        device = GetTextureDevice();
    if (!device) {
        LogWarning("ParticleSystemManager::StartUp: no draw device\n");
        return false;
    }
    s_pDevice = device;
    s_pDevice->AddRef();
    s_pQuadBuffer = new ParticleQuadBuffer();
    if (!s_pQuadBuffer->Init(s_pDevice)) {
        LogWarning("ParticleSystemManager::StartUp: the particle quad buffer could not be made\n");
        // With both pointers cleared, GetQuadBuffer gives null and Render skips the drawing.
        SafeRelease(s_pQuadBuffer);
        SafeRelease(s_pDevice);
        return false;
    }
    // Without it, trackers lacking a shader are not drawn; the rest still are.
    BuildBuiltInProgram();
    return true;
}

void ParticleSystemManager::ShutDown()
{
    // The program is deleted through GL, so the context must still be current. The buffer was set
    // up on the device and therefore goes before it. A second call finds nothing left to do.
    if (s_BuiltIn.m_Program)
        DeleteGLProgram(s_BuiltIn.m_Program);
    s_BuiltIn = BuiltInProgram();
    SafeRelease(s_pQuadBuffer);
    SafeRelease(s_pDevice);
}

ParticleQuadBuffer* ParticleSystemManager::GetQuadBuffer()
{
    return s_pQuadBuffer;
}

// Walks bucket, texture entry, index list and tracker, gathering geometry in the quad buffer and
// flushing it before the state it needs changes. A shader is begun only at its bucket's first
// tracker. The quad buffer is used unchecked: Render calls this only when it exists.
void ParticleSystemManager::DrawBuckets(const Camera& camera)
{
    ParticleQuadBuffer* buffer = s_pQuadBuffer;
    Mat4 viewProjection;
    Mat4Multiply(viewProjection, camera.GetProjection(), camera.GetView()); // view first
    WriteSceneCamera(camera, viewProjection);
    // Saved before the first state change and put back on every way out, including the return when
    // Lock fails.
    SavedState saved;
    if (!buffer->Lock())
        return;
    for (const ParticleRenderBucket& bucket : m_Buckets) {
        ShaderEffect* effect = bucket.m_pEffectKey;
        // begun turns true at the first tracker, builtIn tells whether the built-in program is in
        // use, and drawable turns false when that program is needed but missing, which passes over
        // the rest of the bucket.
        bool begun = false;
        bool builtIn = false;
        bool drawable = true;
        for (const ParticleTextureEntry& entry : bucket.m_Entries) {
            BindTexture(entry.m_TextureKey);
            // UseBuiltIn sets the flag for the first entry; later entries keep that program, so
            // the flag must follow their texture. Until the bucket has begun, another program may
            // be current, and builtIn is still false.
            if (builtIn && drawable)
                glUniform1i(s_BuiltIn.m_Textured, entry.m_TextureKey != 0 ? 1 : 0);
            for (const std::vector<ParticleTracker*>* list : {&entry.m_QuadList, &entry.m_OwnIndexList}) {
                bool quadFlag = true;
                for (ParticleTracker* tracker : *list) {
                    if (!begun) {
                        // The first pass's program and states stay while the bucket draws.
                        begun = true;
                        builtIn = true;
                        if (effect) {
                            effect->Begin(0);
                            // When the pass does not begin, the built-in program takes over, but
                            // the effect still gets its End after the bucket.
                            builtIn = !effect->BeginPass(0);
                            effect->EndPass();
                        }
                        if (builtIn)
                            drawable = UseBuiltIn(viewProjection, entry.m_TextureKey);
                        // A pass binds its own samplers' textures: unit 0 takes the entry's again.
                        BindTexture(entry.m_TextureKey);
                    }
                    if (!drawable)
                        continue;
                    // Each queued triangle takes 3 indices, so 100 of them and a tracker with 60
                    // indices are checked as 60 + 300 = 360 against the limit. What is queued came
                    // from this same list, so this tracker's index kind suits the flush.
                    if (buffer->GetVertexCount() + uint32_t(tracker->VertexCount()) >
                            ParticleQuadBuffer::kMaxVertices ||
                        uint32_t(tracker->IndexCount()) + 3 * buffer->GetTriangleCount() >
                            ParticleQuadBuffer::kMaxIndices)
                        buffer->Flush(tracker->UsesQuadIndices());
                    tracker->DrawInto(*buffer, *this);
                    quadFlag = tracker->UsesQuadIndices();
                }
                // The next list uses the other index kind and the next entry another texture, so
                // nothing queued may be carried over.
                if (buffer->GetVertexCount() > 0)
                    buffer->Flush(quadFlag);
            }
        }
        if (begun && effect)
            effect->End();
    }
    // Each successful Lock reaches this, as the loops above have no early exit.
    buffer->Unlock();
}
