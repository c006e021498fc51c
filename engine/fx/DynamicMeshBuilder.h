#pragma once
// A write-every-frame triangle batch: a vertex buffer of 3200 vertices and a
// 16-bit index buffer of 7000 indices that callers fill with triangles and draw
// as one indexed triangle list, starting again from the front after each draw.
// The decal manager draws its decals through one; other views use their own.
//
// Filling: Lock; per piece of geometry GetWritePointers, write at most the room
// it reports (indices relative to the whole buffer: add the first vertex index
// it gives), Commit; when a piece does not fit, Flush and go on; at the end
// Unlock and Draw. Texture, shader and render states are the caller's.
//
// A client of the draw device: a reset empties the batch and leaves it
// unlocked. Needs the draw device's GL context to be current while it exists.
#include "engine/core/RefCounted.h"
#include "engine/fx/ParticleVertex.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <vector>

class DrawDevice;

// The particle vertex (36 bytes: position, normal, colour 0xAARRGGBB, one
// texture coordinate pair), with the same attribute layout.
using DynamicMeshVertex = ParticleVertex;

class DynamicMeshBuilder : public RefCounted, public IDeviceClient {
public:
    static constexpr uint32_t kMaxVertices = 3200;
    static constexpr uint32_t kMaxIndices = 7000;

    DynamicMeshBuilder() = default;
    ~DynamicMeshBuilder() override;

    // Registers with the device (kept counted) and makes the buffers; false,
    // detached again, for a null device, a refused registration or buffers
    // that could not be made.
    bool Attach(DrawDevice* device);
    void Detach();

    void OnLostDevice() override;
    bool OnResetDevice() override;

    // Opens the buffers for writing after what is committed (Flush and
    // Clear empty the batch; a draw does not).
    void Lock();
    // Sends the committed vertices and indices to GL.
    void Unlock();
    bool IsLocked() const { return m_bLocked; }
    bool IsCreated() const { return m_bCreated; }

    // Where the next piece goes: its first vertex and first index slot, the
    // index its first vertex will have, the first triangle, and the room left
    // (the most vertices and indices the next Commit accepts). Null pointers
    // and no room while not locked. Any output may be null.
    void GetWritePointers(DynamicMeshVertex** vertices, uint32_t* firstVertex, uint16_t** indices,
                          uint32_t* firstTriangle, uint32_t* verticesLeft = nullptr,
                          uint32_t* indicesLeft = nullptr);
    // Takes the written piece into the batch when it fits (the counts stay
    // below 3200 vertices and 7000 indices); else logs and keeps the counts.
    bool Commit(uint32_t vertices, uint32_t triangles);
    // Draws what is committed and starts again from the front, still locked.
    void Flush();
    // Draws everything committed; the buffers must be unlocked.
    void Draw();
    void DrawRange(uint32_t startIndex, uint32_t triangleCount);
    void Clear();

    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetTriangleCount() const { return m_TriangleCount; }
    DrawDevice* GetDevice() const { return m_pDevice; }

private:
    void Upload();

    // GL objects; the vertex array records the layout over both buffers.
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    bool m_bCreated = false;
    bool m_bLocked = false;
    DrawDevice* m_pDevice = nullptr;
    uint32_t m_VertexCount = 0;
    uint32_t m_TriangleCount = 0;
    // What Lock hands out: CPU copies sent to GL when the batch is unlocked,
    // the whole committed part in one upload (as a discarding lock would).
    std::vector<DynamicMeshVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    DynamicMeshVertex* m_pLockedVertices = nullptr;
    uint16_t* m_pLockedIndices = nullptr;
};

uint32_t DynamicMeshBuilderMaxVertices();
uint32_t DynamicMeshBuilderMaxIndices();
