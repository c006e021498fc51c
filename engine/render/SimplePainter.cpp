/*
 * Draws simple coloured shapes through GL in screen pixels or in the world, with one of two
 * shaders. A begin call picks the shader, saves the GL bindings and pushes a world matrix; the
 * shape functions then generate vertices, which LockRing places in one shared vertex buffer and
 * UnlockAndDraw draws; the matching end call pops the matrix and, when outermost, puts the
 * bindings back. Begin and end pairs may nest: the outermost one owns the shader, the viewport and
 * the saved state, and inner ones change just the transform. The buffer comes and goes with
 * OnResetDevice and OnLostDevice, and without it begins return false and shapes draw nothing.
 */
#include "engine/render/SimplePainter.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/MatrixStack.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/ShaderEffect.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Upper bounds on the vertices a shape generates, and for most shapes the size of a stack array,
// so the clamps on the segment counts must stay in step with them. 37 circle points are 36
// segments plus the closing point; 34 disc points are the centre plus 33 rim points, thus 32
// segments; 200 band vertices are 100 lower and upper pairs.
constexpr uint32_t kArcPoints = 32;
constexpr uint32_t kCirclePoints = 37;
constexpr uint32_t kDiscPoints = 34;
constexpr uint32_t kRingVertices = 74;
constexpr uint32_t kSphereBandVertices = 200;

GLenum GLPrimitive(uint32_t primitive)
{
    switch (primitive) {
    case PAINTER_POINTLIST:
        return GL_POINTS;
    case PAINTER_LINELIST:
        return GL_LINES;
    case PAINTER_LINESTRIP:
        return GL_LINE_STRIP;
    case PAINTER_TRIANGLELIST:
        return GL_TRIANGLES;
    case PAINTER_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    // Fans, and values outside the listed ones, end up here; MinimumVertices asks three vertices
    // for them likewise.
    default:
        return GL_TRIANGLE_FAN;
    }
}

// The vertices a primitive type needs at least.
uint32_t MinimumVertices(uint32_t primitive)
{
    switch (primitive) {
    case PAINTER_POINTLIST:
        return 1;
    case PAINTER_LINELIST:
    case PAINTER_LINESTRIP:
        return 2;
    default:
        return 3;
    }
}

// The vertices drawn of count: whole primitives only.
uint32_t UsableVertices(uint32_t primitive, uint32_t count)
{
    switch (primitive) {
    case PAINTER_LINELIST:
        // Five vertices give 4, two whole lines. A triangle list of 8 likewise gives 6.
        return count - count % 2;
    case PAINTER_TRIANGLELIST:
        return count - count % 3;
    default:
        return count;
    }
}

// Fills the parameter blocks before any drawing: the view-projection becomes entry 0 of its own
// block, the world matrix belongs to m_Transforms. Both are bound to the effect last, since
// binding needs the effect to exist.
void PrepareShader(PainterShader& shader, const char* path)
{
    shader.m_ViewProjection.Resize(1);
    shader.m_ViewProjection.AddParam(0, nullptr, "VIEWPROJECTION", EP_MATRIX4, true);
    // The library always hands out an effect (the empty one for a missing file).
    if (EffectLibrary* library = GetEffectLibrary())
        library->GetEffect(path, &shader.m_pEffect);
    // Reached when there is no effect library. The fallback has one pass that draws nothing, so
    // the begin calls can still run their usual sequence.
    if (!shader.m_pEffect)
        shader.m_pEffect = ShaderEffect::Create(ShaderEffect::kFallbackText, path);
    shader.m_ViewProjection.Bind(shader.m_pEffect);
    shader.m_Transforms.Bind(shader.m_pEffect);
}

} // namespace

