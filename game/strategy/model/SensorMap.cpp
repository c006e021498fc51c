/*
 * Turns a game's systems and fleets into sensor source lists per player, then grades from 0 to 3
 * how well a player sees a node. Build fills the lists and notes the jamming fleets away from
 * systems; BuildSensorSources makes a single list through the same walk. DetectLevel combines what
 * DescribeTarget finds about the node with the source FindCoveringSource picks for the player.
 * Build has to run before these queries and again once the game has changed, because sources and
 * jammers are held as they stood at that moment.
 */
#include "game/strategy/model/SensorMap.h"

#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/GalaxyTunables.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/ShipQueries.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

std::vector<SensorSource>& SensorMap::GetSources(int32_t playerIndex)
{
    // Wraps an index outside the array: 33 lands on 1 and -1 on 31. FindSources answers null for
    // those.
    return m_Sources[static_cast<uint32_t>(playerIndex) % kMaxPlayers];
}

const std::vector<SensorSource>* SensorMap::FindSources(int32_t playerIndex) const
{
    return playerIndex >= 0 && playerIndex < kMaxPlayers ? &m_Sources[playerIndex] : nullptr;
}

std::vector<SensorSource>::const_iterator SensorMap::FindSourceAt(const std::vector<SensorSource>& sources,
                                                                  const Vec3& position)
{
    // Coordinates are compared without tolerance, so places a rounding step apart remain separate
    // sources.
    for (auto it = sources.begin(); it != sources.end(); ++it) {
        if (it->m_Position.x == position.x && it->m_Position.y == position.y &&
            it->m_Position.z == position.z)
            return it;
    }
    return sources.end();
}

namespace {

// Below this a square of floats may leave the normal numbers.
constexpr float kTinySpan = 1e-15f;

} // namespace

void SensorMap::FindCoveringSource(const SensorSource** source, float* distance, const StrategyPlayer* player,
                                   const Vec3& position, float reachFactor) const
{
    // Reach is the source's range times the factor: range 8 at factor 0.5 covers places nearer
    // than 4.
    const SensorSource* best = nullptr;
    float bestDistance = FLT_MAX;
    const std::vector<SensorSource>* sources = player ? FindSources(player->GetPlayerIndex()) : nullptr;
    if (sources) {
        for (const SensorSource& candidate : *sources) {
            const float dx = candidate.m_Position.x - position.x;
            const float reach = reachFactor * candidate.m_Range;
            // Farther away along x alone than the reach, with a margin above
            // the rounding: the tests below would refuse the source too. A
            // span under kTinySpan goes to them, as its square may leave the
            // normal numbers, where rounding is no longer relative.
            const float span = std::fabs(dx);
            if (span > reach * 1.0001f && span > kTinySpan)
                continue;
            const float dy = candidate.m_Position.y - position.y;
            const float dz = candidate.m_Position.z - position.z;
            const float squared = dx * dx + dy * dy + dz * dz;
            // Most sources are far out of reach: a margin well above the
            // rounding of the root and the square keeps the exact test below
            // for everything near the edge.
            if (static_cast<double>(squared) > static_cast<double>(reach) * reach * 1.0001)
                continue;
            const float d = std::sqrt(squared);
            // The edge itself is not covered, so a source of range 0 covers nothing, not even its
            // own place. The negated form refuses a NaN distance as well.
            if (!(d < reach))
                continue;
            // Each candidate is compared with the best so far only, so list order can decide the
            // outcome and has to be the same on every machine.
            bool replace = false;
            if (!best) {
                replace = true;
            } else if ((candidate.m_bPriority != 0) == (best->m_bPriority != 0)) {
                replace = d <= bestDistance;
            } else if (best->m_bPriority && bestDistance < reachFactor * best->m_Range * 0.5f) {
                // The flagged source already held has the place within half its reach and stays,
                // however near the unflagged candidate is. At factor 1, a flagged range of 8 at
                // distance 3 holds against an unflagged source at distance 1, since 3 is below 4.
                replace = false;
            } else if (candidate.m_bPriority && d < reach * 0.5f) {
                // The same preference when the flagged source comes second: it displaces a nearer
                // unflagged one.
                replace = true;
            } else {
                // The flags differ but the flagged source is not within half its reach, so
                // distance alone decides.
                replace = d <= bestDistance;
            }
            if (replace) {
                best = &candidate;
                bestDistance = d;
            }
        }
    }
    if (source)
        *source = best;
    if (distance)
        *distance = bestDistance;
}

