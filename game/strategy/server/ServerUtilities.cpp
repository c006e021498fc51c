// The server's removal hooks and the small operations the scripts, the
// encounters, the synchronisation and the AI call.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/FlightPlan.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/PlayerOrderEntries.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/ScriptObject.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {
// Defence platforms count apart in the loss counters.
constexpr uint32_t kDefencePlatformAbility = 0x400;
} // namespace

// The script hears of the fleet first, while its data can still be read. After that the arrival
// notices are cleaned of its id and the removal is recorded.
void StrategyServer::OnFleetDeleted(StarFleet* fleet)
{
    if (!fleet)
        return;
    if (m_pNPCScript) {
        ScriptEventArgs args;
        args.m_pFirst = fleet;
        m_pNPCScript->Dispatch(ScriptObject::CODE_FLEET_DELETED, args);
    }
    const uint32_t id = fleet->GetID();
    // With fleet 7 deleted, a notice of fleet 7 at node 3 is erased, while a notice of fleet 9 at
    // node 7 stays and gets node 0 in the loop below.
    std::erase_if(m_ArrivalNotices,
                  [id](const FleetArrivalNotice& notice) { return notice.m_FleetID == id; });
    // Other fleets' notices that name it as their node keep the arrival, placeless.
    for (FleetArrivalNotice& notice : m_ArrivalNotices)
        if (notice.m_NodeID == id)
            notice.m_NodeID = 0;
    // Fleets deleted before the game is initialised leave no removal record.
    if (m_bGameInitialised)
        m_RemovedFleets.push_back({id, fleet->m_SensorWordB});
}

// Passes one kind of event on to the script: a completed special project. The event id and the
// record's type must both agree, otherwise the event is logged and dropped.
void StrategyServer::PostStrategyEvent(StrategyPlayer* player, int32_t eventId, const StrategyEvent* record)
{
    // A null record also gives null here, so it is dropped like a record of another type.
    const auto* completed = dynamic_cast<const SpecialProjectEvent*>(record);
    if (eventId != ScriptObject::CODE_PROJECT_COMPLETED || !completed) {
        LogWarningLevel(2, "StrategyServer::PostStrategyEvent: event %d is no completed project, dropped.\n",
                        eventId);
        return;
    }
    if (!m_pNPCScript)
        return;
    ScriptEventArgs args;
    args.m_pFirst = player;
    args.m_pSecond = completed->m_pProject;
    m_pNPCScript->Dispatch(ScriptObject::CODE_PROJECT_COMPLETED, args);
}

// Called while the ship, its design and its owner can still be read. Reason 0 is a removal that
// counts as no loss; any other reason enters the owner's statistics and ship records.
void StrategyServer::OnShipRemoved(StarShip* ship, int32_t reason)
{
    if (!ship)
        return;
    if (m_pNPCScript) {
        ScriptEventArgs args;
        args.m_pFirst = ship;
        m_pNPCScript->Dispatch(ScriptObject::CODE_SHIP_DELETED, args);
    }
    const bool destroyed = reason != 0;
    if (destroyed && ship->m_pOwner && ship->m_pDesign) {
        const ShipDesign* design = ship->m_pDesign;
        PlayerStats* stats = ship->m_pOwner->GetTurnStatistics();
        // The class picks the counter, so a class outside 0 to kClassCount - 1 is not counted.
        if (stats && design->m_ShipClass >= 0 && design->m_ShipClass < PlayerStats::kClassCount) {
            const bool platform = (design->m_AbilityFlags & kDefencePlatformAbility) != 0;
            ++stats->ClassCounter(platform ? PlayerStats::COUNTER_SATS_LOST : PlayerStats::COUNTER_SHIPS_LOST,
                                  design->m_ShipClass);
        }
        ship->m_pOwner->m_ShipRecords.RecordLoss(static_cast<int32_t>(design->GetID()), design->m_ShipClass,
                                                 true);
    }
    // Id 0 stands for a missing design or owner in the record.
    if (m_bGameInitialised)
        m_RemovedShips.push_back({ship->GetID(), ship->m_KnownLevels,
                                  ship->m_pDesign ? ship->m_pDesign->GetID() : 0u,
                                  ship->m_pOwner ? ship->m_pOwner->GetID() : 0u});
    // RunShipActions reads the ships in this list through their pointers, so a removed ship must
    // not stay in it.
    std::erase(m_ActionList, ship);
}

