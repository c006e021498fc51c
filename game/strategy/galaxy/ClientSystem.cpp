/*
 * Writes the server's views into the client's copy of a system and finds the defence fleet among
 * the fleets present. The three updates assign separate fields, so none of them overwrites what
 * another stored. ApplySensorMasks and ApplyPlayerView are plain copies, while SetOwnerView also
 * rebuilds the build queue, resolves design ids to objects and adjusts the owner's home pointer,
 * so m_pOwner has to be set before it runs.
 */
#include "game/strategy/galaxy/ClientSystem.h"

#include "engine/core/Log.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ModelIdFields.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

void ClientSystem::ApplySensorMasks(uint32_t gate, uint32_t mined, uint32_t refined, uint32_t cloaked)
{
    m_PlayerHasGate = gate;
    m_PlayerHasMinedRecently = mined;
    m_PlayerHasRefinedRecently = refined;
    m_PlayerHasCloakedShips = cloaked;
}

void ClientSystem::ApplyPlayerView(const SystemPlayerView& view)
{
    m_ViewTurnStamp = view.m_TurnStamp;
    m_ViewTurn = view.m_ViewTurn;
    m_PrevPopulation = view.m_PrevPopulation;
    m_PrevInfrastructure = view.m_PrevInfrastructure;
    m_PrevSuitability = view.m_PrevSuitability;
    m_PrevResources = view.m_PrevResources;
    m_PrevAsteroidResources = view.m_PrevAsteroidResources;
    m_PrevProhibitiveForRebelAI = view.m_PrevProhibitiveForRebelAI;
    m_Population = view.m_Population;
    m_Infrastructure = view.m_Infrastructure;
    m_Suitability = view.m_Suitability;
    m_Resources = view.m_Resources;
    m_AsteroidResources = view.m_AsteroidResources;
    m_ProhibitiveForRebelAI = view.m_ProhibitiveForRebelAI;
    m_PopulationBonus = view.m_PopulationBonus;
    m_InfrastructureBonus = view.m_InfrastructureBonus;
}

void ClientSystem::SetOwnerView(const SystemOwnerView& view)
{
    m_RepairCapacity = view.m_RepairCapacity;
    m_RepairCapacityMax = view.m_RepairCapacityMax;
    m_OutputModifier = view.m_OutputModifier;
    m_Slaves.CopyFrom(view.m_Slaves);

    // The map of the system's own game is preferred; GetStrategyIDMap() steps in when there is no
    // game or the game has no map.
    const NetworkIDMap* ids = m_pGame ? m_pGame->GetNetworkIDMap() : nullptr;
    if (!ids)
        ids = GetStrategyIDMap();
    // The queue is replaced as a whole, so applying the same view twice does not double the
    // orders.
    m_BuildQueue.clear();
    m_BuildQueue.reserve(view.m_Builds.size());
    for (const SystemOwnerView::BuildEntry& entry : view.m_Builds) {
        BuildOrder order;
        order.m_DesignID = static_cast<uint32_t>(entry.m_DesignID);
        order.m_InitialConCost = entry.m_InitialConCost;
        order.m_InitialSavCost = entry.m_InitialSavCost;
        order.m_RemainingConCost = entry.m_RemainingConCost;
        order.m_OrderID = entry.m_OrderID;
        order.m_pSystem = this;
        // The cast also gives null when the id belongs to an object that is not a ShipDesign, so
        // the warning covers both cases.
        order.m_pDesign =
            dynamic_cast<ShipDesign*>(LookupNetworkObjectByID(ids, static_cast<uint32_t>(entry.m_DesignID)));
        if (!order.m_pDesign)
            LogWarningLevel(2, "ClientSystem::SetOwnerView(): ShipDesign %d not found.\n", entry.m_DesignID);
        // The order is queued even without a design, which keeps the queue as long as the view's
        // list and in its order; readers must check m_pDesign.
        m_BuildQueue.push_back(order);
    }

    // The pointer is cleared only if it points here. If the owner's home is system A, a view of
    // system B without the home flag leaves A in place.
    if (m_pOwner) {
        if (view.m_bHomeSystem)
            m_pOwner->m_pHomeSystem = this;
        else if (m_pOwner->m_pHomeSystem == this)
            m_pOwner->m_pHomeSystem = nullptr;
    }
    m_PlagueTypes = view.m_PlagueTypes;
}

StarFleet* ClientSystem::GetDefenceFleet() const
{
    for (int32_t i = 0; i < GetFleetCount(); ++i) {
        StarFleet* fleet = GetFleet(i);
        // Without the GetOwner() test, an ownerless fleet would match an ownerless system, since
        // both pointers would be null.
        if (!fleet || !fleet->m_bPermanent || !GetOwner() || fleet->m_pOwner != GetOwner())
            continue;
        // One ship with the platform flag is enough, and the first matching fleet wins.
        for (const auto& ship : fleet->m_Ships)
            if (ship && ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & SECTIONFLAG_DEFENCEPLATFORM))
                return fleet;
    }
    return nullptr;
}
