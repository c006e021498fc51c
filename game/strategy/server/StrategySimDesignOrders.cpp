// The orders that create, retire and equip ship designs and that queue,
// cancel and reorder ship construction, with the build check the client, the
// AI and the turn processing share.
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategySim.h"

#include <algorithm>
#include <vector>

namespace {

// Compares pointers, not ids or contents: two designs with equal blueprints are still different
// designs.
bool Contains(const std::vector<ShipDesign*>& designs, const ShipDesign* design)
{
    return std::find(designs.begin(), designs.end(), design) != designs.end();
}

// Accepts null, so queue entries can be passed in without testing their design first.
bool IsDefenceSatellite(const ShipDesign* design)
{
    return design && design->m_Summary.m_bDefencePlatform;
}

// An order counts as started once any construction cost has been paid off: 500 left of 500 is not
// started, 499 of 500 is. An order whose cost is 0 has nothing to pay off and is not in progress.
bool InProgress(const BuildOrder& order)
{
    return order.m_RemainingConCost < order.m_InitialConCost;
}

// Stores the reason and returns false, so a check can refuse in one statement. It overwrites
// rather than combines, which means the caller gets a single reason.
bool Fail(int32_t flag, int32_t* outFlags)
{
    if (outFlags)
        *outFlags = flag;
    return false;
}

} // namespace

bool StrategySim::ApplyCreateDesign(uint32_t playerId, const DesignListEntry& entry)
{
    ++m_ModCount;
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot create design for player %d(id), player does not exist.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    // Id 0 stands for "not given" and is tested before the lookup, so it gets its own message.
    if (entry.m_DesignId == 0) {
        LogWarningLevel(2, "OnCommand: Unable to create design.  ID not specified.\n");
        return false;
    }
    // The id arrives with the order instead of being assigned here. Any registered object that
    // already has it blocks the design, whatever its type.
    if (m_IDMap.Find(static_cast<uint32_t>(entry.m_DesignId))) {
        LogWarningLevel(2, "OnCommand: Unable to create design %d(id) for %s.  ID conflict.\n",
                        entry.m_DesignId, player->m_Name.c_str());
        return false;
    }
    return CreateDesignFromData(player, entry.m_Blueprint, static_cast<uint32_t>(entry.m_DesignId), true,
                                true, false) != nullptr;
}

// Moves the design from the owner's active list to its legacy list. CanBuildShip searches both, so
// a later build order is refused as BUILD_LEGACY_DESIGN and not as BUILD_UNKNOWN_DESIGN.
bool StrategySim::ApplyRemoveDesign(uint32_t playerId, int32_t designId)
{
    ++m_ModCount;
    auto* design = LookupObject<ShipDesign>(static_cast<uint32_t>(designId));
    if (!design) {
        LogWarningLevel(2, "OnCommand: Cannot remove design %d(id), design does not exist.\n", designId);
        return false;
    }
    StrategyPlayer* owner = design->m_pOwner;
    if (!owner)
        return false;
    if (owner->GetID() != playerId) {
        // Only the owner retires its designs.
        LogWarningLevel(
            2, "OnCommand: Removing design %s from player %s (id:%d), but player (id:%d) issued command.\n",
            design->m_Blueprint.m_Name.c_str(), owner->m_Name.c_str(), static_cast<int32_t>(owner->GetID()),
            static_cast<int32_t>(playerId));
        return false;
    }
    // A design that is already retired is not found here, so repeating the order cannot put it on
    // the legacy list twice.
    auto it = std::find(owner->m_Designs.begin(), owner->m_Designs.end(), design);
    if (it == owner->m_Designs.end())
        return false;
    // Ships of the design live on: it stays registered.
    owner->m_Designs.erase(it);
    owner->m_LegacyDesigns.push_back(design);
    return true;
}

bool StrategySim::ApplyWeaponGroups(uint32_t playerId, const WeaponGroupsOrder& entry)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot set weapon groups, player %d(id) not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    auto* design = LookupObject<ShipDesign>(static_cast<uint32_t>(entry.m_DesignId));
    if (!design) {
        LogWarningLevel(2, "OnCommand: Cannot set weapon groups for %s, design %d(id) not found.\n",
                        player->m_Name.c_str(), entry.m_DesignId);
        return false;
    }
    if (design->m_pOwner != player) {
        LogWarningLevel(
            2, "OnCommand: Cannot set weapon groups for %s, design %d(id) belongs to another player.\n",
            player->m_Name.c_str(), entry.m_DesignId);
        return false;
    }
    design->SetWeaponGroups(entry.m_Groups);
    return true;
}

