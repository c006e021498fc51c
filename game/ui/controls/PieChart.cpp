/*
 * Draws a disc of coloured slices straight through OpenGL, inside the panel's own viewport. Adding
 * a slice or changing a value only marks the geometry dirty; the next draw or label query turns
 * the values into start and end points on the rim plus a range of the shared rim points between
 * them. The first draw with a device and a non-empty rectangle builds the shader, the vertex
 * layout and the sampler, which the destructor deletes. Each non-empty slice is then uploaded and
 * drawn as one triangle fan around the centre. The camera distance is shared by all charts.
 */
#include "game/ui/controls/PieChart.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLProgram.h"
#include "engine/render/Sprite.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The locations 0, 1 and 2 have to match the attribute indices that CreateProgram sets up.
const char kVertexShader[] = R"(#version 330 core
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec4 inColour;
layout(location = 2) in vec2 inTexCoord;
uniform mat4 uViewProjection;
out vec4 vColour;
out vec2 vTexCoord;
void main()
{
    gl_Position = uViewProjection * vec4(inPosition, 1.0);
    vColour = inColour;
    vTexCoord = inTexCoord;
}
)";

// With uTextured at 0 the slice's colour is used as it is; otherwise the gradient multiplies it,
// alpha included.
const char kFragmentShader[] = R"(#version 330 core
uniform sampler2D uGradient;
uniform int uTextured;
in vec4 vColour;
in vec2 vTexCoord;
out vec4 outColour;
void main()
{
    outColour = uTextured != 0 ? vColour * texture(uGradient, vTexCoord) : vColour;
}
)";

// Position, colour (the slice's bytes as floats) and texture coordinate.
struct PieVertex {
    // The vertex layout in CreateProgram takes its offsets and stride from this struct, but the
    // component counts 3, 4 and 2 are written out there and must follow any change here.
    float m_Position[3];
    float m_Colour[4];
    float m_TexCoord[2];
};

constexpr float kTwoPi = 6.2831855f;
// The disc's distance from the camera has to lie between these two planes, or it is clipped away.
constexpr float kNear = 0.1f;
constexpr float kFar = 10.0f;

// The camera's distance from the disc: set by the first chart drawn and kept
// for every chart afterwards, so all charts show their discs alike.
float s_CameraDistance = -1.0f;

// Clamps to 0..1 and rounds to the nearest of 256 steps: 0.27 becomes 69 / 255, about 0.2706.
float ColourByte(float component)
{
    return std::floor(std::clamp(component, 0.0f, 1.0f) * 255.0f + 0.5f) / 255.0f;
}

} // namespace

PieChart::PieChart() : m_RimPoints(kRimPoints)
{
    TextureKey key;
    key.m_Name = "gui/piegradient.tga";
    // Without a device nothing is loaded, yet slices and geometry still work. Draw falls back to
    // plain slice colours when the gradient has no GL texture.
    if (GetTextureDevice() && !m_Gradient.Load(key, false))
        LogWarning("PieChart: the gradient texture %s did not load.\n", key.m_Name.c_str());
}

