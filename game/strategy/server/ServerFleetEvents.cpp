// What the server tells players about fleets and systems after the turn's
// moves and battles: intercepts that lost their target, systems newly
// explored, enemies approaching, fleets hit by a decaying node path, and
// colonies or fleets in supply trouble; and the numbered server events handed
// to every player through the event callback. Players, systems and fleets are
// walked in the server's order, so every machine posts the same events.
#include "game/strategy/server/StrategyServer.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/ClientNotificationLink.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <array>
#include <string>

namespace {

// Turns the state left by moves and battles into player events: the passes walk fleets, systems,
// players or a list of decay results, fill the labels below through FormatEventText and hand the
// text to PostEventToPlayer. Three of them also change the game: CheckInterceptTargets edits
// flight paths, UpdateExploration sets explored flags and output modifiers, and
// UpdateIncomingAlerts sets alert flags, so they are not mere reporting. The explored and alert
// flags also keep the same news from being posted twice. PostNodeDecayEvents and
// PostFleetSupplyWarnings keep no such record and post again whenever they are called with the
// same state.
DECLARE_LOCALIZED_STRING(s_InterceptAbortedSummary, "EVENTSUM_FLEET_INTERCEPT_ABORTED_UNKNOWN");
DECLARE_LOCALIZED_STRING(s_InterceptAbortedMessage, "EVENTMSG_FLEET_INTERCEPT_ABORTED_UNKNOWN");
DECLARE_LOCALIZED_STRING(s_ExploredSummary, "EVENTSUM_SYSTEM_EXPLORED");
DECLARE_LOCALIZED_STRING(s_ExploredMessage, "EVENTMSG_SYSTEM_EXPLORED");
DECLARE_LOCALIZED_STRING(s_EnemyIncomingSummary, "EVENTSUM_ENEMY_INCOMING");
DECLARE_LOCALIZED_STRING(s_EnemyIncomingMessage, "EVENTMSG_ENEMY_INCOMING");
DECLARE_LOCALIZED_STRING(s_AlienIncomingMessage, "EVENTMSG_ALIEN_INCOMING");
// This summary is posted as it stands, with no arguments, while its message is given the names of
// the path's two ends.
DECLARE_LOCALIZED_STRING(s_DecayHaltedSummary, "EVENTSUM_NODEDECAY_FLEET_HALTED");
DECLARE_LOCALIZED_STRING(s_DecayHaltedMessage, "EVENTMSG_NODEDECAY_FLEET_HALTED");
DECLARE_LOCALIZED_STRING(s_DecayHaltedViaNodeSummary, "EVENTSUM_NODEDECAY_FLEET_HALTED_VIANODE");
DECLARE_LOCALIZED_STRING(s_DecayHaltedViaNodeMessage, "EVENTMSG_NODEDECAY_FLEET_HALTED_VIANODE");
// The one-fleet summary is posted without arguments; the many-fleets one is given the number of
// fleets as text.
DECLARE_LOCALIZED_STRING(s_DecayDestroyed1FleetSummary, "EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_1FLEET");
DECLARE_LOCALIZED_STRING(s_DecayDestroyedNFleetsSummary,
                         "EVENTSUM_NODEDECAY_FLEET_DESTROYED_VIANODE_NFLEETS");
// Both messages are given the first end, then the second; the many-ships one gets the number of
// ships as a third argument.
DECLARE_LOCALIZED_STRING(s_DecayDestroyed1ShipMessage, "EVENTMSG_NODEDECAY_FLEET_DESTROYED_VIANODE_1SHIP");
DECLARE_LOCALIZED_STRING(s_DecayDestroyedNShipsMessage, "EVENTMSG_NODEDECAY_FLEET_DESTROYED_VIANODE_NSHIPS");
DECLARE_LOCALIZED_STRING(s_OverharvestSummary, "EVENTSUM_OVERHARVEST_WARNING");
DECLARE_LOCALIZED_STRING(s_OverharvestMessage, "EVENTMSG_OVERHARVEST_WARNING");
DECLARE_LOCALIZED_STRING(s_NoEnginesSummary, "EVENTSUM_FLEET_NOENGINES");
DECLARE_LOCALIZED_STRING(s_NoEnginesMessage, "EVENTMSG_FLEET_NOENGINES");
DECLARE_LOCALIZED_STRING(s_NoFuelSummary, "EVENTSUM_FLEET_NOFUEL");
DECLARE_LOCALIZED_STRING(s_NoFuelMessage, "EVENTMSG_FLEET_NOFUEL");

// The explored event's texts hold one character more than the others.
constexpr size_t kExploredText = 257;
// The node-decay texts name two systems and a fleet.
constexpr size_t kNodeDecayText = 512;
// Overharvest warnings come every this many turns in a row.
constexpr int32_t kOverharvestWarningTurns = 5;

// The player's 2-bit sensor level of the node; a node with no player sees nothing.
uint32_t SensorLevelFor(const StarMapNode* node, const StrategyPlayer* player)
{
    // A negative index must be caught here, before it is used to pick the player's sensor level.
    // Callers read the 0 as "not seen", so a missing node or player never counts as a sighting.
    if (!node || !player || player->GetPlayerIndex() < 0)
        return 0;
    return node->GetSensorLevelA(player->GetPlayerIndex());
}

// Monsters raise the alert wherever they head.
bool IsMonsterKind(int32_t encounterId)
{
    return encounterId == ENCOUNTER_SYSTEMKILLER || encounterId == ENCOUNTER_PUPPETMASTER ||
           encounterId == ENCOUNTER_LOCUST;
}

// The fleet's next stop is one of the player's places: a system where the
// player is present, or one of its fleets.
bool ThreatensPlayer(const StarFleet& fleet, const StrategyPlayer* player)
{
    // Only the next stop counts: a fleet that will reach the player's system on a later leg is no
    // threat until that leg comes first. A fleet with no destination threatens no one.
    StarMapNode* next = fleet.GetFirstDestination();
    if (!next)
        return false;
    if (auto* system = dynamic_cast<const StarSystem*>(next))
        return system->IsAware(player);
    if (auto* target = dynamic_cast<const StarFleet*>(next))
        return target->m_pOwner == player;
    // A destination that is neither a system nor a fleet, such as a bare point on the map, belongs
    // to nobody.
    return false;
}

// "EVENT_ENEMY_INCOMING_" and the owner's species, when the sprite table has
// a picture of that name; the alien picture otherwise.
std::string IncomingLabel(const StrategyPlayer* owner)
{
    std::string label = "EVENT_ENEMY_INCOMING_";
    // A fleet without an owner is looked up as species -1 rather than through a null pointer. If
    // the resulting name has no sprite, the whole label is replaced, not just its ending.
    label += SpeciesName(owner ? owner->GetSpeciesIndex() : -1);
    if (!SpriteTable::HasSprite(label))
        label = "EVENT_ALIEN_INCOMING";
    return label;
}

} // namespace

