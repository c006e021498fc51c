#include "engine/render/ShaderEffect.h"

#include "engine/core/Log.h"
#include "engine/render/EffectParams.h"
#include "engine/render/GLProgram.h"

#include <epoxy/gl.h>

#include <strings.h>

#include <cctype>
#include <cstring>
#include <map>

const char ShaderEffect::kFallbackText[] = "technique EmptyTechnique\n{\n\tpass EmptyPass\n\t{\n\t}\n}\n";

namespace {

// The tokens of an effect file: words, quoted texts and braces; "//" and
// "/* */" comments are skipped. Shader bodies are taken whole, up to the brace
// that closes them.
class EffectTextReader {
public:
    explicit EffectTextReader(const std::string& text) : m_Text(text) {}

    bool ReadWord(std::string& out)
    {
        SkipSpace();
        out.clear();
        if (m_Pos >= m_Text.size())
            return false;
        char c = m_Text[m_Pos];
        if (c == '{' || c == '}') {
            out = c;
            ++m_Pos;
            return true;
        }
        if (c == '"') {
            size_t end = m_Text.find('"', m_Pos + 1);
            if (end == std::string::npos)
                return false;
            out = m_Text.substr(m_Pos + 1, end - m_Pos - 1);
            m_Pos = end + 1;
            return true;
        }
        while (m_Pos < m_Text.size() && !isspace(uint8_t(m_Text[m_Pos])) && m_Text[m_Pos] != '{' &&
               m_Text[m_Pos] != '}' && m_Text.compare(m_Pos, 2, "//") != 0)
            out += m_Text[m_Pos++];
        return true;
    }

    // "{", then everything up to the matching "}".
    bool ReadBody(std::string& out)
    {
        std::string open;
        if (!ReadWord(open) || open != "{")
            return false;
        size_t start = m_Pos;
        int depth = 1;
        while (m_Pos < m_Text.size()) {
            if (m_Text.compare(m_Pos, 2, "//") == 0) {
                SkipLine();
                continue;
            }
            if (m_Text.compare(m_Pos, 2, "/*") == 0) {
                size_t end = m_Text.find("*/", m_Pos + 2);
                m_Pos = end == std::string::npos ? m_Text.size() : end + 2;
                continue;
            }
            char c = m_Text[m_Pos++];
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0) {
                out = m_Text.substr(start, m_Pos - 1 - start);
                return true;
            }
        }
        return false;
    }

private:
    void SkipLine()
    {
        size_t end = m_Text.find('\n', m_Pos);
        m_Pos = end == std::string::npos ? m_Text.size() : end + 1;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size()) {
            if (isspace(uint8_t(m_Text[m_Pos])))
                ++m_Pos;
            else if (m_Text.compare(m_Pos, 2, "//") == 0)
                SkipLine();
            else if (m_Text.compare(m_Pos, 2, "/*") == 0) {
                size_t end = m_Text.find("*/", m_Pos + 2);
                m_Pos = end == std::string::npos ? m_Text.size() : end + 2;
            } else
                break;
        }
    }

    const std::string& m_Text;
    size_t m_Pos = 0;
};

bool ParseFlag(const std::string& value)
{
    return strcasecmp(value.c_str(), "true") == 0 || value == "1";
}

int LevelOf(const std::string& text)
{
    if (text == "High")
        return 2;
    if (text == "Medium")
        return 1;
    return 0;
}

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

struct PassText {
    std::string m_Name;
    std::string m_Vertex;
    std::string m_Fragment;
    bool m_bDepthTest = true;
    bool m_bDepthWrite = true;
    int m_Blend = 0;
    bool m_bCull = false;
};

bool ReadPass(EffectTextReader& reader, PassText& pass, std::string& error)
{
    std::string word;
    if (!reader.ReadWord(pass.m_Name) || !reader.ReadWord(word) || word != "{") {
        error = "pass without a name and block";
        return false;
    }
    for (;;) {
        std::string key, value;
        if (!reader.ReadWord(key)) {
            error = "pass " + pass.m_Name + " is not closed";
            return false;
        }
        if (key == "}")
            return true;
        if (!reader.ReadWord(value)) {
            error = "no value for " + key;
            return false;
        }
        if (key == "vertex")
            pass.m_Vertex = value;
        else if (key == "fragment")
            pass.m_Fragment = value;
        else if (key == "depthtest")
            pass.m_bDepthTest = ParseFlag(value);
        else if (key == "depthwrite")
            pass.m_bDepthWrite = ParseFlag(value);
        else if (key == "blend")
            pass.m_Blend = value == "alpha" ? 1 : value == "add" ? 2 : 0;
        else if (key == "cull")
            pass.m_bCull = value != "none";
        else {
            error = "unknown pass key " + key;
            return false;
        }
    }
}

} // namespace

