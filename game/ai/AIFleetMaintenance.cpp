/*
 * Turns the state of the client's fleets into orders for the AI's own ships, and decides which
 * encounters the AI takes up. The passes that issue orders walk the fleet list by index and drop,
 * through IsOwnFleet, null entries and fleets of other players before touching a fleet. They keep
 * nothing themselves: results leave as client orders, as a return value or, for idle times, in a
 * map the caller passes in. Retirement compares the context's idle turns with the current turn,
 * and the ship ordering sorts ids through AIShipOrderLess.
 */
#include "game/ai/AIFleetMaintenance.h"

#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/script/ScriptClientRead.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShipSupply.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include <algorithm>
#include <vector>

namespace {

// Ship action codes of the client's ship action order.
constexpr int32_t kShipActionNone = 0;
constexpr int32_t kShipActionRefine = 3;
constexpr int32_t kShipActionScuttle = 6;

// A null ship or one without a design yields 0, so it matches no ability mask and callers need no
// check of their own.
uint32_t DesignAbilities(const StarShip* ship)
{
    return ship && ship->m_pDesign ? ship->m_pDesign->m_AbilityFlags : 0;
}

// A fleet without a location is flying between places.
bool IsInTransit(const StarFleet* fleet)
{
    return !fleet->GetLocation();
}

// Accepts a null fleet. Without an own player nothing counts as owned, so a fleet whose owner is
// null cannot match by accident.
bool IsOwnFleet(const AIPlayerContext& context, const StarFleet* fleet)
{
    return fleet && context.GetOwnPlayer() && fleet->m_pOwner == context.GetOwnPlayer();
}

bool HasShipWithAbility(const StarFleet* fleet, uint32_t ability)
{
    for (const auto& ship : fleet->m_Ships)
        if (DesignAbilities(ship.get()) & ability)
            return true;
    return false;
}

// The system nearest to the node; removed systems and those of owners at
// relation 0 to the AI's player do not count.
StarSystem* NearestFriendlySystem(const AIPlayerContext& context, const StarMapNode* from)
{
    const StrategyPlayer* own = context.GetOwnPlayer();
    // The relation is asked only for systems with an owner, so unowned ones qualify. The lambda
    // uses the own player unchecked; the caller must have made sure there is one.
    return AINearestSystem(context, from, [own](const StarSystem& system) {
        return !system.IsDestroyed() && (!system.GetOwner() || own->RelationTo(system.GetOwner()) != 0);
    });
}

bool HasSubLightLeg(const StarFleet* fleet)
{
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    if (!waypoints)
        return false;
    return std::any_of(waypoints->begin(), waypoints->end(),
                       [](const Waypoint& waypoint) { return waypoint.GetTransport() == DRIVE_STL; });
}

// The current total in absolute terms, not a share of the maximum: 300 of 1000 ranks above 200 of
// 200.
float ShipHealth(const StarShip* ship)
{
    float current = 0.0f;
    float maximum = 0.0f;
    ship->GetHealthTotals(&current, &maximum);
    return current;
}

} // namespace

void AIManageRefineries(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    // The client is tested in the loop condition, so a null client ends the loop before its first
    // pass.
    for (int32_t i = 0; client && i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (!IsOwnFleet(context, fleet) || IsInTransit(fleet))
            continue;
        const IStarSystem* system = fleet->GetLocationSystem();
        // Any owner rules the system out, the AI's own player included.
        if (!system || system->GetOwner())
            continue;
        for (const auto& ship : fleet->m_Ships) {
            if (!(DesignAbilities(ship.get()) & kAIAbilityRefinery))
                continue;
            float level = 0.0f;
            float capacity = 0.0f;
            ship->GetSupply(kAISupplyFuel, &level, &capacity);
            // An order goes out on each call, full or not: 80 of 100 orders refining, 100 of 100
            // orders no action.
            client->OrderShipAction(ship.get(), level < capacity ? kShipActionRefine : kShipActionNone);
        }
    }
}

