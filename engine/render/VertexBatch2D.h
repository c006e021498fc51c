#pragma once
// The textured, coloured, alpha-blended triangles of the vertex batch: each
// triangle takes its texture coordinates from a quad description (a source
// rectangle in texture pixels, a colour, flips), the first triangle of a pair
// the top-left, top-right and bottom-left corners of the rectangle and the
// second the top-right, bottom-right and bottom-left ones. A quad is two
// triangles with positions (top-left, top-right, bottom-left) and (top-right,
// bottom-right, bottom-left) and the same description; the pairing starts
// again at every Begin.
//
// Positions are render-target pixels from the top-left corner unless a view
// and projection are given (SetViewProjection). Screen pictures, text,
// movies and overlays draw through it; AddQuad keeps their form (corners, a
// GL texture, texture coordinates, a packed colour), one draw per run of quads
// sharing a texture as long as the run fits a slice.
//
// Needs the draw device's GL context to be current while it exists.
#include "engine/core/Math.h"
#include "engine/render/VertexBatch.h"

#include <cstdint>

class DrawDevice;
class Texture;

// The user data of a VertexBatch2D triangle.
struct QuadDesc {
    // Source rectangle in texture pixels; all four 0: the whole texture.
    int32_t m_X = 0;
    int32_t m_Y = 0;
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    float m_Red = 1.0f;
    float m_Green = 1.0f;
    float m_Blue = 1.0f;
    float m_Alpha = 1.0f;
    uint8_t m_FlipHorizontally = 0;
    uint8_t m_FlipVertically = 0;
    // Texture coordinates u0, v0, u1, v1 in place of the source rectangle
    // (AddQuad's form); null uses the rectangle.
    const float* m_pTexCoords = nullptr;
};

class VertexBatch2D : public VertexBatch {
public:
    // 36 bytes: position, normal (1, 0, 0), colour 0xAARRGGBB, texture coordinate.
    struct Vertex {
        float x, y, z;
        float nx, ny, nz;
        uint32_t colour;
        float u, v;
    };

    // Not attached: Attach before drawing.
    VertexBatch2D();
    // Attached to the device with that capacity and slice.
    explicit VertexBatch2D(DrawDevice* drawDevice, uint32_t capacity = kDefaultCapacity,
                           uint32_t sliceSize = kDefaultSliceSize);
    ~VertexBatch2D() override;

    // Attached with its buffer and shaders.
    bool IsReady() const { return IsAttached() && m_Program != 0 && GetVertexArray() != 0; }

    // The texture drawn from (not owned); none draws the colour alone. Set
    // before Begin, or between primitives: what is written is drawn first.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const { return m_pTexture; }
    // Writes one triangle: three positions (x, y, z floats) and a QuadDesc.
    virtual void WriteTriangle(Vertex* destination, const float* positions, const QuadDesc& desc);

    // Queues a quad: corners (x, y pairs) top-left, top-right, bottom-right,
    // bottom-left; the GL texture (0: colour alone); texture coordinates
    // u0, v0, u1, v1 (null: 0, 0, 1, 1) on the corners in the same order; a
    // colour 0xAARRGGBB. Two triangles through AddVertices.
    bool AddQuad(const float corners[8], unsigned texture, const float texRect[4], uint32_t argb);
    // Drops what is written and not drawn yet.
    void Reset();
    // Samples textures clamped to their edges while the batch draws (as
    // screen pictures want); the textures' own settings are left alone.
    void SetClampToEdge(bool clamp);
    // A view x projection for the positions (row vectors, depth 0 to 1), or
    // null for render-target pixels.
    void SetViewProjection(const Mat4* viewProjection);
    int GetQueuedQuadCount() const { return int(GetWritten() / 6); }

protected:
    void SetupRenderState() override;
    void BindForDraw() override;
    bool CreateLayout() override;
    void WritePrimitive(void* destination, const void* source, uint32_t count, const void* userData) override;

private:
    void BuildProgram();
    unsigned CurrentGLTexture() const;

    Texture* m_pTexture = nullptr;
    uint8_t m_bAlternate = 0;
    // A GL texture given by AddQuad, used while m_pTexture is null.
    unsigned m_GLTexture = 0;
    unsigned m_Program = 0;
    int m_ViewportSizeLocation = -1;
    int m_TexturedLocation = -1;
    int m_SamplerLocation = -1;
    int m_UseMatrixLocation = -1;
    int m_MatrixLocation = -1;
    bool m_bUseMatrix = false;
    Mat4 m_ViewProjection;
    unsigned m_ClampSampler = 0; // 0: the textures' own sampling
};