// Drops the first lost target from each fleet's path, at most one per fleet and call. The path is
// changed even when postEvents is false; the flag silences only the message to the owner.
void StrategyServer::CheckInterceptTargets(bool postEvents)
{
    for (const auto& fleet : m_Fleets) {
        // This is a reference to the fleet's own waypoints, not a copy. The search below therefore
        // ends before RemovePathTarget is called, and the list must not be walked further after
        // that.
        const std::vector<Waypoint>& waypoints = fleet->m_FlightPlan.m_Waypoints;
        if (waypoints.empty())
            continue;
        bool lost = false;
        StarMapNode* target = nullptr;
        for (const Waypoint& waypoint : waypoints) {
            // Waypoints hold ids, not pointers, so a target that no longer exists shows up here as
            // a failed lookup.
            target = dynamic_cast<StarMapNode*>(m_IDMap.Lookup(waypoint.GetDestID()));
            if (!target) {
                lost = true;
                break;
            }
            // A chased fleet that still exists is lost as well once its pursuer's owner has sensor
            // level 0 of it. Fleets without an owner skip this test and lose a target only when
            // its id no longer resolves.
            if (auto* chased = dynamic_cast<StarFleet*>(target))
                if (fleet->m_pOwner && SensorLevelFor(chased, fleet->m_pOwner) == 0) {
                    lost = true;
                    break;
                }
        }
        if (!lost)
            continue;
        // The target is null here if its id did not resolve, and the chased fleet itself if it
        // merely dropped out of sight.
        fleet->RemovePathTarget(target);
        if (!postEvents)
            continue;
        const char* name = fleet->m_Name.c_str();
        PostEventToPlayer(fleet->m_pOwner, "EVENT_FLEET_INTERCEPT_ABORTED",
                          FormatEventText(kEventTextCapacity, s_InterceptAbortedSummary, name),
                          FormatEventText(kEventTextCapacity, s_InterceptAbortedMessage, name), fleet.get());
    }
}

