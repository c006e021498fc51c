/*
 * Turns a player's researched node drive into three limits and uses the per-system one to decide
 * whether a new path may open. CanOpenNodePath takes the limits from the player and puts each end
 * to IsAtNodeLimit, which compares the total from CountNodeUsage with the limit. The counts are
 * kept nowhere, so each check walks the system's paths and the game's whole fleet list again.
 */
#include "game/strategy/galaxy/NodeDriveParams.h"

#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

struct NodeDriveTech {
    const char* m_Name;
    int32_t m_DecayTurns;
    int32_t m_DecayTraffic;
    int32_t m_PathsPerSystem;
};

// Best first: the first one researched wins.
constexpr NodeDriveTech kNodeDriveTechs[] = {
    {"DRV_Rad", 95, 60, 5},
    {"DRV_Rend", 65, 35, 4},
    {"DRV_Rip", 45, 15, 3},
};

NodePathStore* StoreOf(const StrategyPlayer* player)
{
    IStrategySim* game = player ? player->GetOwnerClient() : nullptr;
    return game ? game->GetNodePathStore() : nullptr;
}

} // namespace

bool NodeDriveParams::FromTechs(const StrategyPlayer* player)
{
    *this = NodeDriveParams();
    // The reset comes before this test, so a failed call leaves the defaults rather than values
    // from an earlier call.
    if (!player)
        return false;
    for (const NodeDriveTech& tech : kNodeDriveTechs) {
        if (!player->HasResearched(tech.m_Name))
            continue;
        // A player with both DRV_Rip and DRV_Rend gets 65, 35 and 4; values of two technologies
        // are never mixed.
        m_DecayTurns = tech.m_DecayTurns;
        m_DecayTraffic = tech.m_DecayTraffic;
        m_PathsPerSystem = tech.m_PathsPerSystem;
        return true;
    }
    return false;
}

void CountNodeUsage(const StrategyPlayer* player, const IStarSystem* system, int32_t* outPaths,
                    int32_t* outFleets, const StarFleet* excluded)
{
    int32_t paths = 0;
    int32_t fleets = 0;
    if (player && system) {
        if (NodePathStore* store = StoreOf(player)) {
            NodePathIterator iterator;
            iterator.Begin(store, system->GetNodeIndex());
            // The player is not null here, which matters because IsKnownTo answers true for a null
            // one and would count every path.
            for (const NodePath* path = iterator.Find(); path; path = iterator.Next())
                if (path->IsKnownTo(player))
                    ++paths;
        }
        const IStrategySim* game = player->GetOwnerClient();
        const int32_t count = game ? game->GetFleetCount() : 0;
        const uint32_t systemId = system->GetID();
        for (int32_t i = 0; i < count; ++i) {
            const StarFleet* fleet = dynamic_cast<const StarFleet*>(game->GetFleetAt(i));
            // The excluded fleet is passed over so that its own pending path does not use up the
            // room it asks for.
            if (!fleet || fleet == excluded || fleet->m_pOwner != player)
                continue;
            NodeRoute route;
            // Each fleet counts by itself, so two fleets opening the same pair take two places.
            if (fleet->GetPathEndpoints(route, player) &&
                (route.m_From == systemId || route.m_To == systemId))
                ++fleets;
        }
    }
    if (outPaths)
        *outPaths = paths;
    if (outFleets)
        *outFleets = fleets;
}

bool IsAtNodeLimit(const StrategyPlayer* player, const IStarSystem* system, const NodeDriveParams& params,
                   const StarFleet* excluded)
{
    int32_t paths = 0;
    int32_t fleets = 0;
    CountNodeUsage(player, system, &paths, &fleets, excluded);
    // With a limit of 3, two known paths and one opening fleet give 3 >= 3, which is full. The
    // default limit of 0 is full even with nothing counted.
    return int64_t(paths) + fleets >= params.m_PathsPerSystem;
}

bool CanOpenNodePath(const StrategyPlayer* player, const IStarSystem* from, const IStarSystem* to,
                     uint32_t* outReasons, const StarFleet* fleet)
{
    uint32_t reasons = 0;
    if (!player || !from || !to) {
        reasons = NODEOPEN_MISSING_ARGUMENT;
    } else {
        NodeDriveParams params;
        if (!player->GetNodeDriveParams(params)) {
            reasons = NODEOPEN_NO_NODE_DRIVE;
        } else {
            if (IsAtNodeLimit(player, from, params, fleet))
                reasons |= NODEOPEN_ORIGIN_FULL;
            // When both ends are full and the caller wants reasons, the result is 0x4 | 0x8 = 0xC.
            if ((reasons == 0 || outReasons) && IsAtNodeLimit(player, to, params, fleet))
                reasons |= NODEOPEN_DESTINATION_FULL;
        }
    }
    if (outReasons)
        *outReasons = reasons;
    return reasons == 0;
}