void AIShareSupply(AIPlayerContext& context, int32_t mode)
{
    StrategyClient* client = context.GetClient();
    if (!client)
        return;
    // Any mode other than repair selects the tankers.
    const uint32_t ability = mode == kAISupplyRepair ? kAIAbilityRepair : kAIAbilityRefuel;
    std::vector<StarFleet*> candidates;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (IsOwnFleet(context, fleet) && HasShipWithAbility(fleet, ability))
            candidates.push_back(fleet);
    }
    // The front candidate is removed before its place is looked up, so the list shrinks on each
    // pass and the loop ends even if the lookup returns nothing.
    while (!candidates.empty()) {
        StarFleet* first = candidates.front();
        candidates.erase(candidates.begin());
        std::vector<StarFleet*> here;
        client->CollectFleetsAt(here, first);
        // Each place is served once, whichever of its suppliers comes first.
        std::erase_if(candidates, [&here](const StarFleet* fleet) {
            return std::find(here.begin(), here.end(), fleet) != here.end();
        });
        std::vector<StarShip*> suppliers;
        std::vector<StarShip*> receivers;
        for (const StarFleet* fleet : here) {
            // The place may hold fleets of other players; they neither give nor receive.
            if (!IsOwnFleet(context, fleet))
                continue;
            for (const auto& ship : fleet->m_Ships) {
                // Suppliers are on both lists, so a supply ship can also be offered as a receiver.
                receivers.push_back(ship.get());
                if (DesignAbilities(ship.get()) & ability)
                    suppliers.push_back(ship.get());
            }
        }
        std::vector<SupplyTransfer> transfers;
        DistributeShipSupply(nullptr, suppliers, receivers, mode, transfers);
        for (const SupplyTransfer& transfer : transfers)
            client->OrderSupplyTransfer(transfer.m_pGiver, transfer.m_Amount, transfer.m_pReceiver,
                                        transfer.m_Mode);
    }
}

// "Ideal" is the model's suitability class 0 (its scale runs 0 ideal to 3 dead).
bool AIWantsEncounter(AIPlayerContext& context, const TurnEncounter& encounter)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return false;
    const int32_t turn = client->GetCurrentTurn();
    const IStarSystem* where = encounter.GetEncounterSystem();
    // Away from a system this stays null and the id 0. The checks on streaks, ownership and combat
    // records are then passed over, and the decision falls to the species.
    StarSystem* system = where ? client->LookupObject<StarSystem>(where->GetID()) : nullptr;
    const uint32_t systemId = where ? where->GetID() : 0;

    if (system)
        for (const AIPlayerContext::EncounterStreak& streak : context.GetEncounterStreaks())
            if (streak.m_SystemId == systemId && streak.m_LastTurn - streak.m_FirstTurn + 1 >= 2)
                return false;
    if (system && system->GetOwner() == own)
        return false;
    for (const AICombatRecord& record : context.GetEventMedium().GetCombatRecords())
        if (system && record.m_SystemId == systemId && !record.m_bMarked &&
            turn - record.m_Turn <= kAICombatMemoryTurns)
            return false;

    switch (own->m_Species) {
    case SPECIES_HUMAN:
        if (!cl_CoinToss(0.9f))
            return false;
        break;
    case SPECIES_REZID:
        if (!system || system->GetSuitabilityFor(own) != SUITABILITY_IDEAL)
            return false;
        // At an ideal system with the AI's own gate, strength 6 is still accepted and 7 is not.
        if (system->HasGate(own) && AIEnemyStrengthAt(context, *system) > 6)
            return false;
        break;
    case SPECIES_REDEDO:
        // The AI stays out when it already matches every fighting hostile side.
        if (AIOutmatchesEncounter(context, encounter))
            return false;
        break;
    case SPECIES_RORU:
        // An ideal system passes without a toss. Elsewhere even turns refuse at once, and the toss
        // is made only on odd turns, because the or stops at its first true operand.
        if (!system || system->GetSuitabilityFor(own) != SUITABILITY_IDEAL) {
            if (turn % 2 == 0 || !cl_CoinToss(0.8f))
                return false;
        }
        break;
    // A species without a case of its own declines.
    default:
        return false;
    }

    // Declines where a task already invades or attacks a blockade at the same system. The test for
    // 0 keeps an encounter outside any system from matching a task without a target.
    for (const auto& task : context.GetTasks())
        if ((task->GetType() == AITASK_INVADE || task->GetType() == AITASK_ATTACK_BLOCKADE) &&
            task->GetTarget() == systemId && systemId != 0)
            return false;
    return true;
}

