/*
 * Turns triangles and quads into coloured, textured vertices and supplies the shaders and GL state
 * that draw them. AddQuad splits a quad into two triangles and passes them to the base's
 * AddVertices, which calls back into WritePrimitive and WriteTriangle to fill the slice;
 * BindForDraw sets the state at each draw. The texture is bound at draw time, so a change of
 * texture first draws what is waiting. A flag turned over by each triangle and cleared at Begin
 * tells which half of a quad comes next.
 */
#include "engine/render/VertexBatch2D.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <string>
#include <utility>

namespace {

// Without a matrix, pixels map to clip space with y turned over: in an 800 by 600 viewport (400,
// 300) lands on (0, 0), and (0, 0) on (-1, 1).
const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
// The packed colour's bytes arrive as blue, green, red, alpha.
layout(location = 2) in vec4 inColour;
layout(location = 3) in vec2 inTexCoord;
uniform vec2 uViewportSize;
uniform int uUseMatrix;
uniform mat4 uViewProjection;
out vec2 vTexCoord;
out vec4 vColour;
void main()
{
    if (uUseMatrix != 0) {
        gl_Position = uViewProjection * vec4(inPosition, 1.0);
        // The projection's depth runs from 0 to 1, GL's from -1 to 1.
        gl_Position.z = gl_Position.z * 2.0 - gl_Position.w;
    } else {
        vec2 ndc = vec2(inPosition.x / uViewportSize.x * 2.0 - 1.0, 1.0 - inPosition.y / uViewportSize.y * 2.0);
        gl_Position = vec4(ndc, 0.0, 1.0);
    }
    vTexCoord = inTexCoord;
    vColour = inColour.bgra;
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

// Clamped to 0..1, then value x 255 + 0.5 truncated.
uint32_t ColourByte(float value)
{
    // 0.5 gives 128 and 1.0 gives 255; without the clamp a value above 1 could spill into the
    // neighbouring channel when the colour is packed.
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return uint32_t(clamped * 255.0f + 0.5f);
}

} // namespace

// 12 bytes is one source position, three floats, as AddQuad lays them out.
VertexBatch2D::VertexBatch2D() : VertexBatch(12, PRIMITIVE_TRIANGLE_LIST, sizeof(Vertex))
{
}

VertexBatch2D::VertexBatch2D(DrawDevice* drawDevice, uint32_t capacity, uint32_t sliceSize) : VertexBatch2D()
{
    // The virtual calls inside Attach reach this class's CreateLayout, as the base is fully built
    // by now. The result is not kept; IsReady tells whether it worked.
    if (drawDevice)
        Attach(drawDevice, capacity, sliceSize);
}

VertexBatch2D::~VertexBatch2D()
{
    if (m_ClampSampler)
        glDeleteSamplers(1, &m_ClampSampler);
    DeleteGLProgram(m_Program);
}

void VertexBatch2D::BuildProgram()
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
    m_UseMatrixLocation = glGetUniformLocation(m_Program, "uUseMatrix");
    m_MatrixLocation = glGetUniformLocation(m_Program, "uViewProjection");
}

bool VertexBatch2D::CreateLayout()
{
    // Programs outlive device resets: built once.
    if (!m_Program)
        BuildProgram();
    if (!m_Program)
        return false;
    const GLsizei stride = GLsizei(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, nx)));
    glEnableVertexAttribArray(2);
    // GL_TRUE scales each byte from 0..255 to 0..1. The colour 0xFF102030 lies in little-endian
    // memory as 30 20 10 FF, which is why the shader reorders it with bgra.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    return true;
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

void VertexBatch2D::SetViewProjection(const Mat4* viewProjection)
{
    // The matrix is copied, so the caller's need not outlive the call; with null the old copy
    // stays but the shader ignores it.
    m_bUseMatrix = viewProjection != nullptr;
    if (viewProjection)
        m_ViewProjection = *viewProjection;
}

unsigned VertexBatch2D::CurrentGLTexture() const
{
    return m_pTexture ? m_pTexture->GetGLTexture() : m_GLTexture;
}

void VertexBatch2D::SetTexture(Texture* texture)
{
    if (texture == m_pTexture)
        return;
    // DrawSlice must run while m_pTexture is still the old one, because BindForDraw asks for the
    // texture at draw time.
    if (IsInside() && GetWritten() > 0)
        DrawSlice();
    m_pTexture = texture;
}

void VertexBatch2D::SetupRenderState()
{
    // The GL state (no depth, alpha blending, the program, the texture) is
    // set around each draw (BindForDraw).
    m_bAlternate = 0;
}