// Also cleans up after a Create that stopped halfway, hence the tests. The GL objects and effects
// go before the draw device's reference, as their deletion needs its context to be current.
SimplePainter::~SimplePainter()
{
    OnLostDevice();
    SafeRelease(m_Screen.m_pEffect);
    SafeRelease(m_World.m_pEffect);
    if (m_VertexLayout)
        glDeleteVertexArrays(1, &m_VertexLayout);
    SafeRelease(m_pWorldStack);
    if (m_pDrawDevice && m_bRegistered)
        m_pDrawDevice->UnregisterClient(this);
    SafeRelease(m_pDrawDevice);
}

// On failure it returns at once and leaves what it has acquired in the members, for the destructor
// to release. OnResetDevice comes last because it needs the device flag and the vertex array made
// here.
bool SimplePainter::Create(DrawDevice* drawDevice)
{
    if (!drawDevice)
        return false;
    LogPrint(4, "    Referencing DrawDevice...\n");
    m_pDrawDevice = drawDevice;
    m_pDrawDevice->AddRef();
    LogPrint(4, "    Registering self as DrawDevice client...\n");
    m_bRegistered = m_pDrawDevice->RegisterClient(this);
    if (!m_bRegistered)
        return false;
    LogPrint(4, "    Referencing DrawDevice.D3DDevice...\n");
    m_bHasDevice = true;
    LogPrint(4, "    Creating matrix stack...\n");
    m_pWorldStack = MatrixStack::Create(kWorldStackSize);
    if (!m_pWorldStack)
        return false;
    // What is made is a GL vertex array. It has no attributes yet: OnResetDevice sets them once
    // there is a buffer to read from.
    LogPrint(4, "    Creating D3D vertex declaration...\n");
    GLint savedVertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGenVertexArrays(1, &m_VertexLayout);
    if (!m_VertexLayout)
        return false;
    glBindVertexArray(GLuint(savedVertexArray));
    LogPrint(4, "    Attempting to load SimplePainter2.fx shader...\n");
    PrepareShader(m_Screen, "Render/SimplePainter2.fx");
    LogPrint(4, "    Attempting to load SimplePainter3.fx shader...\n");
    PrepareShader(m_World, "Render/SimplePainter3.fx");
    LogPrint(4, "    Forcing device reset...\n");
    return OnResetDevice();
}

// Drops the buffer and resets the ring's record with it, so that the tests of m_Ring.m_Buffer turn
// drawing off until OnResetDevice. The vertex array is kept and later pointed at the new buffer.
void SimplePainter::OnLostDevice()
{
    if (m_Ring.m_Buffer)
        glDeleteBuffers(1, &m_Ring.m_Buffer);
    m_Ring = DynamicVertexRing();
}

// Starts by dropping any old buffer, so it may be called repeatedly without a loss in between.
bool SimplePainter::OnResetDevice()
{
    OnLostDevice();
    if (!m_pDrawDevice || !m_bHasDevice || !m_VertexLayout)
        return false;
    // Both bindings are saved because the array buffer binding is not part of a vertex array's
    // state: restoring one does not restore the other.
    GLint savedBuffer = 0, savedVertexArray = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &savedBuffer);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &savedVertexArray);
    glGenBuffers(1, &m_Ring.m_Buffer);
    if (!m_Ring.m_Buffer) {
        LogWarning("SimplePainter: the vertex buffer could not be made\n");
        return false;
    }
    // The buffer has to be bound before the attribute calls: glVertexAttribPointer records the
    // buffer bound at that moment in the vertex array. For the same reason the attributes are set
    // again for each new buffer.
    glBindBuffer(GL_ARRAY_BUFFER, m_Ring.m_Buffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kVertexCapacity * sizeof(Vertex)), nullptr, GL_DYNAMIC_DRAW);
    // The layout reads this buffer: position at 0, the colour's bytes at 1.
    glBindVertexArray(m_VertexLayout);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    // GL_TRUE scales a byte of 0 to 255 to 0.0 to 1.0. The bytes arrive in memory order, so on a
    // little-endian machine the shader's x is the lowest byte of the packed colour.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, colour)));
    glBindVertexArray(GLuint(savedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(savedBuffer));
    m_Ring.m_Capacity = kVertexCapacity;
    m_Ring.m_Used = 0;
    return true;
}

