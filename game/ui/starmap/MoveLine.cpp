/*
 * Keeps the planned path of one fleet as a list of points and draws each hop between neighbours as
 * a ribbon split at the fleet's reach. SetPath fills the list, and Draw then measures every hop,
 * asks how much of it is within reach, lays the pieces and adds up the totals. The label comes
 * last because it shows those totals. The style keys can be read again while the line lives, which
 * replaces the texture shared with the quad batch.
 */
#include "game/ui/starmap/MoveLine.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/ui/starmap/LineStyle.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr float kSimpleHalfWidth = 0.02f;
// The plain line has no texture area, but its pieces still need a rectangle to point at.
constexpr int32_t kNoRect[4] = {0, 0, 0, 0};

} // namespace

// A font that does not load is deleted and left null, which costs only the label. The style is
// read in the body because its texture key writes to m_Batch, which must already be constructed.
MoveLine::MoveLine(DrawDevice* device, const StarMapViewAccess* view, const char* styleFile)
    : m_pDevice(device), m_pView(view), m_StyleFile(styleFile ? styleFile : ""), m_Batch(device)
{
    if (IsFontSystemReady()) {
        m_pFont = new Font();
        if (!m_pFont->Load(GetDefaultFontDesc())) {
            delete m_pFont;
            m_pFont = nullptr;
        }
    }
    LoadStyle(styleFile);
}

MoveLine::~MoveLine()
{
    ReleaseTexture();
    delete m_pFont;
}

// The batch lets go of the texture before the reference is dropped, so it is never left pointing
// at a released one.
void MoveLine::ReleaseTexture()
{
    m_Batch.SetTexture(nullptr);
    if (m_pTexture) {
        m_pTexture->Release();
        m_pTexture = nullptr;
    }
}

bool MoveLine::LoadStyle(const char* path)
{
    return ReadLineStyleBlock(path, "MoveLine",
                              [this](const ScriptEntry& entry) { ApplyKey(entry.m_Key, entry.m_Value); });
}

// Finds the key, without regard to case, in tables of member pointers, so a new key of a known
// type needs only a table row. Unknown keys are ignored.
void MoveLine::ApplyKey(const char* key, const char* value)
{
    static const struct {
        const char* m_Key;
        int32_t (MoveLine::*m_Rect)[4];
    } kRects[] = {
        {"GreenTailRect", &MoveLine::m_GreenTailRect},   {"GreenHeadRect", &MoveLine::m_GreenHeadRect},
        {"GreenRect", &MoveLine::m_GreenRect},           {"RedTailRect", &MoveLine::m_RedTailRect},
        {"RedHeadRect", &MoveLine::m_RedHeadRect},       {"RedRect", &MoveLine::m_RedRect},
        {"TransitionRect", &MoveLine::m_TransitionRect},
    };
    static const struct {
        const char* m_Key;
        float MoveLine::*m_Value;
    } kFloats[] = {
        {"SystemRadiusMod", &MoveLine::m_SystemRadiusMod},
        {"LineWidth", &MoveLine::m_LineWidth},
        {"TailLength", &MoveLine::m_TailLength},
        {"HeadLength", &MoveLine::m_HeadLength},
        {"TransitionLength", &MoveLine::m_TransitionLength},
    };
    static const struct {
        const char* m_Key;
        bool MoveLine::*m_Flag;
    } kFlags[] = {
        {"DEBUG_UseSimpleLine", &MoveLine::m_bUseSimpleLine},
        {"DEBUG_LockDestination", &MoveLine::m_bLockDestination},
        {"DEBUG_ForceOutOfRange", &MoveLine::m_bForceOutOfRange},
        {"DEBUG_ReloadOnFleetChange", &MoveLine::m_bReloadOnFleetChange},
    };
    if (strcasecmp(key, "SourceTexture") == 0) {
        ReleaseTexture();
        m_pTexture = LoadLineTexture(value);
        m_Batch.SetTexture(m_pTexture);
        return;
    }
    for (const auto& r : kRects)
        if (strcasecmp(key, r.m_Key) == 0)
            return ParseIntRect(value, this->*r.m_Rect);
    for (const auto& f : kFloats)
        if (strcasecmp(key, f.m_Key) == 0) {
            this->*f.m_Value = static_cast<float>(atof(value));
            return;
        }
    for (const auto& f : kFlags)
        if (strcasecmp(key, f.m_Key) == 0)
            return ParseBool(value, this->*f.m_Flag);
}

