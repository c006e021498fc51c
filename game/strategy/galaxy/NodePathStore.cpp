/*
 * Keeps the paths between star systems and answers which players may use them. Rebuild derives two
 * lookups from the path array: a 16-bit player mask per pair of systems, for quick yes-or-no
 * answers, and a sorted index of path positions, for walks over the paths at one system.
 * GetBestPathId asks the mask first and then walks the index; NodePathIterator offers the same
 * walk to callers. The index stores array positions, so it holds only until the array changes, and
 * path pointers handed out earlier must not be used after SetPaths or a Rebuild that drops paths.
 */
#include "game/strategy/galaxy/NodePathStore.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>
#include <functional>

namespace {

uint32_t PlayerBit(const StrategyPlayer* player)
{
    return player ? player->GetPlayerBit() : 0u;
}

} // namespace

NodePath* NodePathStore::GetPathAt(int32_t position)
{
    return position >= 0 && position < GetPathCount() ? &m_Paths[static_cast<size_t>(position)] : nullptr;
}

const NodePath* NodePathStore::GetPathAt(int32_t position) const
{
    return const_cast<NodePathStore*>(this)->GetPathAt(position);
}

// The order of a and b does not matter. With 4 systems the table has 6 slots: the pair (3, 1)
// gives low 1, high 3 and slot 1 + 3 * 2 / 2 = 4, and (2, 3) gives the last slot, 5.
int64_t NodePathStore::PairSlot(int32_t a, int32_t b) const
{
    if (a == b || a < 0 || b < 0 || a >= m_SystemCount || b >= m_SystemCount)
        return -1;
    // The 64-bit operands keep high * (high - 1) from overflowing for large system counts.
    const int64_t low = std::min(a, b);
    const int64_t high = std::max(a, b);
    const int64_t slot = low + high * (high - 1) / 2;
    return slot < static_cast<int64_t>(m_PairMasks.size()) ? slot : -1;
}

int32_t NodePathStore::GetCurrentTurn() const
{
    return m_pOwner ? m_pOwner->GetCurrentTurn() : 0;
}

void NodePathStore::Rebuild()
{
    const int32_t systems = m_pOwner ? std::max(m_pOwner->GetSystemCount(), 0) : 0;
    m_SystemCount = systems;
    // Zero systems and one system both give 0 pairs. The assign below also clears every old bit,
    // so the masks are gathered afresh from the paths.
    m_PairCount = int64_t(systems) * (systems - 1) / 2;
    m_PairMasks.assign(static_cast<size_t>(std::max<int64_t>(m_PairCount, 0)), 0);

    // A path must join two different systems of the game: a damaged save or a
    // peer could name any index, and the pair table has room for real pairs only.
    if (m_pOwner) {
        auto bad = [systems](const NodePath& path) {
            return path.m_From == path.m_To || path.m_From < 0 || path.m_To < 0 || path.m_From >= systems ||
                   path.m_To >= systems;
        };
        // The first bad path is found and logged before remove_if runs, because remove_if moves
        // elements and would leave this iterator on another path.
        const auto first = std::find_if(m_Paths.begin(), m_Paths.end(), bad);
        if (first != m_Paths.end()) {
            const auto dropped = std::count_if(first, m_Paths.end(), bad);
            LogWarning("NodePathStore::Rebuild: %d paths join a system to itself or a system outside the %d "
                       "systems (the first: path %d from %d to %d); they are dropped.\n",
                       static_cast<int>(dropped), systems, first->m_ID, first->m_From, first->m_To);
        }
        m_Paths.erase(std::remove_if(m_Paths.begin(), m_Paths.end(), bad), m_Paths.end());
    }

    for (NodePath& path : m_Paths) {
        if (path.m_To < path.m_From)
            std::swap(path.m_From, path.m_To);
        const int64_t slot = PairSlot(path.m_From, path.m_To);
        // Several paths may join one pair, so their bits are combined. Without an owner PairSlot
        // gives -1 for each path and nothing is written.
        if (slot >= 0)
            m_PairMasks[static_cast<size_t>(slot)] |= static_cast<uint16_t>(path.m_PlayerCanUse & 0xFFFFu);
    }

    m_Index.clear();
    m_Index.reserve(m_Paths.size() * 2);
    // Each path is filed under both of its ends, so a walk from either system meets it. Positions
    // are taken after the drop above, which may have shifted them.
    for (size_t j = 0; j < m_Paths.size(); ++j) {
        m_Index.push_back({m_Paths[j].m_From, static_cast<int32_t>(j)});
        m_Index.push_back({m_Paths[j].m_To, static_cast<int32_t>(j)});
    }
    // FirstIndexEntry searches with this same ordering; the two comparisons must change together
    // or its binary search fails.
    std::stable_sort(m_Index.begin(), m_Index.end(), [](const IndexEntry& x, const IndexEntry& y) {
        return x.m_System != y.m_System ? x.m_System < y.m_System : x.m_Position < y.m_Position;
    });
    m_bDirty = false;
}

