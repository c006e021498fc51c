/*
 * Build files the spawned actors into grid cells by their picking centres and stamps the battle's
 * frame, time and unspawn count. FindNearest checks those stamps, takes in actors spawned since,
 * then gathers candidates ring by ring into m_Pool and tries them nearest first. The cheap tests
 * (class, reach, relation) run on collecting; the exact sphere test and the caller's accept wait
 * until a candidate's turn comes. The cells, m_Loose and m_Pool all hold indices into m_Entries,
 * so entries may be appended between builds but not reordered or erased.
 */
#include "game/combat/session/TargetGrid.h"

#include "engine/core/CachedCast.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/sim/Entity.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/Actor.h"
#include "game/combat/session/GameCombatSim.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace target_grid_detail {

// Bounds the grid's memory: the cell edge is at least 1/128 of the longest extent. An entry on the
// far edge falls into one more cell, hence the limit of 129 in Build.
constexpr int32_t kMaxCellsPerAxis = 128;
constexpr double kInfinity = std::numeric_limits<double>::infinity();

double DistanceBetween(const Vec3& a, const Vec3& b)
{
    const double dx = static_cast<double>(a.x) - b.x;
    const double dy = static_cast<double>(a.y) - b.y;
    const double dz = static_cast<double>(a.z) - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float Coordinate(const Vec3& v, int32_t axis)
{
    return axis == 0 ? v.x : (axis == 1 ? v.y : v.z);
}

// The world radius query's own test, for one entity: a live, body-bound
// entity with an object in the partition, shown, whose sphere meets the
// query's sphere.
bool MeetsSphere(const Actor& actor, const Vec3& centre, float radius)
{
    if (actor.IsKilled() || actor.GetAmalgamID() == 0)
        return false;
    for (SceneObject* o : actor.GetObjects()) {
        if (!o->m_pTreeNode || o->IsHidden())
            continue;
        const Vec3& c = o->m_WorldSphere.center;
        const double dx = static_cast<double>(c.x) - centre.x;
        const double dy = static_cast<double>(c.y) - centre.y;
        const double dz = static_cast<double>(c.z) - centre.z;
        const double r = static_cast<double>(o->m_WorldSphere.radius) + radius;
        // Spheres that just touch count as meeting; comparing squares saves the root.
        if (dx * dx + dy * dy + dz * dz <= r * r)
            return true;
    }
    return false;
}

// A cell edge that suits the spread: about one entry a cell over the axes
// the entries really fill.
double ChooseCellSize(const double extent[3], size_t count)
{
    double sorted[3] = {extent[0], extent[1], extent[2]};
    std::sort(sorted, sorted + 3, [](double a, double b) { return a > b; });
    const double n = static_cast<double>(std::max<size_t>(count, 1));
    // Tries three axes, then two, then one, dropping an axis thinner than the cell edge. Extents
    // 8000, 4000 and 100 with 50 entries: the cube root gives 400, not below 100, so the square
    // root of 8000 * 4000 / 50 gives 800, which is below 4000 and stays. Build then makes 11 x 6 x
    // 1 cells.
    double size = std::cbrt(sorted[0] * sorted[1] * sorted[2] / n);
    if (size < sorted[2]) {
        // fills all three axes
    } else {
        size = std::sqrt(sorted[0] * sorted[1] / n);
        if (size >= sorted[1])
            size = sorted[0] / n;
    }
    // The floor of 1 keeps the edge above zero when there are no entries or all share one point,
    // as Build and FindNearest divide by it.
    return std::max({size, sorted[0] / kMaxCellsPerAxis, 1.0});
}

} // namespace target_grid_detail

namespace tgd = target_grid_detail;

bool TargetGrid::MakeEntry(Actor* actor, Entry& entry) const
{
    const Vec3 centre = actor->PeekWorldPickingCentre();
    double reach = 0.0;
    bool inPartition = false;
    for (SceneObject* o : actor->GetObjects()) {
        if (!o->m_pTreeNode)
            continue;
        // Hidden objects count towards the reach too, since visibility is tested at query time and
        // an object may be shown by then.
        inPartition = true;
        reach =
            std::max(reach, tgd::DistanceBetween(o->m_WorldSphere.center, centre) + o->m_WorldSphere.radius);
    }
    if (!inPartition)
        return false;
    entry.m_pActor = actor;
    entry.m_Centre = centre;
    // A little over, so that rounding never drops an actor the query meets.
    entry.m_Reach = static_cast<float>(reach * 1.0001 + 0.01);
    entry.m_PlayerIndex = actor->GetPlayerIndex();
    return true;
}