// Runs the checks in a fixed order and reports the first that fails; 0 in outFlags means the build
// is allowed. The null checks must stay in front, since the later ones dereference all three
// pointers. Nothing is changed, so it can be called just to ask.
bool StrategySim::CanBuildShip(const StrategyPlayer* player, const StarSystem* system,
                               const ShipDesign* design, int32_t* outFlags)
{
    if (outFlags)
        *outFlags = 0;
    if (!player)
        return Fail(BUILD_NO_PLAYER, outFlags);
    if (!design)
        return Fail(BUILD_NO_DESIGN, outFlags);
    if (!system)
        return Fail(BUILD_NO_SYSTEM, outFlags);
    if (system->GetOwner() != player)
        return Fail(BUILD_NOT_OWNER, outFlags);
    if (!Contains(player->m_Designs, design))
        return Fail(Contains(player->m_LegacyDesigns, design) ? BUILD_LEGACY_DESIGN : BUILD_UNKNOWN_DESIGN,
                    outFlags);
    if (player->IsShipClassRestricted(design->GetShipClass()))
        return Fail(BUILD_CLASS_RESTRICTED, outFlags);
    if (player->GetBudgetState() != StrategyPlayer::BUDGET_OK)
        return Fail(BUILD_BUDGET_RESTRICTED, outFlags);
    if (!player->AllowsBlueprintWeapons(&design->m_Blueprint))
        return Fail(BUILD_WEAPON_EXCLUDED, outFlags);

    // Satellites are limited by number per ship class and return from this block, so the AI and
    // colonist checks below do not apply to them.
    if (IsDefenceSatellite(design)) {
        const int32_t shipClass = design->GetShipClass();
        int32_t counts[9];
        system->CountShipsByClass(counts);
        // Class n is counted in slot n + 1, so class 2 reads counts[3]. The range test keeps the
        // index within slots 1 to 8; a class outside 0 to 7 starts from zero.
        int32_t count = shipClass >= 0 && shipClass < 8 ? counts[1 + shipClass] : 0;
        // Queued satellites count like finished ones, otherwise several orders in one turn could
        // pass the limit together. With a tier of 3, one built and one queued leave room for one
        // more; with two queued the total is 3 and the order is refused.
        for (const BuildOrder& order : system->m_BuildQueue)
            if (IsDefenceSatellite(order.m_pDesign) && order.m_pDesign->GetShipClass() == shipClass)
                ++count;
        if (count >= system->GetResourceTier(shipClass))
            return Fail(BUILD_MAX_DEFENCE_SATELLITES, outFlags);
        return true;
    }
    if ((design->m_AbilityFlags & SECTIONFLAG_AICONTROL) && !player->m_bAIBonus)
        return Fail(BUILD_NO_AI_TECH, outFlags);
    if (design->m_AbilityFlags & SECTIONFLAG_COLONIZER) {
        // Starts at 100 so that this many people are held back, then adds the colonists promised
        // to ships already queued. With a population of 1000 and 300 promised, 600 are spare: a
        // design needing 600 passes, one needing 601 does not.
        int64_t committed = 100;
        for (const BuildOrder& order : system->m_BuildQueue)
            if (order.m_pDesign)
                committed += order.m_pDesign->m_Summary.m_Colonists;
        // The clamp stops a small population from giving a negative number, so a design that
        // carries no colonists still passes.
        const int64_t spare = std::max<int64_t>(0, system->GetPopulation() - committed);
        if (spare < design->m_Summary.m_Colonists)
            return Fail(BUILD_NO_COLONISTS, outFlags);
    }
    return true;
}