// Common part of Begin2D and Begin3D. Without a buffer it returns false before touching any state,
// so such a begin needs no end.
bool SimplePainter::BeginShared(PainterShader& shader, bool screen, const Mat4* world)
{
    if (!m_Ring.m_Buffer)
        return false;
    // Outermost begin only. Nested calls skip the viewport, the projection and the effect's Begin,
    // so a Begin2D inside a Begin3D goes on drawing in world space with the 3D shader.
    if (m_BeginCount == 0) {
        m_pCurrent = &shader;
        if (screen) {
            m_pDrawDevice->GetViewport(&m_SavedViewport);
            int width = 0, height = 0;
            m_pDrawDevice->GetSize(&width, &height);
            Viewport full;
            full.width = uint32_t(std::max(width, 0));
            full.height = uint32_t(std::max(height, 0));
            m_pDrawDevice->SetViewport(&full);
            // Left 0, right width, bottom height, top 0, depth 0 to 1.
            Mat4 ortho;
            // For 640 by 480, x 0 maps to -1, 320 to 0 and 640 to 1, while y 0 maps to 1 and 480
            // to -1, which puts the origin at the top left. A size of 0 gets a scale of 0 instead
            // of a division by zero.
            ortho(0, 0) = width > 0 ? 2.0f / float(width) : 0.0f;
            ortho(1, 1) = height > 0 ? -2.0f / float(height) : 0.0f;
            ortho(2, 2) = 1.0f;
            ortho(3, 0) = -1.0f;
            ortho(3, 1) = 1.0f;
            ortho(3, 2) = 0.0f;
            shader.m_ViewProjection.SetMatrix(0, ortho);
        }
        // Taken before the painter binds its own objects; EndShared puts these back after the
        // outermost end.
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_SavedVertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_SavedArrayBuffer);
        glBindVertexArray(m_VertexLayout);
        glBindBuffer(GL_ARRAY_BUFFER, m_Ring.m_Buffer);
        shader.m_pEffect->Begin();
        shader.m_pEffect->BeginPass(0);
        // Must follow BeginPass, as the upload goes into the current pass's program. ApplyWorld's
        // CommitChanges below sends whatever is still pending.
        shader.m_pEffect->SetParams(&shader.m_ViewProjection);
    }
    ++m_BeginCount;
    // Pushed unchanged: a nested begin draws in its own transform, not in the product.
    if (!m_pWorldStack->Push(world ? *world : Mat4()))
        LogWarning("SimplePainter: World matrix stack full\n");
    ApplyWorld();
    return true;
}

// Makes the top of the stack the shader's world matrix. It runs after a push and after a pop, and
// the CommitChanges is needed because the pass is already open and draws follow without another
// BeginPass.
void SimplePainter::ApplyWorld()
{
    if (!m_pCurrent)
        return;
    m_pCurrent->m_Transforms.SetMatrix(TransformParams::WORLD, *m_pWorldStack->Top());
    m_pCurrent->m_pEffect->SetParams(&m_pCurrent->m_Transforms);
    m_pCurrent->m_pEffect->CommitChanges();
}

bool SimplePainter::Begin2D(const Mat4* world)
{
    // The outermost begin chooses the shader; a nested one keeps it.
    return BeginShared(m_BeginCount == 0 ? m_Screen : *m_pCurrent, true, world);
}

// The camera counts in an outermost begin only. With a null camera the view-projection of the last
// Begin3D that had one stays in use.
bool SimplePainter::Begin3D(const Camera* camera, const Mat4* world)
{
    if (m_BeginCount == 0 && camera && m_Ring.m_Buffer) {
        Mat4 viewProjection;
        Mat4Multiply(viewProjection, camera->GetProjection(), camera->GetView()); // view first
        m_World.m_ViewProjection.SetMatrix(0, viewProjection);
    }
    return BeginShared(m_BeginCount == 0 ? m_World : *m_pCurrent, false, world);
}

