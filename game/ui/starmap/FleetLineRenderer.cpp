/*
 * Draws the route between two star map nodes as a textured body with arrows that move along it as
 * the phase grows. LoadStyle reads the look through ApplyKey and then repairs what the layout
 * depends on: a texture name for each transport and usable lengths. For each line DrawLine gets
 * positions and radii, LayFleetLine turns them into distances along the line without drawing
 * anything, and DrawQuad projects each piece into the 2-D batch. Since the layout is plain
 * geometry, it works without a device.
 */
#include "game/ui/starmap/FleetLineRenderer.h"

#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBatch2D.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// The index is the transport number, shared with kArrowKeys, m_ArrowTextureNames and
// m_pArrowTextures, so the order must be the same in all four.
const char* const FleetLineRenderer::kTransportNames[kFleetTransportCount] = {"stl",  "warp",     "stutter",
                                                                              "node", "teleport", "farcast"};

namespace {

const char* const kArrowKeys[kFleetTransportCount] = {"STLTexture",  "WarpTexture",     "StutterTexture",
                                                      "NodeTexture", "TeleportTexture", "FarcastTexture"};

// Passes the block's entries to ApplyKey. It only borrows the renderer, and LoadStyle keeps it
// just for the load.
class FleetLineHandler : public ScriptHandler {
public:
    explicit FleetLineHandler(FleetLineRenderer& renderer) : m_Renderer(renderer) {}
    int Handle(ScriptReader& reader) override
    {
        return ForEachScriptValue(reader,
                                  [this](const ScriptEntry& e) { m_Renderer.ApplyKey(e.m_Key, e.m_Value); });
    }

private:
    FleetLineRenderer& m_Renderer;
};

Vec3 Along(const Vec3& origin, const Vec3& dir, float distance)
{
    return Vec3(origin.x + dir.x * distance, origin.y + dir.y * distance, origin.z + dir.z * distance);
}

// Alpha comes separately because arrow pieces fade on their own; the colour's fourth value is not
// read. Parts are clamped first so none spills into its neighbour's bits: 1, 0.5, 0 with alpha 1
// gives 0xFFFF8000.
uint32_t ToArgb(const float colour[4], float alpha)
{
    auto byte = [](float v) {
        return static_cast<uint32_t>(std::lround(ClampFloat(v, 0.0f, 1.0f) * 255.0f));
    };
    return (byte(alpha) << 24) | (byte(colour[0]) << 16) | (byte(colour[1]) << 8) | byte(colour[2]);
}

} // namespace

FleetLineRenderer::FleetLineRenderer(DrawDevice* device, const char* scriptPath) : m_pDevice(device)
{
    // Without a device there is no batch and DrawLine returns at once, but the style is still
    // read.
    if (device)
        m_pBatch = std::make_unique<VertexBatch2D>(device);
    LoadStyle(scriptPath);
}

FleetLineRenderer::~FleetLineRenderer()
{
    SafeRelease(m_pLineTexture);
    for (Texture*& t : m_pArrowTextures)
        SafeRelease(t);
}

void FleetLineRenderer::LoadTexture(Texture*& slot, const std::string& name)
{
    // The old texture is released first, so a style can be loaded again over an earlier one.
    SafeRelease(slot);
    // Without a texture system only the name is kept.
    if (!GetTextureDevice())
        return;
    TextureKey key;
    key.m_Name = name;
    slot = Texture::TextureFromFile(key, false);
}

bool FleetLineRenderer::LoadStyle(const char* path)
{
    FleetLineHandler handler(*this);
    bool found = false;
    bool opened = LoadScript(handler, path, "FleetLine", &found) == SCRIPT_OK;
    if (!opened)
        LogWarning("FleetLineRenderer::LoadStyle: cannot read %s\n", path);
    // Runs even when the script did not open, so each transport ends up with a texture name.
    for (int32_t i = 0; i < kFleetTransportCount; ++i) {
        if (!m_ArrowTextureNames[i].empty())
            continue;
        LogWarning("ArrowTexture %s not specified\n", kTransportNames[i]);
        m_ArrowTextureNames[i] = kDefaultArrowTexture;
        LoadTexture(m_pArrowTextures[i], m_ArrowTextureNames[i]);
    }
    // atof can yield a negative, infinite or NaN value, which would spoil the arrow arithmetic. A
    // bad gap also sets the arrow length to 0, because that is what makes LayFleetLine stop after
    // the body.
    for (float* length : {&m_ArrowLength, &m_GapLength}) {
        if (std::isfinite(*length) && *length >= 0.0f)
            continue;
        LogWarning("FleetLineRenderer::LoadStyle: %s: %s %g is not a length, no arrows are drawn\n", path,
                   length == &m_ArrowLength ? "ArrowLength" : "GapLength", double(*length));
        *length = 0.0f;
        m_ArrowLength = 0.0f;
    }
    return opened;
}