void TargetGrid::Build(GameCombatSim& battle)
{
    m_pBattle = &battle;
    m_bBuilt = true;
    // These stamps are what IsValid compares, so they must come from the same moment as the
    // spawned list read below.
    m_Frame = battle.GetFrameCount();
    m_Time = battle.GetTime();
    m_UnspawnCount = battle.GetUnspawnCount();
    const std::vector<EntityBase*>& spawned = battle.GetSpawned();
    m_SpawnedCount = spawned.size();
    m_Entries.clear();
    m_Loose.clear();
    m_Pool.clear();
    m_MaxReach = 0.0f;
    for (EntityBase* entity : spawned) {
        auto* actor = CachedCast<Actor>(entity);
        Entry entry;
        if (actor && MakeEntry(actor, entry)) {
            m_MaxReach = std::max(m_MaxReach, entry.m_Reach);
            m_Entries.push_back(entry);
        }
    }

    Vec3 high = {0.0f, 0.0f, 0.0f};
    m_Min = high;
    if (!m_Entries.empty()) {
        // Starts from a real entry, because starting from zero would stretch the box to the
        // world's origin.
        m_Min = m_Entries.front().m_Centre;
        high = m_Min;
    }
    for (const Entry& entry : m_Entries) {
        m_Min = Vec3(std::min(m_Min.x, entry.m_Centre.x), std::min(m_Min.y, entry.m_Centre.y),
                     std::min(m_Min.z, entry.m_Centre.z));
        high = Vec3(std::max(high.x, entry.m_Centre.x), std::max(high.y, entry.m_Centre.y),
                    std::max(high.z, entry.m_Centre.z));
    }
    double extent[3];
    for (int32_t axis = 0; axis < 3; ++axis)
        extent[axis] = static_cast<double>(tgd::Coordinate(high, axis)) - tgd::Coordinate(m_Min, axis);
    m_CellSize = static_cast<float>(tgd::ChooseCellSize(extent, m_Entries.size()));
    for (int32_t axis = 0; axis < 3; ++axis) {
        m_Dims[axis] =
            std::clamp(static_cast<int32_t>(extent[axis] / m_CellSize) + 1, 1, tgd::kMaxCellsPerAxis + 1);
    }

    const int32_t cells = m_Dims[0] * m_Dims[1] * m_Dims[2];
    m_CellStart.assign(static_cast<size_t>(cells) + 1, 0);
    std::vector<int32_t> cellOf(m_Entries.size());
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        int32_t c[3];
        for (int32_t axis = 0; axis < 3; ++axis) {
            const double at = (static_cast<double>(tgd::Coordinate(m_Entries[i].m_Centre, axis)) -
                               tgd::Coordinate(m_Min, axis)) /
                              m_CellSize;
            c[axis] = std::clamp(static_cast<int32_t>(std::floor(at)), 0, m_Dims[axis] - 1);
        }
        cellOf[i] = CellIndex(c[0], c[1], c[2]);
        // Counts are kept one place up, so that the running sum below turns them into start
        // offsets: cells with 2, 0 and 3 entries give 0, 2, 2, 5.
        ++m_CellStart[static_cast<size_t>(cellOf[i]) + 1];
    }
    for (int32_t c = 0; c < cells; ++c)
        m_CellStart[static_cast<size_t>(c) + 1] += m_CellStart[static_cast<size_t>(c)];
    m_CellEntries.assign(m_Entries.size(), 0);
    // A copy of the starts serves as each cell's write position, leaving m_CellStart intact for
    // the searches.
    std::vector<int32_t> fill(m_CellStart.begin(), m_CellStart.end() - 1);
    for (size_t i = 0; i < m_Entries.size(); ++i)
        m_CellEntries[static_cast<size_t>(fill[static_cast<size_t>(cellOf[i])]++)] = static_cast<int32_t>(i);
}

