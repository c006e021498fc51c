/*
 * Collects vertices in a CPU copy of one slice and sends them to GL a slice at a time. Begin opens
 * a slice, AddVertices has the derived class write primitives into it, and a full slice or End
 * leads to Draw, which uploads at the cursor and draws between SaveState and RestoreState. Attach
 * has to succeed before Begin will, and it makes the buffer through OnResetDevice, the same path a
 * device reset takes.
 */
#include "engine/render/VertexBatch.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"

VertexBatch::VertexBatch(uint32_t inputStride, int primitiveType, uint32_t vertexStride)
    : m_InputStride(inputStride), m_PrimitiveType(primitiveType), m_VertexStride(vertexStride)
{
    // Other types give 0, which AddVertices turns away before it would divide by it.
    m_VerticesPerPrimitive =
        primitiveType == PRIMITIVE_LINE_LIST ? 2u : (primitiveType == PRIMITIVE_TRIANGLE_LIST ? 3u : 0u);
}

VertexBatch::~VertexBatch()
{
    // The concrete kind's part is gone by now: only the base's objects remain.
    ReleaseResources();
    if (m_pDevice) {
        m_pDevice->UnregisterClient(this);
        SafeRelease(m_pDevice);
    }
}

bool VertexBatch::Attach(DrawDevice* device, uint32_t capacity, uint32_t sliceSize)
{
    // Attaching again first gives up the GL objects and the earlier device, so a failure further
    // down leaves nothing of the old setup.
    OnLostDevice();
    if (m_pDevice) {
        m_pDevice->UnregisterClient(this);
        SafeRelease(m_pDevice);
    }
    if (!device) {
        LogWarning("VertexBatch::Attach: no draw device\n");
        return false;
    }
    if (!device->RegisterClient(this)) {
        LogWarning("VertexBatch::Attach: the draw device refused the client\n");
        return false;
    }
    m_pDevice = device;
    m_pDevice->AddRef();
    // Whole primitives per slice and whole slices per buffer, so that a slice
    // never takes half a primitive and the ring never runs past the buffer.
    const uint32_t perPrimitive = m_VerticesPerPrimitive ? m_VerticesPerPrimitive : 1;
    // Integer division rounds down: for triangles, capacity 100 and slice 16 become slice 15 and
    // capacity 90 (six slices). A slice below one primitive is raised to one primitive, a capacity
    // below one slice to one slice.
    m_SliceSize = sliceSize / perPrimitive * perPrimitive;
    if (m_SliceSize == 0)
        m_SliceSize = perPrimitive;
    m_Capacity = capacity / m_SliceSize * m_SliceSize;
    if (m_Capacity == 0)
        m_Capacity = m_SliceSize;
    if (m_SliceSize != sliceSize || m_Capacity != capacity)
        LogWarning("VertexBatch::Attach: capacity %u and slice %u taken as %u and %u\n", capacity, sliceSize,
                   m_Capacity, m_SliceSize);
    m_Cursor = 0;
    if (!OnResetDevice()) {
        LogWarning("VertexBatch::Attach: the vertex buffer could not be made\n");
        Detach();
        return false;
    }
    return true;
}

void VertexBatch::Detach()
{
    OnLostDevice();
    if (m_pDevice) {
        m_pDevice->UnregisterClient(this);
        SafeRelease(m_pDevice);
    }
}

void VertexBatch::ReleaseResources()
{
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    m_VertexArray = m_VertexBuffer = 0;
    // What was written into the lost buffer is not drawn.
    m_bLocked = false;
    m_pWrite = nullptr;
    m_Written = 0;
}

void VertexBatch::OnLostDevice()
{
    ReleaseResources();
}

bool VertexBatch::OnResetDevice()
{
    ReleaseResources();
    if (!m_pDevice)
        return false;
    // Errors left by earlier GL calls are taken out here, so that the check after the setup speaks
    // for these calls.
    TakeGLError();
    GLint previousArray = 0, previousBuffer = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(m_Capacity) * m_VertexStride), nullptr, GL_STREAM_DRAW);
    // The buffer must be bound by now: glVertexAttribPointer records the current GL_ARRAY_BUFFER
    // into the vertex array with each attribute.
    const bool layout = CreateLayout();
    glBindVertexArray(GLuint(previousArray));
    // The array buffer binding is not part of a vertex array's state, so it is put back
    // separately.
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
    const GLenum error = TakeGLError();
    if (!layout || error != GL_NO_ERROR || !m_VertexArray || !m_VertexBuffer) {
        LogWarning("VertexBatch::OnResetDevice: buffer not made (%s)\n", GLErrorName(error));
        ReleaseResources();
        return false;
    }
    m_Slice.assign(size_t(m_SliceSize) * m_VertexStride, 0);
    // Inside a batch the writing goes on in a fresh slice.
    if (m_bInside)
        LockSlice();
    return true;
}

void VertexBatch::LockSlice()
{
    // Without a buffer the slice stays closed and m_pWrite null, which stops the loop in
    // AddVertices.
    m_pWrite = m_VertexBuffer && !m_Slice.empty() ? m_Slice.data() : nullptr;
    m_Written = 0;
    m_bLocked = m_pWrite != nullptr;
}

bool VertexBatch::Begin()
{
    if (!m_pDevice || m_bInside)
        return false;
    m_bInside = true;
    SetupRenderState();
    LockSlice();
    return true;
}