void StrategyServer::UpdateExploration()
{
    for (const auto& starSystem : m_Systems) {
        StarSystem* system = starSystem.get();
        for (const auto& player : m_Players) {
            // Awareness without the explored flag marks a first visit. Setting the flag below
            // makes this test fail from then on, so paths and event are handled once per player
            // and system.
            if (!system->IsAware(player.get()) || system->HasExplored(player.get()))
                continue;
            system->SetExplored(player.get(), true);
            m_pNodeGraph->UpdateKnownPaths(system, player.get(), true);
            // The event needs one of the player's own fleets that moved. If the player became
            // aware of the system in some other way, it is still marked explored, but silently.
            for (int32_t f = 0; f < system->GetFleetCount(); ++f) {
                StarFleet* fleet = system->GetFleet(f);
                if (!fleet || fleet->m_pOwner != player.get() || !fleet->HasFlags(StarFleet::FLAG_MOVED))
                    continue;
                PostEventToPlayer(player.get(), "EVENT_FLEET_EXPLORED",
                                  FormatEventText(kExploredText, s_ExploredSummary, system->m_Name.c_str()),
                                  FormatEventText(kExploredText, s_ExploredMessage, fleet->m_Name.c_str(),
                                                  system->m_Name.c_str()),
                                  system);
                // One event per system and player is enough: if three fleets arrive together, the
                // first in the system's order is named.
                break;
            }
        }

        // A colony under plague produces nothing; one sharing its system with
        // strangers produces half.
        StrategyPlayer* owner = system->GetOwner();
        // The modifier is set afresh on each call, so nothing lingers from an earlier owner. The
        // order of the tests matters: a colony with both plague and strangers gets 0, not 0.5. If
        // the cast fails, the plague test and the support refill are skipped.
        auto* server = dynamic_cast<ServerSystem*>(system);
        if (!owner)
            system->m_OutputModifier = 1.0f;
        else if (server && server->HasActivePlague())
            system->m_OutputModifier = 0.0f;
        else if (system->HasAnyPlayerBits(owner->GetUnrelatedMask()))
            system->m_OutputModifier = 0.5f;
        else
            system->m_OutputModifier = 1.0f;
        // The output figures are computed from these fields when asked for, so
        // nothing derived needs refreshing here; the repair support the
        // system offers next turn is refilled from them.
        if (server)
            server->ResetSupport(StarSystem::kSupportRepair);
    }
}

