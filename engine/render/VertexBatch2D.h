#pragma once
// A dynamic batch of textured screen-space quads. Quads are queued between
// Begin and End and drawn at End in the order given, one draw per run of quads
// sharing a texture. Coordinates are render-target pixels from the top-left
// corner. Lines with arrows, icons along routes and similar overlays go
// through it.
//
// Needs the draw device's GL context to be current while it exists.
#include "engine/render/FloatVertexArray.h"
#include "engine/render/OverlayGLState.h"

#include <cstdint>
#include <vector>

class DrawDevice;

class VertexBatch2D {
public:
    // The device must outlive the batch; it is not counted.
    explicit VertexBatch2D(DrawDevice* drawDevice);
    ~VertexBatch2D();
    VertexBatch2D(const VertexBatch2D&) = delete;
    VertexBatch2D& operator=(const VertexBatch2D&) = delete;

    // False when the shaders did not build; nothing is drawn then.
    bool IsReady() const { return m_Program != 0; }

    // Drops the queued quads without drawing them.
    void Reset();
    // Starts a batch; false when not ready or already inside one.
    bool Begin();
    // Queues a quad: four corners (x, y pairs) in the order top-left,
    // top-right, bottom-right, bottom-left; the GL texture to sample (0 draws
    // the colour alone); the texture rectangle u0, v0, u1, v1 mapped onto the
    // corners in the same order; and a colour 0xAARRGGBB that tints it.
    bool AddQuad(const float corners[8], unsigned texture, const float texRect[4], uint32_t argb);
    // Draws the queued quads, empties the batch and puts the GL state back.
    void End();

    // Samples every texture clamped to its edges (as screen pictures want: a
    // repeating texture would bleed its far edge into a quad's border) while
    // the batch draws; the textures' own settings are left alone.
    void SetClampToEdge(bool clamp);

    int GetQueuedQuadCount() const { return static_cast<int>(m_Vertices.size() / 6); }

private:
    struct Vertex {
        float x, y;
        float u, v;
        float r, g, b, a;
    };
    struct Run {
        unsigned texture;
        int first;
        int count;
    };

    void Flush();

    DrawDevice* m_pDrawDevice = nullptr;
    unsigned m_Program = 0;
    FloatVertexArray m_VertexArray;
    int m_ViewportSizeLocation = -1;
    int m_TexturedLocation = -1;
    int m_SamplerLocation = -1;
    bool m_bInside = false;
    std::vector<Vertex> m_Vertices;
    std::vector<Run> m_Runs;
    // The state End found before drawing, put back after.
    unsigned m_ClampSampler = 0; // 0: the textures' own sampling
    int m_SavedSampler = 0;
    int m_SavedTexture = 0;
    int m_SavedActiveTexture = 0;
    OverlayGLState m_SavedState;
};