bool TargetGrid::IsValid() const
{
    if (!m_bBuilt || !m_pBattle)
        return false;
    // A longer spawned list is fine, as the additions are picked up later. A changed unspawn count
    // is not: the entries hold plain actor pointers, and one may have left the world.
    return m_pBattle->GetFrameCount() == m_Frame && m_pBattle->GetTime() == m_Time &&
           m_pBattle->GetUnspawnCount() == m_UnspawnCount && m_pBattle->GetSpawned().size() >= m_SpawnedCount;
}

// Entities that joined after the build (launched ships, missiles) go
// outside the cells: every search tries them, without the reach test, as
// their objects may reach the partition only later.
void TargetGrid::AddSpawnedSinceBuild()
{
    const std::vector<EntityBase*>& spawned = m_pBattle->GetSpawned();
    for (size_t i = m_SpawnedCount; i < spawned.size(); ++i) {
        if (auto* actor = CachedCast<Actor>(spawned[i])) {
            Entry entry;
            entry.m_pActor = actor;
            entry.m_Centre = actor->PeekWorldPickingCentre();
            // A negative reach tells CollectEntry to skip the distance test.
            entry.m_Reach = -1.0f;
            entry.m_PlayerIndex = actor->GetPlayerIndex();
            m_Loose.push_back(static_cast<int32_t>(m_Entries.size()));
            m_Entries.push_back(entry);
        }
    }
    // Moves the mark on, so the next search in this frame does not add the same actors twice.
    m_SpawnedCount = spawned.size();
}

void TargetGrid::CollectEntry(int32_t index, const Vec3& origin, float radius, int32_t playerIndex,
                              uint8_t classBits)
{
    const Entry& entry = m_Entries[static_cast<size_t>(index)];
    Actor* actor = entry.m_pActor;
    if (!(actor->GetTargetClassBits() & classBits))
        return;
    // No object extends past the reach, so a centre beyond radius + reach cannot belong to an
    // actor that meets the sphere: with radius 500 and reach 40, one 545 away is dropped.
    if (entry.m_Reach >= 0.0f &&
        tgd::DistanceBetween(entry.m_Centre, origin) > static_cast<double>(radius) + entry.m_Reach)
        return;
    if (actor->GetRelationToPlayer(playerIndex) > 0 || !actor->IsTargetable())
        return;
    Vec3 offset;
    Vec3Subtract(offset, actor->PeekWorldPickingCentre(), origin);
    // The index comes second in the pair, so sorting settles equal distances in favour of the
    // earlier entry.
    m_Pool.emplace_back(Vec3LengthSquared(offset), index);
}

void TargetGrid::CollectCell(int32_t cell, const Vec3& origin, float radius, int32_t playerIndex,
                             uint8_t classBits)
{
    const int32_t end = m_CellStart[static_cast<size_t>(cell) + 1];
    for (int32_t i = m_CellStart[static_cast<size_t>(cell)]; i < end; ++i)
        CollectEntry(m_CellEntries[static_cast<size_t>(i)], origin, radius, playerIndex, classBits);
}

