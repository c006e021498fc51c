/*
 * Builds GL programs and pass states from effect text and applies them pass by pass. Create parses
 * the text, compiles the passes, gathers their uniforms into one parameter list for the whole
 * effect and picks a technique by shader level. Drawing then runs Begin, BeginPass, EndPass and
 * End, where Begin records the GL state and End puts it back. SetValue stores bytes at any time
 * and uploads them at once only during a pass; BeginPass uploads the rest. A parameter handle is
 * its list index plus one, and 0 means none.
 */
#include "engine/render/ShaderEffect.h"

#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/render/EffectInclude.h"
#include "engine/render/EffectParams.h"
#include "engine/render/EffectPool.h"
#include "engine/render/EffectText.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

#include <strings.h>

#include <cctype>
#include <cstring>
#include <map>

// The pass names no shaders. Such a pass keeps program 0, for which BeginPass returns false.
const char ShaderEffect::kFallbackText[] = "technique EmptyTechnique\n{\n\tpass EmptyPass\n\t{\n\t}\n}\n";

namespace {

// Bytes of one element as stored in a value buffer, tightly packed: a 3x3 matrix is 9 floats, 36
// bytes. The default of 4 covers single floats, ints and bools, texture names, and type 0 for a
// parameter whose type is not known.
size_t ElementSize(GLenum type)
{
    switch (type) {
    case GL_FLOAT_VEC2:
        return 8;
    case GL_FLOAT_VEC3:
        return 12;
    case GL_FLOAT_VEC4:
    case GL_INT_VEC4:
        return 16;
    case GL_FLOAT_MAT3:
        return 36;
    case GL_FLOAT_MAT4:
        return 64;
    default:
        return 4;
    }
}

// Has to agree with the sampler cases in Upload, since only these types are given a texture unit.
bool IsSamplerType(GLenum type)
{
    return type == GL_SAMPLER_2D || type == GL_SAMPLER_CUBE;
}

void SetDepthTest(bool on)
{
    if (on)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
}

void SetCap(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

// GL packs the minification filter and the mip filter into one value. Filter codes from 2 up count
// as linear; mip code 0 means no mipmaps, 1 the nearest level, others a blend of levels. Filter 3
// with mip 1 gives GL_LINEAR_MIPMAP_NEAREST.
GLint MinFilter(int filter, int mip)
{
    const bool linear = filter >= 2;
    switch (mip) {
    case 0:
        return linear ? GL_LINEAR : GL_NEAREST;
    case 1:
        return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    default:
        return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    }
}

} // namespace

// Appends a zeroed parameter and returns the new list size, which is its handle. A vec4 array of 3
// gets 48 bytes. Names are not checked for duplicates, so callers try FindParameter first.
// Appending can move the list, so no Parameter reference may be kept across a call.
int32_t ShaderEffect::AddParameter(const std::string& name, unsigned glType, int count)
{
    Parameter parameter;
    parameter.m_Name = name;
    parameter.m_GLType = glType;
    parameter.m_Count = count > 0 ? count : 1;
    parameter.m_Value.assign(ElementSize(glType) * size_t(parameter.m_Count), 0);
    m_Parameters.push_back(parameter);
    return int32_t(m_Parameters.size());
}

ShaderEffect* ShaderEffect::Create(const std::string& text, const char* logName)
{
    // Only a log name with a slash or backslash is taken as a path whose directory serves as the
    // base for includes. This form passes no pool, so shared names stay private to the effect.
    const std::string name = logName ? logName : "";
    return Create(text, logName, name.find_first_of("/\\") == std::string::npos ? "" : PathGetDirectory(name),
                  nullptr);
}

// Returns null when the text has an error or holds no technique, or when no technique is valid in
// the end. A shader that fails to build costs only its own technique. A GL context must be
// current.
ShaderEffect* ShaderEffect::Create(const std::string& text, const char* logName,
                                   const std::string& baseDirectory, EffectPool* pool)
{
    const char* name = logName ? logName : "";
    EffectText parsed;
    std::string error;
    {
        EffectInclude include(baseDirectory);
        ReadEffectText(text, nullptr, include, 0, parsed, error);
    }
    if (error.empty() && parsed.m_Techniques.empty())
        error = "no technique";
    if (!error.empty()) {
        LogWarning("[%s] Failed to create effect: %s\n", name, error.c_str());
        return nullptr;
    }

    ShaderEffect* effect = new ShaderEffect();
    effect->m_Name = name;
    // An effect counts as transparent only when the text states the key and sets it to false;
    // without the key it is opaque.
    effect->m_bTransparent = parsed.m_bHasOpaque && !parsed.m_bOpaque;
    if (parsed.m_bHasOpaque) {
        const int32_t handle = effect->AddParameter("Opaque", GL_BOOL, 1);
        // Stored as a 4-byte int, the form in which Upload passes a GL_BOOL.
        const int32_t value = parsed.m_bOpaque ? 1 : 0;
        effect->SetValue(handle, &value, sizeof(value));
    }
    // The index found in the parsed samplers is later used on m_Samplers. That holds because the
    // sampler loop below appends one entry for each parsed sampler in the same order.
    auto samplerOf = [&](const std::string& uniform) {
        for (size_t i = 0; i < parsed.m_Samplers.size(); ++i)
            if (parsed.m_Samplers[i].m_Uniform == uniform)
                return int(i);
        return -1;
    };
    // GLSL wants the version directive ahead of all other code, so it goes in front of the shared
    // text.
    const std::string header = "#version 330 core\n";
    for (const TechniqueText& techniqueText : parsed.m_Techniques) {
        Technique technique;
        technique.m_Name = techniqueText.m_Name;
        technique.m_bHasLevel = techniqueText.m_bHasLevel;
        technique.m_Level = techniqueText.m_Level;
        for (const PassText& passText : techniqueText.m_Passes) {
            Pass pass;
            pass.m_Name = passText.m_Name;
            pass.m_bDepthTest = passText.m_bDepthTest;
            pass.m_bDepthWrite = passText.m_bDepthWrite;
            pass.m_DepthFunc = passText.m_DepthFunc;
            pass.m_DepthBias = passText.m_DepthBias;
            pass.m_bBlend = passText.m_bBlend;
            pass.m_SrcBlend = passText.m_SrcBlend;
            pass.m_DestBlend = passText.m_DestBlend;
            pass.m_bCull = passText.m_bCull;
            pass.m_bPointSprite = passText.m_bPointSprite;
            // A pass without shader names only carries state and is not compiled. After one pass
            // has failed, the technique's remaining passes are not compiled either, but they are
            // still added, so pass indices match the text.
            if (technique.m_bValid && (!passText.m_Vertex.empty() || !passText.m_Fragment.empty())) {
                auto vs = parsed.m_VertexShaders.find(passText.m_Vertex);
                auto fs = parsed.m_FragmentShaders.find(passText.m_Fragment);
                std::string log;
                if (vs == parsed.m_VertexShaders.end() || fs == parsed.m_FragmentShaders.end())
                    log = "names a shader the file lacks";
                else
                    pass.m_Program = CompileGLProgram(header + parsed.m_Shared + vs->second,
                                                      header + parsed.m_Shared + fs->second, log);
                if (!pass.m_Program) {
                    // The technique is left out of the choice; the others may still build.
                    LogWarningLevel(2, "[%s] technique %s, pass %s: %s\n", name, technique.m_Name.c_str(),
                                    pass.m_Name.c_str(), log.c_str());
                    technique.m_bValid = false;
                } else {
                    GLint count = 0;
                    glGetProgramiv(pass.m_Program, GL_ACTIVE_UNIFORMS, &count);
                    int units = 0;
                    for (GLint i = 0; i < count; ++i) {
                        char uniformName[256] = {};
                        GLint size = 0;
                        GLenum type = 0;
                        glGetActiveUniform(pass.m_Program, GLuint(i), sizeof(uniformName) - 1, nullptr, &size,
                                           &type, uniformName);
                        Uniform uniform;
                        uniform.m_Location = glGetUniformLocation(pass.m_Program, uniformName);
                        // GL reports an array as "name[0]" with its element count in size; the
                        // parameter is kept under the plain name.
                        if (char* bracket = strchr(uniformName, '['))
                            *bracket = 0;
                        // Uniforms of the same name in different passes or techniques share one
                        // parameter, so a value set once reaches them all. The type and count come
                        // from the program that introduced the name.
                        int32_t handle = effect->FindParameter(uniformName);
                        if (handle == 0)
                            handle = effect->AddParameter(uniformName, type, size);
                        Parameter& parameter = effect->m_Parameters[size_t(handle - 1)];
                        if (parameter.m_GLType == 0) {
                            // Declared by a key before any program used it.
                            parameter.m_GLType = type;
                            parameter.m_Count = size > 0 ? size : 1;
                            if (parameter.m_Value.size() < ElementSize(type) * size_t(parameter.m_Count))
                                parameter.m_Value.resize(ElementSize(type) * size_t(parameter.m_Count), 0);
                        }
                        uniform.m_Parameter = size_t(handle - 1);
                        if (IsSamplerType(type)) {
                            // Units are numbered from 0 again in each program. With passes of 2
                            // and 3 samplers, m_UnitsUsed ends at 3, the number of units End has
                            // to clear.
                            uniform.m_Unit = units++;
                            uniform.m_Sampler = samplerOf(uniformName);
                        }
                        // Location -1 marks a uniform that cannot be set by location, such as a
                        // member of a uniform block. Its parameter exists but is not uploaded.
                        if (uniform.m_Location >= 0)
                            pass.m_Uniforms.push_back(uniform);
                    }
                    if (units > effect->m_UnitsUsed)
                        effect->m_UnitsUsed = units;
                }
            }
            technique.m_Passes.push_back(std::move(pass));
        }
        effect->m_Techniques.push_back(std::move(technique));
    }

    // Semantics, the int parameters that samplers read their filters from,
    // and the shared pool: a block may bind them even when no shader reads them.
    for (const auto& [uniform, semantic] : parsed.m_Semantics) {
        int32_t handle = effect->FindParameter(uniform.c_str());
        if (handle == 0)
            handle = effect->AddParameter(uniform, 0, 1);
        effect->m_Parameters[size_t(handle - 1)].m_Semantic = semantic;
    }
    for (const SamplerText& samplerText : parsed.m_Samplers) {
        Sampler sampler;
        sampler.m_Uniform = samplerText.m_Uniform;
        sampler.m_Address = samplerText.m_Address;
        // A negative code means that an int parameter supplies the filter. Its zero-based index is
        // stored, not its handle, so that -1 can stand for a fixed code.
        auto source = [&](const FilterText& text, FilterSource& out) {
            out.m_Value = text.m_Code;
            out.m_Parameter = -1;
            if (text.m_Code < 0) {
                int32_t handle = effect->FindParameter(text.m_Parameter.c_str());
                if (handle == 0)
                    handle = effect->AddParameter(text.m_Parameter, GL_INT, 1);
                out.m_Parameter = handle - 1;
            }
        };
        source(samplerText.m_Min, sampler.m_Min);
        source(samplerText.m_Mag, sampler.m_Mag);
        source(samplerText.m_Mip, sampler.m_Mip);
        glGenSamplers(1, &sampler.m_GLSampler);
        effect->m_Samplers.push_back(sampler);
    }
    if (pool) {
        // The reference is held until the destructor, as the parameters below work on values the
        // pool declared.
        effect->m_pPool = pool;
        pool->AddRef();
    }
    for (const std::string& sharedName : parsed.m_SharedNames) {
        int32_t handle = effect->FindParameter(sharedName.c_str());
        if (handle == 0)
            handle = effect->AddParameter(sharedName, 0, 1);
        Parameter& parameter = effect->m_Parameters[size_t(handle - 1)];
        if (pool) {
            // Room for a matrix: an effect that only passes a value on does
            // not know its type.
            const size_t size = parameter.m_Value.size() > 64 ? parameter.m_Value.size() : 64;
            parameter.m_pShared = pool->Declare(sharedName, size);
        }
    }
    for (Technique& technique : effect->m_Techniques)
        for (Pass& pass : technique.m_Passes) {
            // Built after the last AddParameter, so the table has an entry for each parameter. It
            // lets SetValue go straight from a parameter to the pass's uniform; -1 means that the
            // pass does not use it.
            pass.m_SlotOfParameter.assign(effect->m_Parameters.size(), -1);
            for (size_t i = 0; i < pass.m_Uniforms.size(); ++i)
                pass.m_SlotOfParameter[pass.m_Uniforms[i].m_Parameter] = int(i);
        }

    if (!effect->SelectTechnique(name)) {
        // The destructor frees the programs, samplers and pool reference gathered so far.
        effect->Release();
        return nullptr;
    }
    LogPrint(3, "[%s] Created new effect.\n", name);
    return effect;
}

// Deletes GL objects, so the context they were made in must be current.
ShaderEffect::~ShaderEffect()
{
    for (Technique& technique : m_Techniques)
        for (Pass& pass : technique.m_Passes)
            DeleteGLProgram(pass.m_Program);
    for (Sampler& sampler : m_Samplers)
        if (sampler.m_GLSampler)
            glDeleteSamplers(1, &sampler.m_GLSampler);
    SafeRelease(m_pPool);
}

// Text order is the order of preference: the first valid technique at or below maxLevel wins, and
// failing that the first valid one. Levels 3, 2, 1 with a maximum of 2 pick the second; levels 4,
// 3 with the same maximum pick the first. A technique without a level is never matched by level
// and serves only as that fallback. A null logName keeps the choice silent.
bool ShaderEffect::ChooseTechnique(int maxLevel, const char* logName)
{
    size_t first = m_Techniques.size(), taken = m_Techniques.size();
    for (size_t i = 0; i < m_Techniques.size() && taken == m_Techniques.size(); ++i) {
        const Technique& technique = m_Techniques[i];
        if (!technique.m_bValid)
            continue;
        if (first == m_Techniques.size())
            first = i;
        if (!technique.m_bHasLevel) {
            if (logName)
                LogPrint(2, "[%s] technique without \"level\" annotation (A)\n", logName);
            continue;
        }
        if (technique.m_Level <= maxLevel)
            taken = i;
    }
    if (first == m_Techniques.size()) {
        if (logName)
            LogWarning("[%s] no valid technique\n", logName);
        // An index past the end means no technique. Begin, BeginPass, FindPass and
        // GetTechniqueName all test for it.
        m_Technique = m_Techniques.size();
        return false;
    }
    m_Technique = taken != m_Techniques.size() ? taken : first;
    return true;
}

bool ShaderEffect::SelectTechnique(int maxLevel)
{
    return ChooseTechnique(maxLevel, nullptr);
}

bool ShaderEffect::SelectTechnique(const char* logName)
{
    // A null name becomes an empty one, because null would switch the messages off.
    return ChooseTechnique(GetRenderSettings().m_ShaderLevel, logName ? logName : "");
}

// Repeats the choice after the shader level has changed. Call it outside Begin and End, since the
// pass count Begin returned belongs to the technique chosen at that time.
bool ShaderEffect::ReselectTechnique()
{
    return ChooseTechnique(GetRenderSettings().m_ShaderLevel, nullptr);
}

const std::string& ShaderEffect::GetTechniqueName() const
{
    // A static string gives the returned reference something lasting to point to when no technique
    // is chosen.
    static const std::string none;
    return m_Technique < m_Techniques.size() ? m_Techniques[m_Technique].m_Name : none;
}

// The index counts within the current technique, so look it up again after another technique is
// selected.
int ShaderEffect::FindPass(const char* name) const
{
    if (!name || m_Technique >= m_Techniques.size())
        return -1;
    const std::vector<Pass>& passes = m_Techniques[m_Technique].m_Passes;
    for (size_t i = 0; i < passes.size(); ++i) {
        if (passes[i].m_Name == name)
            return int(i);
    }
    return -1;
}

// A linear search with an exact match. Keep the handle rather than searching for each draw;
// parameters are only appended, so it stays good.
int32_t ShaderEffect::FindParameter(const char* name) const
{
    if (!name)
        return 0;
    for (size_t i = 0; i < m_Parameters.size(); ++i) {
        if (m_Parameters[i].m_Name == name)
            return int32_t(i + 1);
    }
    return 0;
}

unsigned ShaderEffect::GetParameterType(int32_t handle) const
{
    // The result 0 stands both for a bad handle and for a parameter that no program has given a
    // type.
    if (handle < 1 || size_t(handle) > m_Parameters.size())
        return 0;
    return m_Parameters[size_t(handle) - 1].m_GLType;
}

int32_t ShaderEffect::FindParameterBySemantic(const char* semantic) const
{
    // Without the empty test, an empty semantic would match the first parameter that has none.
    if (!semantic || !*semantic)
        return 0;
    for (size_t i = 0; i < m_Parameters.size(); ++i) {
        if (m_Parameters[i].m_Semantic == semantic)
            return int32_t(i + 1);
    }
    // A parameter's name works as its semantic when no semantic matches.
    return FindParameter(semantic);
}

// Reads and writes of values go through here, so a shared parameter uses the pool's buffer in
// place of its own. Takes a list index, not a handle, and does not check it.
std::vector<uint8_t>& ShaderEffect::ValueOf(size_t parameter)
{
    Parameter& p = m_Parameters[parameter];
    return p.m_pShared ? *p.m_pShared : p.m_Value;
}

const std::vector<uint8_t>& ShaderEffect::ValueOf(size_t parameter) const
{
    const Parameter& p = m_Parameters[parameter];
    return p.m_pShared ? *p.m_pShared : p.m_Value;
}

const std::vector<uint8_t>* ShaderEffect::GetValue(int32_t handle) const
{
    if (handle <= 0 || size_t(handle) > m_Parameters.size())
        return nullptr;
    return &ValueOf(size_t(handle - 1));
}

// Copies at most the buffer's size: extra bytes are dropped, and a shorter value leaves the tail
// as it was, so 12 bytes into a vec4 keep its last float. Null bytes change nothing yet still
// return true. False means a handle out of range.
bool ShaderEffect::SetValue(int32_t handle, const void* bytes, size_t size)
{
    if (handle <= 0 || size_t(handle) > m_Parameters.size())
        return false;
    const size_t index = size_t(handle - 1);
    std::vector<uint8_t>& value = ValueOf(index);
    if (bytes && size > 0)
        memcpy(value.data(), bytes, size < value.size() ? size : value.size());
    // The upload reaches this effect's active pass only. Another effect that shares the value
    // uploads it at its own next BeginPass.
    if (m_pActivePass && index < m_pActivePass->m_SlotOfParameter.size()) {
        const int slot = m_pActivePass->m_SlotOfParameter[index];
        if (slot >= 0)
            Upload(m_pActivePass->m_Uniforms[size_t(slot)]);
    }
    return true;
}

bool ShaderEffect::SetParams(const EffectParams* params)
{
    if (!params)
        return false;
    // Handles are indices into this effect's list, so the entries must have been made for this
    // effect. Entries with handle 0 are skipped, and a handle out of range does not change the
    // result.
    for (int i = 0; i < params->GetCount(); ++i) {
        const EffectParamEntry* entry = params->GetEntry(i);
        if (entry && entry->m_Handle != 0)
            SetValue(entry->m_Handle, entry->m_Value.empty() ? nullptr : entry->m_Value.data(),
                     entry->m_Value.size());
    }
    return true;
}

int ShaderEffect::FilterValue(const FilterSource& source) const
{
    if (source.m_Parameter < 0)
        return source.m_Value;
    // The parameter is read at each sampler upload, so a new filter value takes effect when the
    // texture uniform is next uploaded, at the latest in the next BeginPass that uses it.
    const std::vector<uint8_t>& value = ValueOf(size_t(source.m_Parameter));
    int32_t code = 0;
    if (value.size() >= sizeof(code))
        memcpy(&code, value.data(), sizeof(code));
    return code;
}

// glUniform calls write to the current program, so the pass that owns this uniform must be the one
// in use. The buffer has to hold m_Count elements of the parameter's type.
void ShaderEffect::Upload(const Uniform& uniform)
{
    const Parameter& p = m_Parameters[uniform.m_Parameter];
    const std::vector<uint8_t>& value = ValueOf(uniform.m_Parameter);
    const float* f = reinterpret_cast<const float*>(value.data());
    const GLint* n = reinterpret_cast<const GLint*>(value.data());
    const GLint location = uniform.m_Location;
    switch (p.m_GLType) {
    case GL_FLOAT:
        glUniform1fv(location, p.m_Count, f);
        break;
    case GL_FLOAT_VEC2:
        glUniform2fv(location, p.m_Count, f);
        break;
    case GL_FLOAT_VEC3:
        glUniform3fv(location, p.m_Count, f);
        break;
    case GL_FLOAT_VEC4:
        glUniform4fv(location, p.m_Count, f);
        break;
    case GL_FLOAT_MAT3:
        glUniformMatrix3fv(location, p.m_Count, GL_FALSE, f);
        break;
    case GL_FLOAT_MAT4:
        // Row-major for row vectors reads as column-major for column vectors:
        // the same transform, with no transpose.
        glUniformMatrix4fv(location, p.m_Count, GL_FALSE, f);
        break;
    case GL_INT:
    case GL_BOOL:
        glUniform1iv(location, p.m_Count, n);
        break;
    case GL_SAMPLER_2D:
    case GL_SAMPLER_CUBE: {
        // The value is the GL texture name of a kind-9 entry.
        const GLenum target = p.m_GLType == GL_SAMPLER_CUBE ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
        glActiveTexture(GLenum(GL_TEXTURE0 + uniform.m_Unit));
        // A 2D sampler without a texture reads white, never GL's black stand-in.
        GLuint name = GLuint(n[0]);
        if (name == 0 && target == GL_TEXTURE_2D)
            name = GetBlankTexture();
        glBindTexture(target, name);
        glUniform1i(location, uniform.m_Unit);
        if (uniform.m_Sampler >= 0) {
            const Sampler& s = m_Samplers[size_t(uniform.m_Sampler)];
            const int minFilter = FilterValue(s.m_Min), magFilter = FilterValue(s.m_Mag);
            const int mipFilter = FilterValue(s.m_Mip);
            glSamplerParameteri(s.m_GLSampler, GL_TEXTURE_MIN_FILTER, MinFilter(minFilter, mipFilter));
            glSamplerParameteri(s.m_GLSampler, GL_TEXTURE_MAG_FILTER,
                                magFilter >= 2 ? GL_LINEAR : GL_NEAREST);
            // Queried once, on the first sampler upload. The anisotropy setting is a valid name
            // only where one of the extensions exists.
            static const bool anisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                                           epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
            // Filter code 3 on either side asks for 8 samples; 1 turns anisotropic filtering off
            // again, as the sampler object keeps its last setting.
            if (anisotropy)
                glSamplerParameterf(s.m_GLSampler, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                                    minFilter == 3 || magFilter == 3 ? 8.0f : 1.0f);
            const GLint wrap = s.m_Address == 1   ? GL_CLAMP_TO_EDGE
                               : s.m_Address == 2 ? GL_MIRRORED_REPEAT
                                                  : GL_REPEAT;
            glSamplerParameteri(s.m_GLSampler, GL_TEXTURE_WRAP_S, wrap);
            glSamplerParameteri(s.m_GLSampler, GL_TEXTURE_WRAP_T, wrap);
            glSamplerParameteri(s.m_GLSampler, GL_TEXTURE_WRAP_R, wrap);
            glBindSampler(GLuint(uniform.m_Unit), s.m_GLSampler);
        } else {
            // A sampler object overrides the texture's own settings, so one left on this unit by
            // an earlier pass has to be unbound.
            glBindSampler(GLuint(uniform.m_Unit), 0);
        }
        glActiveTexture(GL_TEXTURE0);
        break;
    }
    default:
        break;
    }
}

void ShaderEffect::UploadAll(const Pass& pass)
{
    for (const Uniform& uniform : pass.m_Uniforms)
        Upload(uniform);
}

// Returns the number of passes for the caller to loop over, or 0 without a technique. A repeated
// Begin before End does not record again, as it would replace the caller's state with that of a
// pass.
unsigned ShaderEffect::Begin(unsigned flags)
{
    if (m_Technique >= m_Techniques.size())
        return 0;
    if (!m_bInside) {
        m_bInside = true;
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_SavedProgram);
        glGetIntegerv(GL_BLEND_SRC_RGB, &m_SavedBlendSource);
        glGetIntegerv(GL_BLEND_DST_RGB, &m_SavedBlendDest);
        m_bSavedBlend = glIsEnabled(GL_BLEND);
        m_bSavedDepthTest = glIsEnabled(GL_DEPTH_TEST);
        GLboolean depthWrite = GL_TRUE;
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
        m_bSavedDepthWrite = depthWrite == GL_TRUE;
        glGetIntegerv(GL_DEPTH_FUNC, &m_SavedDepthFunc);
        m_bSavedPolygonOffset = glIsEnabled(GL_POLYGON_OFFSET_FILL);
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &m_SavedOffsetFactor);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &m_SavedOffsetUnits);
        m_bSavedPointSize = glIsEnabled(GL_PROGRAM_POINT_SIZE);
        m_bSavedCull = glIsEnabled(GL_CULL_FACE);
        if (m_UnitsUsed > 0) {
            glGetIntegerv(GL_ACTIVE_TEXTURE, &m_SavedActiveTexture);
            // The binding query answers for the active unit, so unit 0 is selected to read it and
            // the caller's unit is then put back.
            glActiveTexture(GL_TEXTURE0);
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_SavedTexture0);
            glActiveTexture(GLenum(m_SavedActiveTexture));
        }
    }
    return unsigned(m_Techniques[m_Technique].m_Passes.size());
}

