/*
 * Works out how much life age and traffic leave a node path, keeps its two player bit masks, and
 * saves and checksums its state. Life left is computed on demand from the stored turn, lifetime
 * and traffic, so no counter has to be lowered each turn. SetCanUse is the one setter that reaches
 * beyond the path, because the store that holds it keeps a pair table of the same permissions.
 */
#include "game/strategy/galaxy/NodePath.h"

#include "engine/core/FieldWalk.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <algorithm>

namespace {

// No player gives an empty mask, which matches no bit when tested and changes none when set or
// cleared.
uint32_t PlayerBit(const StrategyPlayer* player)
{
    return player ? player->GetPlayerBit() : 0u;
}

} // namespace

int32_t NodePath::GetTurnsLeft(int32_t turn) const
{
    // The type alone exempts a laid-out path, whatever its decay turns hold.
    if (m_Type == TYPE_LAID_OUT || m_DecayTurns == kNoDecay)
        return kNoDecay;
    // In 64 bits: a damaged save may hold any values here.
    const int64_t age = (m_CreatedTurn < 0 || turn < m_CreatedTurn) ? 0 : int64_t(turn) - m_CreatedTurn;
    // Only full portions count: traffic 44 at 15 per turn costs 2 turns. Testing for values below
    // 1 also keeps the division from dividing by zero.
    const int64_t spent = (m_DecayTraffic == kNoDecay || m_DecayTraffic < 1) ? 0 : m_Traffic / m_DecayTraffic;
    // A path created on turn 10 with 45 turns and 40 traffic at 15 per turn has 45 - 2 - 20 = 23
    // turns left on turn 30.
    const int64_t left = int64_t(m_DecayTurns) - spent - age;
    return static_cast<int32_t>(std::clamp<int64_t>(left, 0, kNoDecay));
}

int32_t NodePath::GetHealthClass(int32_t turn) const
{
    const int32_t left = GetTurnsLeft(turn);
    // An expired path has 0 turns left and lands here too, while kNoDecay passes every test and
    // gives 3.
    if (left <= 2)
        return 0;
    if (left <= 5)
        return 1;
    if (left <= 10)
        return 2;
    return 3;
}

bool NodePath::ConnectsPair(int32_t a, int32_t b) const
{
    return (m_From == a && m_To == b) || (m_From == b && m_To == a);
}

bool NodePath::IsKnownTo(const StrategyPlayer* player) const
{
    return !player || (m_PlayerCanUse & PlayerBit(player)) != 0;
}

void NodePath::SetEnemyPath(const StrategyPlayer* player, bool on)
{
    if (!player)
        return;
    if (on)
        m_PlayerEnemyPath |= PlayerBit(player);
    else
        m_PlayerEnemyPath &= ~PlayerBit(player);
}

bool NodePath::IsEnemyPathFor(const StrategyPlayer* player) const
{
    return player && (m_PlayerEnemyPath & PlayerBit(player)) != 0;
}

void NodePath::SetCanUse(const StrategyPlayer* player, bool on)
{
    if (!player)
        return;
    if (on)
        m_PlayerCanUse |= PlayerBit(player);
    else
        m_PlayerCanUse &= ~PlayerBit(player);
    IStrategySim* game = player->GetOwnerClient();
    NodePathStore* store = game ? game->GetNodePathStore() : nullptr;
    // A path the store does not hold, such as one still being filled in before AddPath copies it,
    // changes only its own mask.
    if (store && store->HoldsPath(this))
        store->UpdatePairBit(m_From, m_To, PlayerBit(player), on);
}

// Stream order; it differs from the member order (the traffic comes last).
template <class F> void NodePath::Fields(F& f)
{
    f.Int("npt", m_Type);
    f.Int("npid", m_ID);
    f.Int("npfr", m_From);
    f.Int("npto", m_To);
    f.Int("npctm", m_CreatedTurn);
    f.Int("npcby", m_CreatedBy);
    f.Int("npdtn", m_DecayTurns);
    f.Int("npdtf", m_DecayTraffic);
    f.Int("npenp", m_PlayerEnemyPath);
    // Reading fills the mask directly, without SetCanUse, so the pair table does not follow here;
    // NodeGraph::Load calls Rebuild once the paths are in place.
    f.Int("npuse", m_PlayerCanUse);
    f.Int("nptf", m_Traffic);
}
DEFINE_FIELD_SAVE_LOAD(NodePath)

uint32_t NodePath::SyncLogState() const
{
    // The values are added as unsigned, so a large sum wraps around in a defined way instead of
    // overflowing a signed integer.
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_Type, "m_Type"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_From, "m_From"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_To, "m_To"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_CreatedTurn, "m_CreatedTurn"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_CreatedBy, "m_CreatedBy"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_DecayTurns, "m_DecayTurns"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_DecayTraffic, "m_DecayTraffic"));
    sum += SyncLog::LogUInt(m_PlayerEnemyPath, "m_PlayerEnemyPath");
    sum += SyncLog::LogUInt(m_PlayerCanUse, "m_PlayerCanUse");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_Traffic, "m_Traffic"));
    return sum;
}
