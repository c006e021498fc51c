#pragma once
// Draws textured squares in back-buffer pixels with one of the screen-space
// blend effects (Effects/PSS_OneOneBlend.fx adds, Effects/PSS_AlphaSrc_One_Blend.fx
// adds by source alpha): the main menu's nebula and opening flash and the
// intro's white fade. Each square is one triangle fan of four corners drawn in
// every pass of the effect. Main thread, with the device's context current.
#include "engine/core/Math.h"

#include <cstdint>

class DrawDevice;
class ShaderEffect;
class Sprite;

class ScreenQuadPainter {
public:
    // Loads the effect from the effect library; without a device or effect
    // nothing is drawn.
    explicit ScreenQuadPainter(const char* effectPath);
    ~ScreenQuadPainter();
    ScreenQuadPainter(const ScreenQuadPainter&) = delete;
    ScreenQuadPainter& operator=(const ScreenQuadPainter&) = delete;

    bool IsReady() const { return m_pEffect && m_VertexArray != 0; }
    // The rectangle in pixels, texture coordinates (u0, v0, u1, v1), the
    // colour packed as 0xAARRGGBB and a GL texture (0 draws nothing).
    void DrawQuad(const Rect& rect, const float uv[4], uint32_t colour, unsigned texture);
    // The sprite's cell of its texture over the rectangle.
    void DrawSprite(const Sprite& sprite, const Rect& rect, uint32_t colour);
    // Packs colour components 0 .. 1 (clamped) into 0xAARRGGBB.
    static uint32_t PackColour(float r, float g, float b, float a);

private:
    void CreateBuffers();

    ShaderEffect* m_pEffect = nullptr;
    DrawDevice* m_pDevice = nullptr;
    unsigned m_VertexArray = 0;
    unsigned m_VertexBuffer = 0;
    unsigned m_IndexBuffer = 0;
};
