/*
 * Turns the path between two gate systems into quads and draws them. Build works out the visible
 * stretch for the phase and progress and keeps it as pieces in parallel vectors, or as one simple
 * line; Draw sends the result of the last Build to the quad batch. The quads are turned to the
 * camera position given to Build, so a moved camera needs a new Build before Draw. The look comes
 * from members that LoadStyle fills key by key.
 */
#include "game/ui/starmap/GateLine.h"

#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/ui/starmap/LineStyle.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr float kSimpleHalfWidth = 0.02f;
constexpr int32_t kNoRect[4] = {0, 0, 0, 0};
// Tiles one line lays at most: a style of tiny tiles would otherwise lay
// millions along a long line.
constexpr int32_t kMaxTiles = 4096;

} // namespace

GateLine::GateLine(DrawDevice* device, const char* styleFile) : m_Batch(device)
{
    LoadStyle(styleFile);
}

GateLine::~GateLine()
{
    ReleaseTexture();
}

void GateLine::ReleaseTexture()
{
    // The batch lets go of the texture before it is released, so it is not left with a pointer to
    // a texture that may be gone.
    m_Batch.SetTexture(nullptr);
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

bool GateLine::LoadStyle(const char* path)
{
    return ReadLineStyleBlock(path, "GateLine",
                              [this](const ScriptEntry& entry) { ApplyKey(entry.m_Key, entry.m_Value); });
}

// Keys match in any letter case, an unknown key is ignored, and a key that the style block leaves
// out keeps its member's present value.
void GateLine::ApplyKey(const char* key, const char* value)
{
    static const struct {
        const char* m_Key;
        float GateLine::*m_Value;
    } kFloats[] = {
        {"SystemRadiusMod", &GateLine::m_SystemRadiusMod},
        {"LineWidth", &GateLine::m_LineWidth},
        {"EndLength", &GateLine::m_EndLength},
        {"BeginningFade", &GateLine::m_BeginningFade},
        {"EndFade", &GateLine::m_EndFade},
        {"LoopTime", &GateLine::m_LoopTime},
        {"tileLength", &GateLine::m_TileLength},
        {"startLineLength", &GateLine::m_StartLineLength},
        {"endLineLength", &GateLine::m_EndLineLength},
    };
    if (strcasecmp(key, "SourceTexture") == 0) {
        ReleaseTexture();
        m_pTexture = LoadLineTexture(value);
        m_Batch.SetTexture(m_pTexture);
    } else if (strcasecmp(key, "EndRect") == 0) {
        ParseIntRect(value, m_EndRect);
    } else if (strcasecmp(key, "LineRect") == 0) {
        ParseIntRect(value, m_LineRect);
    } else if (strcasecmp(key, "LineColour") == 0 || strcasecmp(key, "LineColor") == 0) {
        ParseVec4(value, m_LineColour);
    } else if (strcasecmp(key, "DEBUG_UseSimpleLine") == 0) {
        ParseBool(value, m_bUseSimpleLine);
    } else if (strcasecmp(key, "tiled") == 0) {
        ParseBool(value, m_bTiled);
    } else {
        for (const auto& f : kFloats)
            if (strcasecmp(key, f.m_Key) == 0)
                this->*f.m_Value = static_cast<float>(atof(value));
    }
}

// With beginningFade 0.25, progress 0.1 of phase 1 gives 0.1 / 0.25 = 0.4; with endFade 0.75,
// progress 0.9 of phase 3 gives 1 - 0.15 / 0.25 = 0.4. For progress from 0 to 1 the defaults of 0
// and 1 skip both divisions, which would be by zero.
float GateLine::FadeAlpha(int32_t phase, float progress, float beginningFade, float endFade)
{
    if (phase == 1 && progress < beginningFade)
        return progress / beginningFade;
    if (phase == 3 && progress > endFade)
        return 1.0f - (progress - endFade) / (1.0f - endFade);
    return 1.0f;
}

void GateLine::AddPiece(const Vec3& a, const Vec3& dir, const Vec3& w, float from, float to,
                        const int32_t* rect, bool end)
{
    const Vec3 p(a.x + dir.x * from, a.y + dir.y * from, a.z + dir.z * from);
    const Vec3 q(a.x + dir.x * to, a.y + dir.y * to, a.z + dir.z * to);
    m_Corners.push_back(Vec3(p.x + w.x, p.y + w.y, p.z + w.z));
    m_Corners.push_back(Vec3(q.x + w.x, q.y + w.y, q.z + w.z));
    m_Corners.push_back(Vec3(p.x - w.x, p.y - w.y, p.z - w.z));
    m_Corners.push_back(Vec3(q.x - w.x, q.y - w.y, q.z - w.z));
    // The pointer is kept, not the four numbers; it leads to m_EndRect or m_LineRect, so a
    // rectangle changed after Build shows in the next Draw.
    m_Rects.push_back(rect);
    m_Flags.push_back(0);
    m_Flags.push_back(end ? kEndPiece : 0);
}

void GateLine::Build(const Vec3& camera, float progress, int32_t phase)
{
    m_Corners.clear();
    m_Rects.clear();
    m_Flags.clear();
    m_bSimple = false;
    if (m_bHidden || !m_pSource || !m_pDestination)
        return;
    Vec3 a = MapToWorld(m_pSource->GetPosition());
    Vec3 b = MapToWorld(m_pDestination->GetPosition());
    const Vec3 ab(b.x - a.x, b.y - a.y, b.z - a.z);
    // For ends at 0 and 10 and progress 0.3, phase 1 covers 0 to 3 and phase 3 covers 3 to 10;
    // other phases cover the whole line.
    if (phase == 1)
        b = Vec3(a.x + progress * ab.x, a.y + progress * ab.y, a.z + progress * ab.z);
    else if (phase == 3)
        a = Vec3(a.x + progress * ab.x, a.y + progress * ab.y, a.z + progress * ab.z);
    Vec3 delta, dir;
    Vec3Subtract(delta, b, a);
    const float length = Vec3Length(delta);
    Vec3Normalize(dir, delta);
    for (int i = 0; i < 3; ++i)
        m_Colour[i] = m_LineColour[i];
    m_Colour[3] = FadeAlpha(phase, progress, m_BeginningFade, m_EndFade);
    // At progress 0 of phase 1 both ends meet and there is nothing to lay; the colour is already
    // set by then.
    if (length <= 0.0f)
        return;
    const Vec3 side = LineSideVector(camera, a, b);
    if (m_bUseSimpleLine) {
        m_bSimple = true;
        m_SimpleA = a;
        m_SimpleB = b;
        m_SimpleSide = side;
        return;
    }
    const Vec3 w(side.x * m_LineWidth, side.y * m_LineWidth, side.z * m_LineWidth);
    if (!m_bTiled) {
        AddPiece(a, dir, w, 0.0f, length, m_LineRect, false);
        return;
    }
    // Each end piece stays this far from its end of the line. With off 1, start and end pieces of
    // 1 and a length of 10, the start covers 1 to 2, the middle 2 to 8 and the end 8 to 9.
    const float off = m_SystemRadiusMod * m_SystemRadius + m_EndLength;
    // When the fixed parts are longer than the line, two halves with the end rectangle replace
    // them and the offset is dropped: a length of 3 gives 0 to 1.5 and 1.5 to 3.
    if (2.0f * off + m_StartLineLength + m_EndLineLength > length) {
        AddPiece(a, dir, w, 0.0f, length * 0.5f, m_EndRect, false);
        AddPiece(a, dir, w, length * 0.5f, length, m_EndRect, true);
        return;
    }
    AddPiece(a, dir, w, off, off + m_StartLineLength, m_EndRect, false);
    const float middle = length - 2.0f * off - m_StartLineLength - m_EndLineLength;
    if (m_TileLength > 0.0f) {
        // A middle of 6 with tiles of 2.5 gives 2, raised to 3 for the rest, so the pieces are
        // 2.5, 2.5 and 1; the last squeezes the whole rectangle into its shorter length.
        int32_t tiles = static_cast<int32_t>(middle / m_TileLength);
        if (middle > static_cast<float>(tiles) * m_TileLength)
            ++tiles;
        tiles = std::min(tiles, kMaxTiles);
        float at = off + m_StartLineLength, remaining = middle;
        for (int32_t t = 0; t < tiles; ++t) {
            const float piece = std::min(remaining, m_TileLength);
            if (piece <= 0.0f)
                break;
            AddPiece(a, dir, w, at, at + piece, m_LineRect, false);
            at += piece;
            remaining -= piece;
        }
    }
    // Placed from the far end, not from the running sum, so rounding in the tiles does not move
    // it.
    AddPiece(a, dir, w, length - off - m_EndLineLength, length - off, m_EndRect, true);
}

void GateLine::Draw(const Camera& camera)
{
    if (m_bHidden || (!m_bSimple && m_Rects.empty()))
        return;
    if (!m_Batch.Begin(camera))
        return;
    if (m_bSimple) {
        static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        Vec3 corners[4];
        LineQuadCorners(m_SimpleA, m_SimpleB, m_SimpleSide, kSimpleHalfWidth, corners);
        // The simple line is drawn without a texture, in opaque white with no fade; the texture is
        // put back after End for the draws that follow.
        m_Batch.SetTexture(nullptr);
        m_Batch.AddQuad(corners, kNoRect, kWhite, false);
        m_Batch.End();
        m_Batch.SetTexture(m_pTexture);
        return;
    }
    for (size_t i = 0; i < m_Rects.size(); ++i) {
        // The batch takes from + w, to + w, to - w, from - w.
        const Vec3 corners[4] = {m_Corners[4 * i], m_Corners[4 * i + 1], m_Corners[4 * i + 3],
                                 m_Corners[4 * i + 2]};
        m_Batch.AddQuad(corners, m_Rects[i], m_Colour, m_Flags[2 * i + 1] == kEndPiece);
    }
    m_Batch.End();
}