void FleetLineRenderer::ApplyKey(const char* key, const char* value)
{
    if (strcasecmp(key, "LineTexture") == 0) {
        m_LineTextureName = value;
        LoadTexture(m_pLineTexture, m_LineTextureName);
        return;
    }
    for (int32_t i = 0; i < kFleetTransportCount; ++i) {
        if (strcasecmp(key, kArrowKeys[i]) == 0) {
            m_ArrowTextureNames[i] = value;
            LoadTexture(m_pArrowTextures[i], m_ArrowTextureNames[i]);
            return;
        }
    }
    if (strcasecmp(key, "LineRect") == 0)
        ParseIntRect(value, m_LineRect);
    else if (strcasecmp(key, "ArrowLength") == 0)
        m_ArrowLength = static_cast<float>(atof(value));
    else if (strcasecmp(key, "GapLength") == 0)
        m_GapLength = static_cast<float>(atof(value));
    else if (strcasecmp(key, "LineWidth") == 0)
        m_LineWidth = static_cast<float>(atof(value));
    else if (strcasecmp(key, "ArrowWidth") == 0)
        m_ArrowWidth = static_cast<float>(atof(value));
    else if (strcasecmp(key, "LoopTime") == 0)
        m_LoopTime = static_cast<float>(atof(value));
}

const std::string& FleetLineRenderer::GetArrowTextureName(int32_t transport) const
{
    // Static, so the reference returned for a transport out of range stays valid after the call.
    static const std::string kNone;
    if (transport < 0 || transport >= kFleetTransportCount)
        return kNone;
    return m_ArrowTextureNames[transport];
}

float FleetLineRenderer::MarkerRadius(const StarMapNode* node)
{
    if (!node)
        return 0.0f;
    switch (node->GetNodeKind()) {
    case StarMapNode::KIND_STARSYSTEM:
        return 0.5f;
    case StarMapNode::KIND_FLEET: {
        const IStarFleet* fleet = node->AsFleet();
        // A fleet inside a system gets the system's own radius, so its line starts at the same
        // distance as one from the system.
        return fleet && fleet->GetCurrentSystem() ? 0.5f : 0.4f;
    }
    case StarMapNode::KIND_LOCATION:
        return 0.4f;
    default:
        return 0.0f;
    }
}

FleetLineLayout FleetLineRenderer::LayFleetLine(const Vec3& camera, const Vec3& from, float fromRadius,
                                                const Vec3& to, float toRadius, float phase) const
{
    FleetLineLayout layout;
    Vec3 delta, toFrom, side;
    Vec3Subtract(delta, to, from);
    float length = Vec3Normalize(layout.m_Dir, delta);
    Vec3Subtract(toFrom, from, camera);
    // At right angles to both the line and the view towards its start, so the strip turns its flat
    // side to the camera.
    Vec3Cross(side, layout.m_Dir, toFrom);
    Vec3Normalize(layout.m_Side, side);

    float ends = fromRadius + toRadius;
    float arrow = m_ArrowLength;
    float gap = m_GapLength;
    // The two markers overlap, so there is no room for a line and m_bDrawn is not set.
    if (length < ends)
        return layout;
    // A short line shrinks the period to the room it has. With ends of 2, an arrow of 3 and a gap
    // of 2, a length of 4 gives arrow 2 and gap 0, and a length of 6 keeps the arrow and cuts the
    // gap to 1.
    if (length < ends + arrow) {
        gap = 0.0f;
        arrow = length - ends;
    } else if (ends + arrow < length && length < ends + arrow + gap) {
        gap = length - ends - arrow;
    }
    layout.m_bDrawn = true;
    layout.m_Start = Along(from, layout.m_Dir, fromRadius);
    layout.m_End = Along(to, layout.m_Dir, -toRadius);
    layout.m_Length = length - ends;

    // A third is taken from the style's arrow length, not the shortened one, so pieces keep their
    // size on short lines and those that do not fit are left out.
    float third = m_ArrowLength / 3.0f;
    float period = arrow + gap;
    if (third <= 0.0f || period <= 0.0f)
        return layout; // no arrows to lay: the body alone
    // Going from phase 0 to 1 moves the arrows on by one period, after which the pattern repeats.
    float offset = phase * period;
    float line = layout.m_Length;
    // Lays consecutive thirds of one arrow. Their alpha rises towards the destination, 1/3, 2/3
    // and 1, and firstThird says which third comes first when the back of the arrow is missing.
    auto addThirds = [&](float start, int32_t count, int32_t firstThird) {
        for (int32_t i = 0; i < count; ++i)
            layout.m_Arrows.push_back(FleetLinePiece{start + static_cast<float>(i) * third, third,
                                                     static_cast<float>(firstThird + i + 1) / 3.0f});
    };
    // An arrow is still coming out of the start marker, so only its front thirds are laid. With
    // arrow 3, gap 2 and phase 0.75 the offset is 3.75; 1.75 of the arrow is out, one whole third
    // fits, and it lies from 0.75 to 1.75 with alpha 1.
    if (offset > gap) {
        int32_t m = std::min(3, static_cast<int32_t>(std::floor((offset - gap) / third)));
        addThirds(offset - gap - static_cast<float>(m) * third, m, 3 - m);
    }
    const float arrows = (line - offset) / period;
    // Compared as a float before the cast, since a tiny period could give a count too large for an
    // integer.
    int32_t whole = arrows >= float(kMaxArrowsPerLine) ? kMaxArrowsPerLine : static_cast<int32_t>(arrows);
    for (int32_t k = 0; k < whole; ++k)
        addThirds(offset + static_cast<float>(k) * period, 3, 0);
    // What is left after the whole arrows takes the back thirds of one running into the end
    // marker. In the same example on a line of 12, one whole arrow starts at 3.75, 3.25 is left,
    // and three thirds start at 8.75.
    float rest = line - offset - static_cast<float>(std::max(whole, 0)) * period;
    if (rest >= 0.0f && rest < period) {
        int32_t back = std::min(3, static_cast<int32_t>(std::floor(rest / third)));
        addThirds(line - rest, back, 0);
    }
    return layout;
}

