/*
 * Keeps the star map's display data in step with the strategy client in two stages. Rebuild
 * remakes the lists from the client's systems, fleets and trade sectors and queues a surface job
 * per player that owns a system; Update then fills the per-frame values into those records and
 * collects finished surfaces. The records hold plain node pointers, which Update dereferences
 * without a check, so Rebuild has to run between a change of the galaxy and the next Update. The
 * Collect functions for colours and glows only read this state.
 */
#include "game/ui/starmap/StarMapViewLists.h"

#include "engine/core/MathOps.h"
#include "engine/render/Camera.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"
#include "game/ui/starmap/StarMapSurfaceWorker.h"
#include "game/ui/starmap/StarMapViewAccess.h"
#include "game/ui/starmap/StarMapViewRules.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

Vec3 Doubled(const Vec3& v)
{
    return Vec3(v.x * StarMapViewLists::kDisplayScale, v.y * StarMapViewLists::kDisplayScale,
                v.z * StarMapViewLists::kDisplayScale);
}

float DistanceBetween(const Vec3& a, const Vec3& b)
{
    Vec3 delta;
    Vec3Subtract(delta, a, b);
    return Vec3Length(delta);
}

// The alliance members' bits of a player's team, 0 outside an alliance.
uint32_t TeamMaskOf(const StrategyPlayer* player)
{
    // A negative alliance id marks a player without an alliance.
    if (!player || player->m_Team.m_AllianceId < 0)
        return 0;
    const int32_t index = player->GetPlayerIndex();
    // The player's own bit is added to the alliance mask: index 3 with mask 0010 gives 1010. The
    // range check keeps the shift below 32, beyond which it is undefined.
    return player->m_Team.m_AllianceMask | (index >= 0 && index < 32 ? (1u << index) : 0u);
}

} // namespace

StarMapViewLists::StarMapViewLists() : m_pWorker(std::make_unique<StarMapSurfaceWorker>())
{
}

StarMapViewLists::~StarMapViewLists() = default;

void StarMapViewLists::Rebuild(const StrategyClient& client)
{
    m_Lines.RebuildNodeLines(client);
    m_Lines.RebuildTradeRoutes(client);
    RebuildFleetSystems(client);
    RebuildDisplayEntries(client);
    // The remembered location is built again, so the open panel's list shows the new galaxy
    // without another SetLocation.
    m_Location.Build(client, m_pLocation, client.GetPlayer());
    // The preview may name nodes that are gone; the next frame rebuilds it.
    m_Preview.Clear();
    // Unlike the lists above, the political map is updated in place, so its old surfaces stay on
    // show until their replacements are finished.
    RefreshPoliticalMap(client);
}

void StarMapViewLists::Clear()
{
    // The job ids are stored only in these entries, so the jobs are cancelled before the entries
    // are dropped.
    for (const PoliticalMapEntry& entry : m_PoliticalMap)
        m_pWorker->CancelJob(entry.m_JobId);
    m_pWorker->Dispatch(); // the cancelled jobs leave the queue now
    m_PoliticalMap.clear();
    m_Lines.Clear();
    m_FleetSystems.clear();
    m_Entries.clear();
    m_LocalFleetEntries = 0;
    m_Location.Clear();
    m_pLocation = nullptr;
    m_Preview.Clear();
}

void StarMapViewLists::SetLocation(const StrategyClient& client, StarMapNode* location)
{
    // Kept for Rebuild, which builds the list from this pointer again.
    m_pLocation = location;
    m_Location.Build(client, location, client.GetPlayer());
}

void StarMapViewLists::RebuildFleetSystems(const StrategyClient& client)
{
    m_FleetSystems.clear();
    std::vector<Vec3> positions;
    for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
        StarSystem* system = client.GetSystem(s);
        // An empty slot still gets a position, so that an index into positions is also the
        // client's system index.
        positions.push_back(system ? system->GetPosition() : Vec3());
    }
    for (int32_t i = 0; i < client.GetFleetCount(); ++i) {
        StarFleet* fleet = client.GetStarFleet(i);
        if (!fleet)
            continue;
        // -1 stands for a fleet in no system, for which FleetDisplaySystem searches for the
        // nearest one.
        int32_t own = -1;
        if (const IStarSystem* at = fleet->GetLocationSystem())
            own = at->GetNodeIndex();
        const int32_t index = FleetDisplaySystem(own, fleet->GetPosition(), positions);
        m_FleetSystems.emplace_back(fleet, client.GetSystem(index));
    }
}

