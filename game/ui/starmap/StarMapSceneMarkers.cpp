// The star map scene's fleet markers: mini ships for fleets in flight, the two
// rows of markers over the fleets standing at a system, and the trade sectors.
#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/starmap/MiniMeshPainter.h"
#include "game/ui/starmap/StarMapScene.h"
#include "game/ui/starmap/StarMapViewAccess.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Rows 0, 1 and 2 of the inverse view matrix are the camera's right, forward and up axes in world
// space. Depth therefore runs along row 1 and screen height along row 2; callers depend on that
// order.
Vec3 Axis(const Camera& camera, int row)
{
    const Mat4& world = camera.GetViewInverse();
    return Vec3(world(row, 0), world(row, 1), world(row, 2));
}

// A fleet standing at a system is drawn in the system's rows.
bool StandsAtSystem(const StarFleet* fleet)
{
    return fleet->GetLocation() && fleet->GetLocation()->GetNodeKind() == StarMapNode::KIND_STARSYSTEM;
}

// Entries past the 31st are dropped and the count stays at 31, so the fixed array is not overrun
// and the fleets listed first keep their markers.
void AddEntry(StarMapMarkerEntry* row, int32_t& count, const StarMapMarkerEntry& entry)
{
    if (count < StarMapMarkerRows::kMaxEntries)
        row[count++] = entry;
}

} // namespace

// Walks the fleets once in list order, so each row shows owners and encounter kinds in the order
// they first appear. Only the counts are reset: entries at or past a count are not cleared and
// must not be read. Three fleets of one player and two of encounter kind 5, all standing here,
// give two markers.
void StarMapScene::BuildMarkerRows(const StarSystem* system, const std::vector<StarFleet*>& fleets,
                                   const StrategyPlayer* local, StarMapMarkerRows& out)
{
    out.m_FriendlyCount = 0;
    out.m_OtherCount = 0;
    std::vector<int32_t> kinds;
    std::vector<const StrategyPlayer*> friendlyOwners, otherOwners;
    for (const StarFleet* fleet : fleets) {
        if (!fleet || fleet->m_bPermanent || fleet->GetLocation() != system ||
            (fleet->m_Flags & StarFleet::FLAG_ENCOUNTER))
            continue;
        const StrategyPlayer* owner = fleet->m_pOwner;
        // Without a local player or an owner a fleet falls into the other row.
        const bool friendly = local && owner && local->RelationTo(owner) >= 1;
        StarMapMarkerEntry entry;
        entry.m_Species = owner ? owner->m_Species : -1;
        GetSystemDisplayColor(owner, entry.m_Colour);
        // Both 0 and -1 send the fleet down the owner path below, and the entry's kind then stays
        // 0.
        const int32_t kind = fleet->GetEncounterId();
        if (kind != 0 && kind != -1) {
            // One marker per encounter kind over both rows.
            if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
                continue;
            kinds.push_back(kind);
            entry.m_EncounterKind = kind;
        } else {
            // One marker per owner within a row. A null owner is compared like any other pointer,
            // so ownerless fleets share a single marker.
            std::vector<const StrategyPlayer*>& owners = friendly ? friendlyOwners : otherOwners;
            if (std::find(owners.begin(), owners.end(), owner) != owners.end())
                continue;
            owners.push_back(owner);
        }
        if (friendly)
            AddEntry(out.m_Friendly, out.m_FriendlyCount, entry);
        else
            AddEntry(out.m_Other, out.m_OtherCount, entry);
    }
}

void StarMapScene::DrawFleetMarker(const StarFleet* fleet, const Mat4& placement)
{
    // The painter exists only with a draw device; without one the marker is skipped.
    if (!fleet || !m_pMiniMeshes || StandsAtSystem(fleet))
        return;
    const StrategyPlayer* owner = fleet->m_pOwner;
    float colour[4];
    GetSystemDisplayColor(owner, colour);
    m_pMiniMeshes->DrawMesh(m_pMiniMeshes->ChooseMesh(fleet->GetEncounterId(), owner ? owner->m_Species : -1),
                            colour, placement, m_pCamera->GetView(), m_pCamera->GetProjection());
}

void StarMapScene::DrawFleetRows(const StarSystem* system, const std::vector<StarFleet*>& fleets)
{
    if (!system || !m_pMiniMeshes)
        return;
    StarMapMarkerRows rows;
    BuildMarkerRows(system, fleets, m_pClient ? m_pClient->GetPlayer() : nullptr, rows);
    DrawMarkerRow(system, rows.m_Friendly, rows.m_FriendlyCount, true);
    DrawMarkerRow(system, rows.m_Other, rows.m_OtherCount, false);
}

void StarMapScene::DrawMarkerRow(const StarSystem* system, const StarMapMarkerEntry* row, int32_t count,
                                 bool friendly)
{
    if (!system || !m_pMiniMeshes || !m_pCamera)
        return;
    const Vec3 right = Axis(*m_pCamera, 0);
    const Vec3 forward = Axis(*m_pCamera, 1);
    const Vec3 up = Axis(*m_pCamera, 2);
    const Vec3 centre = system->GetPosition();
    // An offset along the camera's up axis, so the friendly row stays below the star on screen and
    // the other row above it, however the camera is turned.
    const float vertical = friendly ? -1.4f : 1.4f;
    for (int32_t i = 0; i < count; ++i) {
        // Three markers get the offsets -0.4, 0 and 0.4 and a lone one gets 0, which keeps the row
        // centred on the system.
        const float x = MarkerRowOffset(i, count);
        // The marker faces the camera the same way wherever it stands.
        Mat4 world;
        const Vec3 rows[3] = {right, forward, up};
        for (int r = 0; r < 3; ++r) {
            world(r, 0) = rows[r].x;
            world(r, 1) = rows[r].y;
            world(r, 2) = rows[r].z;
        }
        // The map position is doubled to reach world space before the offsets are added, so the
        // spacing and the height of the row are in world units.
        world(3, 0) = centre.x * 2.0f + x * right.x + vertical * up.x;
        world(3, 1) = centre.y * 2.0f + x * right.y + vertical * up.y;
        world(3, 2) = centre.z * 2.0f + x * right.z + vertical * up.z;
        m_pMiniMeshes->DrawMesh(m_pMiniMeshes->ChooseMesh(row[i].m_EncounterKind, row[i].m_Species),
                                row[i].m_Colour, world, m_pCamera->GetView(), m_pCamera->GetProjection());
    }
}

