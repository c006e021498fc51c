#pragma once
// The text of an effect file as read, before any GL object is made: its
// shared GLSL, shaders, semantics, samplers and techniques, with the files it
// includes read in place. The format is described in ShaderEffect.h.
#include <epoxy/gl.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class EffectInclude;

struct PassText {
    std::string m_Name;
    std::string m_Vertex;
    std::string m_Fragment;
    bool m_bDepthTest = true;
    bool m_bDepthWrite = true;
    GLenum m_DepthFunc = GL_LEQUAL;
    float m_DepthBias = 0.0f;
    bool m_bBlend = false;
    GLenum m_SrcBlend = GL_ONE;
    GLenum m_DestBlend = GL_ZERO;
    bool m_bCull = false;
    bool m_bPointSprite = false;
};

struct TechniqueText {
    std::string m_Name;
    bool m_bHasLevel = false;
    int m_Level = 0;
    std::vector<PassText> m_Passes;
};

struct FilterText {
    int m_Code = 2;
    std::string m_Parameter;
};

struct SamplerText {
    std::string m_Uniform;
    FilterText m_Min, m_Mag, m_Mip{0, ""};
    int m_Address = 0;
};

// Everything an effect text and its includes declare.
struct EffectText {
    std::string m_Shared;
    std::map<std::string, std::string> m_VertexShaders, m_FragmentShaders;
    std::vector<TechniqueText> m_Techniques;
    std::vector<std::pair<std::string, std::string>> m_Semantics; // (uniform, semantic)
    std::vector<SamplerText> m_Samplers;
    std::vector<std::string> m_SharedNames;
    bool m_bHasOpaque = false;
    bool m_bOpaque = true;
};

// Reads an effect text (source null) or a text that include opened, and the
// files it includes, into out; false with the reason in error for a syntax
// error, a missing include or includes nested as deep as a loop goes.
bool ReadEffectText(const std::string& text, const std::string* source, EffectInclude& include, int depth,
                    EffectText& out, std::string& error);
