/*
 * Collects triangles in main memory and draws them from GL buffers of fixed size. A caller locks,
 * writes at the pointers from GetWritePointers and commits what it wrote; unlocking uploads
 * everything committed so far, and only then can it be drawn. The vertex and triangle counts mark
 * both the next write position and the amount to upload and draw. They survive locking and
 * drawing, and go back to zero on a flush, a clear or the loss of the buffers.
 */
#include "engine/fx/DynamicMeshBuilder.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"

#include <cstddef>

DynamicMeshBuilder::~DynamicMeshBuilder()
{
    Detach();
}

bool DynamicMeshBuilder::Attach(DrawDevice* device)
{
    if (!device) {
        LogWarning("DynamicMeshBuilder::Attach: no draw device\n");
        return false;
    }
    if (m_pDevice)
        Detach();
    if (!device->RegisterClient(this)) {
        LogWarning("DynamicMeshBuilder::Attach: the draw device refused the client\n");
        return false;
    }
    m_pDevice = device;
    m_pDevice->AddRef();
    if (!OnResetDevice()) {
        LogWarning("DynamicMeshBuilder::Attach: the buffers could not be made\n");
        // Detach undoes both the registration and the reference taken above.
        Detach();
        return false;
    }
    return true;
}

void DynamicMeshBuilder::Detach()
{
    OnLostDevice();
    if (m_pDevice) {
        m_pDevice->UnregisterClient(this);
        SafeRelease(m_pDevice);
    }
}

// Sets the GL names to zero after deleting them, so it can run repeatedly, as Attach, Detach and
// OnResetDevice make it do. Geometry not yet drawn is lost.
void DynamicMeshBuilder::OnLostDevice()
{
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
    if (m_VertexBuffer)
        glDeleteBuffers(1, &m_VertexBuffer);
    if (m_IndexBuffer)
        glDeleteBuffers(1, &m_IndexBuffer);
    m_VertexArray = m_VertexBuffer = m_IndexBuffer = 0;
    m_bCreated = false;
    m_bLocked = false;
    m_VertexCount = 0;
    m_TriangleCount = 0;
    m_pLockedVertices = nullptr;
    m_pLockedIndices = nullptr;
    m_Vertices.clear();
    m_Vertices.shrink_to_fit();
    m_Indices.clear();
    m_Indices.shrink_to_fit();
}

bool DynamicMeshBuilder::OnResetDevice()
{
    OnLostDevice();
    TakeGLError();
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    GLint previousBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);

    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_VertexBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    // The vertex array has to be bound first, because it records the element buffer binding. The
    // vertex buffer has to be bound before the attributes are set up, because they refer to the
    // buffer bound at that time.
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kMaxVertices * sizeof(DynamicMeshVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kMaxIndices * sizeof(uint16_t)), nullptr,
                 GL_STREAM_DRAW);
    EnableParticleVertexAttributes();
    glBindVertexArray(GLuint(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));

    const GLenum error = TakeGLError();
    if (error != GL_NO_ERROR || !m_VertexArray || !m_VertexBuffer || !m_IndexBuffer) {
        LogWarning("DynamicMeshBuilder::OnResetDevice: buffers not made (%s)\n", GLErrorName(error));
        OnLostDevice();
        return false;
    }
    // Sized once to the full limits, so the vectors do not grow while a caller holds pointers into
    // them.
    m_Vertices.resize(kMaxVertices);
    m_Indices.resize(kMaxIndices);
    m_bCreated = true;
    return true;
}

void DynamicMeshBuilder::Lock()
{
    if (!m_bCreated)
        return;
    m_pLockedVertices = m_Vertices.data();
    m_pLockedIndices = m_Indices.data();
    m_bLocked = true;
}

void DynamicMeshBuilder::Unlock()
{
    // Only a locked batch is uploaded, so a second Unlock does no work.
    if (m_bLocked)
        Upload();
    m_bLocked = false;
    m_pLockedVertices = nullptr;
    m_pLockedIndices = nullptr;
}

