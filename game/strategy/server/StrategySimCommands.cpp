// The simulation's side of a turn's orders and of communication messages, and
// the clean-up after a game-state load.
#include "game/strategy/server/StrategySim.h"

#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TradeSectorList.h"

#include <span>

namespace {

// One kind of one record: every entry of the kind's list, front to back.
void ApplyOrderStep(StrategySim& sim, OrderKind kind, PlayerOrders& record)
{
    // The handlers take an unsigned id, so the record's id is converted once here and every entry
    // below is applied in that player's name.
    const uint32_t playerId = static_cast<uint32_t>(record.m_PlayerId);
    // The results of the Apply calls are dropped: an entry that is refused does not stop the ones
    // after it in the same list.
    switch (kind) {
    case ORDER_NOTES:
        for (const PlayerNote& note : record.m_Notes)
            sim.ApplyNote(playerId, note);
        break;
    case ORDER_ABANDON:
        for (const AbandonOrder& entry : record.m_Abandons)
            sim.ApplyAbandonSystem(playerId, entry);
        break;
    case ORDER_CANCEL_PROJECT:
        for (int32_t project : record.m_CancelProjects)
            sim.ApplyCancelProject(playerId, project);
        break;
    case ORDER_START_PROJECT:
        for (int32_t project : record.m_StartProjects)
            sim.ApplyStartProject(playerId, project);
        break;
    case ORDER_GIVE_SAVINGS:
        for (const GiftOrder& gift : record.m_GiveSavings)
            sim.ApplyGiveSavings(playerId, gift);
        break;
    case ORDER_GIVE_RESEARCH:
        for (const GiftOrder& gift : record.m_GiveResearch)
            sim.ApplyGiveResearch(playerId, gift);
        break;
    case ORDER_SYSTEM_RATES:
        // In a rates batch: OnCommand opens one for the whole step.
        for (const SystemRatesOrder& entry : record.m_SystemRates)
            sim.ApplySystemRates(playerId, entry);
        break;
    // Orders that hold one value rather than a list carry a flag beside it. The flag tells "not
    // ordered this turn" from an ordered value that happens to be zero, so it must be tested
    // before the value is used.
    case ORDER_PERFORMANCE_MODIFIERS:
        if (record.m_bPerformanceModifiersSet)
            sim.ApplyPerformanceMods(playerId, record.m_PerformanceModifiers);
        break;
    case ORDER_RESEARCH_PROJECT:
        if (record.m_bResearchProjectSet)
            sim.ApplyResearchProject(playerId, record.m_ResearchProject);
        break;
    case ORDER_RESEARCH_RATE:
        if (record.m_bResearchRateSet)
            sim.ApplyResearchRate(playerId, record.m_ResearchRate);
        break;
    case ORDER_CREATE_DESIGN:
        for (const DesignListEntry& entry : record.m_CreateDesigns)
            sim.ApplyCreateDesign(playerId, entry);
        break;
    case ORDER_BUILD:
        for (const BuildShipsOrder& entry : record.m_Builds)
            sim.ApplyBuildShip(playerId, entry);
        break;
    case ORDER_CANCEL_BUILD:
        for (const CancelBuildOrder& entry : record.m_CancelBuilds)
            sim.ApplyCancelBuild(playerId, entry);
        break;
    case ORDER_BUILD_QUEUE:
        for (const BuildQueueOrder& entry : record.m_BuildQueues)
            sim.ApplyBuildQueueOrder(playerId, entry);
        break;
    case ORDER_REMOVE_DESIGN:
        for (int32_t design : record.m_RemoveDesigns)
            sim.ApplyRemoveDesign(playerId, design);
        break;
    case ORDER_WEAPON_GROUPS:
        for (const WeaponGroupsOrder& entry : record.m_WeaponGroups)
            sim.ApplyWeaponGroups(playerId, entry);
        break;
    case ORDER_SUPPORT:
        for (const SupportOrder& entry : record.m_Supports)
            sim.ApplySupport(playerId, entry);
        break;
    case ORDER_TRANSFER_SHIPS:
        for (const TransferOrder& entry : record.m_Transfers)
            sim.TransferShips(playerId, entry, true);
        break;
    case ORDER_FLEET_LAYOUT:
        for (const FleetLayoutOrder& entry : record.m_FleetLayouts)
            sim.ApplyFleetLayout(playerId, entry);
        break;
    case ORDER_FLEET_NAME:
        for (const FleetNameOrder& entry : record.m_FleetNames)
            sim.ApplyFleetName(playerId, entry);
        break;
    case ORDER_AUTO_SUPPORT:
        for (const AutoSupportOrder& entry : record.m_AutoSupports)
            sim.ApplyAutoSupport(playerId, entry);
        break;
    case ORDER_GUARD:
        for (const GuardOrder& entry : record.m_Guards)
            sim.ApplyGuard(playerId, entry);
        break;
    case ORDER_SHIP_ACTION:
        for (const ShipActionOrder& entry : record.m_ShipActions)
            sim.ApplyShipAction(playerId, entry);
        break;
    case ORDER_FLEET_MOVE:
        for (const FleetMoveOrder& entry : record.m_FleetMoves)
            sim.ApplyFleetMove(playerId, entry);
        break;
    case ORDER_RESEARCH_BOOST:
        if (record.m_bBoostSet)
            sim.ApplyBoostResearch(playerId, record.m_BoostAmount, record.m_BoostValue);
        break;
    // Two booleans with different jobs: m_bSurrenderSet says the record carries the order at all,
    // while m_bSurrender is the value passed on and may be false.
    case ORDER_SURRENDER:
        if (record.m_bSurrenderSet)
            sim.ApplySurrender(playerId, record.m_bSurrender, record.m_SurrenderTarget);
        break;
    // Not an order, only the enum's end marker. With no default label, a compiler that warns about
    // unhandled enum values can point out a new kind that has no case here.
    case ORDER_KIND_COUNT:
        break;
    }
}

} // namespace

