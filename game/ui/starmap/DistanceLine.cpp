/*
 * Draws a strip between two world points and writes its length at the far end. LoadStyle feeds the
 * style block's entries to ApplyKey, which fills the fields that LayPieces and Draw read later.
 * Draw has LayPieces cut the length into caps and body, hands the pieces to the batch, then
 * projects the end point to place the text. The texture belongs to this object while the batch
 * only borrows it, so the two are changed together.
 */
#include "game/ui/starmap/DistanceLine.h"

#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/ui/starmap/LineStyle.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The simple form's half width: a hairline that stays visible from afar.
constexpr float kSimpleHalfWidth = 0.02f;
constexpr int32_t kNoRect[4] = {0, 0, 0, 0};

} // namespace

DistanceLine::DistanceLine(DrawDevice* device, const char* styleFile) : m_pDevice(device), m_Batch(device)
{
    // The font stays null when the font system is not ready or the load fails; Draw then leaves
    // out the label but still draws the line.
    if (IsFontSystemReady()) {
        m_pFont = new Font();
        if (!m_pFont->Load(GetDefaultFontDesc())) {
            delete m_pFont;
            m_pFont = nullptr;
        }
    }
    LoadStyle(styleFile);
}

DistanceLine::~DistanceLine()
{
    ReleaseTexture();
    delete m_pFont;
}

void DistanceLine::ReleaseTexture()
{
    // The batch lets go of the pointer before the texture is released, so it does not keep a dead
    // one.
    m_Batch.SetTexture(nullptr);
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

bool DistanceLine::LoadStyle(const char* path)
{
    return ReadLineStyleBlock(path, "DistanceLine",
                              [this](const ScriptEntry& entry) { ApplyKey(entry.m_Key, entry.m_Value); });
}

void DistanceLine::ApplyKey(const char* key, const char* value)
{
    if (strcasecmp(key, "SourceTexture") == 0) {
        ReleaseTexture();
        m_pTexture = LoadLineTexture(value);
        m_Batch.SetTexture(m_pTexture);
    } else if (strcasecmp(key, "EndRect") == 0) {
        ParseIntRect(value, m_EndRect);
    } else if (strcasecmp(key, "LineRect") == 0) {
        ParseIntRect(value, m_LineRect);
    } else if (strcasecmp(key, "SystemRadiusMod") == 0) {
        m_SystemRadiusMod = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LineWidth") == 0) {
        m_LineWidth = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "EndLength") == 0) {
        m_EndLength = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "DEBUG_UseSimpleLine") == 0) {
        ParseBool(value, m_bUseSimpleLine);
    }
}

void DistanceLine::LayPieces(float length, LinePiece out[3]) const
{
    float offset = m_SystemRadiusMod * m_SystemRadius;
    float end = m_EndLength;
    // With an offset of 0.6 and caps of 0.4, a length of 10 gives a cap from 0.6 to 1, a body from
    // 1 to 9 and a cap from 9 to 9.4. A length of 1.5 is less than the 2 needed, so the body runs
    // from 0 to 1.5 and both caps have no length.
    if (2.0f * (end + offset) > length)
        offset = end = 0.0f;
    const float middle = length - 2.0f * (end + offset);
    out[0] = {offset, offset + end, m_EndRect, false};
    out[1] = {offset + end, offset + end + middle, m_LineRect, false};
    out[2] = {offset + end + middle, length - offset, m_EndRect, true};
}

std::string DistanceLine::FormatLabel(const char* label, float worldLength)
{
    // Text past 511 characters is cut, and the distance, coming last, goes first.
    char text[512];
    const float shown = RoundUpToTenth(WorldToMapLength(worldLength));
    if (label && *label)
        snprintf(text, sizeof(text), "%s, %.1f", label, shown);
    else
        snprintf(text, sizeof(text), "%.1f", shown);
    return text;
}

void DistanceLine::Draw(const Camera& camera, const Vec3& start, const Vec3& end, const char* label)
{
    if (m_bHidden)
        return;
    Vec3 delta, dir;
    Vec3Subtract(delta, end, start);
    const float length = Vec3Length(delta);
    // A zero length has no direction to normalise; the label is left out as well.
    if (length <= 0.0f)
        return;
    Vec3Normalize(dir, delta);
    const Vec3 side = LineSideVector(camera.GetPosition(), start, end);
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    if (m_Batch.Begin(camera)) {
        if (m_bUseSimpleLine) {
            const LinePiece whole = {0.0f, length, kNoRect, false};
            // The plain strip is drawn without a texture, which is put back only after End so that
            // the next textured line finds it.
            m_Batch.SetTexture(nullptr);
            AddLinePieces(m_Batch, start, dir, side, kSimpleHalfWidth, &whole, 1, kWhite);
            m_Batch.End();
            m_Batch.SetTexture(m_pTexture);
        } else {
            LinePiece pieces[3];
            LayPieces(length, pieces);
            AddLinePieces(m_Batch, start, dir, side, m_LineWidth, pieces, 3, kWhite);
            m_Batch.End();
        }
    }
    float x = 0.0f, y = 0.0f;
    if (m_pFont && ProjectLinePoint(camera, m_pDevice, end, x, y)) {
        const std::string text = FormatLabel(label, length);
        // An end point at pixel 300.7, 200.2 puts the box's corner at 310, 210.
        const Rect box{static_cast<int32_t>(x) + kLabelOffset, static_cast<int32_t>(y) + kLabelOffset, 1000,
                       1000};
        m_pFont->DrawText(text.c_str(), box, nullptr, kLabelColour, true);
    }
}
