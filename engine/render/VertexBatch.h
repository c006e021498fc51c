#pragma once
// Streams many small primitives through one dynamic vertex buffer: callers add
// primitives between Begin and End, and the batch writes their vertices into
// consecutive slices of the buffer, drawing each slice with one draw call when
// it is full or when the batch ends; after the last slice it starts again at
// the front of the buffer (a ring). Each draw records the GL state the batch
// changes, sets its own and puts the recorded state back, so the caller's
// state holds between Begin and End (other drawing may happen there). A
// primitive added outside Begin and End runs in a batch of its own.
//
// A client of the draw device it is attached to: a reset remakes the buffer;
// the cursor (where the next slice starts) survives it. Needs the draw
// device's GL context to be current while it exists.
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <vector>

class DrawDevice;

class VertexBatch : public RefCounted, public IDeviceClient {
public:
    // Primitive types.
    static constexpr int PRIMITIVE_LINE_LIST = 2;
    static constexpr int PRIMITIVE_TRIANGLE_LIST = 4;
    static constexpr uint32_t kDefaultCapacity = 96;
    static constexpr uint32_t kDefaultSliceSize = 12;

    ~VertexBatch() override;

    // Leaves any previous device, then registers with this one (kept counted)
    // and makes the buffer with room for capacity vertices, drawn in slices of
    // sliceSize. The slice is cut to whole primitives and the capacity to
    // whole slices. False, with everything released, for no device, a refused
    // registration or a buffer that could not be made.
    bool Attach(DrawDevice* device, uint32_t capacity, uint32_t sliceSize);
    void Detach();

    void OnLostDevice() override;
    bool OnResetDevice() override;

    // False when not attached or already inside a batch.
    bool Begin();
    void End();
    // count vertices of source (a whole number of primitives, inputStride
    // bytes apart); userData goes to WritePrimitive. Outside Begin and End
    // the primitives get a batch of their own.
    bool AddVertices(const void* source, uint32_t count, const void* userData);

    bool IsAttached() const { return m_pDevice != nullptr; }
    bool IsInside() const { return m_bInside; }
    DrawDevice* GetDevice() const { return m_pDevice; }
    uint32_t GetCapacity() const { return m_Capacity; }
    uint32_t GetSliceSize() const { return m_SliceSize; }
    // The first vertex of the current slice.
    uint32_t GetCursor() const { return m_Cursor; }
    // Vertices written into the current slice and not drawn yet.
    uint32_t GetWritten() const { return m_Written; }
    // The first vertex and vertex count of the last draw.
    uint32_t GetLastDrawStart() const { return m_LastDrawStart; }
    uint32_t GetLastDrawCount() const { return m_LastDrawCount; }
    uint32_t GetVerticesPerPrimitive() const { return m_VerticesPerPrimitive; }

protected:
    VertexBatch(uint32_t inputStride, int primitiveType, uint32_t vertexStride);

    // What the concrete kind starts each batch with (Begin).
    virtual void SetupRenderState() = 0;
    // Its GL state, set for each slice's draw.
    virtual void BindForDraw() = 0;
    // The attribute layout of the buffer's vertices, recorded into the bound
    // vertex array; false when the kind's GL objects could not be made.
    virtual bool CreateLayout() = 0;
    // Writes one primitive of count source vertices at destination.
    virtual void WritePrimitive(void* destination, const void* source, uint32_t count,
                                const void* userData) = 0;

    // Draws what is written and moves on to the next slice.
    void DrawSlice();
    // Forgets what is written and not drawn yet.
    void DropWritten() { m_Written = 0; }
    unsigned GetVertexArray() const { return m_VertexArray; }

private:
    void ReleaseResources();
    void LockSlice();
    void Draw();
    void AdvanceCursor();
    void SaveState();
    void RestoreState();

    DrawDevice* m_pDevice = nullptr; // counted while attached
    uint32_t m_InputStride = 0;
    int m_PrimitiveType = 0;
    uint32_t m_VertexStride = 0;
    uint32_t m_VerticesPerPrimitive = 0;
    uint32_t m_Capacity = kDefaultCapacity;
    uint32_t m_SliceSize = kDefaultSliceSize;
    unsigned m_VertexBuffer = 0;
    unsigned m_VertexArray = 0;
    bool m_bLocked = false;
    bool m_bInside = false;
    // The locked slice: a CPU copy sent to the buffer at the slice's place
    // when it is drawn.
    std::vector<uint8_t> m_Slice;
    uint8_t* m_pWrite = nullptr;
    uint32_t m_Written = 0;
    uint32_t m_Cursor = 0;
    uint32_t m_LastDrawStart = 0;
    uint32_t m_LastDrawCount = 0;

    // The GL state a draw found, put back after it.
    struct SavedState {
        int m_Program = 0;
        int m_VertexArray = 0;
        int m_ArrayBuffer = 0;
        bool m_bBlend = false;
        int m_BlendSource = 0;
        int m_BlendDest = 0;
        bool m_bDepthTest = false;
        bool m_bDepthWrite = true;
        bool m_bCull = false;
        int m_ActiveTexture = 0;
        int m_Texture0 = 0;
        int m_Sampler0 = 0;
    };
    SavedState m_Saved;
};
