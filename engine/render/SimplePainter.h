#pragma once
// The immediate-mode painter for untextured, single-coloured lines, shapes and
// outlines: in screen pixels between Begin2D and End2D, in the world between
// Begin3D and End3D. One painter, made by the engine start-up right after the
// fonts and kept by the application; start-up fails without it.
//
// Every draw call writes its vertices into one dynamic vertex buffer used as a
// ring (appends never wait for the GPU; the ring restarts at 0 with a discard
// when a call does not fit) and issues one draw. Begins nest: only the
// outermost sets the shader, viewport and stream up; each begin pushes one
// world matrix on a 16-entry stack and each end pops one.
//
// Colours are four floats red, green, blue, alpha. Circles lie in the x-y
// plane, a point at angle t being (sin t, cos t, 0).
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/render/DeviceClient.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectParams.h"

#include <cstdint>

class Camera;
class MatrixStack;
class ShaderEffect;

// One of the painter's two effects with its parameter blocks.
struct PainterShader {
    ShaderEffect* m_pEffect = nullptr; // counted
    EffectParams m_ViewProjection;     // one entry: VIEWPROJECTION
    TransformParams m_Transforms;      // the painter writes WORLD only
};

// The dynamic vertex buffer and how much of it is used since the last discard.
struct DynamicVertexRing {
    unsigned m_Buffer = 0;
    uint32_t m_Capacity = 0;
    uint32_t m_Used = 0;
};

// Primitive types of the painter's draws.
enum PainterPrimitive : uint32_t {
    PAINTER_POINTLIST = 1,
    PAINTER_LINELIST = 2,
    PAINTER_LINESTRIP = 3,
    PAINTER_TRIANGLELIST = 4,
    PAINTER_TRIANGLESTRIP = 5,
    PAINTER_TRIANGLEFAN = 6,
};

class SimplePainter : public RefCounted, public IDeviceClient {
public:
    // A vertex: position and a packed 0xAARRGGBB colour (16 bytes).
    struct Vertex {
        float x, y, z;
        uint32_t colour;
    };
    static constexpr uint32_t kVertexCapacity = 2048;
    static constexpr uint32_t kWorldStackSize = 16;

    SimplePainter() = default;
    ~SimplePainter() override;

    // Keeps the device, registers with it, makes the stack, the vertex layout,
    // both shaders and the ring; each step logged at level 4.
    bool Create(DrawDevice* drawDevice);
    DrawDevice* GetDrawDevice() const { return m_pDrawDevice; }

    void OnLostDevice() override;
    bool OnResetDevice() override;
    virtual int GetVertexCapacity() const { return int(kVertexCapacity); }
    // Screen space: the full back buffer as viewport, pixels from the top left.
    virtual bool Begin2D(const Mat4* world);
    // World space: the camera's view and projection; without a camera the
    // world-space shader keeps the view-projection it had.
    virtual bool Begin3D(const Camera* camera, const Mat4* world);
    virtual void End2D();
    virtual void End3D();
    virtual void DrawLineStrip2D(const float* points, uint32_t count, const float* colour);
    virtual void DrawLineStrip3D(const float* points, uint32_t count, const float* colour);
    virtual void DrawLineLoop2D(const float* points, uint32_t count, const float* colour);
    virtual void DrawLine2D(float x0, float y0, float x1, float y1, const float* colour);
    virtual void DrawLine3D(float x0, float y0, float z0, float x1, float y1, float z1, const float* colour);
    virtual void DrawLineList3D(const float* points, uint32_t count, const float* colour);
    virtual void DrawPoints2D(const float* points, uint32_t count, const float* colour);
    virtual void DrawAxes();
    virtual void DrawArc(float a, float b, const float* colour, float step);
    virtual void DrawCircle(const float* colour, uint32_t segments);
    virtual void DrawCircleAt(const float* colour, const Vec3& centre, float radius, uint32_t segments);
    virtual void DrawDisc(const float* colour, uint32_t segments);
    virtual void DrawRect2D(const float* colour, const float corner[2], const float opposite[2]);
    virtual void DrawTriangleFan(const float* colour, const float* points, uint32_t count);
    virtual void DrawTriangleStrip(const float* colour, const float* points, uint32_t count);
    virtual void DrawTriangleList(const float* colour, const float* points, uint32_t count);
    // At most 36 segments (74 vertices): more are drawn as 36.
    virtual void DrawRing(const float* colour, float innerRadius, float outerRadius, uint32_t segments);
    virtual void DrawUnitSphere(const float* colour, uint32_t slices, uint32_t stacks);
    virtual void DrawSphere(const Vec3& centre, float radius, const float* colour, uint32_t slices,
                            uint32_t stacks);
    virtual void DrawWireCube(const float* colour, const Vec3& centre, float edgeLength);

    int32_t GetBeginCount() const { return m_BeginCount; }
    const DynamicVertexRing& GetRing() const { return m_Ring; }
    // Discards of the ring since creation (each restart at vertex 0).
    uint32_t GetRingDiscards() const { return m_RingDiscards; }

private:
    bool BeginShared(PainterShader& shader, bool screen, const Mat4* world);
    void EndShared(bool screen);
    void ApplyWorld();
    // Reserves count vertices of the ring: the start vertex, the granted count
    // and the mapped memory; false (nothing mapped) when the lock fails.
    bool LockRing(uint32_t count, uint32_t* start, uint32_t* granted, Vertex** memory);
    void UnlockAndDraw(uint32_t primitive, uint32_t start, uint32_t count);
    // Draws count vertices made by vertexAt(i), split over several locks when
    // the ring cannot hold them all.
    template <typename VertexAt>
    void DrawVertices(uint32_t primitive, uint32_t count, const VertexAt& vertexAt);
    template <typename VertexAt> void DrawChunk(uint32_t primitive, uint32_t count, const VertexAt& vertexAt);

    DrawDevice* m_pDrawDevice = nullptr;
    bool m_bRegistered = false;
    bool m_bHasDevice = false; // the GL context of the device, in place of a device reference
    MatrixStack* m_pWorldStack = nullptr;
    PainterShader m_Screen;
    PainterShader m_World;
    PainterShader* m_pCurrent = nullptr;
    Viewport m_SavedViewport;
    int32_t m_BeginCount = 0;
    unsigned m_VertexLayout = 0; // the vertex array object: position and colour
    DynamicVertexRing m_Ring;
    uint32_t m_RingDiscards = 0;
    int m_SavedVertexArray = 0;
    int m_SavedArrayBuffer = 0;
};

// A created painter, or null when it could not be made.
SimplePainter* CreateSimplePainter(DrawDevice* drawDevice);
