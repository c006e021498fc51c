/*
 * Reads a line's look from a script block and draws it as one textured quad between two star map
 * nodes. Load feeds each script entry to ApplyKey, which fills the fields that later draws use.
 * Draw turns nodes into scene positions and radii, DrawBand asks BandCorners for the shape and
 * sends it through the batch, which exists only when a device was given.
 */
#include "game/ui/starmap/TradeLineStyle.h"

#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/LineQuadBatch.h"
#include "game/ui/starmap/StarMapScene.h"

#include <strings.h>

#include <cstdlib>

TradeLineStyle::TradeLineStyle(const char* scriptFile, const char* blockName, DrawDevice* device)
{
    if (device)
        m_pBatch = std::make_unique<LineQuadBatch>(device);
    // During construction a virtual call stays in this class, so keys read here reach the empty
    // OnUnknownKey; a derived class with keys of its own has to load again from its own
    // constructor.
    Load(scriptFile, blockName);
}

TradeLineStyle::~TradeLineStyle()
{
    ReleaseTexture();
}

void TradeLineStyle::ReleaseTexture()
{
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

bool TradeLineStyle::Load(const char* scriptFile, const char* blockName)
{
    if (!scriptFile || !*scriptFile || !blockName || !*blockName)
        return false;
    return ReadLineStyleBlock(scriptFile, blockName,
                              [this](const ScriptEntry& entry) { ApplyKey(entry.m_Key, entry.m_Value); });
}

void TradeLineStyle::ApplyKey(const char* key, const char* value)
{
    if (strcasecmp(key, "LineTexture") == 0) {
        // The old texture goes first, so a block that repeats the key keeps one reference and the
        // last name wins.
        ReleaseTexture();
        m_TextureName = value;
        m_pTexture = LoadLineTexture(value);
    } else if (strcasecmp(key, "LineRect") == 0) {
        ParseIntRect(value, m_LineRect);
    } else if (strcasecmp(key, "GapLength") == 0) {
        m_GapLength = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LineWidth") == 0) {
        m_LineWidth = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LoopTime") == 0) {
        m_LoopTime = static_cast<float>(atof(value));
    } else {
        OnUnknownKey(key, value);
    }
}

bool TradeLineStyle::BandCorners(const Vec3& a, const Vec3& b, float ra, float rb, const Vec3& eye,
                                 float halfWidth, Vec3 out[4])
{
    Vec3 delta;
    Vec3Subtract(delta, b, a);
    const float length = Vec3Length(delta);
    // The second test guards the division below: two zero-radius markers at one point pass the
    // first. Markers of radius 3 and 4 set 10 apart leave a band 3 long.
    if (ra + rb > length || length <= 0.0f)
        return false;
    Vec3 dir;
    Vec3Scale(dir, delta, 1.0f / length);
    Vec3 toEye;
    Vec3Subtract(toEye, a, eye);
    Vec3 u;
    Vec3Normalize(u, toEye);
    Vec3 across;
    // The cross product is perpendicular to both the line and the view ray to a, which turns the
    // band's flat side towards the eye.
    Vec3Cross(across, dir, u);
    Vec3 side;
    Vec3Normalize(side, across);
    const Vec3 from(a.x + ra * dir.x, a.y + ra * dir.y, a.z + ra * dir.z);
    const Vec3 to(b.x - rb * dir.x, b.y - rb * dir.y, b.z - rb * dir.z);
    // The offset goes to both sides, so a LineWidth of 0.5 draws a band 1 unit wide.
    const Vec3 h(side.x * halfWidth, side.y * halfWidth, side.z * halfWidth);
    out[0] = Vec3(to.x - h.x, to.y - h.y, to.z - h.z);
    out[1] = Vec3(to.x + h.x, to.y + h.y, to.z + h.z);
    out[2] = Vec3(from.x + h.x, from.y + h.y, from.z + h.z);
    out[3] = Vec3(from.x - h.x, from.y - h.y, from.z - h.z);
    return true;
}

void TradeLineStyle::Draw(const StarMapScene& scene, const Camera& camera, const StarMapNode* a,
                          const StarMapNode* b, const float colour[4])
{
    if (!a || !b)
        return;
    Vec3 pa, pb, direction;
    scene.GetDisplayedPosition(a, pa, direction);
    scene.GetDisplayedPosition(b, pb, direction);
    // Map units enter the scene doubled, positions and radii alike.
    const Vec3 wa(2.0f * pa.x, 2.0f * pa.y, 2.0f * pa.z);
    const Vec3 wb(2.0f * pb.x, 2.0f * pb.y, 2.0f * pb.z);
    DrawBand(camera, wa, wb, 2.0f * FleetLineRenderer::MarkerRadius(a),
             2.0f * FleetLineRenderer::MarkerRadius(b), colour);
}

void TradeLineStyle::DrawBand(const Camera& camera, const Vec3& a, const Vec3& b, float ra, float rb,
                              const float colour[4])
{
    Vec3 corners[4];
    if (!BandCorners(a, b, ra, rb, camera.GetPosition(), m_LineWidth, corners))
        return;
    // Counted before the batch is checked, so the count also rises for a style without a device.
    ++m_DrawnBands;
    if (!m_pBatch || !m_pBatch->IsReady())
        return;
    m_pBatch->SetTexture(m_pTexture);
    if (!m_pBatch->Begin(camera))
        return;
    // The batch takes from + h, to + h, to - h, from - h: the same band.
    const Vec3 quad[4] = {corners[2], corners[1], corners[0], corners[3]};
    m_pBatch->AddQuad(quad, m_LineRect, colour, false);
    m_pBatch->End();
}
