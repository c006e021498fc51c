/*
 * Holds the record of a generated map and chooses start systems in it. Start lists and node lines
 * name a system by its index in the positions, so reordering the positions would make earlier
 * entries mean other systems. Homes and colonies are chosen by distance, which is why the
 * positions have to be placed first. Homes are put far apart, while colonies and territories are
 * handed out one per request and round, so that a short supply is shared. The random shape and the
 * first home draw from the one random state, so an extra or missing draw changes what follows.
 */
#include "game/strategy/galaxy/MapGenParams.h"

#include "engine/core/MathOps.h"
#include "engine/core/Random.h"
#include "game/strategy/galaxy/MapGenSettings.h"
#include "game/strategy/galaxy/PointPlacement.h"
#include "game/strategy/galaxy/PointSearch.h"
#include "game/strategy/galaxy/StarMapShape.h"

#include <algorithm>
#include <cmath>

namespace {

// GetPosition returns a reference to this for a bad index, so it has to outlive the call and
// cannot be a local.
const Vec3 kZeroPosition(0.0f, 0.0f, 0.0f);
const std::vector<int32_t> kNoSystems;

// Removes the first match and keeps the order of the rest, on which ties between candidates
// depend; a value not in the list changes nothing.
void EraseValue(std::vector<int32_t>& list, int32_t value)
{
    auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end())
        list.erase(it);
}

} // namespace

float ClampSeparationOffset(float offset)
{
    // A NaN from a damaged setting would spread into every position.
    if (std::isnan(offset))
        return 0.0f;
    // With the base distances 5 and 9 this keeps the minimum separation within 3 to 7 and the
    // maximum within 7 to 11, so neither reaches zero.
    return std::clamp(offset, -2.0f, 2.0f);
}

MapGenParams::~MapGenParams() = default;

void MapGenParams::Clear()
{
    m_RandomState = 0;
    m_Seed = 0;
    m_Shape = 0;
    m_SeparationOffset = 0.0f;
    m_Positions.clear();
    m_StartLists.clear();
    m_NodeLines.clear();
    m_PlacementDraws = 0;
}

void MapGenParams::Reset()
{
    m_Shape = 0;
    m_Positions.clear();
    m_StartLists.clear();
    m_NodeLines.clear();
    m_PlacementDraws = 0;
}

void MapGenParams::SetSeed(int32_t seed)
{
    m_Seed = seed;
    // The cast wraps modulo 2^32, so a negative seed is usable: -1 starts the state at 4294967295.
    m_RandomState = static_cast<uint32_t>(seed);
}

void MapGenParams::SetShape(int32_t shape)
{
    // A fixed shape leaves the state alone. Call this after SetSeed, which overwrites the state
    // and would discard the step taken here.
    m_Shape = shape == StarMapShape::SHAPE_RANDOM ? StarMapShape::DrawRandom(m_RandomState) : shape;
}

void MapGenParams::SetSeparationOffset(float offset)
{
    m_SeparationOffset = ClampSeparationOffset(offset);
}

void MapGenParams::SetSystemCount(int32_t count)
{
    // Without the clear, resize would keep the old coordinates of the entries that survive.
    m_Positions.clear();
    m_Positions.resize(static_cast<size_t>(std::max(count, 0)), kZeroPosition);
}

const Vec3& MapGenParams::GetPosition(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_Positions.size())
        return kZeroPosition;
    return m_Positions[static_cast<size_t>(index)];
}

Sphere MapGenParams::GetExtent() const
{
    double farthest = 0.0;
    // Compares squared distances in double and takes one root at the end; no positions give radius
    // 0.
    for (const Vec3& p : m_Positions)
        farthest = std::max(farthest, PointDistanceSquared(p, kZeroPosition));
    Sphere extent;
    extent.radius = static_cast<float>(std::sqrt(farthest));
    return extent;
}

void MapGenParams::Recentre(const Vec3& centre)
{
    CenterPointsAt(centre, m_Positions.data(), GetPositionCount());
}