bool ShaderEffect::BeginPass(unsigned index)
{
    // Cleared first, so that after a failed call SetValue stores values without uploading to the
    // wrong program.
    m_pActivePass = nullptr;
    if (!m_bInside || m_Technique >= m_Techniques.size())
        return false;
    const std::vector<Pass>& passes = m_Techniques[m_Technique].m_Passes;
    if (index >= passes.size() || passes[index].m_Program == 0)
        return false;
    const Pass& pass = passes[index];
    // The program must be current before UploadAll runs below, since uniform values go to
    // whichever program is in use.
    glUseProgram(pass.m_Program);
    SetDepthTest(pass.m_bDepthTest);
    glDepthFunc(pass.m_DepthFunc);
    glDepthMask(pass.m_bDepthWrite ? GL_TRUE : GL_FALSE);
    SetCap(GL_BLEND, pass.m_bBlend);
    if (pass.m_bBlend)
        glBlendFunc(pass.m_SrcBlend, pass.m_DestBlend);
    SetCap(GL_POLYGON_OFFSET_FILL, pass.m_DepthBias != 0.0f);
    if (pass.m_DepthBias != 0.0f) {
        // A bias in depth units of the 0 to 1 range, as many steps of a 24-bit buffer.
        glPolygonOffset(0.0f, pass.m_DepthBias * 16777215.0f);
    }
    SetCap(GL_PROGRAM_POINT_SIZE, pass.m_bPointSprite);
    SetCap(GL_CULL_FACE, pass.m_bCull);
    if (pass.m_bCull)
        glCullFace(GL_BACK);
    // Points into the technique's pass list, which must not change while the pass is active.
    m_pActivePass = &pass;
    UploadAll(pass);
    return true;
}