namespace {

// The range and deep-scan flag a fleet lends its place.
void FleetSensorFigures(const StarFleet& fleet, float& outRange, bool& outDeep)
{
    FleetShipCounts counts;
    fleet.CountShipsByClass(counts);
    outRange = counts.m_SensorRange;
    outDeep = counts.m_AnyScanner != 0;
}

// The sources of several players in one walk over the systems and fleets:
// outs[i] receives players[i]'s list as BuildSensorSources describes it.
void CollectSources(const IStrategySim& game, const std::vector<const StrategyPlayer*>& players,
                    std::vector<std::vector<SensorSource>>& outs)
{
    const size_t count = players.size();
    outs.assign(count, {});
    // Gives count for an owner that is not in the list, an unowned system included; callers test
    // for that before indexing.
    auto slotOf = [&players, count](const StrategyPlayer* owner) {
        for (size_t i = 0; i < count; ++i)
            if (players[i] == owner)
                return i;
        return count;
    };
    // The range and deep scan each player has at the system being walked.
    std::vector<float> ranges(count, 0.0f);
    std::vector<uint8_t> deeps(count, 0);
    // The slots touched at the current system, each once. Only these are stored and reset, which
    // leaves ranges and deeps zero for the next system.
    std::vector<size_t> present;
    const int32_t systems = game.GetSystemCount();
    for (int32_t i = 0; i < systems; ++i) {
        const IStarSystem* system = game.GetSystemAt(i);
        if (!system)
            continue;
        present.clear();
        const size_t owner = slotOf(system->GetOwner());
        if (owner < count) {
            // A starting value that fleets can raise but not add to: with 4.0 here, a fleet of
            // range 6 makes it 6, not 10.
            ranges[owner] = kOwnSystemSensorRange;
            present.push_back(owner);
        }
        const int32_t fleets = system->GetFleetCount();
        for (int32_t f = 0; f < fleets; ++f) {
            const StarFleet* fleet = GalaxyFleetOf(system->GetFleetAt(f));
            const size_t slot = fleet ? slotOf(fleet->m_pOwner) : count;
            if (slot >= count)
                continue;
            if (std::find(present.begin(), present.end(), slot) == present.end())
                present.push_back(slot);
            float fleetRange = 0.0f;
            bool fleetDeep = false;
            FleetSensorFigures(*fleet, fleetRange, fleetDeep);
            ranges[slot] = std::max(ranges[slot], fleetRange);
            // Gathered apart from the range, so the flag may come from a different fleet than the
            // one with the largest range.
            deeps[slot] = static_cast<uint8_t>(deeps[slot] || fleetDeep ? 1 : 0);
        }
        // A player whose fleets here have no range gets no source, but the slot still has to be
        // reset.
        for (size_t slot : present) {
            if (ranges[slot] > 0.0f)
                outs[slot].push_back({ranges[slot], system->GetPosition(), deeps[slot]});
            ranges[slot] = 0.0f;
            deeps[slot] = 0;
        }
    }
    // Fleets in flight; one standing at a trade sector has a location and lends
    // it no sensors.
    const int32_t fleets = game.GetFleetCount();
    for (int32_t i = 0; i < fleets; ++i) {
        const StarFleet* fleet = GalaxyFleetOf(game.GetFleetAt(i));
        if (!fleet || fleet->GetLocation())
            continue;
        const size_t slot = slotOf(fleet->m_pOwner);
        if (slot >= count)
            continue;
        std::vector<SensorSource>& out = outs[slot];
        float range = 0.0f;
        bool deep = false;
        FleetSensorFigures(*fleet, range, deep);
        const Vec3 position = fleet->GetPosition();
        // The list already holds the system sources, so a fleet in flight exactly at a system's
        // position merges into that system's source.
        auto found = SensorMap::FindSourceAt(out, position);
        if (found != out.end()) {
            SensorSource& source = out[static_cast<size_t>(found - out.begin())];
            source.m_Range = std::max(source.m_Range, range);
            source.m_bPriority = static_cast<uint8_t>(source.m_bPriority || deep ? 1 : 0);
        } else {
            out.push_back({range, position, static_cast<uint8_t>(deep ? 1 : 0)});
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const StrategyPlayer* player = players[i];
        // Applied once after merging, as all of a player's sources share the factor: range 4.0
        // with modifiers 1.5 and 0.5 becomes 3.0.
        const float factor =
            player->m_SensorModifier * SpeciesInfo::Get(player->GetSpeciesIndex()).m_SensorModifier;
        for (SensorSource& source : outs[i])
            source.m_Range = factor > 0.0f ? source.m_Range * factor : 0.0f;
    }
}

} // namespace

void SensorMap::BuildSensorSources(const IStrategySim& game, const StrategyPlayer* player,
                                   std::vector<SensorSource>& out)
{
    out.clear();
    if (!player)
        return;
    std::vector<std::vector<SensorSource>> outs;
    CollectSources(game, {player}, outs);
    out = std::move(outs.front());
}

void SensorMap::Build(const IStrategySim& game)
{
    m_pGame = &game;
    for (std::vector<SensorSource>& sources : m_Sources)
        sources.clear();
    // Clearing the node marks an entry stale, so JammersAt collects it again; the fleet vectors
    // keep their memory for reuse.
    for (NodeJammers& kept : m_NodeJammers)
        kept.m_pNode = nullptr;
    // Every player's sources in one walk, stored in player order.
    std::vector<const StrategyPlayer*> players;
    const int32_t playerCount = game.GetPlayerCount();
    for (int32_t i = 0; i < playerCount; ++i)
        if (const StrategyPlayer* player = game.GetPlayerAt(i))
            players.push_back(player);
    std::vector<std::vector<SensorSource>> outs;
    CollectSources(game, players, outs);
    // Null players were skipped above, so position i in these lists need not be the player's
    // index.
    for (size_t i = 0; i < players.size(); ++i)
        GetSources(players[i]->GetPlayerIndex()) = std::move(outs[i]);
    m_JammingFleets.clear();
    const int32_t fleets = game.GetFleetCount();
    for (int32_t i = 0; i < fleets; ++i) {
        const StarFleet* fleet = GalaxyFleetOf(game.GetFleetAt(i));
        // Fleets at a system are left out because JammersAt finds them there. Fleets at another
        // kind of location are included.
        if (fleet && !fleet->GetLocationSystem() && fleet->HasShipWithAbility(SECTIONFLAG_SENSORJAM))
            m_JammingFleets.push_back(fleet);
    }
}

const std::vector<const StarFleet*>& SensorMap::JammersAt(const StarMapNode* node) const
{
    // Callers should finish with the returned list before asking again: a later call may refill
    // the scratch list or move the cache as it grows. The method is const but writes both, so
    // calls on one map must not overlap between threads.
    auto collect = [node](std::vector<const StarFleet*>& out) {
        out.clear();
        const int32_t fleets = node->GetFleetCount();
        for (int32_t f = 0; f < fleets; ++f) {
            const StarFleet* fleet = GalaxyFleetOf(node->GetFleetAt(f));
            if (fleet && fleet->HasShipWithAbility(SECTIONFLAG_SENSORJAM))
                out.push_back(fleet);
        }
    };
    const int32_t index = node->GetNodeIndex();
    // Node indices are the systems' places in the game's list.
    constexpr int32_t kMaxKeptIndex = 1 << 16;
    // An index outside the range is collected afresh each time, which also bounds how large the
    // cache can grow.
    if (index < 0 || index >= kMaxKeptIndex) {
        collect(m_Scratch);
        return m_Scratch;
    }
    if (static_cast<size_t>(index) >= m_NodeJammers.size())
        m_NodeJammers.resize(static_cast<size_t>(index) + 1);
    NodeJammers& kept = m_NodeJammers[static_cast<size_t>(index)];
    // Comparing the node as well as the index stops a node from receiving the answer of another
    // that shares its index.
    if (kept.m_pNode != node) {
        collect(kept.m_Fleets);
        kept.m_pNode = node;
    }
    return kept.m_Fleets;
}

void SensorMap::FindJammers(const StarMapNode* node, SensorTarget& out) const
{
    // The first jammer sets the owner and a later one of another owner sets the flag. With owners
    // A, A and B the place is jammed for everyone; with A alone, for everyone but A.
    auto note = [&out](const StarFleet* jammer) {
        if (!out.m_bAnyJammer) {
            out.m_bAnyJammer = true;
            out.m_pJammerOwner = jammer->m_pOwner;
        } else if (jammer->m_pOwner != out.m_pJammerOwner) {
            out.m_bJammersOfSeveral = true;
        }
    };
    if (node->GetNodeKind() == StarMapNode::KIND_FLEET) {
        const StarFleet* fleet = GalaxyFleetOf(node);
        if (!fleet)
            return;
        // Fleets at the same place stand at the same system, or at none: a
        // fleet at a system need look only at that system's fleets.
        const StarMapNode* system = fleet->GetLocationSystem();
        if (system) {
            for (const StarFleet* other : JammersAt(system))
                if (other->IsAtSamePlace(fleet))
                    note(other);
            return;
        }
        // The fleet is at no system, so any jammer beside it is in the list Build made.
        for (const StarFleet* jammer : m_JammingFleets)
            if (jammer->IsAtSamePlace(fleet))
                note(jammer);
        return;
    }
    // A system or another location: the fleets standing there.
    for (const StarFleet* fleet : JammersAt(node))
        note(fleet);
}

void SensorMap::DescribeTarget(const StarMapNode* node, SensorTarget& out) const
{
    // Resetting first lets a caller reuse one target for many nodes. A fleet node that yields no
    // fleet keeps the defaults, and DetectLevel gives 0 for it.
    out = SensorTarget();
    out.m_pNode = node;
    if (!node)
        return;
    out.m_Kind = node->GetNodeKind();
    if (out.m_Kind == StarMapNode::KIND_FLEET) {
        out.m_pFleet = GalaxyFleetOf(node);
        if (!out.m_pFleet)
            return;
        out.m_bSelfJammed = out.m_pFleet->HasShipWithAbility(SECTIONFLAG_SENSORJAM);
    }
    out.m_Signature = FleetStealthFactor(node);
    FindJammers(node, out);
}

uint32_t SensorMap::DetectLevel(const StrategyPlayer* player, const StarMapNode* node) const
{
    if (!player || !node)
        return 0;
    SensorTarget target;
    DescribeTarget(node, target);
    return DetectLevel(player, target, nullptr);
}

uint32_t SensorMap::DetectLevel(const StrategyPlayer* player, const SensorTarget& target,
                                SensorCover* cover) const
{
    const StarMapNode* node = target.m_pNode;
    if (!player || !node)
        return 0;
    if (target.m_Kind == StarMapNode::KIND_STARSYSTEM) {
        const IStarSystem* system = node->AsStarSystem();
        // Without presence, a system is graded by the sensors below like any other node.
        if (system && system->HasAnyPlayerBits(player->GetPlayerBit()))
            return 3;
    }
    const StarFleet* fleet = target.m_pFleet;
    if (target.m_Kind == StarMapNode::KIND_FLEET) {
        if (!fleet)
            return 0;
        if (fleet->m_pOwner == player)
            return 3;
        // Tested after ownership, so the owner still sees such a fleet at 3.
        if (fleet->HasFlags(StarFleet::FLAG_ENCOUNTER))
            return 0;
        // Inside a trade sector only a fleet the sector shows the player is seen.
        const TradeSector* sector = fleet->GetLocationOther();
        // Passing this test grants no sight by itself; a source still has to cover the fleet.
        if (sector && !IsSelfOrRelated(player, fleet->m_pOwner) && !sector->IsRaiderFor(fleet, player))
            return 0;
    }
    const float signature = target.m_Signature;
    SensorCover found;
    if (!cover)
        cover = &found;
    // The early returns above leave the cover unsearched. Its source points into this map's lists,
    // so a cover must not be used after the next Build.
    if (!cover->m_bSearched) {
        FindCoveringSource(&cover->m_pSource, &cover->m_Distance, player, node->GetPosition(), signature);
        cover->m_bSearched = true;
    }
    const SensorSource* source = cover->m_pSource;
    if (!source)
        return 0;
    // Half the reach, edge included: signature 0.5 and range 8 give a reach of 4, so up to 2
    // counts as close.
    const bool close = signature * source->m_Range * 0.5f >= cover->m_Distance;
    // A fleet's own jammer works against every player who gets this far, related ones too, while
    // jammers beside it count only if one belongs to somebody else. Jamming also overrides the
    // deep scan: 1 when close, otherwise 0.
    const bool jammed = target.m_bSelfJammed || target.IsJammedFor(player);
    if (jammed)
        return close ? 1 : 0;
    if (source->m_bPriority)
        return close ? 3 : 2;
    // Without deep scan, being close gains nothing.
    return 2;
}
