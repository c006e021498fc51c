#pragma once
// A 2D transform anchored at the screen position of a 3D point, with a scale
// that follows the point's distance from the camera: names and small icons
// next to objects in space are drawn through it in local units.
#include "engine/core/Math.h"

#include <cstdint>

class Camera;
class Sprite;
class SpriteTextFont;

struct ScreenPlacementDesc {
    const Camera* m_pCamera = nullptr;
    int32_t m_Viewport[4] = {0, 0, 0, 0}; // x, y, width, height
    Vec3 m_Anchor;
    float m_SizeFactor = 1.0f;
    float m_Alpha = 1.0f;
};

class ScreenPlacement {
public:
    // Origin and scale stay 0 without a camera.
    explicit ScreenPlacement(const ScreenPlacementDesc& desc);

    // The sprite at origin + (x, y) x scale, sized (width, height) x scale; the
    // colour's alpha (four floats, null is white) times the placement's.
    void DrawSprite(const Sprite& sprite, int32_t x, int32_t y, float width, float height,
                    const float* colour) const;
    // The text in a 1024 x 1024 box placed at (x, y) by the alignment byte
    // (horizontal in bits 0-3, vertical in bits 4-7).
    void DrawText(SpriteTextFont& font, const char* text, uint8_t alignment, int32_t x, int32_t y,
                  const float* colour) const;
    // The local box DrawText uses.
    static Rect GetTextBox(uint8_t alignment, int32_t x, int32_t y);

    float m_Origin[2] = {0.0f, 0.0f};
    float m_Scale[2] = {0.0f, 0.0f};
    float m_Alpha = 1.0f;
};
