#pragma once
// The textured quads of the star map's measured and animated lines (distance,
// gate and move lines): world-space quads seen through the star map camera,
// each with a source rectangle of the line texture (texels; all zero takes the
// whole texture), a colour and a mirror flag that turns the texture end for
// end along the line. One dynamic batch of 96 quads, drawn and refilled when
// full; depth writes are off while it draws, so lines never hide each other.
#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>

class Camera;
class DrawDevice;
class Texture;
class VertexBatch2D;

class LineQuadBatch {
public:
    static constexpr uint32_t kQuadCapacity = 96;

    // Without a device nothing is drawn (and nothing fails).
    explicit LineQuadBatch(DrawDevice* device);
    ~LineQuadBatch();
    LineQuadBatch(const LineQuadBatch&) = delete;
    LineQuadBatch& operator=(const LineQuadBatch&) = delete;

    bool IsReady() const;
    // The texture the quads sample (not owned; null draws the colour alone).
    void SetTexture(Texture* texture);
    // Starts the quads of one draw through the camera; false when not ready.
    bool Begin(const Camera& camera);
    // Corners from + w, to + w, to - w, from - w (w the line's half width
    // across it); rect x, y, width, height in texels.
    bool AddQuad(const Vec3 corners[4], const int32_t rect[4], const float colour[4], bool mirror);
    void End();

private:
    DrawDevice* m_pDevice = nullptr;
    std::unique_ptr<VertexBatch2D> m_pBatch;
    Texture* m_pTexture = nullptr;
    bool m_bSavedDepthWrite = true;
};

// One quad of a line, by its distances from the line's start along the line.
struct LinePiece {
    float m_From = 0.0f;
    float m_To = 0.0f;
    const int32_t* m_pRect = nullptr; // the style's source rectangle
    bool m_bMirror = false;
};

// The corners of the quad from a to b, halfWidth to either side along side.
void LineQuadCorners(const Vec3& a, const Vec3& b, const Vec3& side, float halfWidth, Vec3 out[4]);
// A unit vector across a line from a to b that faces the camera: the
// normalised cross product of the line's direction and the view ray to a.
Vec3 LineSideVector(const Vec3& camera, const Vec3& a, const Vec3& b);
// Adds each piece as a quad along the line from a in direction dir, in the colour.
void AddLinePieces(LineQuadBatch& batch, const Vec3& a, const Vec3& dir, const Vec3& side, float halfWidth,
                   const LinePiece* pieces, int32_t count, const float colour[4]);
// A length shown to the player: rounded up to one decimal (ceil(x * 10) / 10).
float RoundUpToTenth(float value);
// The number in place of the first "%d" (or "%i") of a label's text.
std::string FillCount(const char* text, int32_t count);
// The screen point (back-buffer pixels) of a world point seen through the
// camera in the device's current viewport; false behind the camera.
bool ProjectLinePoint(const Camera& camera, DrawDevice* device, const Vec3& world, float& outX, float& outY);