// Replaces the whole path. The caller's records move up by one place: path[0] becomes point 1, and
// hop i runs from point i to point i + 1.
void MoveLine::SetPath(StarFleet* fleet, const RouteRecord* path, int32_t count)
{
    // Must run before m_pFleet is overwritten, since it compares against the previous fleet. Keys
    // absent from the file keep their current values.
    if (m_bReloadOnFleetChange && fleet != m_pFleet) {
        ReleaseTexture();
        LoadStyle(m_StyleFile.c_str());
    }
    // Keeps the old path only for the same fleet and only once it has a hop; another fleet, or
    // null, still replaces it.
    if (m_bLockDestination && fleet && fleet == m_pFleet && m_Points.size() > 1)
        return;
    m_pFleet = fleet;
    m_Points.clear();
    if (!fleet)
        return;
    RouteRecord first;
    first.m_pNode = fleet;
    first.m_RangeLeft = fleet->GetRange();
    m_Points.push_back(first);
    for (int32_t i = 0; path && i < count; ++i)
        m_Points.push_back(path[i]);
}

// Splits a hop into tail, green, transition, red and head, leaving a gap u at both ends. With u,
// tail and head 0.5, transition 1, length 10 and reach 6, green is 6 - 0.5 - 0.5 = 5 and red is 2.
// The pieces then run 0.5-1, 1-6, 6-7, 7-9 and 9-9.5, so the transition starts exactly at the
// reach.
void MoveLine::LaySegment(float length, float reach, LinePiece out[5]) const
{
    const float u = m_SystemRadiusMod * m_SystemRadius;
    const float tail = m_TailLength, head = m_HeadLength, trans = m_TransitionLength;
    float tailLength = tail, green = 0.0f, transition = 0.0f, red = 0.0f, headLength = head;
    const int32_t* tailRect = m_GreenTailRect;
    const int32_t* headRect = m_GreenHeadRect;
    float start = u;
    if (2.0f * u + tail + head + trans > length) {
        // Too short for the pieces: one body from centre to centre.
        start = 0.0f;
        // Only a hop wholly within reach is green here; one that is partly reachable turns red
        // over its full length.
        tailLength = headLength = 0.0f;
        (reach >= length ? green : red) = length;
    } else if (reach >= length) {
        green = length - 2.0f * u - tail - head;
    } else if (reach < 1.1920929e-7f || reach < u - tail) {
        tailRect = m_RedTailRect;
        headRect = m_RedHeadRect;
        red = length - 2.0f * u - tail - head;
    } else {
        headRect = m_RedHeadRect;
        // A reach that ends inside the tail gives no green body, and the transition follows the
        // tail directly.
        green = std::max(0.0f, reach - u - tail);
        transition = trans;
        red = length - 2.0f * u - tail - green - trans - head;
        // Near the far end the transition no longer fits behind the reach, so green gives up the
        // missing length. In the example above a reach of 9 gives green 8 and red -1, which become
        // 7 and 0, and the head still ends at 9.5.
        if (red < 0.0f) {
            green = std::max(0.0f, green + red);
            red = 0.0f;
        }
    }
    // All five pieces are written in every case; an unused one has zero length, with equal ends.
    const float lengths[5] = {tailLength, green, transition, red, headLength};
    const int32_t* rects[5] = {tailRect, m_GreenRect, m_TransitionRect, m_RedRect, headRect};
    float at = start;
    for (int i = 0; i < 5; ++i) {
        out[i] = {at, at + lengths[i], rects[i], false};
        at += lengths[i];
    }
}

// Returns a world length that may exceed the hop's own length. An index without a following point,
// or no fleet, gives 0.
float MoveLine::SegmentReach(int32_t index, float length) const
{
    if (!m_pFleet || index < 0 || index + 1 >= static_cast<int32_t>(m_Points.size()))
        return 0.0f;
    uint32_t flags = 0;
    const int32_t kind =
        m_pFleet->GetRouteKind(m_Points[index].m_pNode, m_Points[index + 1].m_pNode, std::nullopt, &flags);
    // Gates and farcasts leave the node network, and so does a plain hop of a
    // fleet whose every ship may fly freely: the whole hop is within reach.
    if (kind == DRIVE_TELEPORT || kind == DRIVE_FARCAST ||
        (kind == 0 && m_pFleet->HasAllFlags(kFreeFlightAbility)))
        return length;
    // Tested after the cases above, so the flag does not shorten a hop they have already accepted.
    if (flags & kUnflyableFlag)
        return 0.0f;
    // The range left on departure counts, which for hop 0 is the fleet's own range stored by
    // SetPath.
    return MapToWorldLength(m_Points[index].m_RangeLeft);
}

// Part turns round up: an arrival of 2.1 reads as 3 turns and 0.4 as one turn. Text beyond 1023
// characters is cut off.
std::string MoveLine::FormatLabel(const char* name, float worldLength, float arrival)
{
    const int32_t turns = static_cast<int32_t>(std::ceil(arrival));
    const std::string eta = turns == 1 ? std::string(g_strCommonEtaOneTurn)
                                       : FormatToString(g_strCommonEtaNTurns, std::to_string(turns).c_str());
    const float shown = RoundUpToTenth(WorldToMapLength(worldLength));
    char text[1024];
    if (name && *name)
        snprintf(text, sizeof(text), "%s\n%s: %.1f\n%s", name, g_strCommonRange, shown, eta.c_str());
    else
        snprintf(text, sizeof(text), "%s: %.1f\n%s", g_strCommonRange, shown, eta.c_str());
    return text;
}