ShaderEffect* ShaderEffect::Create(const std::string& text, const char* logName)
{
    const char* name = logName ? logName : "";
    EffectTextReader reader(text);
    std::string shared;
    std::map<std::string, std::string> vertexShaders, fragmentShaders;
    struct TechniqueText {
        std::string m_Name;
        int m_Level = 0;
        std::vector<PassText> m_Passes;
    };
    std::vector<TechniqueText> techniques;
    bool transparent = false;
    std::string error;

    std::string word;
    while (error.empty() && reader.ReadWord(word)) {
        if (word == "shared") {
            std::string body;
            if (!reader.ReadBody(body))
                error = "shared block is not closed";
            shared += body;
        } else if (word == "vertex" || word == "fragment") {
            std::string shaderName, body;
            if (!reader.ReadWord(shaderName) || !reader.ReadBody(body))
                error = word + " shader without a name and block";
            (word == "vertex" ? vertexShaders : fragmentShaders)[shaderName] = body;
        } else if (word == "opaque") {
            std::string value;
            reader.ReadWord(value);
            transparent = !ParseFlag(value);
        } else if (word == "technique") {
            TechniqueText technique;
            reader.ReadWord(technique.m_Name);
            std::string next;
            reader.ReadWord(next);
            if (next == "level") {
                std::string level;
                reader.ReadWord(level);
                technique.m_Level = LevelOf(level);
                reader.ReadWord(next);
            }
            if (next != "{") {
                error = "technique " + technique.m_Name + " has no block";
                break;
            }
            for (;;) {
                std::string key;
                if (!reader.ReadWord(key)) {
                    error = "technique " + technique.m_Name + " is not closed";
                    break;
                }
                if (key == "}")
                    break;
                PassText pass;
                if (key != "pass") {
                    error = "unknown technique key " + key;
                    break;
                }
                if (!ReadPass(reader, pass, error))
                    break;
                technique.m_Passes.push_back(pass);
            }
            techniques.push_back(technique);
        } else {
            error = "unknown block " + word;
        }
    }
    if (error.empty() && techniques.empty())
        error = "no technique";
    if (!error.empty()) {
        LogWarning("[%s] Failed to create effect: %s\n", name, error.c_str());
        return nullptr;
    }

    ShaderEffect* effect = new ShaderEffect();
    effect->m_Name = name;
    effect->m_bTransparent = transparent;
    for (const TechniqueText& techniqueText : techniques) {
        Technique technique;
        technique.m_Name = techniqueText.m_Name;
        technique.m_Level = techniqueText.m_Level;
        for (const PassText& passText : techniqueText.m_Passes) {
            Pass pass;
            pass.m_Name = passText.m_Name;
            pass.m_bDepthTest = passText.m_bDepthTest;
            pass.m_bDepthWrite = passText.m_bDepthWrite;
            pass.m_Blend = passText.m_Blend;
            pass.m_bCull = passText.m_bCull;
            if (!passText.m_Vertex.empty() || !passText.m_Fragment.empty()) {
                auto vs = vertexShaders.find(passText.m_Vertex);
                auto fs = fragmentShaders.find(passText.m_Fragment);
                if (vs == vertexShaders.end() || fs == fragmentShaders.end()) {
                    error = "pass " + pass.m_Name + " names a shader the file lacks";
                    break;
                }
                const std::string header = "#version 330 core\n";
                std::string log;
                pass.m_Program = CompileGLProgram(header + shared + "\n" + vs->second,
                                                  header + shared + "\n" + fs->second, log);
                if (!pass.m_Program) {
                    error = "pass " + pass.m_Name + ": " + log;
                    break;
                }
                GLint count = 0;
                glGetProgramiv(pass.m_Program, GL_ACTIVE_UNIFORMS, &count);
                for (GLint i = 0; i < count; ++i) {
                    char uniformName[256] = {};
                    GLint size = 0;
                    GLenum type = 0;
                    glGetActiveUniform(pass.m_Program, GLuint(i), sizeof(uniformName) - 1, nullptr, &size,
                                       &type, uniformName);
                    int location = glGetUniformLocation(pass.m_Program, uniformName);
                    if (char* bracket = strchr(uniformName, '['))
                        *bracket = 0;
                    int32_t handle = effect->FindParameter(uniformName);
                    if (handle == 0) {
                        Parameter parameter;
                        parameter.m_Name = uniformName;
                        parameter.m_GLType = type;
                        parameter.m_Count = size > 0 ? size : 1;
                        parameter.m_Value.assign(ElementSize(type) * size_t(parameter.m_Count), 0);
                        effect->m_Parameters.push_back(parameter);
                        handle = int32_t(effect->m_Parameters.size());
                    }
                    if (location >= 0)
                        pass.m_Uniforms.emplace_back(size_t(handle - 1), location);
                }
            }
            technique.m_Passes.push_back(pass);
        }
        effect->m_Techniques.push_back(std::move(technique));
        if (!error.empty())
            break;
    }
    if (!error.empty()) {
        LogWarning("[%s] Failed to create effect: %s\n", name, error.c_str());
        effect->Release();
        return nullptr;
    }
    effect->SelectTechnique(2);
    LogPrint(3, "[%s] Created new effect.\n", name);
    return effect;
}

