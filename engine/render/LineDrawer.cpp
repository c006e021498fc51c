/*
 * Draws each strip as a run of quads built on the CPU, one per segment, and lets the fragment
 * shader cut the pattern and soften the edges. The constructor builds the program and vertex
 * layout; Begin saves the GL state, Draw uploads and draws one strip, and End restores the state.
 * Draw refuses to work outside that bracket.
 */
#include "engine/render/LineDrawer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLProgram.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

// Maps pixels to clip space and flips y: in a viewport 800 wide, x 400 becomes 0, while y 0
// becomes 1, the top edge.
const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec2 inPosition;
layout(location = 1) in float inAcross;
layout(location = 2) in float inAlong;
uniform vec2 uViewportSize;
out float vAcross;
out float vAlong;
void main()
{
    vec2 ndc = vec2(inPosition.x / uViewportSize.x * 2.0 - 1.0, 1.0 - inPosition.y / uViewportSize.y * 2.0);
    gl_Position = vec4(ndc, 0.0, 1.0);
    vAcross = inAcross;
    vAlong = inAlong;
}
)";

// The pattern repeats after 32 steps: with scale 2, a point 5 pixels along is in step 2 and tests
// bit 2. For a half width of 1, coverage is 1 up to 0.5 from the centre line, 0.5 at 1.0 and 0 at
// 1.5.
const char kFragmentShader[] = R"(#version 330 core
uniform vec4 uColour;
uniform float uHalfWidth;
uniform uint uPattern;
uniform float uPatternScale;
uniform int uAntialias;
in float vAcross;
in float vAlong;
out vec4 outColour;
void main()
{
    int step = int(floor(vAlong / uPatternScale)) & 31;
    if (((uPattern >> uint(step)) & 1u) == 0u)
        discard;
    float coverage = 1.0;
    if (uAntialias != 0)
        coverage = clamp(uHalfWidth + 0.5 - abs(vAcross), 0.0, 1.0);
    outColour = vec4(uColour.rgb, uColour.a * coverage);
}
)";

// The field order and sizes must agree with the attribute list given to m_VertexArray and the
// locations in the vertex shader.
struct LineVertex {
    float x, y;
    float across; // signed distance from the centre line, pixels
    float along;  // distance along the strip, pixels
};

} // namespace

LineDrawer::LineDrawer(DrawDevice* drawDevice) : m_pDrawDevice(drawDevice)
{
    std::string log;
    m_Program = CompileGLProgram(kVertexShader, kFragmentShader, log);
    if (!m_Program) {
        LogWarning("LineDrawer: shaders did not build: %s\n", log.c_str());
        return;
    }
    m_ViewportSizeLocation = glGetUniformLocation(m_Program, "uViewportSize");
    m_ColourLocation = glGetUniformLocation(m_Program, "uColour");
    m_HalfWidthLocation = glGetUniformLocation(m_Program, "uHalfWidth");
    m_PatternLocation = glGetUniformLocation(m_Program, "uPattern");
    m_PatternScaleLocation = glGetUniformLocation(m_Program, "uPatternScale");
    m_AntialiasLocation = glGetUniformLocation(m_Program, "uAntialias");

    m_VertexArray.Create(sizeof(LineVertex),
                      {{2, 0}, {1, offsetof(LineVertex, across)}, {1, offsetof(LineVertex, along)}});
}

LineDrawer::~LineDrawer()
{
    DeleteGLProgram(m_Program);
}

bool LineDrawer::Begin()
{
    // A nested Begin is refused, since a second Save would replace the state that End has to put
    // back.
    if (!IsReady() || m_bInside)
        return false;
    m_bInside = true;
    m_SavedState.Save(m_Program, m_VertexArray.GetVertexArray());
    return true;
}

bool LineDrawer::Draw(const float* points, int count, uint32_t argb)
{
    if (!m_bInside || !points || count < 2)
        return false;
    Viewport viewport;
    if (m_pDrawDevice)
        m_pDrawDevice->GetViewport(&viewport);
    // The vertex shader divides by both sizes.
    if (viewport.width == 0 || viewport.height == 0)
        return false;

    // Each segment becomes a quad around its centre line, widened by a pixel
    // of soft edge when antialiased. Whole-number coordinates are pixel
    // centres, which GL puts half a pixel further on.
    const float halfWidth = m_Width * 0.5f;
    // With width 2 and antialiasing the quad reaches 2 pixels out, enough to hold the fade that
    // ends at 1.5.
    const float extent = halfWidth + (m_bAntialias ? 1.0f : 0.0f);
    std::vector<LineVertex> vertices;
    vertices.reserve(size_t(count - 1) * 6);
    float along = 0.0f;
    for (int i = 0; i + 1 < count; ++i) {
        // Points are render-target pixels, but the shader works from the viewport's corner, so its
        // origin is taken off.
        float x0 = points[i * 2] - float(viewport.x) + 0.5f;
        float y0 = points[i * 2 + 1] - float(viewport.y) + 0.5f;
        float x1 = points[i * 2 + 2] - float(viewport.x) + 0.5f;
        float y1 = points[i * 2 + 3] - float(viewport.y) + 0.5f;
        float dx = x1 - x0, dy = y1 - y0;
        float length = std::sqrt(dx * dx + dy * dy);
        // A repeated point has no direction, and its normal would divide by zero.
        if (length <= 0.0f)
            continue;
        // The segment's direction turned by a quarter and scaled to extent, so a and b lie on
        // opposite sides of the centre line.
        float nx = -dy / length * extent, ny = dx / length * extent;
        LineVertex a{x0 + nx, y0 + ny, extent, along};
        LineVertex b{x0 - nx, y0 - ny, -extent, along};
        LineVertex c{x1 + nx, y1 + ny, extent, along + length};
        LineVertex d{x1 - nx, y1 - ny, -extent, along + length};
        vertices.insert(vertices.end(), {a, b, c, c, b, d});
        // Carried over to the next segment, so the pattern runs on through the corners instead of
        // restarting.
        along += length;
    }
    // All the points coincide: nothing to draw, yet not a failure.
    if (vertices.empty())
        return true;

    // Uniforms go to the program in use; Draw selects none itself and relies on Begin for that.
    glUniform2f(m_ViewportSizeLocation, float(viewport.width), float(viewport.height));
    // 0x80FF0000 gives red 1.0 and alpha 128 / 255, about 0.5.
    glUniform4f(m_ColourLocation, float((argb >> 16) & 0xFF) / 255.0f, float((argb >> 8) & 0xFF) / 255.0f,
                float(argb & 0xFF) / 255.0f, float(argb >> 24) / 255.0f);
    glUniform1f(m_HalfWidthLocation, halfWidth);
    glUniform1ui(m_PatternLocation, m_Pattern);
    // The shader divides by the scale, so zero or a negative value is replaced by 1.
    glUniform1f(m_PatternScaleLocation, m_PatternScale > 0.0f ? m_PatternScale : 1.0f);
    glUniform1i(m_AntialiasLocation, m_bAntialias ? 1 : 0);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexArray.GetBuffer());
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(LineVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices.size()));
    return true;
}

void LineDrawer::End()
{
    // Without a matching Begin there is no saved state to restore.
    if (!m_bInside)
        return;
    m_bInside = false;
    m_SavedState.Restore();
}