PieChart::~PieChart()
{
    // The GL names below are 0 until CreateProgram has succeeded, so a chart that was never drawn
    // skips these deletions. The others need the GL context to be current.
    m_Gradient.Unload();
    if (m_Sampler)
        glDeleteSamplers(1, &m_Sampler);
    if (m_Buffer)
        glDeleteBuffers(1, &m_Buffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    DeleteGLProgram(m_Program);
}

int32_t PieChart::AddSlice(const float colour[4], const char* label)
{
    Slice slice;
    // Without a colour the slice stays white.
    if (colour)
        std::copy(colour, colour + 4, slice.m_Colour);
    slice.m_Label = label ? label : "";
    m_Slices.push_back(slice);
    m_bDirty = true;
    return GetSliceCount() - 1;
}

void PieChart::SetSliceValue(int32_t index, float value)
{
    if (index < 0 || index >= GetSliceCount()) {
        LogWarning("PieChart: There is no slice %d.\n", index);
        return;
    }
    m_bDirty = true;
    if (value < 0.0f) {
        LogWarningLevel(4, "PieChart: Cannot assign a negative value to a slice.\n");
        value = 0.0f;
    }
    Slice& slice = m_Slices[static_cast<size_t>(index)];
    // The total is kept up to date by the difference, so the old value must still be in the slice
    // here: raising a slice from 4 to 6 takes a total of 10 to 12.
    m_Total = m_Total + value - slice.m_Value;
    slice.m_Value = value;
}

void PieChart::OnResize(const Rect& rect)
{
    // The rim has coordinate 0 and the centre this value. A height of 200 gives 20, so the
    // gradient runs over the outer twentieth of the radius, about 5 pixels, and the clamped end
    // colours the rest.
    m_CentreTexCoord = static_cast<float>(rect.height) * 0.1f;
}

Vec3 PieChart::RimPosition(float angle) const
{
    // Angle 0 is the top of the disc (+z) and angles grow clockwise, so a quarter turn lies one
    // radius to the right (+x).
    return Vec3(std::sin(angle) * m_Radius + m_Centre.x, m_Centre.y, std::cos(angle) * m_Radius + m_Centre.z);
}

void PieChart::BuildGeometry()
{
    const float step = kTwoPi / static_cast<float>(kRimPoints);
    float angle = 0.0f;
    for (int32_t i = 0; i < kRimPoints; ++i) {
        m_RimPoints[static_cast<size_t>(i)] = RimPosition(angle);
        angle += step;
    }
    // A total of 0 leaves every slice empty: no geometry at all (0 / 0 would
    // otherwise turn into a rim index).
    float cursor = 0.0f;
    for (Slice& slice : m_Slices) {
        if (m_Total <= 0.0f) {
            slice.m_Start = slice.m_End = RimPosition(0.0f);
            slice.m_FirstRim = 0;
            slice.m_LastRim = -1;
            continue;
        }
        slice.m_Start = RimPosition(cursor);
        // The first rim point after the slice's start. With values 1 and 3 the first slice gets
        // rim points 1 to 8 and the second 9 to 31. A slice that fits between two neighbouring rim
        // points gets a first index above its last and becomes a single triangle.
        slice.m_FirstRim = static_cast<int32_t>(cursor / step) + 1;
        cursor += slice.m_Value / m_Total * kTwoPi;
        slice.m_End = RimPosition(cursor);
        // A full circle gives index 32, one past the last rim point, hence the limit.
        slice.m_LastRim = std::min(static_cast<int32_t>(cursor / step), kRimPoints - 1);
    }
    m_bDirty = false;
}

Rect PieChart::GetSliceLabelRect(int32_t index, int32_t width, int32_t height)
{
    if (index < 0 || index >= GetSliceCount() || m_Total <= 0.0f)
        return Rect{};
    if (m_bDirty)
        BuildGeometry();
    float start = 0.0f;
    for (int32_t i = 0; i < index; ++i)
        start += m_Slices[static_cast<size_t>(i)].m_Value / m_Total * kTwoPi;
    const float value = m_Slices[static_cast<size_t>(index)].m_Value;
    if (value <= 0.0f)
        return Rect{};
    const float middle = start + 0.5f * value / m_Total * kTwoPi;
    // The disc fills the chart's height; the label sits halfway out.
    const Rect& r = GetRect();
    // In a 200 by 200 chart at (0, 0) with values 1 and 3, the first slice's middle is at 45
    // degrees and this radius is 50, so its label is centred on (135, 65). The cosine is
    // subtracted below because screen y grows downwards.
    const float radius = 0.5f * static_cast<float>(r.height) * 0.5f;
    const int32_t cx = r.x + r.width / 2 + static_cast<int32_t>(std::sin(middle) * radius);
    const int32_t cy = r.y + r.height / 2 - static_cast<int32_t>(std::cos(middle) * radius);
    return Rect{cx - width / 2, cy - height / 2, width, height};
}

bool PieChart::CreateProgram()
{
    if (m_Program)
        return true;
    std::string log;
    m_Program = CompileGLProgram(kVertexShader, kFragmentShader, log);
    // The program stays 0 after a failure, so Draw leaves the chart out and tries the build again
    // next time.
    if (!m_Program) {
        LogWarning("PieChart: shaders did not build: %s\n", log.c_str());
        return false;
    }
    GLint saved = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_Buffer);
    glBindVertexArray(m_VertexArray);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the buffer must
    // be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PieVertex),
                          reinterpret_cast<const void*>(offsetof(PieVertex, m_Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(PieVertex),
                          reinterpret_cast<const void*>(offsetof(PieVertex, m_Colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PieVertex),
                          reinterpret_cast<const void*>(offsetof(PieVertex, m_TexCoord)));
    glBindVertexArray(GLuint(saved));
    // U wraps, V clamps: the centre's coordinate runs past the gradient's end.
    glGenSamplers(1, &m_Sampler);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Linear filtering without mipmaps lets a texture that has only its base level be sampled.
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return true;
}

void PieChart::Draw()
{
    DrawDevice* device = GetTextureDevice();
    const Rect& r = GetRect();
    if (!device || r.width <= 0 || r.height <= 0 || !CreateProgram())
        return;
    // Sprites queued so far go first: the chart draws straight to GL.
    const bool batch = Sprite::IsBatchOpen();
    if (batch)
        Sprite::EndBatch();

    Viewport savedViewport;
    device->GetViewport(&savedViewport);
    // A negative corner is raised to 0 first, since the unsigned cast would turn it into a huge
    // number.
    const Viewport view{uint32_t(std::max(r.x, 0)),
                        uint32_t(std::max(r.y, 0)),
                        uint32_t(r.width),
                        uint32_t(r.height),
                        0.0f,
                        1.0f};
    device->SetViewport(&view);
    if (m_bDirty)
        BuildGeometry();

    const float halfFov = kFieldOfViewDegrees * 0.5f * 3.14159265f / 180.0f;
    const float tanHalf = std::tan(halfFov);
    // For radius 1 and half of 73.3 degrees this is about 1.34, where the disc just touches the
    // view's top and bottom.
    if (s_CameraDistance < 0.0f)
        s_CameraDistance = m_Radius / tanHalf;
    const float d = s_CameraDistance;
    // Dividing x by the aspect keeps the disc round: in a 300 by 200 chart it spans two thirds of
    // the width.
    const float aspect = static_cast<float>(r.width) / static_cast<float>(r.height);
    // The camera at (0, -d, 0) looks along +y with +z up: depth = y + d.
    const float a = (kFar + kNear) / (kFar - kNear);
    // Together with a, this maps depth 0.1 to -1 and depth 10 to 1 after the division by w.
    const float b = -2.0f * kFar * kNear / (kFar - kNear);
    // Written row by row, so the upload below passes GL_TRUE to have it transposed. The last row
    // makes w the depth y + d.
    const float viewProjection[16] = {1.0f / (tanHalf * aspect),
                                      0.0f,
                                      0.0f,
                                      0.0f, //
                                      0.0f,
                                      0.0f,
                                      1.0f / tanHalf,
                                      0.0f, //
                                      0.0f,
                                      a,
                                      0.0f,
                                      a * d + b, //
                                      0.0f,
                                      1.0f,
                                      0.0f,
                                      d};

    GLint savedProgram = 0, savedArray = 0, savedBuffer = 0, savedTexture = 0, savedSampler = 0;
    GLint savedActive = 0, savedSource = 0, savedDest = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &savedProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &savedActive);
    // The texture and sampler queries answer for the active unit, so unit 0 is selected first,
    // after the caller's unit has been read.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &savedTexture);
    glGetIntegerv(GL_SAMPLER_BINDING, &savedSampler);
    glGetIntegerv(GL_BLEND_SRC_RGB, &savedSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &savedDest);
    const bool blend = glIsEnabled(GL_BLEND), depth = glIsEnabled(GL_DEPTH_TEST),
               cull = glIsEnabled(GL_CULL_FACE);

    glUseProgram(m_Program);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    // The fans run clockwise on screen, which GL by default treats as back-facing, so culling
    // could drop them.
    glDisable(GL_CULL_FACE);
    const bool textured = m_bTextured && m_Gradient.GetGLTexture() != 0;
    glBindTexture(GL_TEXTURE_2D, textured ? m_Gradient.GetGLTexture() : 0);
    glBindSampler(0, m_Sampler);
    glUniformMatrix4fv(glGetUniformLocation(m_Program, "uViewProjection"), 1, GL_TRUE, viewProjection);
    glUniform1i(glGetUniformLocation(m_Program, "uGradient"), 0);
    glUniform1i(glGetUniformLocation(m_Program, "uTextured"), textured ? 1 : 0);

    std::vector<PieVertex> fan;
    // Room for the centre, the start, the end and all 32 rim points.
    fan.reserve(kRimPoints + 3);
    for (const Slice& slice : m_Slices) {
        if (slice.m_Value == 0.0f || m_Total <= 0.0f)
            continue;
        const float colour[4] = {ColourByte(slice.m_Colour[0]), ColourByte(slice.m_Colour[1]),
                                 ColourByte(slice.m_Colour[2]), ColourByte(slice.m_Colour[3])};
        auto add = [&](const Vec3& p, float v) {
            fan.push_back(
                PieVertex{{p.x, p.y, p.z}, {colour[0], colour[1], colour[2], colour[3]}, {0.0f, v}});
        };
        fan.clear();
        add(m_Centre, m_CentreTexCoord);
        add(slice.m_Start, 0.0f);
        for (int32_t i = slice.m_FirstRim; i <= slice.m_LastRim; ++i)
            add(m_RimPoints[static_cast<size_t>(i)], 0.0f);
        add(slice.m_End, 0.0f);
        // One buffer serves all slices: each upload replaces the whole content, and draws already
        // issued keep the data they were given.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(fan.size() * sizeof(PieVertex)), fan.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLE_FAN, 0, GLsizei(fan.size()));
    }

    glBindSampler(0, GLuint(savedSampler));
    // This has to come before the active unit is put back, because it acts on unit 0.
    glBindTexture(GL_TEXTURE_2D, GLuint(savedTexture));
    glActiveTexture(GLenum(savedActive));
    glBlendFunc(GLenum(savedSource), GLenum(savedDest));
    if (!blend)
        glDisable(GL_BLEND);
    if (depth)
        glEnable(GL_DEPTH_TEST);
    if (cull)
        glEnable(GL_CULL_FACE);
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
    glBindVertexArray(GLuint(savedArray));
    glUseProgram(GLuint(savedProgram));
    device->SetViewport(&savedViewport);
    // The batch reopens last, once the viewport and the saved state are back in place.
    if (batch)
        Sprite::BeginBatch();
}