// The end that closes the outermost begin has to be of the same kind, since m_SavedViewport is
// filled by an outermost Begin2D alone. An end without a begin does nothing.
void SimplePainter::EndShared(bool screen)
{
    if (m_BeginCount == 0)
        return;
    m_pWorldStack->Pop();
    // Gives the enclosing begin its transform back: after Begin3D with A and a nested Begin3D with
    // B, the inner end makes A current again. It has to run while m_pCurrent is set and the pass
    // is open.
    ApplyWorld();
    if (--m_BeginCount > 0)
        return;
    m_pCurrent->m_pEffect->EndPass();
    m_pCurrent->m_pEffect->End();
    m_pCurrent = nullptr;
    glBindVertexArray(GLuint(m_SavedVertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_SavedArrayBuffer));
    if (screen)
        m_pDrawDevice->SetViewport(&m_SavedViewport);
}

void SimplePainter::End2D()
{
    EndShared(true);
}

void SimplePainter::End3D()
{
    EndShared(false);
}

// Maps room for count vertices and reports where it starts and how many were granted. With a
// capacity of 100 and 90 used, a request for 20 restarts at 0; a request for 200 restarts too and
// is granted 100. On success the buffer stays mapped and must be unmapped before GL draws from it.
bool SimplePainter::LockRing(uint32_t count, uint32_t* start, uint32_t* granted, Vertex** memory)
{
    if (!m_Ring.m_Buffer || count == 0)
        return false;
    // Appending never waits for the GPU; a call that does not fit restarts the ring.
    GLbitfield access = GL_MAP_WRITE_BIT;
    if (m_Ring.m_Capacity - m_Ring.m_Used >= count) {
        // The vertices past m_Used have not been handed out since the ring last restarted, so no
        // pending draw of this round reads them and the map need not synchronise.
        access |= GL_MAP_UNSYNCHRONIZED_BIT;
    } else {
        m_Ring.m_Used = 0;
        ++m_RingDiscards;
        count = std::min(count, m_Ring.m_Capacity);
        // Invalidating lets the driver supply fresh storage while earlier draws still read the old
        // contents.
        access |= GL_MAP_INVALIDATE_BUFFER_BIT;
    }
    // Bound again here because the map, and the later unmap, act on whatever array buffer is
    // bound, and a caller may have bound another since the begin.
    glBindBuffer(GL_ARRAY_BUFFER, m_Ring.m_Buffer);
    void* mapped = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(m_Ring.m_Used * sizeof(Vertex)),
                                    GLsizeiptr(count * sizeof(Vertex)), access);
    if (!mapped)
        return false;
    *start = m_Ring.m_Used;
    *granted = count;
    *memory = static_cast<Vertex*>(mapped);
    // Advances by what was granted, even if UnlockAndDraw then trims the tail or draws nothing.
    m_Ring.m_Used += count;
    return true;
}

// Second half of LockRing. The unmap comes before the early return, so a count too small to draw
// does not leave the buffer mapped. Two vertices of a triangle list are trimmed to 0 and skipped.
void SimplePainter::UnlockAndDraw(uint32_t primitive, uint32_t start, uint32_t count)
{
    glUnmapBuffer(GL_ARRAY_BUFFER);
    count = UsableVertices(primitive, count);
    if (count < MinimumVertices(primitive))
        return;
    glBindVertexArray(m_VertexLayout);
    glDrawArrays(GLPrimitive(primitive), GLint(start), GLsizei(count));
    m_pDrawDevice->CountDrawCalls(1);
}

template <typename VertexAt>
void SimplePainter::DrawChunk(uint32_t primitive, uint32_t count, const VertexAt& vertexAt)
{
    uint32_t start = 0, granted = 0;
    Vertex* memory = nullptr;
    if (!LockRing(count, &start, &granted, &memory))
        return;
    // The index passed to vertexAt counts from 0 within this piece; DrawVertices adds the offset
    // into the whole shape.
    for (uint32_t i = 0; i < granted; ++i)
        memory[i] = vertexAt(i);
    UnlockAndDraw(primitive, start, granted);
}

