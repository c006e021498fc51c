// The star map scene's picking: which system, fleet or trade sector lies
// under a window point, by the markers' screen squares and, when none does,
// by the nearest marker on screen.
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/starmap/FleetLineRenderer.h"
#include "game/ui/starmap/StarMapScene.h"

#include <cfloat>
#include <cmath>

namespace {

// These three bits ask for the exact pass of a kind. The same bits shifted left by 12 ask for its
// nearest pass, so the two can be requested separately.
constexpr uint32_t kPickSystems = 0x1;
constexpr uint32_t kPickFleets = 0x2;
constexpr uint32_t kPickOthers = 0x4;
// Without this bit, fleets whose first waypoint uses a node drive are left out of picking.
constexpr uint32_t kNodeDriveFleets = 0x1000000;
// Widens the square on every side, so even a marker that shrinks to a point far away keeps a
// target 6 pixels across.
constexpr float kMargin = 3.0f;

Vec3 Axis(const Camera& camera, int row)
{
    const Mat4& world = camera.GetViewInverse();
    return Vec3(world(row, 0), world(row, 1), world(row, 2));
}

} // namespace

// Both kinds of pass filter through here, so they accept the same nodes. A node passes only under
// the bit of its own kind, and null and the excluded node never do.
bool StarMapScene::IsPickCandidate(const StarMapNode* node, const StarMapNode* excluded, uint32_t kindBit,
                                   uint32_t flags) const
{
    if (!node || node == excluded)
        return false;
    switch (node->GetNodeKind()) {
    case StarMapNode::KIND_STARSYSTEM:
        return kindBit == kPickSystems;
    case StarMapNode::KIND_FLEET: {
        if (kindBit != kPickFleets)
            return false;
        const auto* fleet = static_cast<const StarFleet*>(node);
        // A fleet standing at a system or in a sector is picked through its place.
        if (fleet->GetLocation() || fleet->GetLocationOther())
            return false;
        const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
        if (waypoints && !waypoints->empty() && DriveTypeIsNode(waypoints->front().GetTransport()) &&
            !(flags & kNodeDriveFleets))
            return false;
        return true;
    }
    case StarMapNode::KIND_LOCATION:
        return kindBit == kPickOthers;
    default:
        return false;
    }
}

StarMapNode* StarMapScene::Pick(const Viewport& viewport, int32_t x, int32_t y, const StarMapNode* excluded,
                                uint32_t flags) const
{
    if (!m_pClient || !m_pCamera)
        return nullptr;
    const Vec3 eye = m_pCamera->GetPosition();
    const Vec3 right = Axis(*m_pCamera, 0);
    const Vec3 forward = Axis(*m_pCamera, 1);
    const Vec3 up = Axis(*m_pCamera, 2);
    const float px = float(x), py = float(y);
    // Visits the candidates of one kind in list order. That order matters on ties, since both
    // searches replace their best only on a strictly smaller value. Sectors are skipped when the
    // client has no sector list.
    auto forEach = [&](uint32_t kindBit, auto&& visit) {
        if (kindBit == kPickSystems) {
            for (int32_t i = 0; i < m_pClient->GetSystemCount(); ++i)
                if (StarMapNode* node = m_pClient->GetSystem(i);
                    IsPickCandidate(node, excluded, kindBit, flags))
                    visit(node);
        } else if (kindBit == kPickFleets) {
            for (int32_t i = 0; i < m_pClient->GetFleetCount(); ++i)
                if (StarMapNode* node = m_pClient->GetStarFleet(i);
                    IsPickCandidate(node, excluded, kindBit, flags))
                    visit(node);
        } else if (const TradeSectorList* sectors = m_pClient->GetTradeSectors()) {
            for (int32_t i = 0; i < sectors->GetSectorCount(); ++i)
                if (StarMapNode* node = sectors->GetSector(i);
                    IsPickCandidate(node, excluded, kindBit, flags))
                    visit(node);
        }
    };
    // Uses the displayed position, so picking follows what is on screen; the result is doubled
    // from map to world units. The return value can be ignored because null nodes were filtered
    // out before.
    auto worldOf = [&](const StarMapNode* node) {
        Vec3 position, direction;
        GetDisplayedPosition(node, position, direction);
        return Vec3(position.x * 2.0f, position.y * 2.0f, position.z * 2.0f);
    };
    auto project = [&](const Vec3& world, float& sx, float& sy) {
        Vec3 screen;
        m_pCamera->Project(viewport, &screen, &world, 1);
        sx = screen.x;
        sy = screen.y;
    };

    // Exact passes: the camera-facing square of half size twice the marker radius, widened by 3 pixels.
    StarMapNode* best = nullptr;
    // Shared by all three kinds: a fleet in front of a system wins although systems are tested
    // first. At equal depth the earlier kind stays.
    float bestDepth = FLT_MAX;
    for (uint32_t kindBit : {kPickSystems, kPickFleets, kPickOthers}) {
        if (!(flags & kindBit))
            continue;
        forEach(kindBit, [&](StarMapNode* node) {
            const Vec3 at = worldOf(node);
            // Points behind the camera must be dropped before projecting, as a perspective
            // projection can still give them window coordinates.
            if (!m_pCamera->IsInFront(at))
                return;
            // Two opposite corners, upper left and lower right along the camera's axes, are enough
            // to span the square. A marker radius of 0.5 puts each corner 1 unit along both axes.
            const float r = 2.0f * FleetLineRenderer::MarkerRadius(node);
            const Vec3 a(at.x - r * right.x + r * up.x, at.y - r * right.y + r * up.y,
                         at.z - r * right.z + r * up.z);
            const Vec3 b(at.x + r * right.x - r * up.x, at.y + r * right.y - r * up.y,
                         at.z + r * right.z - r * up.z);
            float ax = 0, ay = 0, bx = 0, by = 0;
            project(a, ax, ay);
            project(b, bx, by);
            // Sorting the corners makes the test independent of which way the window's axes run.
            // Points exactly on an edge count as hits.
            const float left = std::fmin(ax, bx) - kMargin, rightEdge = std::fmax(ax, bx) + kMargin;
            const float top = std::fmin(ay, by) - kMargin, bottom = std::fmax(ay, by) + kMargin;
            if (px < left || px > rightEdge || py < top || py > bottom)
                return;
            // Distance along the view direction, not straight to the eye, so markers off to the
            // side are not ranked as farther away.
            const float depth =
                (at.x - eye.x) * forward.x + (at.y - eye.y) * forward.y + (at.z - eye.z) * forward.z;
            if (depth < bestDepth) {
                bestDepth = depth;
                best = node;
            }
        });
    }
    // An exact hit ends the search, even when a nearest pass was asked for another kind.
    if (best)
        return best;

    // Nearest passes, without a limit.
    float bestDistance = FLT_MAX;
    for (uint32_t kindBit : {kPickSystems, kPickFleets, kPickOthers}) {
        if (!(flags & (kindBit << 12)))
            continue;
        forEach(kindBit, [&](StarMapNode* node) {
            const Vec3 at = worldOf(node);
            if (!m_pCamera->IsInFront(at))
                return;
            float sx = 0, sy = 0;
            project(at, sx, sy);
            // The larger of the two axis distances: a marker 30 pixels across and 40 down counts
            // as 40. Depth plays no part here, and any marker in front of the camera can win,
            // however far from the point.
            const float distance = std::fmax(std::fabs(sx - px), std::fabs(sy - py));
            if (distance < bestDistance) {
                bestDistance = distance;
                best = node;
            }
        });
    }
    // Null when no asked pass found a candidate.
    return best;
}