void StrategyServer::UpdateIncomingAlerts()
{
    for (const auto& player : m_Players) {
        StrategyPlayer* watcher = player.get();
        for (const auto& fleet : m_Fleets) {
            // All three conditions must hold. Relation 0 passes, while 2, an ally or the player
            // itself, does not, so a player's own fleets raise no alert. Monsters are excused only
            // from the destination test; they must still be seen.
            const bool alerts = SensorLevelFor(fleet.get(), watcher) > 0 &&
                                watcher->RelationTo(fleet->m_pOwner) < 1 &&
                                (ThreatensPlayer(*fleet, watcher) || IsMonsterKind(fleet->GetEncounterId()));
            // The flag is written for false as well, so that a fleet that turns away or drops out
            // of sight loses its alert.
            fleet->SetAlertedFor(watcher, alerts);
            // Posts only on the change from not alerted to alerted. A fleet that keeps coming
            // stays flagged but is not announced again.
            if (!fleet->IsAlertedFor(watcher) || fleet->WasAlertedFor(watcher))
                continue;
            const StrategyPlayer* owner = fleet->m_pOwner;
            const bool alien = owner && owner->GetSpeciesIndex() == SPECIES_NPC;
            const std::string label = IncomingLabel(owner);
            PostEventToPlayer(watcher, label.c_str(), alien ? s_AlienIncomingMessage : s_EnemyIncomingSummary,
                              s_EnemyIncomingMessage, fleet.get());
        }
    }
}

// Halted fleets are reported one by one as they are met; destroyed ones are summed per player
// first and reported in a second pass, in player order. Note the parameters: the second end comes
// first, but the texts name the first end first.
void StrategyServer::PostNodeDecayEvents(StarSystem* secondEnd, StarSystem* firstEnd,
                                         const std::vector<NodeDecayResult>& results)
{
    if (!secondEnd || !firstEnd || results.empty())
        return;
    const char* firstName = firstEnd->m_Name.c_str();
    const char* secondName = secondEnd->m_Name.c_str();
    // The braces zero both arrays, which the counting below relies on. They are indexed by player
    // index, not by player id.
    std::array<int32_t, kMaxPlayers> destroyedFleets{};
    std::array<int32_t, kMaxPlayers> destroyedShips{};

    for (const NodeDecayResult& result : results) {
        // The fleet may no longer be found, in which case the text gets an empty name and the
        // event a null subject.
        StarFleet* fleet = LookupObject<StarFleet>(result.m_FleetID);
        const char* fleetName = fleet ? fleet->m_Name.c_str() : "";
        switch (result.m_Kind) {
        case NodeDecayResult::KIND_FLEET_HALTED:
            PostEventToPlayer(result.m_pOwner, "EVENT_NODEDECAY_FLEET_HALTED", s_DecayHaltedSummary,
                              FormatEventText(kNodeDecayText, s_DecayHaltedMessage, firstName, secondName),
                              fleet);
            break;
        case NodeDecayResult::KIND_HALTED_ON_NODE:
            PostEventToPlayer(result.m_pOwner, "EVENT_NODEDECAY_FLEET_HALTED_VIANODE",
                              s_DecayHaltedViaNodeSummary,
                              FormatEventText(kNodeDecayText, s_DecayHaltedViaNodeMessage, firstName,
                                              secondName, fleetName),
                              fleet);
            break;
        // The braces give index its own scope; without them the jump to the default case would
        // cross its initialisation, which C++ does not allow.
        case NodeDecayResult::KIND_FLEET_DESTROYED: {
            const int32_t index = result.m_pOwner ? result.m_pOwner->GetPlayerIndex() : -1;
            // Losses without an owner get -1 and are left out, as is an index the arrays cannot
            // hold. The break leaves the switch, not the loop over the results.
            if (index < 0 || index >= kMaxPlayers)
                break;
            ++destroyedFleets[static_cast<size_t>(index)];
            destroyedShips[static_cast<size_t>(index)] += result.m_ShipCount;
            break;
        }
        default:
            LogWarningLevel(2, "StrategyServer::PostNodeDecayEvents: unknown result kind %d for fleet %u.\n",
                            result.m_Kind, result.m_FleetID);
            break;
        }
    }

    // Two losses of one player, with 1 and 3 ships, give fleets 2 and ships 4, and so a single
    // event.
    for (int32_t index = 0; index < kMaxPlayers && index < GetPlayerCount(); ++index) {
        const int32_t fleets = destroyedFleets[static_cast<size_t>(index)];
        const int32_t ships = destroyedShips[static_cast<size_t>(index)];
        if (fleets < 1)
            continue;
        // Fleets and ships choose singular or plural separately: one lost fleet of three ships
        // takes the one-fleet summary with the many-ships message.
        const std::string summary = fleets == 1
                                        ? std::string(s_DecayDestroyed1FleetSummary)
                                        : FormatEventText(kNodeDecayText, s_DecayDestroyedNFleetsSummary,
                                                          IntToString(fleets).c_str());
        const std::string message =
            ships == 1 ? FormatEventText(kNodeDecayText, s_DecayDestroyed1ShipMessage, firstName, secondName)
                       : FormatEventText(kNodeDecayText, s_DecayDestroyedNShipsMessage, firstName, secondName,
                                         IntToString(ships).c_str());
        StrategyPlayer* player = GetPlayerAt(index);
        // The event is tied to the system at the first end, since it may sum up several fleets.
        PostEventToPlayer(player, "EVENT_NODEDECAY_FLEET_DESTROYED_VIANODE", summary, message, firstEnd);
        NotifyClient(player, CLIENT_NOTIFY_NODE_DECAY_FLEET_LOSS);
    }
}