void ShaderEffect::CommitChanges()
{
    // Values are uploaded as they are set while a pass is active.
}

void ShaderEffect::EndPass()
{
    // The pass's program and GL state stay set until the next BeginPass or End; only the upload on
    // SetValue stops.
    m_pActivePass = nullptr;
}

void ShaderEffect::End()
{
    // Without a matching Begin there is no record to put back, so a stray End changes nothing.
    if (!m_bInside)
        return;
    m_bInside = false;
    m_pActivePass = nullptr;
    glUseProgram(GLuint(m_SavedProgram));
    glBlendFunc(GLenum(m_SavedBlendSource), GLenum(m_SavedBlendDest));
    SetCap(GL_BLEND, m_bSavedBlend);
    SetDepthTest(m_bSavedDepthTest);
    glDepthFunc(GLenum(m_SavedDepthFunc));
    glDepthMask(m_bSavedDepthWrite ? GL_TRUE : GL_FALSE);
    SetCap(GL_POLYGON_OFFSET_FILL, m_bSavedPolygonOffset);
    glPolygonOffset(m_SavedOffsetFactor, m_SavedOffsetUnits);
    SetCap(GL_PROGRAM_POINT_SIZE, m_bSavedPointSize);
    SetCap(GL_CULL_FACE, m_bSavedCull);
    if (m_UnitsUsed > 0) {
        // Sampler objects left bound would override the settings of textures that later code binds
        // to these units.
        for (int unit = 0; unit < m_UnitsUsed; ++unit)
            glBindSampler(GLuint(unit), 0);
        // glBindTexture acts on the active unit, so unit 0 is selected for its texture first and
        // the caller's unit comes last.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, GLuint(m_SavedTexture0));
        glActiveTexture(GLenum(m_SavedActiveTexture));
    }
}