bool StrategySim::ApplyBuildShip(uint32_t playerId, const BuildShipsOrder& entry, int32_t* outFlags)
{
    ++m_ModCount;
    auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SystemId));
    StrategyPlayer* player = FindPlayer(playerId);
    auto* design = LookupObject<ShipDesign>(static_cast<uint32_t>(entry.m_DesignId));
    // The three lookups above may have returned null. CanBuildShip turns each into a refusal, so
    // past this line all of them can be used.
    if (!CanBuildShip(player, system, design, outFlags))
        return false;
    BuildOrder order;
    order.m_DesignID = design->GetID();
    order.m_pDesign = design;
    order.m_pSystem = system;
    order.m_InitialConCost = design->GetBuildCost();
    // Equal costs mark the order as not started, which is what InProgress relies on;
    // ApplyBuildQueueOrder may therefore still move it.
    order.m_RemainingConCost = order.m_InitialConCost;
    order.m_InitialSavCost = design->GetSavingsCost();
    // Cancel and reorder orders name the build by this id.
    order.m_OrderID = entry.m_BuildOrderId;
    system->m_BuildQueue.push_back(order);
    // The client reserved the id from its counter: every machine's counter
    // follows.
    player->UpdateLastObjectId(static_cast<uint32_t>(entry.m_BuildOrderId));
    // Charged as soon as the order is queued, so a later order in the same turn meets the reduced
    // savings. The cost is widened first so that the negation happens in 64 bits.
    player->AddSavings(-static_cast<int64_t>(order.m_InitialSavCost));
    return true;
}

bool StrategySim::ApplyCancelBuild(uint32_t playerId, const ::CancelBuildOrder& entry)
{
    ++m_ModCount;
    auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SystemId));
    if (!system) {
        LogWarningLevel(2, "OnCommand: Cannot cancel build order to system %d(id).  System not found.\n",
                        entry.m_SystemId);
        return false;
    }
    // A system without an owner is refused too; the null test must come first because the second
    // half reads the owner's id.
    if (!system->GetOwner() || system->GetOwner()->GetID() != playerId) {
        LogWarningLevel(
            2, "OnCommand: Player %d(id) cannot cancel build at %s because they do not own the system.\n",
            static_cast<int32_t>(playerId), system->m_Name.c_str());
        return false;
    }
    int32_t refund = 0;
    if (!CancelBuild(system, entry.m_BuildOrderId, true, refund)) {
        LogWarningLevel(2, "OnCommand: Could not cancel build, build order not found.\n");
        return false;
    }
    return true;
}

// Rebuilds the queue in three passes: work in progress, then the requested ids in their order,
// then whatever was not mentioned. With a queue of 10, 11, 12, 13 where 11 is under way, a request
// for 13, 11, 99, 13 gives 11, 13, 10, 12. No order is lost or added, whatever the list contains.
bool StrategySim::ApplyBuildQueueOrder(uint32_t playerId, const BuildQueueOrder& entry)
{
    StrategyPlayer* player = FindPlayer(playerId);
    if (!player) {
        LogWarningLevel(2, "OnCommand: Cannot set build queue order, player %d(id) not found.\n",
                        static_cast<int32_t>(playerId));
        return false;
    }
    auto* system = LookupObject<StarSystem>(static_cast<uint32_t>(entry.m_SystemId));
    if (!system) {
        LogWarningLevel(2, "OnCommand: Cannot set build queue order.  System %d(id) not found.\n",
                        entry.m_SystemId);
        return false;
    }
    if (system->GetOwner() != player) {
        LogWarningLevel(2, "OnCommand: Cannot set build queue order.  %s is not owned by %s.\n",
                        system->m_Name.c_str(), player->m_Name.c_str());
        return false;
    }
    // Empties the system's queue, so every check that can refuse has to come before it. A return
    // between here and the final assignment would lose the queue.
    std::vector<BuildOrder> old = std::move(system->m_BuildQueue);
    std::vector<BuildOrder> sorted;
    sorted.reserve(old.size());
    // Marks by position which old orders are already placed, so each is copied exactly once across
    // the three passes.
    std::vector<bool> taken(old.size(), false);
    std::vector<int32_t> wanted = entry.m_BuildOrderIds;
    // Work under way keeps its place at the front.
    for (size_t i = 0; i < old.size(); ++i) {
        if (!InProgress(old[i]))
            continue;
        sorted.push_back(old[i]);
        taken[i] = true;
        std::erase(wanted, old[i].m_OrderID);
    }
    // Unknown and repeated ids find nothing left to move.
    for (int32_t id : wanted) {
        for (size_t i = 0; i < old.size(); ++i) {
            if (!taken[i] && old[i].m_OrderID == id) {
                sorted.push_back(old[i]);
                taken[i] = true;
                break;
            }
        }
    }
    // Orders the request left out keep their old relative order behind the requested ones. A
    // client that had not yet heard of a build therefore cannot drop it.
    for (size_t i = 0; i < old.size(); ++i)
        if (!taken[i])
            sorted.push_back(old[i]);
    system->m_BuildQueue = std::move(sorted);
    return true;
}