void MapGenParams::SetPlayerCount(int32_t count)
{
    // Lists of the remaining players keep their systems: growing adds empty lists, shrinking drops
    // the last ones. Pointers from StartList do not survive a growth that reallocates.
    m_StartLists.resize(static_cast<size_t>(std::max(count, 0)));
}

std::vector<int32_t>* MapGenParams::StartList(int32_t player)
{
    if (player < 0 || static_cast<size_t>(player) >= m_StartLists.size())
        return nullptr;
    return &m_StartLists[static_cast<size_t>(player)];
}

const std::vector<int32_t>& MapGenParams::GetStartList(int32_t player) const
{
    if (player < 0 || static_cast<size_t>(player) >= m_StartLists.size())
        return kNoSystems;
    return m_StartLists[static_cast<size_t>(player)];
}

int32_t MapGenParams::GetRowValue(int32_t player) const
{
    return static_cast<int32_t>(GetStartList(player).size());
}

int32_t MapGenParams::GetCell(int32_t player, int32_t index) const
{
    const std::vector<int32_t>& list = GetStartList(player);
    if (index < 0 || static_cast<size_t>(index) >= list.size())
        return -1;
    return list[static_cast<size_t>(index)];
}

bool MapGenParams::IsSystemAssigned(int32_t system) const
{
    for (const std::vector<int32_t>& list : m_StartLists)
        if (std::find(list.begin(), list.end(), system) != list.end())
            return true;
    return false;
}

void MapGenParams::AddToGroup(int32_t player, int32_t system)
{
    std::vector<int32_t>* list = StartList(player);
    // A system that is already in a list is appended again, and the start count is not consulted;
    // callers that care check first.
    if (list && system >= 0 && system < GetPositionCount())
        list->push_back(system);
}

float MapGenParams::DistanceToNearestGrouped(const Vec3& point) const
{
    // Squared distances are not negative, so -1 can stand for "nothing found yet".
    double nearest = -1.0;
    for (const std::vector<int32_t>& list : m_StartLists)
        for (int32_t system : list) {
            const double d = PointDistanceSquared(point, GetPosition(system));
            if (nearest < 0.0 || d < nearest)
                nearest = d;
        }
    return nearest < 0.0 ? kFloatMax : static_cast<float>(std::sqrt(nearest));
}

void MapGenParams::AddNodeLine(int32_t first, int32_t second)
{
    m_NodeLines.emplace_back(first, second);
}

void MapGenParams::AssignHomeSystems(const MapGenSettings& settings, const std::vector<int32_t>& players,
                                     const std::vector<int32_t>& candidates)
{
    // Keeps only indices inside the positions, in the order given, which decides ties below.
    std::vector<int32_t> valid;
    for (int32_t c : candidates)
        if (c >= 0 && c < GetPositionCount())
            valid.push_back(c);
    for (int32_t player : players) {
        std::vector<int32_t>* list = StartList(player);
        if (!list || !list->empty() || settings.GetStartCount(player) <= 0 || valid.empty())
            continue;
        // Worked out again for each player: once the first home is placed, the later players of
        // the same call go by distance and draw nothing.
        bool anyAssigned = false;
        for (const std::vector<int32_t>& other : m_StartLists)
            anyAssigned = anyAssigned || !other.empty();
        int32_t chosen = -1;
        if (!anyAssigned) {
            chosen = valid[static_cast<size_t>(
                RandomIntInRange(m_RandomState, 0, static_cast<int32_t>(valid.size()) - 1))];
        } else {
            // Starts below zero so that a candidate at distance 0 can still be chosen; on equal
            // distances the earlier candidate stays.
            float farthest = -1.0f;
            for (int32_t c : valid) {
                if (IsSystemAssigned(c))
                    continue;
                // Each candidate counts by its nearest assigned system. Candidates whose nearest
                // ones are 4, 9 and 7 away yield the second.
                const float d = DistanceToNearestGrouped(GetPosition(c));
                if (d > farthest) {
                    farthest = d;
                    chosen = c;
                }
            }
        }
        // Still -1 when every valid candidate is assigned already; the player's list then stays
        // empty.
        if (chosen >= 0)
            list->push_back(chosen);
    }
}