// Cancels a build order and leaves a notice of it for the system's owner. The early returns leave
// outRefund untouched.
bool StrategyServer::CancelBuildRecorded(StarSystem* system, int32_t orderID, bool refund, int32_t& outRefund)
{
    if (!system)
        return false;
    const BuildOrder* order = system->FindBuildOrder(orderID);
    if (!order)
        return false;
    // The notice is filled before CancelBuild runs, because the costs are read through a pointer
    // to the order that is about to be cancelled.
    SystemNotice notice;
    notice.m_OwnerID = system->m_pOwner ? system->m_pOwner->GetID() : 0;
    notice.m_SystemID = system->GetID();
    notice.m_Words[0] = static_cast<int32_t>(order->m_DesignID);
    notice.m_Words[1] = order->m_InitialConCost;
    notice.m_Words[2] = order->m_InitialSavCost;
    notice.m_Words[3] = order->m_RemainingConCost;
    notice.m_Words[4] = order->m_OrderID;
    m_SystemNotices.push_back(notice);
    return CancelBuild(system, orderID, refund, outRefund);
}

// Moves ships by building the same kind of order a player would give. A null target asks for a new
// fleet, and null entries among the ships are skipped.
StarFleet* StrategyServer::SubmitTransfer(StrategyPlayer* player, StarFleet* source,
                                          std::span<StarShip* const> ships, StarFleet* target)
{
    if (!player || !source || !source->GetLocation()) {
        LogWarningLevel(2, "StrategyServer::SubmitTransfer: no player, source fleet or place\n");
        return nullptr;
    }
    TransferOrder order;
    order.m_LocationId = static_cast<int32_t>(source->GetLocation()->GetID());
    // NextObjectID runs only when there is no target, so a transfer into an existing fleet uses up
    // no id.
    order.m_DestFleetId = static_cast<int32_t>(target ? target->GetID() : NextObjectID());
    for (StarShip* ship : ships)
        if (ship)
            order.m_ShipIds.push_back(static_cast<int32_t>(ship->GetID()));
    return StrategySim::TransferShips(player->GetID(), order, false);
}

// The order is applied in the name of the fleet's owner, so an ownerless fleet cannot be
// commanded. Nothing is applied when the order cannot be built.
bool StrategyServer::IssueCommand(StarFleet* fleet, StarMapNode* const* waypoints, int32_t count)
{
    if (!fleet || !fleet->m_pOwner)
        return false;
    FleetMoveOrder order;
    if (!BuildFleetMoveOrder(fleet, waypoints, count, order))
        return false;
    return ApplyFleetMove(fleet->m_pOwner->GetID(), order);
}

void StrategyServer::AddWinningPlayer(const StrategyPlayer* player)
{
    if (!player)
        return;
    const auto id = static_cast<int32_t>(player->GetID());
    // Each id is kept once, in the order of first adding: adding players 2, 5 and 2 again leaves
    // 2, 5.
    if (std::find(m_Winners.begin(), m_Winners.end(), id) == m_Winners.end())
        m_Winners.push_back(id);
}

void StrategyServer::AnnounceDesign(uint32_t designId)
{
    m_NewDesignIds.push_back(designId);
}