void StarMapViewLists::RebuildDisplayEntries(const StrategyClient& client)
{
    m_Entries.clear();
    m_LocalFleetEntries = 0;
    // Only the node is set here; the anchor, factor and fade keep their defaults until the next
    // Update.
    auto add = [this](StarMapNode* node) {
        StarMapDisplayEntry entry;
        entry.m_pNode = node;
        m_Entries.push_back(entry);
    };
    for (int32_t s = 0; s < client.GetSystemCount(); ++s)
        if (StarSystem* system = client.GetSystem(s))
            add(system);
    for (int32_t i = 0; i < client.GetFleetCount(); ++i)
        if (StarFleet* fleet = client.GetStarFleet(i)) {
            add(fleet);
            // Only fleets of the local player count, as this number decides how many markers the
            // pool is asked to hold.
            if (client.GetPlayer() && fleet->m_pOwner == client.GetPlayer())
                ++m_LocalFleetEntries;
        }
    if (TradeSectorList* sectors = client.GetTradeSectors())
        for (int32_t i = 0; i < sectors->GetSectorCount(); ++i)
            if (TradeSector* sector = sectors->GetSector(i))
                add(sector);
}

// A linear search by pointer. The result points into m_Entries, so the next Rebuild or Clear
// invalidates it.
const StarMapDisplayEntry* StarMapViewLists::FindDisplayEntry(const StarMapNode* node) const
{
    for (const StarMapDisplayEntry& entry : m_Entries)
        if (entry.m_pNode == node)
            return &entry;
    return nullptr;
}

StarSystem* StarMapViewLists::GetFleetSystem(const StarFleet* fleet) const
{
    for (const auto& [f, system] : m_FleetSystems)
        if (f == fleet)
            return system;
    return nullptr;
}

void StarMapViewLists::SetBattleExists(bool exists)
{
    m_pWorker->SetPaused(exists);
}

