/*
 * Collects particle vertices and indices in large buffers and draws them in batches, through
 * OpenGL or, in memory mode, by handing each batch to a sink. Lock gives write access,
 * GetWritePointers shows where the next element goes, Reserve claims what is written, and Flush
 * draws everything claimed and starts again from zero. OnResetDevice rebuilds the GL buffers and
 * OnLostDevice drops them; the quad index list is written once per rebuild and shared by batches
 * of plain quads.
 */
#include "engine/fx/ParticleQuadBuffer.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"

#include <cstddef>

namespace {

constexpr GLsizeiptr kVertexBytes = GLsizeiptr(ParticleQuadBuffer::kMaxVertices * sizeof(ParticleVertex));
constexpr GLsizeiptr kIndexBytes = GLsizeiptr(ParticleQuadBuffer::kMaxIndices * sizeof(uint16_t));

// Keeps the vertex array and array buffer bindings of whoever called and puts
// them back: the buffer binds its own to map and draw.
class BindingKeeper {
public:
    // The element array binding needs no saving, because it is part of the vertex array's state.
    // The object must be made before the first bind it is to undo.
    BindingKeeper()
    {
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_VertexArray);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_ArrayBuffer);
    }
    ~BindingKeeper()
    {
        glBindVertexArray(GLuint(m_VertexArray));
        glBindBuffer(GL_ARRAY_BUFFER, GLuint(m_ArrayBuffer));
    }

private:
    GLint m_VertexArray = 0;
    GLint m_ArrayBuffer = 0;
};

void* MapWhole(GLenum target, GLsizeiptr bytes)
{
    // Invalidation lets the driver give fresh memory instead of waiting for the GPU, but the old
    // contents are gone: vertices not flushed before Unlock do not survive the next Lock.
    return glMapBufferRange(target, 0, bytes, GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT);
}

} // namespace

ParticleQuadBuffer::~ParticleQuadBuffer()
{
    ReleaseBuffers();
    if (m_pDevice && m_bRegistered)
        m_pDevice->UnregisterClient(this);
    SafeRelease(m_pDevice);
}

void ParticleQuadBuffer::FillQuadIndices(uint16_t* out)
{
    // Quad k uses vertices 4k to 4k + 3 as two triangles that share the edge between corners 1 and
    // 3. For k = 2 this writes 8, 9, 11 and 11, 9, 10. The highest index, 4 * kMaxQuads - 1, must
    // fit 16 bits.
    for (uint32_t k = 0; k < kMaxQuads; ++k) {
        const uint16_t base = uint16_t(4 * k);
        uint16_t* quad = out + 6 * k;
        quad[0] = base;
        quad[1] = uint16_t(base + 1);
        quad[2] = uint16_t(base + 3);
        quad[3] = uint16_t(base + 3);
        quad[4] = uint16_t(base + 1);
        quad[5] = uint16_t(base + 2);
    }
}

bool ParticleQuadBuffer::Init(DrawDevice* device)
{
    if (!device) {
        LogWarning("ParticleQuadBuffer::Init: no draw device\n");
        return false;
    }
    if (!device->RegisterClient(this)) {
        LogWarning("ParticleQuadBuffer::Init: the draw device refused the client\n");
        return false;
    }
    m_bRegistered = true;
    m_pDevice = device;
    m_pDevice->AddRef();
    // On failure the registration and the reference stay, and the destructor undoes them.
    return OnResetDevice();
}

void ParticleQuadBuffer::InitInMemory(BatchSink sink)
{
    m_bInMemory = true;
    m_Sink = std::move(sink);
    m_MemoryVertices.assign(kMaxVertices, ParticleVertex{});
    m_MemoryIndices.assign(kMaxIndices, 0);
    m_MemoryQuadIndices.assign(kMaxIndices, 0);
    FillQuadIndices(m_MemoryQuadIndices.data());
}

