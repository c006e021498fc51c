// The sensors update of the turn: what every player sees of every system,
// fleet and ship, the systems' owner records that follow from it, and the
// pooling of sensor knowledge among allies.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/SensorMap.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <vector>

namespace {

// One giver and receiver of the alliance pooling, with each one's two bits
// in a sensor word.
struct PoolingPair {
    const StrategyPlayer* m_pFrom = nullptr;
    StrategyPlayer* m_pTo = nullptr;
    uint32_t m_FromShift = 0;
    uint32_t m_ToShift = 0;
};

// The pairs of the pooling and the two bits of every player they name.
struct Pooling {
    std::vector<PoolingPair> m_Pairs;
    uint32_t m_Slots = 0;
};

// A word after every pair in turn has raised the receiver's level to the
// giver's, as MergeKnowledge does pair by pair over the whole game. Where
// every player the pairs name stands at the same level no pair changes it.
uint32_t PoolWord(uint32_t word, const Pooling& pooling)
{
    const uint32_t first = (word >> pooling.m_Pairs.front().m_FromShift) & 3u;
    if ((word & pooling.m_Slots) == ((first * 0x55555555u) & pooling.m_Slots))
        return word;
    for (const PoolingPair& pair : pooling.m_Pairs) {
        const uint32_t level = (word >> pair.m_FromShift) & 3u;
        if (level > ((word >> pair.m_ToShift) & 3u))
            word = (word & ~(3u << pair.m_ToShift)) | (level << pair.m_ToShift);
    }
    return word;
}

bool SamePosition(const Vec3& a, const Vec3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void StrategyServer::UpdateSensors()
{
    const uint64_t start = GetTimerTicks();
    SensorMap scratch;
    scratch.Build(*this);

    // The cover of each system where fleets stand is kept for each player: a
    // fleet standing at the system with the system's signature is covered by
    // the same source.
    const size_t systemCount = m_Systems.size();
    const size_t playerCount = m_Players.size();
    std::vector<SensorTarget> systemTargets(systemCount);
    std::vector<size_t> coverSlots(systemCount, SIZE_MAX);
    // Cast once here rather than once per player below.
    std::vector<ServerSystem*> serverSystems(systemCount);
    size_t keptCovers = 0;
    for (size_t i = 0; i < systemCount; ++i) {
        serverSystems[i] = dynamic_cast<ServerSystem*>(m_Systems[i].get());
        scratch.DescribeTarget(m_Systems[i].get(), systemTargets[i]);
        if (m_Systems[i]->GetFleetCount() > 0)
            coverSlots[i] = keptCovers++;
    }
    std::vector<SensorCover> covers(playerCount * keptCovers);
    for (size_t p = 0; p < playerCount; ++p) {
        const StrategyPlayer* player = m_Players[p].get();
        const int32_t index = player->GetPlayerIndex();
        const bool advancedSensors = ServerSystem::HasAdvancedSensors(player);
        for (size_t i = 0; i < systemCount; ++i) {
            StarSystem* system = m_Systems[i].get();
            SensorCover fresh;
            SensorCover* cover = coverSlots[i] != SIZE_MAX ? &covers[p * keptCovers + coverSlots[i]] : &fresh;
            system->SetSensorLevelA(index, scratch.DetectLevel(player, systemTargets[i], cover));
            // The owner the player sees follows from the new level.
            if (ServerSystem* server = serverSystems[i])
                server->UpdateVisibleOwner(player, advancedSensors);
        }
    }

    // Fleet by fleet: the detection reads none of the levels written here,
    // and each fleet's ships are walked once for all players, each ship's
    // levels still written in player order.
    std::vector<uint32_t> seen(playerCount);
    std::vector<uint8_t> anyShipSeen(playerCount);
    // Each player's two bits in a ship's word, as StarMapNode::WriteLevel
    // places them, worked out once rather than per ship and player.
    std::vector<uint32_t> shifts(playerCount);
    for (size_t p = 0; p < playerCount; ++p)
        shifts[p] = 2u * (static_cast<uint32_t>(m_Players[p]->GetPlayerIndex()) % StarMapNode::kSensorSlots);
    // Where no two players share a slot, the order the slots are written in
    // changes nothing: a ship's word takes all the players' levels at once.
    uint32_t slotMask = 0;
    bool distinctSlots = true;
    for (size_t p = 0; p < playerCount; ++p) {
        distinctSlots = distinctSlots && (slotMask & (3u << shifts[p])) == 0;
        slotMask |= 3u << shifts[p];
    }
    std::vector<uint8_t> ownerPresent(playerCount);
    for (const auto& fleet : m_Fleets) {
        SensorTarget target;
        scratch.DescribeTarget(fleet.get(), target);
        size_t coverSlot = SIZE_MAX;
        if (const IStarSystem* location = fleet->GetLocationSystem()) {
            const int32_t i = location->GetNodeIndex();
            if (i >= 0 && static_cast<size_t>(i) < systemCount) {
                const StarSystem* system = m_Systems[static_cast<size_t>(i)].get();
                if (static_cast<const IStarSystem*>(system) == location &&
                    target.m_Signature == systemTargets[static_cast<size_t>(i)].m_Signature &&
                    SamePosition(fleet->GetPosition(), system->GetPosition()))
                    coverSlot = coverSlots[static_cast<size_t>(i)];
            }
        }
        for (size_t p = 0; p < playerCount; ++p) {
            SensorCover fresh;
            SensorCover* cover = coverSlot != SIZE_MAX ? &covers[p * keptCovers + coverSlot] : &fresh;
            seen[p] = scratch.DetectLevel(m_Players[p].get(), target, cover);
            anyShipSeen[p] = 0;
        }
        if (distinctSlots) {
            // Each ship: what the players see of the fleet, nothing where it
            // is cloaked, in full for its owner. A player saw some ship where
            // it owns one or sees the fleet and some ship is not cloaked.
            uint32_t seenWord = 0;
            for (size_t p = 0; p < playerCount; ++p) {
                seenWord |= (seen[p] & 3u) << shifts[p];
                ownerPresent[p] = 0;
            }
            bool anyUncloaked = false;
            const StrategyPlayer* lastOwner = nullptr;
            size_t ownerSlot = playerCount;
            for (const auto& ship : fleet->m_Ships) {
                const bool cloaked = ship->HasFlags(SECTIONFLAG_CLOAK);
                anyUncloaked = anyUncloaked || !cloaked;
                if (ship->m_pOwner != lastOwner || ownerSlot == playerCount) {
                    lastOwner = ship->m_pOwner;
                    ownerSlot = playerCount;
                    for (size_t p = 0; p < playerCount; ++p)
                        if (lastOwner == m_Players[p].get()) {
                            ownerSlot = p;
                            break;
                        }
                }
                uint32_t levels = (ship->m_SensorLevels & ~slotMask) | (cloaked ? 0u : seenWord);
                if (ownerSlot < playerCount) {
                    levels |= 3u << shifts[ownerSlot];
                    ownerPresent[ownerSlot] = 1;
                }
                ship->m_SensorLevels = levels;
            }
            for (size_t p = 0; p < playerCount; ++p)
                anyShipSeen[p] = ownerPresent[p] || (anyUncloaked && seen[p] > 0) ? 1 : 0;
        } else {
            for (const auto& ship : fleet->m_Ships) {
                const bool cloaked = ship->HasFlags(SECTIONFLAG_CLOAK);
                const StrategyPlayer* owner = ship->m_pOwner;
                uint32_t levels = ship->m_SensorLevels;
                for (size_t p = 0; p < playerCount; ++p) {
                    uint32_t level = seen[p];
                    if (owner == m_Players[p].get())
                        level = 3;
                    else if (cloaked)
                        level = 0;
                    levels = (levels & ~(3u << shifts[p])) | ((level & 3u) << shifts[p]);
                    anyShipSeen[p] = anyShipSeen[p] || level > 0;
                }
                ship->m_SensorLevels = levels;
            }
        }
        for (size_t p = 0; p < playerCount; ++p)
            fleet->SetSensorLevelA(m_Players[p]->GetPlayerIndex(), anyShipSeen[p] ? seen[p] : 0);
    }

    // Allies pool what they see: each player receives from every member of
    // its alliance, in player order.
    Pooling pooling;
    std::vector<PoolingPair>& pairs = pooling.m_Pairs;
    for (const auto& receiver : m_Players) {
        const uint32_t members = receiver->m_Team.m_AllianceMask;
        for (const auto& giver : m_Players) {
            const int32_t index = giver->GetPlayerIndex();
            if (giver != receiver && index >= 0 && index < 32 && (members & (1u << index)) != 0)
                pairs.push_back({giver.get(), receiver.get(), 2u * (static_cast<uint32_t>(index) & 15u),
                                 2u * (static_cast<uint32_t>(receiver->GetPlayerIndex()) & 15u)});
        }
    }
    for (const PoolingPair& pair : pairs)
        pooling.m_Slots |= (3u << pair.m_FromShift) | (3u << pair.m_ToShift);
    if (!pairs.empty()) {
        // The systems' views pass pair by pair, each pair over the systems in
        // order. They read no sensor word, and each word pools on its own, so
        // the words may follow, each through all the pairs in turn.
        for (const PoolingPair& pair : pairs) {
            // Only a receiver that is the game's own player at its index.
            if (GetPlayerAt(pair.m_pTo->GetPlayerIndex()) != pair.m_pTo)
                continue;
            for (ServerSystem* system : serverSystems) {
                if (!system)
                    continue;
                // Each runs whatever the earlier ones did.
                system->ShareVisited(pair.m_pFrom, pair.m_pTo);
                system->ShareRecentBattle(pair.m_pFrom, pair.m_pTo);
                system->ShareVisibleOwner(pair.m_pFrom, pair.m_pTo);
                system->ShareKnownEncounter(pair.m_pFrom, pair.m_pTo);
                system->ShareExploredView(pair.m_pFrom, pair.m_pTo);
            }
        }
        for (const auto& system : m_Systems)
            system->m_SensorWordA = PoolWord(system->m_SensorWordA, pooling);
        for (const auto& fleet : m_Fleets) {
            fleet->m_SensorWordA = PoolWord(fleet->m_SensorWordA, pooling);
            for (const auto& ship : fleet->m_Ships)
                ship->m_SensorLevels = PoolWord(ship->m_SensorLevels, pooling);
        }
    }

    const double frequency = GetTimerFrequencyDouble();
    const double seconds = frequency > 0.0 ? static_cast<double>(GetTimerTicks() - start) / frequency : 0.0;
    LogPrint(3, "Sensors: %f seconds to update sensors for all players.\n", seconds);
}