// Path for shapes of any length. vertexAt computes vertex i on demand and writes straight into the
// mapped buffer, so it can be asked for the same vertex twice when a shape is split.
template <typename VertexAt>
void SimplePainter::DrawVertices(uint32_t primitive, uint32_t count, const VertexAt& vertexAt)
{
    if (count < MinimumVertices(primitive) || !m_Ring.m_Buffer)
        return;
    const uint32_t capacity = m_Ring.m_Capacity;
    if (count <= capacity) {
        DrawChunk(primitive, count, vertexAt);
        return;
    }
    // Larger than the ring: split so every primitive is drawn once. Strips
    // repeat the vertices that join two pieces; fans repeat their centre.
    switch (primitive) {
    // With a capacity of 10 and 25 vertices the pieces are 0 to 9, 9 to 18 and 18 to 24. The loop
    // stops when fewer than two vertices remain, since one alone adds no line.
    case PAINTER_LINESTRIP:
        for (uint32_t first = 0; first + 1 < count; first += capacity - 1)
            DrawChunk(primitive, std::min(capacity, count - first),
                      [&](uint32_t i) { return vertexAt(first + i); });
        break;
    // Pieces overlap by two vertices: with a capacity of 10 and 20 vertices they are 0 to 9, 8 to
    // 17 and 16 to 19. The step is even only while kVertexCapacity is.
    case PAINTER_TRIANGLESTRIP:
        // An even step keeps every piece's winding.
        for (uint32_t first = 0; first + 2 < count; first += capacity - 2)
            DrawChunk(primitive, std::min(capacity, count - first),
                      [&](uint32_t i) { return vertexAt(first + i); });
        break;
    // Here first walks the rim, and one place per piece is kept for the centre. With a capacity of
    // 10 and 20 vertices the pieces are the centre with 1 to 9, with 9 to 17 and with 17 to 19.
    case PAINTER_TRIANGLEFAN:
        for (uint32_t first = 1; first + 1 < count; first += capacity - 2)
            DrawChunk(primitive, std::min(capacity - 1, count - first) + 1,
                      [&](uint32_t i) { return i == 0 ? vertexAt(0) : vertexAt(first + i - 1); });
        break;
    default: {
        // Rounded down so that no primitive straddles two pieces: a capacity of 10 gives triangle
        // pieces of 9. Incomplete leftovers at the end are trimmed by UnlockAndDraw.
        const uint32_t piece = UsableVertices(primitive, capacity);
        for (uint32_t first = 0; first < count; first += piece)
            DrawChunk(primitive, std::min(piece, count - first),
                      [&](uint32_t i) { return vertexAt(first + i); });
        break;
    }
    }
}

void SimplePainter::DrawLineStrip2D(const float* points, uint32_t count, const float* colour)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    // Whole pixels are pixel centres to a caller; GL puts those half a pixel further on.
    DrawVertices(PAINTER_LINESTRIP, count, [&](uint32_t i) {
        // Lines and points in 2D lie at depth 1, the far end of the projection, while DrawRect2D
        // uses depth 0.
        return Vertex{points[2 * i] + 0.5f, points[2 * i + 1] + 0.5f, 1.0f, argb};
    });
}

void SimplePainter::DrawLineStrip3D(const float* points, uint32_t count, const float* colour)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_LINESTRIP, count, [&](uint32_t i) {
        return Vertex{points[3 * i], points[3 * i + 1], points[3 * i + 2], argb};
    });
}

void SimplePainter::DrawLineLoop2D(const float* points, uint32_t count, const float* colour)
{
    if (!points || count < 2)
        return;
    const uint32_t argb = PackColour(colour);
    // One extra vertex repeats point 0 to close the loop: four points make five vertices and four
    // lines.
    DrawVertices(PAINTER_LINESTRIP, count + 1, [&](uint32_t i) {
        const uint32_t k = i == count ? 0 : i;
        return Vertex{points[2 * k] + 0.5f, points[2 * k + 1] + 0.5f, 1.0f, argb};
    });
}