void MapGenParams::AssignStartSystems(const MapGenSettings& settings)
{
    std::vector<int32_t> players, systems;
    for (int32_t p = 0; p < GetStartListCount(); ++p)
        players.push_back(p);
    for (int32_t s = 0; s < GetPositionCount(); ++s)
        systems.push_back(s);
    AssignHomeSystems(settings, players, systems);
}

void MapGenParams::TopUpStartColonies(const MapGenSettings& settings, const std::vector<int32_t>& candidates)
{
    std::vector<StartColonyRequest> requests;
    for (int32_t p = 0; p < GetStartListCount(); ++p) {
        const int32_t have = GetRowValue(p), want = settings.GetStartCount(p);
        // A player without a home is left out, since there is no start system to measure from.
        // Holding 1 of 3 wanted gives a request for 2.
        if (have >= 1 && have < want)
            requests.push_back({p, want - have});
    }
    if (!requests.empty())
        PlaceStartColonies(candidates, requests);
}

void MapGenParams::GrowTerritories(const std::vector<TerritoryRequest>& requests)
{
    std::vector<int32_t> free;
    for (int32_t i = 0; i < GetPositionCount(); ++i)
        if (!IsSystemAssigned(i))
            free.push_back(i);
    std::vector<int32_t> wanted;
    // A player without a list gets 0 here, which is what makes the unchecked StartList dereference
    // in the rounds valid.
    for (const TerritoryRequest& request : requests)
        wanted.push_back(StartList(request.m_Player) ? std::max(request.m_Count, 0) : 0);
    // A round in which no request takes anything ends the loop. With wants of 3 and 1 and three
    // free systems, the first request gets two and the second one.
    for (bool took = true; took && !free.empty();) {
        took = false;
        for (size_t r = 0; r < requests.size() && !free.empty(); ++r) {
            if (wanted[r] <= 0)
                continue;
            std::vector<int32_t>& row = *StartList(requests[r].m_Player);
            int32_t chosen = -1;
            if (row.empty()) {
                chosen = NearestToPoint(requests[r].m_Point, m_Positions, free);
            } else {
                // Nearest to any position of the row: the smallest of each
                // candidate's distances to the row, the earlier candidate on ties.
                double best = 0.0;
                // Measures against the whole row, including systems taken in earlier rounds, so a
                // territory grows outwards from its edge and not only around its first system.
                for (int32_t candidate : free) {
                    const Vec3& position = m_Positions[static_cast<size_t>(candidate)];
                    double nearest = -1.0;
                    for (int32_t owned : row) {
                        const double d = PointDistanceSquared(position, GetPosition(owned));
                        if (nearest < 0.0 || d < nearest)
                            nearest = d;
                    }
                    if (chosen < 0 || nearest < best) {
                        chosen = candidate;
                        best = nearest;
                    }
                }
            }
            if (chosen < 0)
                continue;
            row.push_back(chosen);
            EraseValue(free, chosen);
            --wanted[r];
            took = true;
        }
    }
}

void MapGenParams::PlaceStartColonies(const std::vector<int32_t>& candidates,
                                      const std::vector<StartColonyRequest>& requests)
{
    std::vector<int32_t> free;
    for (int32_t c : candidates)
        if (c >= 0 && c < GetPositionCount() && !IsSystemAssigned(c))
            free.push_back(c);
    std::vector<int32_t> missing;
    // Requests are const, so the remaining needs are counted down in this copy, index for index.
    for (const StartColonyRequest& request : requests)
        missing.push_back(request.m_Missing);
    for (bool took = true; took && !free.empty();) {
        took = false;
        for (size_t r = 0; r < requests.size() && !free.empty(); ++r) {
            std::vector<int32_t>* list = StartList(requests[r].m_Player);
            if (!list || missing[r] <= 0)
                continue;
            // The list passed already holds colonies from earlier passes, so they influence the
            // next choice as much as the home does.
            const int32_t chosen = MostCentralCandidate(m_Positions, free, *list);
            if (chosen < 0)
                continue;
            list->push_back(chosen);
            EraseValue(free, chosen);
            --missing[r];
            took = true;
        }
    }
}
