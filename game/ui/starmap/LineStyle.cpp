/*
 * Reads a line's look from a script and builds the quads of a node line from it. Load sends the
 * block's keys through ApplyKey, which stores rectangles in texels, and ConvertRectangles then
 * scales them to texture coordinates. BuildNodeLineQuads uses the finished style to lay a start
 * cap, a middle and a mirrored end cap between two points. The style holds a reference to its
 * texture and gives it up when the texture is replaced or the style destroyed.
 */
#include "game/ui/starmap/LineStyle.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Texture.h"

#include <strings.h>

#include <cstdlib>

namespace {

class NodeLineHandler : public ScriptHandler {
public:
    explicit NodeLineHandler(LineStyle& style) : m_Style(style) {}
    int Handle(ScriptReader& reader) override
    {
        return ForEachScriptValue(reader,
                                  [this](const ScriptEntry& e) { m_Style.ApplyKey(e.m_Key, e.m_Value); });
    }

private:
    // A reference, so the style must outlive the handler; Load keeps the handler on its own stack.
    LineStyle& m_Style;
};

// x, y, width, height in texels, kept as ua, va, ub, vb until converted.
void SetTexelRect(const char* value, float out[4])
{
    int32_t r[4];
    ParseIntRect(value, r);
    out[0] = static_cast<float>(r[0]);
    out[1] = static_cast<float>(r[1]);
    // The size becomes a far edge: 10, 20, 30, 40 is stored as 10, 20, 40, 60.
    out[2] = static_cast<float>(r[0] + r[2]);
    out[3] = static_cast<float>(r[1] + r[3]);
}

void SetQuad(NodeLineVertex* quad, const Vec3 corners[4], const float uv[8])
{
    for (int i = 0; i < 4; ++i) {
        quad[i].x = corners[i].x;
        quad[i].y = corners[i].y;
        quad[i].z = corners[i].z;
        quad[i].u = uv[2 * i];
        quad[i].v = uv[2 * i + 1];
    }
}

Vec3 Along(const Vec3& origin, const Vec3& dir, float distance)
{
    return Vec3(origin.x + dir.x * distance, origin.y + dir.y * distance, origin.z + dir.z * distance);
}

} // namespace

// True means that the file could be opened, not that the block was there or read to its end. Block
// names match without regard to case, and onKey runs for each matching block, so with repeated
// keys the later value comes last.
bool ReadLineStyleBlock(const char* path, const char* blockName,
                        const std::function<void(const ScriptEntry& entry)>& onKey)
{
    ScriptReader reader;
    if (!path || !blockName || !reader.Open(path))
        return false;
    ScriptEntry entry;
    while (reader.ReadEntry(entry) == SCRIPT_OK) {
        if (entry.m_Kind != SCRIPT_ENTRY_BLOCK_OPEN)
            continue; // top-level values mean nothing here
        // The opening of the block has already been read, so a block of another name must be
        // skipped whole before the next top-level entry can be read.
        const int status =
            strcasecmp(entry.m_Key, blockName) == 0 ? ForEachScriptValue(reader, onKey) : reader.SkipBlock(1);
        if (status != SCRIPT_OK)
            break;
    }
    reader.Close();
    return true;
}

Texture* LoadLineTexture(const char* name)
{
    if (!name || !*name || !GetTextureDevice())
        return nullptr;
    TextureKey key;
    key.m_Name = name;
    return Texture::TextureFromFile(key, false);
}

LineStyle::~LineStyle()
{
    ReleaseTexture();
}

// Clears the pointer after the release, so the destructor can call this again after ApplyKey
// without releasing twice.
void LineStyle::ReleaseTexture()
{
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

unsigned LineStyle::GetGLTexture() const
{
    return m_pTexture ? m_pTexture->GetGLTexture() : 0;
}

bool LineStyle::Load(const char* path)
{
    NodeLineHandler handler(*this);
    bool found = false;
    if (LoadScript(handler, path, "NodeLine", &found) != SCRIPT_OK) {
        LogWarning("LineStyle::Load: cannot read %s\n", path);
        return false;
    }
    // Waits for the whole block, because a rectangle may be listed before the SourceTexture whose
    // size it is divided by.
    ConvertRectangles();
    return true;
}

// Keys match without regard to case and unknown ones are ignored. A number that can't be parsed
// becomes 0, as atof returns.
void LineStyle::ApplyKey(const char* key, const char* value)
{
    if (strcasecmp(key, "SourceTexture") == 0) {
        // The old texture goes first, so a repeated key keeps only the last one and leaks nothing.
        ReleaseTexture();
        // Without a texture system there is nothing to load into.
        if (GetTextureDevice()) {
            TextureKey textureKey;
            textureKey.m_Name = value;
            m_pTexture = Texture::TextureFromFile(textureKey, false);
        }
    } else if (strcasecmp(key, "EndRect") == 0) {
        SetTexelRect(value, m_EndRect);
    } else if (strcasecmp(key, "LineRect") == 0) {
        SetTexelRect(value, m_LineRect);
    } else if (strcasecmp(key, "SystemRadiusMod") == 0) {
        m_SystemRadiusMod = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "LineWidth") == 0) {
        m_LineWidth = static_cast<float>(atof(value));
    } else if (strcasecmp(key, "EndLength") == 0) {
        m_EndLength = static_cast<float>(atof(value));
    }
}