void AIUpdateShipIdleMap(AIPlayerContext& context, std::map<uint32_t, int32_t>& idleMap)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return;
    const int32_t turn = client->GetCurrentTurn();
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        if (!IsOwnFleet(context, fleet) || IsInTransit(fleet))
            continue;
        // A null waypoint list counts as not moving. Since idle means neither waypoints nor work,
        // a busy fleet with an empty list still counts as moving.
        const bool moving = fleet->GetWaypoints() && !AIFleetIsIdle(fleet);
        for (const auto& ship : fleet->m_Ships) {
            if (moving)
                idleMap[ship->GetID()] = turn;
            else
                idleMap.try_emplace(ship->GetID(), turn);
        }
    }
}

void AIVaruAndRetirementStep(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    const StrategyPlayer* own = context.GetOwnPlayer();
    if (!client || !own)
        return;
    if (own->m_Species == SPECIES_VARU) {
        // A boring fleet crawls a sub-light leg; from a system it bores on.
        for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
            StarFleet* fleet = client->GetStarFleet(i);
            if (!IsOwnFleet(context, fleet) || !fleet->HasShipWithAbility(kAIAbilityNodeBore) ||
                !HasSubLightLeg(fleet))
                continue;
            StarMapNode* nearest = NearestFriendlySystem(context, fleet);
            // The path is this single node, passed as an array of one.
            if (nearest)
                client->OrderFleetMove(fleet, &nearest, 1);
        }
    }
    // Only retirement depends on the policy; the Varu redirection above has already run by now.
    if (own->m_Policy < 2)
        return;
    const int32_t turn = client->GetCurrentTurn();
    const std::map<uint32_t, int32_t>& idleTurns = context.GetShipIdleTurns();
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        const StarFleet* fleet = client->GetStarFleet(i);
        // A defence fleet's platforms never move and hold no range: idleness
        // and range say nothing of them.
        if (!IsOwnFleet(context, fleet) || AIFleetIsBusy(fleet) || fleet->m_bPermanent)
            continue;
        for (const auto& ship : fleet->m_Ships) {
            const auto idle = idleTurns.find(ship->GetID());
            // A ship without an entry is not idle yet. With a limit of 30, an entry of turn 12
            // makes the ship long idle from turn 42 on.
            const bool longIdle = idle != idleTurns.end() && turn - idle->second >= kAIRetireIdleTurns;
            // One of the three conditions is enough, so a ship that moved recently can still be
            // scuttled.
            if (longIdle || ship->IsOutOfRange() || ship->CanRefuelNow())
                client->OrderShipAction(ship.get(), kShipActionScuttle);
        }
    }
}

// Compares by high rank, then warships before support ships, then greater current health; each
// step decides only when the earlier ones tie. Equal ships return false both ways, as a sort
// comparison must.
bool AIShipOrderLess(const AIPlayerContext& context, uint32_t a, uint32_t b)
{
    const auto* first = dynamic_cast<const StarShip*>(context.FindObject(a));
    const auto* second = dynamic_cast<const StarShip*>(context.FindObject(b));
    if (!first || !second)
        return first && !second;
    if (first->IsHighRank() != second->IsHighRank())
        return first->IsHighRank();
    const bool firstSupport = (DesignAbilities(first) & kAIAbilitySupportMask) != 0;
    const bool secondSupport = (DesignAbilities(second) & kAIAbilitySupportMask) != 0;
    if (firstSupport != secondSupport)
        return !firstSupport;
    return ShipHealth(first) > ShipHealth(second);
}

void AIOrderFleetShips(AIPlayerContext& context)
{
    StrategyClient* client = context.GetClient();
    if (!client || !context.GetOwnPlayer() || context.GetOwnPlayer()->m_Policy == 0)
        return;
    for (int32_t i = 0; i < client->GetFleetCount(); ++i) {
        StarFleet* fleet = client->GetStarFleet(i);
        if (!IsOwnFleet(context, fleet) || IsInTransit(fleet) || !fleet->GetBestShip())
            continue;
        // Ids are sorted rather than pointers because the client's order call takes ids; the
        // comparison looks the ships up again.
        std::vector<uint32_t> ids;
        for (const auto& ship : fleet->m_Ships)
            ids.push_back(ship->GetID());
        // Stable: ships with no preference keep their fleet order.
        std::stable_sort(ids.begin(), ids.end(),
                         [&context](uint32_t a, uint32_t b) { return AIShipOrderLess(context, a, b); });
        client->SetFleetShipOrder(fleet, ids);
    }
}