void ParticleQuadBuffer::ReleaseBuffers()
{
    if (m_bInMemory) {
        m_pVertexWrite = nullptr;
        m_pIndexWrite = nullptr;
        return;
    }
    if (IsLocked())
        Unlock();
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    GLuint buffers[3] = {m_VertexBuffer, m_IndexBuffer, m_QuadIndexBuffer};
    for (GLuint buffer : buffers)
        if (buffer)
            glDeleteBuffers(1, &buffer);
    // Zeroed names keep a second call from deleting anything; geometry still pending is dropped
    // with the buffers.
    m_VertexArray = m_VertexBuffer = m_IndexBuffer = m_QuadIndexBuffer = 0;
    m_VertexCount = m_TriangleCount = 0;
}

void ParticleQuadBuffer::OnLostDevice()
{
    ReleaseBuffers();
}

bool ParticleQuadBuffer::OnResetDevice()
{
    if (m_bInMemory)
        return true;
    ReleaseBuffers();
    if (!m_pDevice)
        return false;
    BindingKeeper keep;
    glGenVertexArrays(1, &m_VertexArray);
    glBindVertexArray(m_VertexArray);
    const struct {
        GLuint* buffer;
        GLenum target;
        GLenum usage;
        GLsizeiptr bytes;
        const char* name;
    } buffers[3] = {
        {&m_VertexBuffer, GL_ARRAY_BUFFER, GL_DYNAMIC_DRAW, kVertexBytes, "vertex"},
        {&m_IndexBuffer, GL_ELEMENT_ARRAY_BUFFER, GL_DYNAMIC_DRAW, kIndexBytes, "index"},
        {&m_QuadIndexBuffer, GL_ELEMENT_ARRAY_BUFFER, GL_STATIC_DRAW, kIndexBytes, "quad index"},
    };
    // Clears errors left by earlier GL calls, so that the loop checks only its own.
    TakeGLError();
    for (const auto& b : buffers) {
        glGenBuffers(1, b.buffer);
        glBindBuffer(b.target, *b.buffer);
        glBufferData(b.target, b.bytes, nullptr, b.usage);
        const GLenum error = TakeGLError();
        if (!*b.buffer || error != GL_NO_ERROR) {
            LogWarning("ParticleQuadBuffer: the %s buffer could not be made (%s)\n", b.name,
                       GLErrorName(error));
            ReleaseBuffers();
            return false;
        }
    }
    // Attribute setup records the buffer bound to GL_ARRAY_BUFFER in the vertex array, so both
    // must be bound first.
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    EnableParticleVertexAttributes();

    // The quad indices, locked whole once.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    void* quads = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, kIndexBytes, GL_MAP_WRITE_BIT);
    if (!quads) {
        LogWarning("ParticleQuadBuffer: the quad index buffer could not be locked\n");
        ReleaseBuffers();
        return false;
    }
    FillQuadIndices(static_cast<uint16_t*>(quads));
    // A false result means the contents were lost while mapped. These indices are not written
    // again until the next reset, so the buffers are given up.
    if (glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) != GL_TRUE) {
        LogWarning("ParticleQuadBuffer: the quad indices were lost while written\n");
        ReleaseBuffers();
        return false;
    }
    return true;
}

bool ParticleQuadBuffer::Lock()
{
    if (IsLocked())
        return true;
    if (m_bInMemory) {
        m_pVertexWrite = m_MemoryVertices.data();
        m_pIndexWrite = m_MemoryIndices.data();
        return true;
    }
    if (!m_VertexBuffer)
        return false;
    BindingKeeper keep;
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    void* vertices = MapWhole(GL_ARRAY_BUFFER, kVertexBytes);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    void* indices = vertices ? MapWhole(GL_ELEMENT_ARRAY_BUFFER, kIndexBytes) : nullptr;
    // Both buffers are mapped or neither: the write pointers are stored only after both succeed.
    if (!vertices || !indices) {
        LogWarning("ParticleQuadBuffer::Lock: the buffers could not be mapped\n");
        if (vertices)
            glUnmapBuffer(GL_ARRAY_BUFFER);
        return false;
    }
    m_pVertexWrite = static_cast<ParticleVertex*>(vertices);
    m_pIndexWrite = static_cast<uint16_t*>(indices);
    return true;
}