void StrategyServer::PostFleetSupplyWarnings()
{
    for (const auto& starSystem : m_Systems) {
        auto* system = dynamic_cast<ServerSystem*>(starSystem.get());
        StrategyPlayer* owner = starSystem->GetOwner();
        if (!system || !owner)
            continue;
        const int32_t turns = system->m_NumTurnsOverHarvesting;
        // With a period of 5, turns 5, 10 and 15 warn, while 4 and 6 do not. The test for zero or
        // less is needed because 0 % 5 is 0 too, and would warn colonies that are not
        // overharvesting.
        if (turns <= 0 || turns % kOverharvestWarningTurns != 0)
            continue;
        NotifyClient(owner, CLIENT_NOTIFY_OVERHARVEST);
        const char* name = system->m_Name.c_str();
        PostEventToPlayer(owner, "EVENT_OVERHARVEST_WARNING",
                          FormatEventText(kEventTextCapacity, s_OverharvestSummary, name),
                          FormatEventText(kEventTextCapacity, s_OverharvestMessage, name), system);
    }

    for (const auto& fleet : m_Fleets) {
        // A fleet without a flight plan is going nowhere, so neither engines nor fuel are checked.
        if (fleet->m_FlightPlan.IsEmpty())
            continue;
        const char* name = fleet->m_Name.c_str();
        // Engine trouble comes before fuel, and a fleet with both gets only the engine event.
        if (fleet->AnyShipEngineDestroyed())
            PostEventToPlayer(fleet->m_pOwner, "EVENT_FLEET_NOENGINES",
                              FormatEventText(kEventTextCapacity, s_NoEnginesSummary, name),
                              FormatEventText(kEventTextCapacity, s_NoEnginesMessage, name), fleet.get());
        else if (fleet->GetMinShipRange(0.0f) <= 0.0f)
            PostEventToPlayer(fleet->m_pOwner, "EVENT_FLEET_NOFUEL",
                              FormatEventText(kEventTextCapacity, s_NoFuelSummary, name),
                              FormatEventText(kEventTextCapacity, s_NoFuelMessage, name), fleet.get());
    }
}

void RegisterServerFleetEventsLabels()
{
    // __FILE__ names the source file it is written in, so this function has to stay in the same
    // file as the labels it registers.
    RegisterLabelsDeclaredIn(__FILE__);
}