void NodePathStore::SetPaths(const std::vector<NodePath>& paths)
{
    m_Paths = paths;
    m_bDirty = true;
    Rebuild();
}

void NodePathStore::CopyVisiblePaths(std::vector<NodePath>& out, const StrategyPlayer* player) const
{
    // Cleared before the player test, so a null player yields an empty list and not the caller's
    // old content.
    out.clear();
    if (!player)
        return;
    const uint32_t bit = PlayerBit(player);
    // Reads the masks of each path, since the pair table knows nothing of m_PlayerEnemyPath.
    for (const NodePath& path : m_Paths)
        if (((path.m_PlayerEnemyPath | path.m_PlayerCanUse) & bit) != 0)
            out.push_back(path);
}

NodePath* NodePathStore::FindPathById(int32_t id)
{
    for (NodePath& path : m_Paths)
        if (path.m_ID == id)
            return &path;
    return nullptr;
}

const NodePath* NodePathStore::FindPathById(int32_t id) const
{
    return const_cast<NodePathStore*>(this)->FindPathById(id);
}

uint16_t NodePathStore::GetPairMask(int32_t a, int32_t b) const
{
    const int64_t slot = PairSlot(a, b);
    return slot >= 0 ? m_PairMasks[static_cast<size_t>(slot)] : uint16_t(0);
}

bool NodePathStore::HasPathFor(const StrategyPlayer* player, const IStarSystem* a, const IStarSystem* b) const
{
    // Two different objects with the same node index also count as one system.
    if (!player || !a || !b || a == b || a->GetNodeIndex() == b->GetNodeIndex())
        return false;
    return (GetPairMask(a->GetNodeIndex(), b->GetNodeIndex()) & PlayerBit(player)) != 0;
}

int32_t NodePathStore::GetBestPathId(const StrategyPlayer* player, const IStarSystem* a,
                                     const IStarSystem* b) const
{
    // This also guarantees that player, a and b are not null for the calls below.
    if (!HasPathFor(player, a, b))
        return -1;
    const int32_t from = a->GetNodeIndex();
    const int32_t to = b->GetNodeIndex();
    const uint32_t bit = PlayerBit(player);
    const int32_t turn = GetCurrentTurn();
    int32_t bestId = -1;
    // Starting at -1 lets a path with 0 turns left win. The strict comparison keeps the earlier
    // path on a tie: with 3, 7 and 7 turns left, the second path is chosen.
    int32_t bestLeft = -1;
    for (size_t at = FirstIndexEntry(from); at < m_Index.size() && m_Index[at].m_System == from; ++at) {
        const NodePath& path = m_Paths[static_cast<size_t>(m_Index[at].m_Position)];
        if (!path.ConnectsPair(from, to) || (path.m_PlayerCanUse & bit) == 0)
            continue;
        const int32_t left = path.GetTurnsLeft(turn);
        if (left > bestLeft) {
            bestLeft = left;
            bestId = path.m_ID;
        }
    }
    return bestId;
}