void StarMapViewLists::Update(const StarMapViewAccess& view, StrategyClient& client, const Camera& camera)
{
    const Vec3 eye = camera.GetPosition();
    const StrategyPlayer* local = client.GetPlayer();
    for (StarMapDisplayEntry& entry : m_Entries) {
        StarMapNode* node = entry.m_pNode;
        entry.m_Anchor = Doubled(node->GetPosition());
        switch (node->GetNodeKind()) {
        case StarMapNode::KIND_FLEET:
            entry.m_DisplayFactor = 0.4f;
            break;
        case StarMapNode::KIND_LOCATION:
            entry.m_DisplayFactor = 0.5f;
            break;
        default: {
            entry.m_DisplayFactor = 0.5f;
            // Fades in over 40 display units, starting 20 from the camera: distance 20 or less
            // gives 0, 40 gives (40 - 20) * 0.025 = 0.5, and 60 or more gives 1.
            entry.m_Fade = std::clamp((DistanceBetween(entry.m_Anchor, eye) - 20.0f) * 0.025f, 0.0f, 1.0f);
            // Entries live on from frame to frame, so the flag is cleared before the search;
            // otherwise it would stay set after the last fleet left.
            entry.m_bOwnFleetsHere = false;
            // This branch takes whatever kind is neither fleet nor location, so the cast decides
            // whether there is a system with fleets to look through.
            const auto* system = dynamic_cast<const StarSystem*>(node);
            if (system && local && system->GetOwner() == local)
                for (const StarFleet* fleet : system->m_Fleets)
                    if (fleet && fleet->m_pOwner == local) {
                        entry.m_bOwnFleetsHere = true;
                        break;
                    }
            break;
        }
        }
    }

    const StarMapNode* selected = view.GetSelectedObject();
    const StarMapNode* hovered = view.GetHoveredObject();
    auto updateLine = [&](StarMapLineObject& line, bool nodeLine) {
        // The ends are doubled like the anchors, because the camera distances and the in-front
        // test work at display scale.
        const Vec3 a = Doubled(line.m_pFrom->GetPosition());
        const Vec3 b = Doubled(line.m_pTo->GetPosition());
        const float da = DistanceBetween(a, eye);
        const float db = DistanceBetween(b, eye);
        // One end in front is enough, so a line that runs past the camera is still drawn.
        line.m_bVisible = camera.IsInFront(a) || camera.IsInFront(b);
        line.m_Distance = std::min(da, db);
        const bool picked = line.m_pFrom == selected || line.m_pTo == selected || line.m_pFrom == hovered ||
                            line.m_pTo == hovered;
        // A node line is hidden only when both ends are too far off and neither end is selected or
        // hovered. It can only turn visibility off, so a line behind the camera stays hidden even
        // when picked.
        if (nodeLine && !picked && da > g_StarMapImageMaxNodeLineDistance &&
            db > g_StarMapImageMaxNodeLineDistance)
            line.m_bVisible = false;
    };
    // Fleet path lines share this list but are exempt from the distance limit, as are the trade
    // routes below.
    for (const auto& line : m_Lines.GetNodeLines())
        updateLine(*line, !line->HasFlag(StarMapLineObject::FLAG_FLEET_PATH));
    for (const auto& line : m_Lines.GetTradeRoutes())
        updateLine(*line, false);

    // Rows 0 to 2 of the camera's world matrix are its right, forward and up axes.
    const Mat4& world = camera.GetViewInverse();
    const Vec3 right(world(0, 0), world(0, 1), world(0, 2));
    const Vec3 up(world(2, 0), world(2, 1), world(2, 2));
    const float c = std::cos(-0.25f * std::numbers::pi_v<float>);
    const float s = std::sin(-0.25f * std::numbers::pi_v<float>);
    // Turning up about forward by an angle a gives up cos a + (forward x up) sin a, and forward x up is
    // right.
    m_EffectDirection = Vec3(up.x * c + right.x * s, up.y * c + right.y * s, up.z * c + right.z * s);

    m_Markers.Update(view.GetMode(), m_LocalFleetEntries);
    m_Preview.Update(view, client);
    CollectSurfaces();
}

