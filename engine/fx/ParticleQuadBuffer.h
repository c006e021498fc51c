#pragma once
// The one buffer every particle renderer writes into: a dynamic vertex buffer
// of 40,000 vertices, a dynamic index buffer of 60,000 16-bit indices for the
// kinds that write their own, and a static index buffer that joins the
// vertices four by four into quads (quad k: 4k, 4k+1, 4k+3, 4k+3, 4k+1,
// 4k+2), so quad kinds write no indices at all.
//
// The manager locks it for the whole of its Render; renderers write from the
// write pointers, Reserve what they wrote and Flush when the next element
// would not fit. Flush draws what is pending as one indexed triangle list and
// locks again with the old storage orphaned, so writing never waits for the
// GPU. A draw-device client: the GL buffers go on device loss and come back,
// the quad indices refilled, on reset.
//
// Without a device the buffer keeps its storage in memory and Flush hands each
// batch to a sink instead of drawing: what tests and tools that look at the
// geometry use. Main thread only, with the device's GL context current.
#include "engine/core/RefCounted.h"
#include "engine/fx/ParticleVertex.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <functional>
#include <vector>

class DrawDevice;

// A batch as Flush draws it.
struct ParticleBatch {
    const ParticleVertex* m_pVertices = nullptr;
    uint32_t m_VertexCount = 0;
    // The own indices (null when the batch draws with the quad indices).
    const uint16_t* m_pIndices = nullptr;
    uint32_t m_TriangleCount = 0;
    bool m_bQuadIndices = false;
};

class ParticleQuadBuffer : public RefCounted, public IDeviceClient {
public:
    static constexpr uint32_t kMaxVertices = 40000;
    static constexpr uint32_t kMaxIndices = 60000;
    static constexpr uint32_t kMaxQuads = 10000;
    // XYZ | NORMAL | DIFFUSE | TEX1, the layout of ParticleVertex.
    static constexpr uint32_t kVertexFormat = 0x152;

    using BatchSink = std::function<void(const ParticleBatch& batch)>;

    ParticleQuadBuffer() = default;
    ~ParticleQuadBuffer() override;

    // False for a null device or when the device refuses the client; else keeps
    // the device (one reference) and makes the buffers (OnResetDevice).
    bool Init(DrawDevice* device);
    // The buffer in memory: every Flush goes to the sink (which may be empty).
    void InitInMemory(BatchSink sink);

    // Releases the three buffers (unlocking first).
    void OnLostDevice() override;
    // Makes the vertex, index and quad index buffers in this order and fills
    // the quad indices; false at the first failure.
    bool OnResetDevice() override;

    // Maps both dynamic buffers whole, the old contents orphaned; false when
    // there are no buffers or a map fails (nothing is then locked).
    bool Lock();
    void Unlock();
    bool IsLocked() const { return m_pVertexWrite != nullptr; }

    // The first free vertex and index (null while unlocked) with the pending
    // counts; the room left is kMaxVertices - vertexCount and
    // kMaxIndices - 3 * triangleCount.
    void GetWritePointers(ParticleVertex*& vertices, uint32_t& vertexCount, uint16_t** indices,
                          uint32_t* triangleCount) const;
    // Adds what was written to the pending counts.
    void Reserve(uint32_t vertices, uint32_t triangles);
    // Draws the pending triangles (with the quad indices or the own ones),
    // clears the counts and locks again. Vertices without triangles are
    // dropped, so a later batch of quads starts on a quad boundary; with
    // nothing pending nothing happens.
    void Flush(bool useQuadIndices);

    uint32_t GetVertexCount() const { return m_VertexCount; }
    uint32_t GetTriangleCount() const { return m_TriangleCount; }
    // Batches drawn (or handed to the sink) since Init.
    uint64_t GetFlushCount() const { return m_FlushCount; }
    bool HasBuffers() const { return m_bInMemory || m_VertexBuffer != 0; }
    // The quad index buffer's contents (read back from GL); false without it.
    bool ReadQuadIndices(std::vector<uint16_t>& out) const;
    // The quad pattern for kMaxQuads quads.
    static void FillQuadIndices(uint16_t* out);

private:
    void ReleaseBuffers();

    DrawDevice* m_pDevice = nullptr;
    bool m_bRegistered = false;
    uint32_t m_VertexCount = 0;
    uint32_t m_TriangleCount = 0;
    ParticleVertex* m_pVertexWrite = nullptr;
    uint16_t* m_pIndexWrite = nullptr;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
    unsigned m_QuadIndexBuffer = 0;
    uint64_t m_FlushCount = 0;
    bool m_bInMemory = false;
    BatchSink m_Sink;
    std::vector<ParticleVertex> m_MemoryVertices;
    std::vector<uint16_t> m_MemoryIndices;
    std::vector<uint16_t> m_MemoryQuadIndices;
};