void ParticleQuadBuffer::Unlock()
{
    if (!IsLocked())
        return;
    m_pVertexWrite = nullptr;
    m_pIndexWrite = nullptr;
    if (m_bInMemory)
        return;
    BindingKeeper keep;
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glUnmapBuffer(GL_ARRAY_BUFFER);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
}

void ParticleQuadBuffer::GetWritePointers(ParticleVertex*& vertices, uint32_t& vertexCount,
                                          uint16_t** indices, uint32_t* triangleCount) const
{
    // Points past what is already reserved: after 8 vertices and 4 triangles, vertices starts at 8
    // and indices at 12. A caller's own indices count from the start of the buffer, so vertexCount
    // is the base to add to them. While unlocked the pointers are null but the counts are still
    // given.
    vertices = m_pVertexWrite ? m_pVertexWrite + m_VertexCount : nullptr;
    vertexCount = m_VertexCount;
    if (indices)
        *indices = m_pIndexWrite ? m_pIndexWrite + 3 * m_TriangleCount : nullptr;
    if (triangleCount)
        *triangleCount = m_TriangleCount;
}

void ParticleQuadBuffer::Reserve(uint32_t vertices, uint32_t triangles)
{
    // No limit is checked here; the caller must flush before the totals pass kMaxVertices or
    // kMaxIndices.
    m_VertexCount += vertices;
    m_TriangleCount += triangles;
}

void ParticleQuadBuffer::Flush(bool useQuadIndices)
{
    if (m_VertexCount == 0 || m_TriangleCount == 0) {
        m_VertexCount = 0;
        m_TriangleCount = 0;
        return;
    }
    const bool wasLocked = IsLocked();
    ++m_FlushCount;
    if (m_bInMemory) {
        if (m_Sink) {
            ParticleBatch batch;
            // The batch points into the buffer's own arrays, which later writes overwrite, so a
            // sink must copy what it wants to keep.
            batch.m_pVertices = m_MemoryVertices.data();
            batch.m_VertexCount = m_VertexCount;
            batch.m_pIndices = useQuadIndices ? nullptr : m_MemoryIndices.data();
            batch.m_TriangleCount = m_TriangleCount;
            batch.m_bQuadIndices = useQuadIndices;
            m_Sink(batch);
        }
        m_VertexCount = 0;
        m_TriangleCount = 0;
        return;
    }
    // GL does not draw from buffers mapped this way, so they are unmapped first and locked again
    // at the end. That gives new mappings: write pointers fetched before a Flush are stale after
    // it.
    Unlock();
    if (m_VertexBuffer) {
        BindingKeeper keep;
        glBindVertexArray(m_VertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, useQuadIndices ? m_QuadIndexBuffer : m_IndexBuffer);
        // Three quads, with 12 vertices and 6 triangles, draw 18 indices in the vertex range 0 to
        // 11.
        glDrawRangeElements(GL_TRIANGLES, 0, m_VertexCount - 1, GLsizei(3 * m_TriangleCount),
                            GL_UNSIGNED_SHORT, nullptr);
        if (m_pDevice)
            m_pDevice->CountDrawCalls(1);
    }
    m_VertexCount = 0;
    m_TriangleCount = 0;
    // If this fails, the write pointers stay null.
    if (wasLocked)
        Lock();
}

bool ParticleQuadBuffer::ReadQuadIndices(std::vector<uint16_t>& out) const
{
    if (m_bInMemory) {
        out = m_MemoryQuadIndices;
        return true;
    }
    if (!m_QuadIndexBuffer)
        return false;
    out.assign(kMaxIndices, 0);
    BindingKeeper keep;
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_QuadIndexBuffer);
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, kIndexBytes, out.data());
    // BindingKeeper does not undo an element binding made inside this vertex array, so it is set
    // back by hand.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    return true;
}