void StarMapViewLists::RefreshPoliticalMap(const StrategyClient& client)
{
    // The owned systems as the influence step sees them.
    std::vector<PoliticalMapObject> objects;
    // One slot per player, holding the first system found for that player. A slot left null means
    // the player owns none and gets no region.
    std::vector<StarMapNode*> anchors(client.GetPlayerCount(), nullptr);
    for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
        StarSystem* system = client.GetSystem(s);
        const StrategyPlayer* owner = system ? system->GetOwner() : nullptr;
        if (!owner)
            continue;
        PoliticalMapObject object;
        object.m_Position = system->GetPosition();
        object.m_OwnerIndex = owner->GetPlayerIndex();
        object.m_TeamMask = TeamMaskOf(owner);
        // The system goes in before the index check below, so it influences the regions even if
        // its owner has no anchor slot.
        objects.push_back(object);
        const int32_t index = owner->GetPlayerIndex();
        if (index >= 0 && index < static_cast<int32_t>(anchors.size()) && !anchors[index])
            anchors[index] = system;
    }
    // Regions whose player no longer owns a system go, with their jobs.
    for (size_t i = 0; i < m_PoliticalMap.size();) {
        const int32_t player = m_PoliticalMap[i].m_Player;
        if (player < 0 || player >= static_cast<int32_t>(anchors.size()) || !anchors[player]) {
            m_pWorker->CancelJob(m_PoliticalMap[i].m_JobId);
            // Erasing moves the next entry to index i, so i only advances in the other branch.
            m_PoliticalMap.erase(m_PoliticalMap.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (int32_t player = 0; player < static_cast<int32_t>(anchors.size()); ++player) {
        if (!anchors[player])
            continue;
        auto found = std::find_if(m_PoliticalMap.begin(), m_PoliticalMap.end(),
                                  [player](const PoliticalMapEntry& e) { return e.m_Player == player; });
        if (found == m_PoliticalMap.end()) {
            PoliticalMapEntry entry;
            entry.m_Player = player;
            entry.m_ColourMask = player < 32 ? (1u << player) : 0u;
            // Kept in player order.
            auto at = std::find_if(m_PoliticalMap.begin(), m_PoliticalMap.end(),
                                   [player](const PoliticalMapEntry& e) { return e.m_Player > player; });
            // The insert may reallocate the vector, so found is taken from its result and not from
            // the earlier search.
            found = m_PoliticalMap.insert(at, std::move(entry));
        }
        found->m_pObject = anchors[player];
        auto job = std::make_unique<PoliticalMapJob>();
        // The iso value of the last finished surface is the new job's start value; a new entry
        // starts at its default of 0.6.
        job->m_IsoValue = found->m_IsoValue;
        job->SetRegion(anchors[player]->GetPosition(), player, TeamMaskOf(client.GetPlayer(player)), false);
        job->AddInfluences(objects);
        // A newer job replaces one still pending.
        m_pWorker->CancelJob(found->m_JobId);
        // CollectSurfaces uses this id to fetch the result, and the next refresh uses it to cancel
        // the job.
        found->m_JobId = m_pWorker->AddJob(std::move(job));
        found->m_bPending = true;
    }
}

void StarMapViewLists::CollectSurfaces()
{
    m_pWorker->Dispatch();
    for (PoliticalMapEntry& entry : m_PoliticalMap) {
        std::unique_ptr<PoliticalMapJob> job;
        // With no job, or one not finished, the entry is left alone and keeps showing its previous
        // mesh.
        if (!entry.m_JobId || !m_pWorker->TakeResult(entry.m_JobId, job) || !job)
            continue;
        // The new mesh in, the old one out with the finished job.
        std::swap(entry.m_Mesh, job->m_Mesh);
        entry.m_Items = std::move(job->m_Points);
        entry.m_IsoValue = job->m_IsoValue;
        // Id 0 stops later frames from asking for this result again.
        entry.m_JobId = 0;
        entry.m_bPending = false;
    }
    // These regions are not drawn on their own: the thread stays below normal priority.
    m_pWorker->UpdatePriority(-1.0);
}

void StarMapViewLists::CollectSystemColours(const StrategyClient& client, bool politicalMapShown,
                                            std::vector<StarMapSystemColour>& out) const
{
    out.clear();
    for (int32_t s = 0; s < client.GetSystemCount(); ++s) {
        StarSystem* system = client.GetSystem(s);
        if (!system)
            continue;
        StarMapSystemColour colour;
        colour.m_pSystem = system;
        // Only unowned systems are subdued, and only while the map is shown; otherwise the null
        // owner goes through the normal colour rule.
        if (!system->GetOwner() && politicalMapShown)
            PoliticalMapSubduedColour(colour.m_Colour);
        else
            PoliticalMapSystemColour(client, system->GetOwner(), colour.m_Colour);
        out.push_back(colour);
    }
}

void StarMapViewLists::CollectGlows(const StrategyClient& client, bool premultiplied,
                                    std::vector<PoliticalMapGlow>& out) const
{
    out.clear();
    const float radius = g_PolMapHaloSize;
    for (const PoliticalMapEntry& entry : m_PoliticalMap) {
        for (const PoliticalMapPoint& item : entry.m_Items) {
            // Finds the lowest set bit: mask 0100 gives owner 2. An empty mask runs to 32 and
            // takes the colour of a null player.
            int32_t owner = 0;
            while (owner < 32 && !(item.m_OwnerMask & (1u << owner)))
                ++owner;
            float colour[4];
            PoliticalMapSystemColour(client, owner < 32 ? client.GetPlayer(owner) : nullptr, colour);
            PoliticalMapGlow glow;
            if (MakePoliticalMapGlow(item, radius, colour, premultiplied, glow))
                out.push_back(glow);
        }
    }
}