void VertexBatch2D::BindForDraw()
{
    glUseProgram(m_Program);
    glBindVertexArray(GetVertexArray());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    Viewport viewport;
    if (GetDevice())
        GetDevice()->GetViewport(&viewport);
    // A zero size is sent as 1, since the vertex shader divides by it.
    glUniform2f(m_ViewportSizeLocation, float(viewport.width ? viewport.width : 1),
                float(viewport.height ? viewport.height : 1));
    glUniform1i(m_UseMatrixLocation, m_bUseMatrix ? 1 : 0);
    // The engine's row-vector matrices are GL's column-major ones as they stand.
    glUniformMatrix4fv(m_MatrixLocation, 1, GL_FALSE, m_ViewProjection.m);
    const unsigned texture = CurrentGLTexture();
    glUniform1i(m_TexturedLocation, texture != 0 ? 1 : 0);
    glUniform1i(m_SamplerLocation, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // With no clamp sampler this binds 0, which also keeps a sampler of the caller's from
    // affecting the batch.
    glBindSampler(0, m_ClampSampler);
}

void VertexBatch2D::WritePrimitive(void* destination, const void* source, uint32_t count,
                                   const void* userData)
{
    static const QuadDesc kPlain;
    const QuadDesc& desc = userData ? *static_cast<const QuadDesc*>(userData) : kPlain;
    WriteTriangle(static_cast<Vertex*>(destination), static_cast<const float*>(source), desc);
}

void VertexBatch2D::WriteTriangle(Vertex* destination, const float* positions, const QuadDesc& desc)
{
    float uL, uR, vT, vB;
    if (desc.m_pTexCoords) {
        uL = desc.m_pTexCoords[0];
        vT = desc.m_pTexCoords[1];
        uR = desc.m_pTexCoords[2];
        vB = desc.m_pTexCoords[3];
    } else {
        // With no Texture set both sizes are 1, so an empty rectangle spans 0 to 1. In a 256 by
        // 128 texture, the rectangle x 64, y 32, width 64, height 32 gives 0.25 to 0.5 for both u
        // and v.
        const float W = m_pTexture && m_pTexture->GetWidth() > 0 ? float(m_pTexture->GetWidth()) : 1.0f;
        const float H = m_pTexture && m_pTexture->GetHeight() > 0 ? float(m_pTexture->GetHeight()) : 1.0f;
        float x = float(desc.m_X), y = float(desc.m_Y), w = float(desc.m_Width), h = float(desc.m_Height);
        if (desc.m_X == 0 && desc.m_Y == 0 && desc.m_Width == 0 && desc.m_Height == 0) {
            w = W;
            h = H;
        }
        uL = x / W;
        uR = (x + w) / W;
        vT = y / H;
        vB = (y + h) / H;
    }
    if (desc.m_FlipHorizontally)
        std::swap(uL, uR);
    if (desc.m_FlipVertically)
        std::swap(vT, vB);
    const uint32_t colour = (ColourByte(desc.m_Alpha) << 24) | (ColourByte(desc.m_Red) << 16) |
                            (ColourByte(desc.m_Green) << 8) | ColourByte(desc.m_Blue);
    // A lone triangle shifts the pairing of those after it until the next Begin. A slice drawn
    // between the two halves of a quad does not disturb it.
    const bool second = m_bAlternate != 0;
    m_bAlternate = second ? 0 : 1;
    const float first[6] = {uL, vT, uR, vT, uL, vB};
    const float other[6] = {uR, vT, uR, vB, uL, vB};
    const float* coords = second ? other : first;
    for (int i = 0; i < 3; ++i) {
        destination[i] =
            Vertex{positions[3 * i], positions[3 * i + 1], positions[3 * i + 2], 1.0f, 0.0f, 0.0f,
                   colour,           coords[2 * i],        coords[2 * i + 1]};
    }
}

// A Texture given to SetTexture takes precedence, and the texture argument is then ignored.
// Outside Begin and End the quad is drawn before the call returns.
bool VertexBatch2D::AddQuad(const float corners[8], unsigned texture, const float texRect[4], uint32_t argb)
{
    if (!corners || !IsReady())
        return false;
    // A new texture: what is written with the old one is drawn first.
    if (!m_pTexture && texture != m_GLTexture) {
        if (IsInside() && GetWritten() > 0)
            DrawSlice();
        m_GLTexture = texture;
    }
    static const float kWhole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    QuadDesc desc;
    // Each channel survives the trip through float: 0x80 becomes 128 / 255, about 0.502, and
    // ColourByte turns it back into 128.
    desc.m_Red = float((argb >> 16) & 0xFF) / 255.0f;
    desc.m_Green = float((argb >> 8) & 0xFF) / 255.0f;
    desc.m_Blue = float(argb & 0xFF) / 255.0f;
    desc.m_Alpha = float(argb >> 24) / 255.0f;
    // Keeping a bare pointer is enough, because AddVertices is done with the description before it
    // returns.
    desc.m_pTexCoords = texRect ? texRect : kWhole;
    // Whole-number coordinates are pixel centres, which GL puts half a pixel
    // further on; quads are given by their outer edges, so no shift here.
    const float tl[3] = {corners[0], corners[1], 0.0f};
    const float tr[3] = {corners[2], corners[3], 0.0f};
    const float br[3] = {corners[4], corners[5], 0.0f};
    const float bl[3] = {corners[6], corners[7], 0.0f};
    // This vertex order must match the tables first and other in WriteTriangle, or texture corners
    // would land on the wrong positions.
    const float positions[18] = {tl[0], tl[1], tl[2], tr[0], tr[1], tr[2], bl[0], bl[1], bl[2],
                                 tr[0], tr[1], tr[2], br[0], br[1], br[2], bl[0], bl[1], bl[2]};
    return AddVertices(positions, 6, &desc);
}

void VertexBatch2D::Reset()
{
    // The cursor stays put, so the next primitive is written over the dropped ones from the start
    // of the same slice.
    DropWritten();
}