// Gives the owner the whole flight plan and another viewer at most its first leg. Every refusal
// leaves out as an empty plan, because it is reset first.
void StrategyServer::FleetPathForViewer(FlightPlan& out, const StarFleet* fleet,
                                        const StrategyPlayer* viewer) const
{
    out = FlightPlan();
    if (!fleet || !viewer)
        return;
    const FlightPlan& plan = fleet->m_FlightPlan;
    if (fleet->m_pOwner == viewer) {
        out = plan;
        return;
    }
    const Vec3& at = fleet->m_Position;
    // The comparison is exact: a fleet still standing on its plan's origin gives nothing away, and
    // its course shows only once it has moved off.
    if (plan.IsEmpty() || (at.x == plan.m_Origin.x && at.y == plan.m_Origin.y && at.z == plan.m_Origin.z))
        return;
    const Waypoint& first = plan.m_Waypoints.front();
    // The first destination must also be a node on which the viewer has some sensor level.
    const auto* node = LookupObject<StarMapNode>(first.GetDestID());
    if (!node || node->GetSensorLevelA(viewer->GetPlayerIndex()) == 0)
        return;
    out = plan;
    // A plan of three waypoints reaches the other viewer with one, so the later stops stay hidden.
    out.m_Waypoints.resize(1);
}

void StrategyServer::AllShipActionKinds(std::vector<int32_t>& out)
{
    out.clear();
    // Relies on the action values being consecutive: a new kind is listed only if its value lies
    // between these two.
    for (int32_t action = SHIP_ACTION_COLONIZE; action <= SHIP_ACTION_DUMPSLAVES; ++action)
        out.push_back(action);
}

// Only queues the encounter. Asking twice for the same system and kind queues it twice.
bool StrategyServer::QueueScriptedEncounter(StarMapNode* node, int32_t kind)
{
    if (!node)
        return false;
    StarSystem* system = GetStarSystem(node->GetNodeIndex());
    if (!system) {
        LogWarningLevel(2, "StrategyServer::QueueScriptedEncounter: node %u is no star system\n",
                        node->GetID());
        return false;
    }
    m_PendingScriptedEncounters.push_back({system, kind});
    return true;
}

void StrategyServer::CopyAllianceStates(std::vector<AllianceState>& out) const
{
    // Entry i belongs to the player at position i of the stored order; what the caller had in the
    // vector is overwritten.
    out.resize(m_Players.size());
    for (size_t i = 0; i < m_Players.size(); ++i)
        out[i] = m_Players[i]->m_Team;
}

// Builds a mask with one bit per player index for those whose stance is observe, fight or
// fight-if. Players 0 and 3 give 1 + 8 = 9. The flag is set to 1 even when the mask is 0.
void StrategyServer::PlayersWithTacticalChoice(std::span<TurnEncounter* const> encounters,
                                               const std::vector<StanceEntry>& stances, int32_t& outFlag,
                                               uint32_t& outMask)
{
    uint32_t mask = 0;
    for (const TurnEncounter* encounter : encounters) {
        if (!encounter)
            continue;
        for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
            if (!participant.m_pPlayer)
                continue;
            const int32_t stance = TurnEncounter::GetStance(stances, encounter, participant.m_pPlayer);
            const int32_t index = participant.m_pPlayer->GetPlayerIndex();
            // The range check keeps the shift within the 32 bits of the mask. A player in several
            // encounters sets the same bit again, which changes nothing.
            if ((stance == STANCE_OBSERVE || stance == STANCE_FIGHT || stance == STANCE_FIGHTIF) &&
                index >= 0 && index < 32)
                mask |= 1u << index;
        }
    }
    outMask = mask;
    outFlag = 1;
}

void StrategyServer::NpcShipIdsInEncounter(std::vector<uint32_t>& out, const TurnEncounter* encounter) const
{
    // Cleared before the checks, so a missing encounter, system or NPC participant gives an empty
    // list and not the caller's old ids.
    out.clear();
    const StrategyPlayer* npc = GetNPCPlayer();
    if (!encounter || !encounter->m_pSystem || !npc)
        return;
    const TurnEncounter::Participant* participant = encounter->GetParticipant(npc);
    if (!participant)
        return;
    for (const StarFleet* fleet : participant->m_Fleets) {
        if (!fleet)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i)
            if (const StarShip* ship = fleet->GetShip(i))
                out.push_back(ship->GetID());
    }
}