void SimplePainter::DrawLine2D(float x0, float y0, float x1, float y1, const float* colour)
{
    const float points[4] = {x0, y0, x1, y1};
    DrawLineStrip2D(points, 2, colour);
}

void SimplePainter::DrawLine3D(float x0, float y0, float z0, float x1, float y1, float z1,
                               const float* colour)
{
    const float points[6] = {x0, y0, z0, x1, y1, z1};
    DrawLineStrip3D(points, 2, colour);
}

void SimplePainter::DrawLineList3D(const float* points, uint32_t count, const float* colour)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_LINELIST, count, [&](uint32_t i) {
        return Vertex{points[3 * i], points[3 * i + 1], points[3 * i + 2], argb};
    });
}

void SimplePainter::DrawPoints2D(const float* points, uint32_t count, const float* colour)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_POINTLIST, count, [&](uint32_t i) {
        return Vertex{points[2 * i] + 0.5f, points[2 * i + 1] + 0.5f, 1.0f, argb};
    });
}

void SimplePainter::DrawAxes()
{
    static const float kRed[4] = {1, 0, 0, 1}, kGreen[4] = {0, 1, 0, 1}, kBlue[4] = {0, 0, 1, 1};
    DrawLine3D(0, 0, 0, 1, 0, 0, kRed);
    DrawLine3D(0, 0, 0, 0, 1, 0, kGreen);
    DrawLine3D(0, 0, 0, 0, 0, 1, kBlue);
}

// Unit arc in the z 0 plane, with angles in radians running from +y towards +x. The order of a and
// b does not matter.
void SimplePainter::DrawArc(float a, float b, const float* colour, float step)
{
    const float low = std::min(a, b);
    const float range = std::fabs(b - a);
    // The point count is rounded down and the points are then spread evenly, so both ends are met
    // exactly: a range of 1 with step 0.3 gives 4.33, hence 4 points 0.333 apart. The negated test
    // below also catches the NaN of 0 / 0.
    const float steps = range / step + 1.0f;
    // Fewer than two points (or a step of no use) draw nothing.
    if (!(steps >= 2.0f))
        return;
    // Compared as a float first, because converting a huge or infinite value to an integer is
    // undefined.
    const uint32_t n = steps >= float(kArcPoints) ? kArcPoints : uint32_t(steps);
    float points[3 * kArcPoints];
    for (uint32_t i = 0; i < n; ++i) {
        const float t = low + float(i) * range / float(n - 1);
        points[3 * i] = std::sin(t);
        points[3 * i + 1] = std::cos(t);
        points[3 * i + 2] = 0.0f;
    }
    DrawLineStrip3D(points, n, colour);
}

void SimplePainter::DrawCircle(const float* colour, uint32_t segments)
{
    DrawCircleAt(colour, Vec3(0, 0, 0), 1.0f, segments);
}

void SimplePainter::DrawCircleAt(const float* colour, const Vec3& centre, float radius, uint32_t segments)
{
    // The sum is done in 64 bits so that the largest segment count is clamped instead of wrapping
    // to 0. Four segments give five points, a quarter turn apart; fewer than two segments draw
    // nothing.
    const uint32_t n = std::min<uint64_t>(uint64_t(segments) + 1, kCirclePoints);
    if (n < 3)
        return;
    const float step = kTwoPi / float(n - 1);
    float points[3 * kCirclePoints];
    for (uint32_t i = 0; i + 1 < n; ++i) {
        points[3 * i] = centre.x + radius * std::sin(float(i) * step);
        points[3 * i + 1] = centre.y + radius * std::cos(float(i) * step);
        points[3 * i + 2] = centre.z;
    }
    // Copies the first point instead of computing the sine of a full turn, which rounding would
    // leave slightly off, so the circle closes exactly.
    for (int k = 0; k < 3; ++k)
        points[3 * (n - 1) + k] = points[k];
    DrawLineStrip3D(points, n, colour);
}