Vec3 MoveLine::PointPosition(const StarMapNode* node) const
{
    return MapToWorld(m_pView ? m_pView->GetNodeDisplayPosition(node) : node->GetPosition());
}

void MoveLine::Draw(const Camera& camera)
{
    // Cleared before the early returns, so a hidden or empty line reports zero for both.
    m_TotalLength = 0.0f;
    m_Overflow = 0.0f;
    if (m_bHidden || !m_pFleet || m_Points.size() < 2)
        return;
    const Vec3 first = PointPosition(m_Points.front().m_pNode);
    const Vec3 last = PointPosition(m_Points.back().m_pNode);
    if (first.x == last.x && first.y == last.y && first.z == last.z)
        return;
    const Vec3 eye = camera.GetPosition();
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (size_t i = 0; i + 1 < m_Points.size(); ++i) {
        Vec3 a = PointPosition(m_Points[i].m_pNode);
        Vec3 b = PointPosition(m_Points[i + 1].m_pNode);
        Vec3 delta;
        Vec3Subtract(delta, b, a);
        const float length = Vec3Length(delta);
        const float reach = SegmentReach(static_cast<int32_t>(i), length);
        // Totals use the hop's true length, taken before the pull towards the camera, and include
        // hops that are then skipped.
        m_TotalLength += length;
        if (length > reach)
            m_Overflow += length - reach;
        // A hop of no length has no direction, and the scale below would divide by zero.
        if (length <= 0.0f)
            continue;
        // Moving both ends along their lines of sight keeps them at the same place on screen but
        // shortens the hop: length 10 becomes 9.8. Piece positions and width are therefore scaled
        // by the same 0.98.
        for (Vec3* p : {&a, &b}) {
            p->x += (eye.x - p->x) * kCameraPull;
            p->y += (eye.y - p->y) * kCameraPull;
            p->z += (eye.z - p->z) * kCameraPull;
        }
        Vec3Subtract(delta, b, a);
        const float pulled = Vec3Length(delta);
        Vec3 dir;
        Vec3Normalize(dir, delta);
        const Vec3 side = LineSideVector(eye, a, b);
        if (!m_Batch.Begin(camera))
            continue;
        if (m_bUseSimpleLine) {
            // The reach is scaled like the hop and capped at its end: length 10 with reach 4
            // splits at 3.92 of 9.8.
            const float inReach = std::min(pulled, reach * (pulled / length));
            const LinePiece pieces[2] = {{0.0f, inReach, kNoRect, false}, {inReach, pulled, kNoRect, false}};
            m_Batch.SetTexture(nullptr);
            AddLinePieces(m_Batch, a, dir, side, kSimpleHalfWidth, &pieces[0], 1, kReachableColour);
            if (inReach < pulled)
                AddLinePieces(m_Batch, a, dir, side, kSimpleHalfWidth, &pieces[1], 1, kUnreachableColour);
            m_Batch.End();
            // The style's texture goes back for later hops, because it is otherwise set only when
            // the style is read.
            m_Batch.SetTexture(m_pTexture);
        } else {
            // The pieces are measured on the segment as it lies on the map.
            LinePiece pieces[5];
            LaySegment(length, reach, pieces);
            const float scale = pulled / length;
            for (LinePiece& piece : pieces) {
                piece.m_From *= scale;
                piece.m_To *= scale;
            }
            AddLinePieces(m_Batch, a, dir, side, m_LineWidth * scale, pieces, 5, kWhite);
            m_Batch.End();
        }
    }
    DrawLabel(camera);
}

// Relies on Draw having checked that there are points and having finished both totals.
void MoveLine::DrawLabel(const Camera& camera)
{
    float x = 0.0f, y = 0.0f;
    const RouteRecord& last = m_Points.back();
    if (!m_pFont || !ProjectLinePoint(camera, m_pDevice, PointPosition(last.m_pNode), x, y))
        return;
    const std::string text = FormatLabel(StarSystem::GetName(last.m_pNode), m_TotalLength, last.m_Time);
    const int32_t line = m_pFont->GetLineHeight();
    // The box starts 10 to the right of the projected point and two text lines plus 10 above it:
    // with y 300 and a line height of 20 its top is 250.
    const Rect box{static_cast<int32_t>(x) + 10, static_cast<int32_t>(y) - 2 * line - 10, 1000, 1000};
    const TextAlign align(0, 0, TextAlign::FLAG_MULTILINE);
    m_pFont->DrawText(text.c_str(), box, &align, m_Overflow > 0.0f ? kUnreachableColour : kReachableColour,
                      true);
}