// Compares addresses only and never reads through the pointer, so a pointer to a path outside the
// array can be passed.
bool NodePathStore::HoldsPath(const NodePath* path) const
{
    if (!path || m_Paths.empty())
        return false;
    // std::less orders any two pointers, also those of unrelated objects.
    const std::less<const NodePath*> before;
    const NodePath* first = m_Paths.data();
    const NodePath* last = first + m_Paths.size() - 1;
    return !before(path, first) && !before(last, path);
}

// When on is false, the path's own m_PlayerCanUse must already be updated, because the scan below
// reads it; a bit still set there would keep the pair usable. The scan also needs a current index.
void NodePathStore::UpdatePairBit(int32_t a, int32_t b, uint32_t bit, bool on)
{
    const int64_t slot = PairSlot(a, b);
    if (slot < 0)
        return;
    const uint16_t pairBit = static_cast<uint16_t>(bit & 0xFFFFu);
    // Taking one path away leaves the player the pair while another path joining
    // it is still usable.
    bool usable = on;
    if (!on) {
        for (size_t at = FirstIndexEntry(a); at < m_Index.size() && m_Index[at].m_System == a; ++at) {
            const NodePath& path = m_Paths[static_cast<size_t>(m_Index[at].m_Position)];
            if (path.ConnectsPair(a, b) && (path.m_PlayerCanUse & bit) != 0) {
                usable = true;
                break;
            }
        }
    }
    uint16_t& entry = m_PairMasks[static_cast<size_t>(slot)];
    // Only the given player's bit changes. A bit above 15 gives a pairBit of 0 and leaves the
    // entry as it was.
    entry = usable ? static_cast<uint16_t>(entry | pairBit) : static_cast<uint16_t>(entry & ~pairBit);
}

uint32_t NodePathStore::GetLinkMask(int32_t fromIndex, int32_t toIndex) const
{
    return GetPairMask(fromIndex, toIndex);
}

bool NodePathStore::CanReachByDrive(const IStarSystem* from, const IStarSystem* to,
                                    const StrategyPlayer* player, const ShipDesign* design) const
{
    return CanOpenNodePath(player, from, to, nullptr, nullptr);
}

// Position -1 sorts before every real position. With entries (0,0), (2,0), (2,1), (3,1), system 2
// gives 1, but so does system 1, which has no paths. Callers must therefore compare m_System
// before they use the entry.
size_t NodePathStore::FirstIndexEntry(int32_t system) const
{
    const auto at = std::lower_bound(
        m_Index.begin(), m_Index.end(), IndexEntry{system, -1}, [](const IndexEntry& x, const IndexEntry& y) {
            return x.m_System != y.m_System ? x.m_System < y.m_System : x.m_Position < y.m_Position;
        });
    return static_cast<size_t>(at - m_Index.begin());
}

void NodePathIterator::Begin(NodePathStore* store, int32_t systemIndex)
{
    m_pStore = store;
    m_System = systemIndex;
    // Starting at the end of the index makes Next return null and GetPosition return -1 until Find
    // has been called.
    m_At = store ? store->GetIndex().size() : 0;
}

NodePath* NodePathIterator::Current()
{
    if (!m_pStore)
        return nullptr;
    const std::vector<NodePathStore::IndexEntry>& index = m_pStore->GetIndex();
    // The index is sorted by system, so the first entry of another system ends the walk.
    if (m_At >= index.size() || index[m_At].m_System != m_System)
        return nullptr;
    return m_pStore->GetPathAt(index[m_At].m_Position);
}

NodePath* NodePathIterator::Find()
{
    if (!m_pStore)
        return nullptr;
    m_At = m_pStore->FirstIndexEntry(m_System);
    return Current();
}

NodePath* NodePathIterator::Next()
{
    if (!m_pStore || m_At >= m_pStore->GetIndex().size())
        return nullptr;
    ++m_At;
    return Current();
}

int32_t NodePathIterator::GetPosition() const
{
    if (!m_pStore || m_At >= m_pStore->GetIndex().size() || m_pStore->GetIndex()[m_At].m_System != m_System)
        return -1;
    return m_pStore->GetIndex()[m_At].m_Position;
}