void VertexBatch::SaveState()
{
    SavedState& s = m_Saved;
    glGetIntegerv(GL_CURRENT_PROGRAM, &s.m_Program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.m_VertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &s.m_ArrayBuffer);
    s.m_bBlend = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &s.m_BlendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &s.m_BlendDest);
    s.m_bDepthTest = glIsEnabled(GL_DEPTH_TEST);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    s.m_bDepthWrite = depthWrite == GL_TRUE;
    s.m_bCull = glIsEnabled(GL_CULL_FACE);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &s.m_ActiveTexture);
    // Texture and sampler bindings belong to the active unit, so the caller's unit is recorded
    // before unit 0 is selected to read them.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.m_Texture0);
    glGetIntegerv(GL_SAMPLER_BINDING, &s.m_Sampler0);
}

void VertexBatch::RestoreState()
{
    const SavedState& s = m_Saved;
    glUseProgram(GLuint(s.m_Program));
    glBindVertexArray(GLuint(s.m_VertexArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(s.m_ArrayBuffer));
    if (s.m_bBlend)
        glEnable(GL_BLEND);
    else
        glDisable(GL_BLEND);
    glBlendFunc(GLenum(s.m_BlendSource), GLenum(s.m_BlendDest));
    if (s.m_bDepthTest)
        glEnable(GL_DEPTH_TEST);
    else
        glDisable(GL_DEPTH_TEST);
    glDepthMask(s.m_bDepthWrite ? GL_TRUE : GL_FALSE);
    if (s.m_bCull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    glActiveTexture(GL_TEXTURE0);
    glBindSampler(0, GLuint(s.m_Sampler0));
    glBindTexture(GL_TEXTURE_2D, GLuint(s.m_Texture0));
    glActiveTexture(GLenum(s.m_ActiveTexture));
}

bool VertexBatch::AddVertices(const void* source, uint32_t count, const void* userData)
{
    if (!source || count == 0)
        return false;
    if (m_VerticesPerPrimitive == 0 || count % m_VerticesPerPrimitive != 0) {
        LogWarning("VertexBatch::AddVertices: %u vertices are not whole primitives\n", count);
        return false;
    }
    const bool automatic = !m_bInside;
    if (automatic && !Begin())
        return false;
    const uint8_t* input = static_cast<const uint8_t*>(source);
    for (uint32_t done = 0; done < count; done += m_VerticesPerPrimitive) {
        // Nothing is written while no slice is open (the buffer is gone).
        if (!m_bLocked || !m_pWrite)
            break;
        // m_SliceSize is a multiple of the primitive's size, so the count reaches it exactly and a
        // whole primitive fits whenever a slice is open. With 12 per slice, triangles start at
        // vertices 0, 3, 6 and 9, and the fourth one triggers the draw.
        WritePrimitive(m_pWrite + size_t(m_Written) * m_VertexStride, input + size_t(done) * m_InputStride,
                       m_VerticesPerPrimitive, userData);
        m_Written += m_VerticesPerPrimitive;
        if (m_Written >= m_SliceSize)
            DrawSlice();
    }
    if (automatic)
        End();
    return true;
}

void VertexBatch::Draw()
{
    if (m_Written == 0 || !m_VertexBuffer)
        return;
    // The caller's state stands between draws: each draw sets the batch's
    // own and puts the caller's back.
    SaveState();
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    // Back at the front of the ring the old contents are given up (the
    // driver may still be drawing from them); later slices go after them.
    if (m_Cursor == 0)
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(size_t(m_Capacity) * m_VertexStride), nullptr,
                     GL_STREAM_DRAW);
    // Upload offset and first vertex both come from the cursor: at cursor 24 with a 36-byte vertex
    // the data goes to byte 864 and glDrawArrays starts at vertex 24.
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(size_t(m_Cursor) * m_VertexStride),
                    GLsizeiptr(size_t(m_Written) * m_VertexStride), m_Slice.data());
    BindForDraw();
    glDrawArrays(m_PrimitiveType == PRIMITIVE_LINE_LIST ? GL_LINES : GL_TRIANGLES, GLint(m_Cursor),
                 GLsizei(m_Written));
    RestoreState();
    m_LastDrawStart = m_Cursor;
    m_LastDrawCount = m_Written;
    if (m_pDevice)
        m_pDevice->CountDrawCalls(1);
}

void VertexBatch::AdvanceCursor()
{
    // With the default capacity 96 and slice 12 the cursor runs 0, 12 and so on up to 84, then
    // returns to 0.
    m_Cursor += m_SliceSize;
    if (m_Cursor >= m_Capacity)
        m_Cursor = 0;
}

void VertexBatch::DrawSlice()
{
    // The order matters: Draw reads the cursor and count of the slice just filled, and only then
    // does LockSlice set the count to zero. SetupRenderState is not run again, so what the derived
    // class keeps across a batch carries on.
    m_bLocked = false;
    Draw();
    AdvanceCursor();
    LockSlice();
}

void VertexBatch::End()
{
    if (!m_bInside)
        return;
    m_bLocked = false;
    m_pWrite = nullptr;
    // A partly filled slice is drawn with just its written vertices, yet the cursor moves by a
    // whole slice, so the next batch starts on a slice boundary.
    Draw();
    m_Written = 0;
    // The cursor moves on even when nothing was drawn.
    AdvanceCursor();
    m_bInside = false;
}