bool FleetLineRenderer::DrawQuad(const StarMapViewAccess& view, const FleetLineLayout& layout, float from,
                                 float to, float halfWidth, const Texture* texture, const float colour[4],
                                 float alpha)
{
    Vec3 a = Along(layout.m_Start, layout.m_Dir, from), b = Along(layout.m_Start, layout.m_Dir, to);
    Vec3 ws(layout.m_Side.x * halfWidth, layout.m_Side.y * halfWidth, layout.m_Side.z * halfWidth);
    // Corners: the back's side, the front's side, the front's other side, the back's other side.
    const Vec3 corners[4] = {
        Vec3(a.x + ws.x, a.y + ws.y, a.z + ws.z), Vec3(b.x + ws.x, b.y + ws.y, b.z + ws.z),
        Vec3(b.x - ws.x, b.y - ws.y, b.z - ws.z), Vec3(a.x - ws.x, a.y - ws.y, a.z - ws.z)};
    float screen[8];
    for (int i = 0; i < 4; ++i) {
        // One corner that cannot be projected drops the whole quad; it is not clipped. DrawLine
        // ignores the result, so the other pieces are still tried.
        if (!view.ProjectToScreen(corners[i], screen[2 * i], screen[2 * i + 1]))
            return false;
    }
    // The line rectangle in texture coordinates; the whole texture when it has no size.
    float rect[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // A placeholder also keeps the full 0 to 1 range, as its size says nothing about the real
    // picture. A rectangle of 0, 16, 64, 32 on a 128 by 64 texture gives 0 to 0.5 across and 0.25
    // to 0.75 down.
    unsigned glTexture = texture ? texture->GetGLTexture() : 0;
    if (texture && !texture->IsPlaceholder() && texture->GetWidth() > 0 && texture->GetHeight() > 0 &&
        m_LineRect[2] > 0 && m_LineRect[3] > 0) {
        float w = static_cast<float>(texture->GetWidth()), h = static_cast<float>(texture->GetHeight());
        rect[0] = static_cast<float>(m_LineRect[0]) / w;
        rect[1] = static_cast<float>(m_LineRect[1]) / h;
        rect[2] = static_cast<float>(m_LineRect[0] + m_LineRect[2]) / w;
        rect[3] = static_cast<float>(m_LineRect[1] + m_LineRect[3]) / h;
    }
    return m_pBatch->AddQuad(screen, glTexture, rect, ToArgb(colour, alpha));
}

void FleetLineRenderer::DrawLine(const StarMapViewAccess& view, const StarMapNode* from,
                                 const StarMapNode* to, int32_t transport, const float colour[4], float phase)
{
    if (!m_pBatch || !m_pBatch->IsReady() || transport < 0 || transport >= kFleetTransportCount)
        return;
    Vec3 a = view.GetNodeDisplayPosition(from), b = view.GetNodeDisplayPosition(to);
    // Positions and marker radii are doubled together; scaling only one would make the line start
    // inside or away from its marker. A system's 0.5 becomes 1.
    Vec3Scale(a, a, 2.0f);
    Vec3Scale(b, b, 2.0f);
    FleetLineLayout layout = LayFleetLine(view.GetCameraPosition(), a, 2.0f * MarkerRadius(from), b,
                                          2.0f * MarkerRadius(to), phase);
    if (!layout.m_bDrawn)
        return;
    if (!m_pBatch->Begin())
        return;
    // The body goes in before the arrows and uses the colour's own alpha. The widths are measured
    // from the centre line to one edge, so a LineWidth of 0.05 gives a strip 0.1 wide.
    DrawQuad(view, layout, 0.0f, layout.m_Length, m_LineWidth, m_pLineTexture, colour, colour[3]);
    for (const FleetLinePiece& piece : layout.m_Arrows)
        DrawQuad(view, layout, piece.m_Start, piece.m_Start + piece.m_Length, m_ArrowWidth,
                 m_pArrowTextures[transport], colour, piece.m_Alpha);
    m_pBatch->End();
}