// Freezes the values that later code compares with the start of the turn. It has to run before
// anything in the turn changes savings or the mining flag, or the stored values would already
// include those changes.
void StrategySim::SnapshotTurnStart()
{
    for (const auto& system : m_Systems)
        system->SnapshotTurnStart();
    for (const auto& player : m_Players) {
        player->m_PreviousSavings = player->GetSavings();
        player->m_bPvMA = player->m_bAsteroidMining;
    }
}

// Applies the records of all players together, as one array. The records are walked kind by kind
// and not player by player, so the array must hold the whole turn: splitting it over two calls
// would let the first group's late steps run before the second group's early ones.
void StrategySim::OnCommand(PlayerOrders* orders, int32_t count)
{
    if (!orders || count <= 0)
        return;
    // Each step runs over every record before the next one starts, so an
    // order meets the state the earlier steps of this turn left.
    // The system-rates step, every record's in a row, changes output rates
    // alone: the route updates it causes read the rest of the game once, in
    // one rates batch, which closes before any other kind of order.
    TradeSectorList* trade = GetTradeSectorList();
    // Lives outside the lambda and is captured by reference, because it must remember between
    // calls whether a batch is open.
    bool ratesBatch = false;
    PlayerOrders::ForEachInCommandOrder(std::span<PlayerOrders>(orders, static_cast<size_t>(count)),
                                        [this, trade, &ratesBatch](OrderKind kind, PlayerOrders& record) {
                                            const bool rates = kind == ORDER_SYSTEM_RATES;
                                            // Acts only where the kind changes to or from system
                                            // rates. With two records, the first rates call opens
                                            // the batch, the second finds both flags equal and
                                            // does nothing, and the next call of another kind
                                            // closes it. Without a trade list the flag stays false
                                            // and no batch is opened.
                                            if (trade && rates != ratesBatch) {
                                                if (rates)
                                                    trade->BeginRatesBatch();
                                                else
                                                    trade->EndRatesBatch();
                                                ratesBatch = rates;
                                            }
                                            // Comes after the batch switch, so the first rates
                                            // entry is already inside the batch and the first
                                            // entry of the following kind is already outside it.
                                            ApplyOrderStep(*this, kind, record);
                                        });
    // Closing normally happens on the next call of another kind. If the walk ended on a rates call
    // there was none, and the batch would stay open past this function.
    if (trade && ratesBatch)
        trade->EndRatesBatch();
}

bool StrategySim::ApplyShipAction(uint32_t playerId, const ShipActionOrder& entry)
{
    // Counted before the checks, so a refused order raises the counter as well.
    ++m_ModCount;
    auto* ship = LookupObject<StarShip>(static_cast<uint32_t>(entry.m_ShipId));
    if (!ship) {
        LogWarningLevel(2, "OnCommand: Cannot set action for ship %d(id).  Ship not found.\n",
                        entry.m_ShipId);
        return false;
    }
    // The issuing client checked the action itself; only the owner may give it.
    if (!ship->m_pOwner || ship->m_pOwner->GetID() != playerId) {
        LogWarningLevel(
            2, "OnCommand: Cannot set action for ship %d(id).  Ship does not belong to player %d(id).\n",
            entry.m_ShipId, static_cast<int32_t>(playerId));
        return false;
    }
    SetShipAction(ship, entry.m_Action);
    return true;
}

// The message takes effect once for the game, before the loop, and is then offered to every player
// in list order. A player that does not take it does not end the loop, since the result is
// ignored.
void StrategySim::DeliverCommMessageToAll(CommMessage& message)
{
    ApplyCommMessage(message);
    for (const auto& player : m_Players)
        DeliverCommMessage(player.get(), message);
}

bool StrategySim::DeliverCommMessage(StrategyPlayer* player, const CommMessage& message)
{
    // The sender's list and each recipient's take it; which players those
    // are, the duplicate check and the notice are AddCommMessage's.
    return AddCommMessage(player, &message);
}

// Frees the listed ships that still have no fleet. It must run after the load has put ships into
// their fleets, because m_pFleet is the only sign that a ship has found a home; run earlier, it
// would delete ships still waiting for one.
void StrategySim::ReleaseUnadoptedShips()
{
    for (NetworkObjectRef& ref : m_UnadoptedShips) {
        auto* ship = ref.GetAs<StarShip>();
        // Skips references that no longer resolve to a ship, and ships a fleet has taken, which
        // stay alive and registered.
        if (!ship || ship->m_pFleet)
            continue;
        // Has to precede the delete, or a lookup by this id could return a freed ship. Id 0 is
        // treated as never registered, so there is nothing to remove.
        if (ship->GetID() != 0)
            m_IDMap.Remove(ship);
        delete ship;
    }
    // Drops the references to adopted and deleted ships alike, so a second call finds nothing to
    // do.
    m_UnadoptedShips.clear();
}