void DynamicMeshBuilder::Upload()
{
    if (!m_bCreated || m_VertexCount == 0 || m_TriangleCount == 0)
        return;
    GLint previousBuffer = 0;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previousBuffer);
    // Orphaning first: the driver may still be drawing from the last contents.
    glBindBuffer(GL_ARRAY_BUFFER, m_VertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(kMaxVertices * sizeof(DynamicMeshVertex)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(m_VertexCount * sizeof(DynamicMeshVertex)),
                    m_Vertices.data());
    // The element binding belongs to the vertex array: go through it.
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glBindVertexArray(m_VertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(kMaxIndices * sizeof(uint16_t)), nullptr,
                 GL_STREAM_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(m_TriangleCount * 3 * sizeof(uint16_t)),
                    m_Indices.data());
    glBindVertexArray(GLuint(previousArray));
    glBindBuffer(GL_ARRAY_BUFFER, GLuint(previousBuffer));
}

// Any output pointer may be null. Indices must be written relative to the whole buffer, so a
// caller adds firstVertex to its own, as the draw call applies no base vertex. Without a lock the
// pointers are null and the space left is 0.
void DynamicMeshBuilder::GetWritePointers(DynamicMeshVertex** vertices, uint32_t* firstVertex,
                                          uint16_t** indices, uint32_t* firstTriangle, uint32_t* verticesLeft,
                                          uint32_t* indicesLeft)
{
    const bool open = m_bLocked && m_pLockedVertices && m_pLockedIndices;
    if (vertices)
        *vertices = open ? m_pLockedVertices + m_VertexCount : nullptr;
    if (firstVertex)
        *firstVertex = m_VertexCount;
    if (indices)
        *indices = open ? m_pLockedIndices + size_t(m_TriangleCount) * 3 : nullptr;
    if (firstTriangle)
        *firstTriangle = m_TriangleCount;
    // The most the next Commit takes: the comparisons there are strict.
    if (verticesLeft)
        *verticesLeft = open ? kMaxVertices - 1 - m_VertexCount : 0;
    if (indicesLeft)
        *indicesLeft = open ? kMaxIndices - 1 - m_TriangleCount * 3 : 0;
}

bool DynamicMeshBuilder::Commit(uint32_t vertices, uint32_t triangles)
{
    // Summed in 64 bits, since 10 + 4294967290 would wrap to 4 in 32 and pass. Either both counts
    // advance or neither does.
    if (uint64_t(m_VertexCount) + vertices < kMaxVertices &&
        (uint64_t(m_TriangleCount) + triangles) * 3 < kMaxIndices) {
        m_VertexCount += vertices;
        m_TriangleCount += triangles;
        return true;
    }
    LogWarning("Too many vertices or indices\n");
    return false;
}

// Unlock has to come first, as it uploads and DrawRange refuses a locked batch; the counts are
// reset only after both have used them. An empty batch keeps its lock state, otherwise it ends
// locked.
void DynamicMeshBuilder::Flush()
{
    if (m_VertexCount == 0 || m_TriangleCount == 0)
        return;
    Unlock();
    Draw();
    m_VertexCount = 0;
    m_TriangleCount = 0;
    Lock();
}

// Keeps the counts, so the same triangles can be drawn again for another pass.
void DynamicMeshBuilder::Draw()
{
    if (m_VertexCount == 0 || m_TriangleCount == 0)
        return;
    DrawRange(0, m_TriangleCount);
}

// startIndex counts indices, not triangles: 6 starts at the third triangle, byte 12 of the element
// buffer. The range has to lie within what was last uploaded.
void DynamicMeshBuilder::DrawRange(uint32_t startIndex, uint32_t triangleCount)
{
    if (!m_bCreated || triangleCount == 0)
        return;
    if (m_bLocked) {
        LogWarning("DynamicMeshBuilder::DrawRange: still locked\n");
        return;
    }
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glBindVertexArray(m_VertexArray);
    glDrawElements(GL_TRIANGLES, GLsizei(triangleCount * 3), GL_UNSIGNED_SHORT,
                   reinterpret_cast<void*>(size_t(startIndex) * sizeof(uint16_t)));
    glBindVertexArray(GLuint(previousArray));
    if (m_pDevice)
        m_pDevice->CountDrawCalls(1);
}

// Resets only the counts; the lock, the write pointers and the buffers stay as they are.
void DynamicMeshBuilder::Clear()
{
    m_VertexCount = 0;
    m_TriangleCount = 0;
}

// Commit compares strictly, so one batch holds at most one vertex fewer than this.
uint32_t DynamicMeshBuilderMaxVertices()
{
    return DynamicMeshBuilder::kMaxVertices;
}

uint32_t DynamicMeshBuilderMaxIndices()
{
    return DynamicMeshBuilder::kMaxIndices;
}
