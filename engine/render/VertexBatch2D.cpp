#include "engine/render/VertexBatch2D.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLProgram.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>

namespace {

const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec2 inTexCoord;
layout(location = 2) in vec4 inColour;
uniform vec2 uViewportSize;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    vec2 ndc = vec2(inPosition.x / uViewportSize.x * 2.0 - 1.0, 1.0 - inPosition.y / uViewportSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vTexCoord = inTexCoord;
    vColour = inColour;
}
)";

const char kFragmentShader[] = R"(#version 330 core
uniform sampler2D uTexture;
uniform int uTextured;
in vec2 vTexCoord;
in vec4 vColour;
out vec4 outColour;
void main()
{
    outColour = uTextured != 0 ? texture(uTexture, vTexCoord) * vColour : vColour;
}
)";

} // namespace

VertexBatch2D::VertexBatch2D(DrawDevice* drawDevice) : m_pDrawDevice(drawDevice)
{
    std::string log;
    m_Program = CompileGLProgram(kVertexShader, kFragmentShader, log);
    if (!m_Program) {
        LogWarning("VertexBatch2D: shaders did not build: %s\n", log.c_str());
        return;
    }
    m_ViewportSizeLocation = glGetUniformLocation(m_Program, "uViewportSize");
    m_TexturedLocation = glGetUniformLocation(m_Program, "uTextured");
    m_SamplerLocation = glGetUniformLocation(m_Program, "uTexture");

    m_VertexArray.Create(sizeof(Vertex), {{2, 0}, {2, offsetof(Vertex, u)}, {4, offsetof(Vertex, r)}});
}

VertexBatch2D::~VertexBatch2D()
{
    if (m_ClampSampler)
        glDeleteSamplers(1, &m_ClampSampler);
    DeleteGLProgram(m_Program);
}

void VertexBatch2D::SetClampToEdge(bool clamp)
{
    if (!clamp) {
        if (m_ClampSampler)
            glDeleteSamplers(1, &m_ClampSampler);
        m_ClampSampler = 0;
        return;
    }
    if (m_ClampSampler)
        return;
    glGenSamplers(1, &m_ClampSampler);
    glSamplerParameteri(m_ClampSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_ClampSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(m_ClampSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glSamplerParameteri(m_ClampSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void VertexBatch2D::Reset()
{
    m_Vertices.clear();
    m_Runs.clear();
}

bool VertexBatch2D::Begin()
{
    if (!IsReady() || m_bInside)
        return false;
    m_bInside = true;
    Reset();
    return true;
}

bool VertexBatch2D::AddQuad(const float corners[8], unsigned texture, const float texRect[4], uint32_t argb)
{
    if (!m_bInside || !corners)
        return false;
    const float r = float((argb >> 16) & 0xFF) / 255.0f;
    const float g = float((argb >> 8) & 0xFF) / 255.0f;
    const float b = float(argb & 0xFF) / 255.0f;
    const float a = float(argb >> 24) / 255.0f;
    const float u0 = texRect ? texRect[0] : 0.0f, v0 = texRect ? texRect[1] : 0.0f;
    const float u1 = texRect ? texRect[2] : 1.0f, v1 = texRect ? texRect[3] : 1.0f;
    // Whole-number coordinates are pixel centres, which GL puts half a pixel
    // further on; quads are given by their outer edges, so no shift here.
    const Vertex c0{corners[0], corners[1], u0, v0, r, g, b, a};
    const Vertex c1{corners[2], corners[3], u1, v0, r, g, b, a};
    const Vertex c2{corners[4], corners[5], u1, v1, r, g, b, a};
    const Vertex c3{corners[6], corners[7], u0, v1, r, g, b, a};
    const int first = static_cast<int>(m_Vertices.size());
    m_Vertices.insert(m_Vertices.end(), {c0, c1, c2, c0, c2, c3});
    if (!m_Runs.empty() && m_Runs.back().texture == texture)
        m_Runs.back().count += 6;
    else
        m_Runs.push_back(Run{texture, first, 6});
    return true;
}

void VertexBatch2D::Flush()
{
    Viewport viewport;
    if (m_pDrawDevice)
        m_pDrawDevice->GetViewport(&viewport);
    if (m_Vertices.empty() || viewport.width == 0 || viewport.height == 0)
        return;
    glUniform2f(m_ViewportSizeLocation, float(viewport.width), float(viewport.height));
    glUniform1i(m_SamplerLocation, 0);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexArray.GetBuffer());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m_Vertices.size() * sizeof(Vertex)), m_Vertices.data(),
                 GL_STREAM_DRAW);
    for (const Run& run : m_Runs) {
        glUniform1i(m_TexturedLocation, run.texture != 0 ? 1 : 0);
        glBindTexture(GL_TEXTURE_2D, run.texture);
        glDrawArrays(GL_TRIANGLES, run.first, run.count);
    }
    if (m_pDrawDevice)
        m_pDrawDevice->CountDrawCalls(uint32_t(m_Runs.size()));
}

void VertexBatch2D::End()
{
    if (!m_bInside)
        return;
    m_bInside = false;

    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_SavedActiveTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_SavedTexture);
    glGetIntegerv(GL_SAMPLER_BINDING, &m_SavedSampler);
    m_SavedState.Save(m_Program, m_VertexArray.GetVertexArray());
    if (m_ClampSampler)
        glBindSampler(0, m_ClampSampler);

    Flush();
    Reset();

    glBindSampler(0, GLuint(m_SavedSampler));
    glBindTexture(GL_TEXTURE_2D, GLuint(m_SavedTexture));
    glActiveTexture(GLenum(m_SavedActiveTexture));
    m_SavedState.Restore();
}