void SimplePainter::DrawDisc(const float* colour, uint32_t segments)
{
    // Centre, rim points and one more rim point to close: 8 segments give 10 vertices an eighth of
    // a turn apart. Zero segments give n = 2, which returns before the division by n - 2.
    const uint32_t n = std::min<uint64_t>(uint64_t(segments) + 2, kDiscPoints);
    if (n < 3)
        return;
    const float step = kTwoPi / float(n - 2);
    float points[3 * kDiscPoints] = {0.0f, 0.0f, 0.0f};
    // Vertex 0 stays the centre at the origin, so the rim starts at index 1 and its angle at i -
    // 1.
    for (uint32_t i = 1; i < n; ++i) {
        points[3 * i] = std::sin(float(i - 1) * step);
        points[3 * i + 1] = std::cos(float(i - 1) * step);
        points[3 * i + 2] = 0.0f;
    }
    DrawTriangleFan(colour, points, n);
}

void SimplePainter::DrawRect2D(const float* colour, const float corner[2], const float opposite[2])
{
    if (!corner || !opposite)
        return;
    const uint32_t argb = PackColour(colour);
    // Corners in order around the rectangle, as the fan needs. No half pixel is added: the
    // coordinates are pixel edges, so 0 to 10 covers pixels 0 to 9.
    const float x[4] = {corner[0], opposite[0], opposite[0], corner[0]};
    const float y[4] = {corner[1], corner[1], opposite[1], opposite[1]};
    DrawVertices(PAINTER_TRIANGLEFAN, 4, [&](uint32_t i) { return Vertex{x[i], y[i], 0.0f, argb}; });
}

void SimplePainter::DrawTriangleFan(const float* colour, const float* points, uint32_t count)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_TRIANGLEFAN, count, [&](uint32_t i) {
        return Vertex{points[3 * i], points[3 * i + 1], points[3 * i + 2], argb};
    });
}

void SimplePainter::DrawTriangleStrip(const float* colour, const float* points, uint32_t count)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_TRIANGLESTRIP, count, [&](uint32_t i) {
        return Vertex{points[3 * i], points[3 * i + 1], points[3 * i + 2], argb};
    });
}

void SimplePainter::DrawTriangleList(const float* colour, const float* points, uint32_t count)
{
    if (!points)
        return;
    const uint32_t argb = PackColour(colour);
    DrawVertices(PAINTER_TRIANGLELIST, count, [&](uint32_t i) {
        return Vertex{points[3 * i], points[3 * i + 1], points[3 * i + 2], argb};
    });
}

// Writes straight into the ring buffer, without DrawVertices and its splitting, so the whole strip
// has to fit in one lock.
void SimplePainter::DrawRing(const float* colour, float innerRadius, float outerRadius, uint32_t segments)
{
    // More than 36 segments would pass the 74-vertex limit: 36 are drawn.
    segments = std::min(segments, (kRingVertices - 2) / 2);
    const uint32_t count = 2 * segments + 2;
    if (segments == 0 || count < 4)
        return;
    uint32_t start = 0, granted = 0;
    Vertex* memory = nullptr;
    if (!LockRing(count, &start, &granted, &memory))
        return;
    // A short grant would leave the ring open, so nothing is drawn; the buffer still has to be
    // unmapped.
    if (granted < count) {
        glUnmapBuffer(GL_ARRAY_BUFFER);
        return;
    }
    const uint32_t argb = PackColour(colour);
    const float step = kTwoPi / float(segments);
    for (uint32_t i = 0; i <= segments; ++i) {
        // The last pair reuses angle 0, so the strip ends on exactly the vertices it began with.
        const uint32_t k = i == segments ? 0 : i;
        const float s = std::sin(float(k) * step), c = std::cos(float(k) * step);
        memory[2 * i] = Vertex{outerRadius * s, outerRadius * c, 0.0f, argb};
        memory[2 * i + 1] = Vertex{innerRadius * s, innerRadius * c, 0.0f, argb};
    }
    UnlockAndDraw(PAINTER_TRIANGLESTRIP, start, count);
}