// Walks the cells in rings around the origin's cell. After ring k nothing
// unvisited lies nearer than k cell edges plus the origin's way to its cell's
// nearest face, so the collected candidates nearer than that are tried,
// nearest first, before the next ring.
Actor* TargetGrid::FindNearest(const Vec3& origin, float radius, int32_t playerIndex, uint8_t classBits,
                               const AcceptFunction& accept, float& distanceSq)
{
    if (!IsValid()) {
        LogPrint(2, "TargetGrid::FindNearest: the grid is out of date\n");
        return nullptr;
    }
    AddSpawnedSinceBuild();
    m_Pool.clear();
    for (int32_t index : m_Loose)
        CollectEntry(index, origin, radius, playerIndex, classBits);

    int32_t g[3];
    double outside = 0.0;
    double toFace = tgd::kInfinity;
    int32_t maxRing = 0;
    for (int32_t axis = 0; axis < 3; ++axis) {
        const double low = tgd::Coordinate(m_Min, axis);
        const double at = tgd::Coordinate(origin, axis);
        // An origin outside the box starts from the nearest edge cell; clamping before the cast
        // also keeps a far origin within the integer's range.
        g[axis] = static_cast<int32_t>(
            std::clamp(std::floor((at - low) / m_CellSize), 0.0, static_cast<double>(m_Dims[axis] - 1)));
        const double cellLow = low + static_cast<double>(g[axis]) * m_CellSize;
        const double cellHigh = cellLow + m_CellSize;
        const double inside = std::clamp(at, cellLow, cellHigh);
        outside += (at - inside) * (at - inside);
        toFace = std::min({toFace, inside - cellLow, cellHigh - inside});
        // The number of rings needed to cover the whole grid from the starting cell.
        maxRing = std::max({maxRing, g[axis], m_Dims[axis] - 1 - g[axis]});
    }
    outside = std::sqrt(outside);
    // A centre farther away than this cannot belong to a cell entry that meets the sphere.
    const double limit = static_cast<double>(radius) + m_MaxReach;

    for (int32_t k = 0;; ++k) {
        if (k <= maxRing) {
            const int32_t z0 = std::max(g[2] - k, 0), z1 = std::min(g[2] + k, m_Dims[2] - 1);
            const int32_t y0 = std::max(g[1] - k, 0), y1 = std::min(g[1] + k, m_Dims[1] - 1);
            for (int32_t z = z0; z <= z1; ++z) {
                for (int32_t y = y0; y <= y1; ++y) {
                    // A row on the ring's z or y border is taken along its full x span. Rows
                    // inside add just their two end cells, as earlier rings visited those between.
                    if (std::abs(z - g[2]) == k || std::abs(y - g[1]) == k) {
                        const int32_t x0 = std::max(g[0] - k, 0), x1 = std::min(g[0] + k, m_Dims[0] - 1);
                        for (int32_t x = x0; x <= x1; ++x)
                            CollectCell(CellIndex(x, y, z), origin, radius, playerIndex, classBits);
                    } else {
                        if (g[0] - k >= 0)
                            CollectCell(CellIndex(g[0] - k, y, z), origin, radius, playerIndex, classBits);
                        if (k > 0 && g[0] + k < m_Dims[0])
                            CollectCell(CellIndex(g[0] + k, y, z), origin, radius, playerIndex, classBits);
                    }
                }
            }
        }
        // The origin's distance outside the grid is subtracted to keep this a lower bound. With an
        // edge of 100, a nearest face 30 away and the origin inside, nothing unvisited is nearer
        // than 30 after ring 0 or 230 after ring 2.
        double unvisited =
            k >= maxRing ? tgd::kInfinity : k * static_cast<double>(m_CellSize) + toFace - outside;
        // The remaining cells are out of range, so infinity makes this pass try the whole pool and
        // end the search.
        if (unvisited > limit + 1.0)
            unvisited = tgd::kInfinity;
        std::sort(m_Pool.begin(), m_Pool.end());
        size_t tried = 0;
        for (; tried < m_Pool.size(); ++tried) {
            const auto& [distance, index] = m_Pool[tried];
            // The small margin covers rounding. A candidate this close to the bound waits in the
            // pool, since the next ring may hold a nearer one.
            if (unvisited != tgd::kInfinity &&
                std::sqrt(static_cast<double>(distance)) * 1.00001 + 0.01 >= unvisited)
                break;
            Actor* actor = m_Entries[static_cast<size_t>(index)].m_pActor;
            // The accept function must not search this same grid, because that would clear m_Pool
            // during the loop.
            if (tgd::MeetsSphere(*actor, origin, radius) && accept(actor)) {
                // Copied before the clear, as distance refers into m_Pool. When nothing is found,
                // distanceSq stays unchanged.
                distanceSq = distance;
                m_Pool.clear();
                return actor;
            }
        }
        // Rejected candidates go, so accept is not asked about them again after the next ring.
        m_Pool.erase(m_Pool.begin(), m_Pool.begin() + static_cast<ptrdiff_t>(tried));
        if (unvisited == tgd::kInfinity)
            return nullptr;
    }
}
