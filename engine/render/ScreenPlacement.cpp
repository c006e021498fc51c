/*
 * Projects a 3D anchor once in the constructor, then draws sprites and text relative to it in
 * local units. The drawing methods only read the stored origin, scale and alpha, so a moved camera
 * or anchor needs a new placement.
 */
#include "engine/render/ScreenPlacement.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTextFont.h"

namespace {

constexpr int32_t kTextBoxSize = 1024;

// Gives the box's near edge for one axis: field 0 starts the box at the position, 1 centres it
// there, 2 ends it there. Other values give 0, whatever the position.
int32_t BoxEdge(int field, int32_t position)
{
    switch (field) {
    case 0:
        return position;
    case 1:
        return position - kTextBoxSize / 2;
    case 2:
        return position - kTextBoxSize;
    default:
        return 0;
    }
}

} // namespace

ScreenPlacement::ScreenPlacement(const ScreenPlacementDesc& desc) : m_Alpha(desc.m_Alpha)
{
    if (!desc.m_pCamera)
        return;
    const Camera& camera = *desc.m_pCamera;
    const Vec3 eye = camera.GetPosition();
    Vec3 offset;
    Vec3Subtract(offset, desc.m_Anchor, eye);
    const float distance = Vec3Length(offset);
    // A point one unit right and one unit across at the anchor's distance
    // shows how many pixels a unit covers there.
    const Mat4& world = camera.GetViewInverse();
    Vec3 probe = eye;
    for (int axis = 0; axis < 3; ++axis)
        (&probe.x)[axis] += world(0, axis) + world(2, axis) + distance * world(1, axis);
    Viewport viewport;
    viewport.x = uint32_t(desc.m_Viewport[0]);
    viewport.y = uint32_t(desc.m_Viewport[1]);
    viewport.width = uint32_t(desc.m_Viewport[2]);
    viewport.height = uint32_t(desc.m_Viewport[3]);
    Vec3 projected[2];
    const Vec3 points[2] = {probe, desc.m_Anchor};
    camera.Project(viewport, projected, points, 2);
    // The probe's distance from the viewport centre is the pixel size of one unit, along x and y.
    const float sx = projected[0].x - float(desc.m_Viewport[0]) - 0.5f * float(desc.m_Viewport[2]);
    const float sy = projected[0].y - float(desc.m_Viewport[1]) - 0.5f * float(desc.m_Viewport[3]);
    m_Scale[0] = sx * desc.m_SizeFactor;
    // The sign is turned, so local y runs opposite to the probe's step along row 2.
    m_Scale[1] = -(sy * desc.m_SizeFactor);
    m_Origin[0] = projected[1].x;
    m_Origin[1] = projected[1].y;
}

void ScreenPlacement::DrawSprite(const Sprite& sprite, int32_t x, int32_t y, float width, float height,
                                 const float* colour) const
{
    const int32_t* rect = sprite.GetRect();
    if (rect[2] <= 0 || rect[3] <= 0)
        return;
    const float position[2] = {m_Origin[0] + float(x) * m_Scale[0], m_Origin[1] + float(y) * m_Scale[1]};
    // The sprite's own size is divided out: width 32 at scale 2 on a 64 pixel sprite gives 32 * 2
    // / 64 = 1. The test above keeps these divisors positive.
    const float scale[2] = {width * m_Scale[0] / float(rect[2]), height * m_Scale[1] / float(rect[3])};
    float tinted[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (colour)
        for (int i = 0; i < 4; ++i)
            tinted[i] = colour[i];
    tinted[3] *= m_Alpha;
    sprite.DrawTransformed(position, scale, tinted, 0);
}

Rect ScreenPlacement::GetTextBox(uint8_t alignment, int32_t x, int32_t y)
{
    // For alignment 0x21 at (x, y), the box starts at (x - 512, y - 1024).
    return Rect{BoxEdge(alignment & 0xF, x), BoxEdge((alignment >> 4) & 0xF, y), kTextBoxSize, kTextBoxSize};
}

void ScreenPlacement::DrawText(SpriteTextFont& font, const char* text, uint8_t alignment, int32_t x,
                               int32_t y, const float* colour) const
{
    const Rect box = GetTextBox(alignment, x, y);
    float tinted[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (colour)
        for (int i = 0; i < 4; ++i)
            tinted[i] = colour[i];
    tinted[3] *= m_Alpha;
    // The box stays in local units; the font receives origin and scale here.
    font.BeginText(m_Origin, m_Scale);
    font.DrawText(text, alignment, box.x, box.y, box.width, box.height, tinted);
    font.EndText();
}