void SimplePainter::DrawUnitSphere(const float* colour, uint32_t slices, uint32_t stacks)
{
    DrawSphere(Vec3(0, 0, 0), 1.0f, colour, slices, stacks);
}

// Draws one triangle strip per band of latitude, from the pole at -y to the one at +y. With 4
// stacks each band spans 45 degrees, the first from -90 to -45. The guard on slices keeps slices -
// 1 from being zero.
void SimplePainter::DrawSphere(const Vec3& centre, float radius, const float* colour, uint32_t slices,
                               uint32_t stacks)
{
    if (stacks == 0 || slices < 2)
        return;
    const uint32_t n = std::min<uint64_t>(2 * uint64_t(slices) + 2, kSphereBandVertices);
    if (n < 4)
        return;
    const float halfPi = kTwoPi / 4.0f;
    const float latitudeStep = (kTwoPi / 2.0f) / float(stacks);
    const float longitudeStep = kTwoPi / float(slices - 1);
    float points[3 * kSphereBandVertices];
    for (uint32_t band = 0; band < stacks; ++band) {
        const float lower = -halfPi + float(band) * latitudeStep;
        const float upper = lower + latitudeStep;
        for (uint32_t pair = 0; 2 * pair + 1 < n; ++pair) {
            // The last pair repeats the first.
            const uint32_t k = 2 * pair + 2 >= n ? 0 : pair;
            const float longitude = float(k) * longitudeStep;
            const float latitudes[2] = {lower, upper};
            for (int j = 0; j < 2; ++j) {
                // Lower and upper points alternate, as a triangle strip needs: pair 3 fills
                // vertices 6 and 7. At the poles the cosine is about 0, so that side of the band
                // shrinks to a point.
                float* p = &points[3 * (2 * pair + j)];
                p[0] = std::cos(longitude) * std::cos(latitudes[j]) * radius + centre.x;
                p[1] = std::sin(latitudes[j]) * radius + centre.y;
                p[2] = std::sin(longitude) * std::cos(latitudes[j]) * radius + centre.z;
            }
        }
        // The array can be refilled for the next band because the vertices are copied into the
        // ring buffer before this returns.
        DrawTriangleStrip(colour, points, n);
    }
}

void SimplePainter::DrawWireCube(const float* colour, const Vec3& centre, float edgeLength)
{
    const float h = edgeLength * 0.5f;
    // Corner i has x from bit 0, y from bit 1, z from bit 2.
    auto corner = [&](int i, float* out) {
        out[0] = centre.x + ((i & 1) ? h : -h);
        out[1] = centre.y + ((i & 2) ? h : -h);
        out[2] = centre.z + ((i & 4) ? h : -h);
    };
    // The two corners of an edge differ in one bit: the first four edges run along x, the next
    // four along y and the last four along z. Corner 5, binary 101, lies at +x, -y, +z.
    static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                      {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    float points[3 * 24];
    for (int e = 0; e < 12; ++e) {
        corner(kEdges[e][0], &points[6 * e]);
        corner(kEdges[e][1], &points[6 * e + 3]);
    }
    DrawLineList3D(points, 24, colour);
}

// Returns null when any step of Create fails; releasing the painter then frees whatever Create had
// already acquired.
SimplePainter* CreateSimplePainter(DrawDevice* drawDevice)
{
    LogPrint(4, "  Allocating SimplePainter...\n");
    auto* painter = new SimplePainter();
    LogPrint(4, "  Invoking SimplePainter.Create...\n");
    if (!painter->Create(drawDevice)) {
        LogWarning("CreateSimplePainter: SimplePainter::Create failed\n");
        painter->Release();
        return nullptr;
    }
    return painter;
}