// Selected and hovered sectors both take the lit colour, but only a selected one pulses towards
// white.
void StarMapScene::TradeSectorColour(bool secure, bool selected, bool hovered, float time, float out[4])
{
    static constexpr float kSecure[4] = {0.0f, 0.4f, 0.0f, 1.0f};
    static constexpr float kUnsecure[4] = {0.4f, 0.0f, 0.0f, 1.0f};
    static constexpr float kSecureLit[4] = {0.0f, 0.7f, 0.07f, 1.0f};
    static constexpr float kUnsecureLit[4] = {0.8f, 0.1f, 0.0f, 1.0f};
    const float* colour =
        (selected || hovered) ? (secure ? kSecureLit : kUnsecureLit) : (secure ? kSecure : kUnsecure);
    std::copy(colour, colour + 4, out);
    if (selected) {
        // Swings between 0 and 1 once per unit of time. At time 0.05 the sine is 1, so t is 1 and
        // the colour is white; at 0.55 t is 0 and the plain lit colour shows.
        const float t = (std::sin(2.0f * std::numbers::pi_v<float> * (0.2f + time)) + 1.0f) / 2.0f;
        for (int i = 0; i < 4; ++i)
            out[i] += (1.0f - out[i]) * t;
    }
}

// Secure, selected and fleet-holding sectors are fully opaque whatever the cursor does. The rest
// appear only near the cursor, and a negative distance hides them.
float StarMapScene::TradeSectorAlpha(bool secure, bool selected, bool holdsSelectedFleet,
                                     float cursorDistance)
{
    if (secure || selected || holdsSelectedFleet)
        return 1.0f;
    if (cursorDistance < 0.0f)
        return 0.0f;
    // Full up to 100 pixels, gone from 150 on: at 125 pixels the result is 0.5.
    return std::clamp(1.0f - (cursorDistance - 100.0f) / (150.0f - 100.0f), 0.0f, 1.0f);
}

void StarMapScene::DrawTradeSectorMarker(const StarMapNode* node)
{
    // Null and nodes of other types both give a null sector here and draw nothing.
    const auto* sector = dynamic_cast<const TradeSector*>(node);
    if (!sector || !m_bTradeOverlay || !m_pMiniMeshes || !m_pCamera)
        return;
    const StrategyPlayer* local = m_pClient ? m_pClient->GetPlayer() : nullptr;
    const bool secure = local && sector->IsSecureFor(local);
    const bool selected = node == m_pSelectedSector;
    const bool hovered = node == m_pHovered;
    const bool holdsFleet = m_pSelectedFleet && m_pSelectedFleet->GetLocation() == node;
    const Vec3 at(sector->GetPosition().x * 2.0f, sector->GetPosition().y * 2.0f,
                  sector->GetPosition().z * 2.0f);
    // Stays negative unless this is the hovered sector, in front of the camera and projected
    // successfully; TradeSectorAlpha reads that as no cursor nearby.
    float distance = -1.0f;
    float sx = 0.0f, sy = 0.0f;
    if (node == m_pHoveredSector && m_pView && m_pCamera->IsInFront(at) &&
        m_pView->ProjectToScreen(at, sx, sy))
        distance = std::hypot(sx - float(m_CursorX), sy - float(m_CursorY));
    const float alpha = TradeSectorAlpha(secure, selected, holdsFleet, distance);
    if (alpha < 0.001f)
        return;
    float colour[4];
    TradeSectorColour(secure, selected, hovered, m_Time, colour);
    // Colour is scaled together with alpha, so a fading sector also darkens. The area cube below
    // starts from these scaled values.
    for (float& channel : colour)
        channel *= alpha;
    Mat4 world;
    world(3, 0) = at.x;
    world(3, 1) = at.y;
    world(3, 2) = at.z;
    m_pMiniMeshes->DrawMesh(m_pMiniMeshes->GetSectorMesh(secure), colour, world, m_pCamera->GetView(),
                            m_pCamera->GetProjection());
    // The sector's area: a faint cube over its grid cell, clearer when selected.
    TradeSectorPainter* painter = m_pTradePainters ? m_pTradePainters->GetSectorPainter() : nullptr;
    const TradeSectorList* sectors = m_pClient ? m_pClient->GetTradeSectors() : nullptr;
    if (painter && sectors && sectors->m_SectorSize > 0.0f) {
        // The grid step is in map units; doubling it matches the doubled position, so the cube
        // spans its cell in world space.
        const float edge = TradeSectorList::GridStep(sectors->m_SectorSize) * 2.0f;
        float area[4] = {colour[0], colour[1], colour[2], colour[3] * (selected ? 0.3f : 0.12f)};
        painter->Draw(at, edge, area, m_pCamera->GetView(), m_pCamera->GetProjection());
    }
}
