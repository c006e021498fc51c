// The player's node drive queries: its cached drive values and whether its
// fleets may follow another fleet along a node leg.
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/StrategyPlayer.h"

bool StrategyPlayer::GetNodeDriveParams(NodeDriveParams& out) const
{
    // Reset first, so a false return leaves default values and not the caller's old ones.
    out = NodeDriveParams();
    if (!m_pDriveRecord)
        return false;
    // Copies the SpecialDriveRecord part alone; the other fields keep the defaults set above.
    static_cast<SpecialDriveRecord&>(out) = *m_pDriveRecord;
    return true;
}

bool StrategyPlayer::CanFollowNodeLeg(const StarFleet* target, bool canOpenPaths) const
{
    if (!target)
        return false;
    // A first leg that is not a node leg needs no path, so the species and path checks are
    // skipped.
    if (!target->IsFirstLegNode())
        return true;
    if (!SpeciesInfo::Get(m_Species).HasTraits())
        return false;
    const IStarSystem* from = nullptr;
    const IStarSystem* to = nullptr;
    if (!target->GetNodeLegSystems(from, to))
        return false;
    // A path already in the store is enough. Without a simulation or store, the answer rests on
    // whether a new path may and can be opened.
    const NodePathStore* store = m_pSim ? m_pSim->GetNodePathStore() : nullptr;
    if (store && store->HasPathFor(this, from, to))
        return true;
    return canOpenPaths && CanOpenNodePath(this, from, to, nullptr, nullptr);
}