void LineStyle::ConvertRectangles()
{
    // A failed load leaves the placeholder of size 0: dividing by it would
    // give non-finite coordinates, so the rectangles stay in texels.
    if (!m_pTexture || m_pTexture->IsPlaceholder() || m_pTexture->GetWidth() <= 0 ||
        m_pTexture->GetHeight() <= 0)
        return;
    float w = static_cast<float>(m_pTexture->GetWidth());
    float h = static_cast<float>(m_pTexture->GetHeight());
    // Divides in place, so it must run once per set of texel values. On a 256 by 128 texture the
    // edges 64, 32, 192, 96 become 0.25, 0.25, 0.75, 0.75.
    for (float* r : {m_LineRect, m_EndRect}) {
        r[0] /= w;
        r[1] /= h;
        r[2] /= w;
        r[3] /= h;
    }
}

// Writes 12 vertices: 0 to 3 for the start cap, 4 to 7 for the middle and 8 to 11 for the end cap.
void BuildNodeLineQuads(const Vec3& camera, const Vec3& start, const Vec3& end, float radius,
                        const LineStyle& style, NodeLineVertex out[kNodeLineVertexCount])
{
    Vec3 delta, d, toStart, side, s;
    Vec3Subtract(delta, end, start);
    float length = Vec3Normalize(d, delta);
    Vec3Subtract(toStart, start, camera);
    Vec3Cross(side, d, toStart);
    Vec3Normalize(s, side);

    float trim = radius * style.m_SystemRadiusMod;
    float cap = style.m_EndLength;
    // On a line too short for both trims and caps the middle would run backwards, so it takes the
    // full length and the caps shrink to nothing. With trim 3 and cap 1, a length of 20 gives
    // pieces 3 to 4, 4 to 16 and 16 to 17, while a length of 7 gives one piece from 0 to 7.
    if (2.0f * (cap + trim) > length) {
        trim = 0.0f;
        cap = 0.0f;
    }
    float w = style.m_LineWidth;
    // LineWidth is applied to either side, so the drawn line is twice that wide.
    Vec3 ws(s.x * w, s.y * w, s.z * w);
    auto quad = [&](float from, float to, Vec3 corners[4]) {
        Vec3 a = Along(start, d, from), b = Along(start, d, to);
        corners[0] = Vec3(a.x + ws.x, a.y + ws.y, a.z + ws.z);
        corners[1] = Vec3(b.x + ws.x, b.y + ws.y, b.z + ws.z);
        corners[2] = Vec3(b.x - ws.x, b.y - ws.y, b.z - ws.z);
        corners[3] = Vec3(a.x - ws.x, a.y - ws.y, a.z - ws.z);
    };
    const float* e = style.m_EndRect;
    const float* l = style.m_LineRect;
    const float startUv[8] = {e[0], e[3], e[2], e[3], e[2], e[1], e[0], e[1]};
    const float lineUv[8] = {l[0], l[3], l[2], l[3], l[2], l[1], l[0], l[1]};
    // The u values are swapped against startUv, so the edge at e[0] faces outwards at both ends
    // and one cap image serves for the two.
    const float endUv[8] = {e[2], e[3], e[0], e[3], e[0], e[1], e[2], e[1]};
    Vec3 corners[4];
    quad(trim, trim + cap, corners);
    SetQuad(out, corners, startUv);
    quad(trim + cap, length - trim - cap, corners);
    SetQuad(out + 4, corners, lineUv);
    quad(length - trim - cap, length - trim, corners);
    SetQuad(out + 8, corners, endUv);
}