ShaderEffect::~ShaderEffect()
{
    for (Technique& technique : m_Techniques)
        for (Pass& pass : technique.m_Passes)
            DeleteGLProgram(pass.m_Program);
}

void ShaderEffect::SelectTechnique(int maxLevel)
{
    m_Technique = 0;
    for (size_t i = 0; i < m_Techniques.size(); ++i) {
        if (m_Techniques[i].m_Level <= maxLevel) {
            m_Technique = i;
            return;
        }
    }
}

const std::string& ShaderEffect::GetTechniqueName() const
{
    static const std::string none;
    return m_Technique < m_Techniques.size() ? m_Techniques[m_Technique].m_Name : none;
}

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

bool ShaderEffect::SetValue(int32_t handle, const void* bytes, size_t size)
{
    if (handle <= 0 || size_t(handle) > m_Parameters.size())
        return false;
    Parameter& parameter = m_Parameters[size_t(handle - 1)];
    if (bytes && size > 0)
        memcpy(parameter.m_Value.data(), bytes,
               size < parameter.m_Value.size() ? size : parameter.m_Value.size());
    if (m_pActivePass) {
        for (const auto& [index, location] : m_pActivePass->m_Uniforms) {
            if (index == size_t(handle - 1))
                Upload(index, location);
        }
    }
    return true;
}

bool ShaderEffect::SetParams(const EffectParams* params)
{
    if (!params)
        return false;
    for (int i = 0; i < params->GetCount(); ++i) {
        const EffectParamEntry* entry = params->GetEntry(i);
        if (entry && entry->m_Handle != 0)
            SetValue(entry->m_Handle, entry->m_Value.empty() ? nullptr : entry->m_Value.data(),
                     entry->m_Value.size());
    }
    return true;
}

void ShaderEffect::Upload(size_t index, int location)
{
    const Parameter& p = m_Parameters[index];
    const float* f = reinterpret_cast<const float*>(p.m_Value.data());
    const GLint* n = reinterpret_cast<const GLint*>(p.m_Value.data());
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
    default:
        break; // samplers and the rest come with textures
    }
}

void ShaderEffect::UploadAll(const Pass& pass)
{
    for (const auto& [index, location] : pass.m_Uniforms)
        Upload(index, location);
}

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
        m_bSavedCull = glIsEnabled(GL_CULL_FACE);
    }
    return unsigned(m_Techniques[m_Technique].m_Passes.size());
}

bool ShaderEffect::BeginPass(unsigned index)
{
    m_pActivePass = nullptr;
    if (!m_bInside || m_Technique >= m_Techniques.size())
        return false;
    const std::vector<Pass>& passes = m_Techniques[m_Technique].m_Passes;
    if (index >= passes.size() || passes[index].m_Program == 0)
        return false;
    const Pass& pass = passes[index];
    glUseProgram(pass.m_Program);
    if (pass.m_bDepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(pass.m_bDepthWrite ? GL_TRUE : GL_FALSE);
    if (pass.m_Blend == 0) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, pass.m_Blend == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    }
    if (pass.m_bCull) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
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
    m_pActivePass = nullptr;
}

void ShaderEffect::End()
{
    if (!m_bInside)
        return;
    m_bInside = false;
    m_pActivePass = nullptr;
    glUseProgram(GLuint(m_SavedProgram));
    glBlendFunc(GLenum(m_SavedBlendSource), GLenum(m_SavedBlendDest));
    if (m_bSavedBlend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    if (m_bSavedDepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(m_bSavedDepthWrite ? GL_TRUE : GL_FALSE);
    if (m_bSavedCull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
}
