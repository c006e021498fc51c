// Ships that retreated from a battle leave its place on the strategy map. The
// retreat requests are grouped by player, destination, mode and group key; a
// fleet that retreats whole keeps going as it is, the other ships of a group
// form a new fleet, and each fleet leaves by an ordinary move order or, for a
// Rezid player retreating by teleport, at once. Requests, groups and fleets
// are walked in their stored order, so every machine does the same.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/RetreatList.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_TeleportSummary, "EVENTSUM_FLEET_RETREATED_VIA_TELEPORT");
DECLARE_LOCALIZED_STRING(s_TeleportMessage, "EVENTMSG_FLEET_RETREATED_VIA_TELEPORT");

// Retreat mode 1 is a teleport, for the Rezid only.
constexpr int32_t kTeleportMode = 1;
// The teleport notice's texts hold at most 511 characters.
constexpr size_t kRetreatText = 512;
constexpr size_t kMaxPlayers = EncounterResultContext::kMaxPlayers;

const char* OwnerName(const StrategyPlayer* player)
{
    return player ? player->m_Name.c_str() : "";
}

bool TeleportsAway(const StrategyPlayer* owner, int32_t mode)
{
    return mode == kTeleportMode && owner && owner->m_Species == SPECIES_REZID;
}

} // namespace

void StrategyServer::ApplyRetreats(EncounterResultContext& context)
{
    const CombatResultRecord* result = context.m_pResult;
    TurnEncounter* encounter = context.m_pEncounter;
    if (!result || result->m_Quads.empty() || !encounter)
        return;
    auto* battleSystem = dynamic_cast<StarSystem*>(encounter->m_pSystem);
    const Vec3 position = encounter->m_Position;

    // Each participant's default destination: its own nearest system, else
    // the nearest where no stranger stands, else the nearest of all.
    std::array<StarSystem*, kMaxPlayers> defaults{};
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        const StrategyPlayer* player = participant.m_pPlayer;
        if (!player || player->GetPlayerIndex() < 0 ||
            static_cast<size_t>(player->GetPlayerIndex()) >= kMaxPlayers)
            continue;
        StarSystem* own = nullptr;
        StarSystem* free = nullptr;
        StarSystem* any = nullptr;
        FindRetreatSystems(position, encounter->m_pSystem, player, &own, &free, &any);
        defaults[static_cast<size_t>(player->GetPlayerIndex())] = own ? own : (free ? free : any);
    }
    auto defaultFor = [&defaults](const StrategyPlayer* player) -> StarMapNode* {
        const int32_t index = player ? player->GetPlayerIndex() : -1;
        return index >= 0 && static_cast<size_t>(index) < kMaxPlayers ? defaults[static_cast<size_t>(index)]
                                                                      : nullptr;
    };

    // Grouping: each request is {ship, mode, destination node or 0, group key}.
    RetreatList groups;
    std::vector<const StarShip*> grouped;
    for (const IntQuadRecord& request : result->m_Quads) {
        StarShip* ship = LookupObject<StarShip>(static_cast<uint32_t>(request.m_A));
        // A ship named twice retreats once, by its first request.
        if (!ship || std::find(grouped.begin(), grouped.end(), ship) != grouped.end())
            continue;
        const StrategyPlayer* owner = ship->m_pOwner;
        StarMapNode* destination = nullptr;
        if (request.m_C != 0) {
            destination = LookupObject<StarMapNode>(static_cast<uint32_t>(request.m_C));
            if (!destination) {
                LogWarningLevel(2, "Retreat: %s cannot retreat to specified location.  Location not found.\n",
                                OwnerName(owner));
                destination = defaultFor(owner);
            }
        } else {
            destination = defaultFor(owner);
        }
        if (!destination) {
            LogWarningLevel(2, "Retreat: Could not find retreat destination for %s.\n", OwnerName(owner));
            continue;
        }
        if (ship->IsEngineLost() && !TeleportsAway(owner, request.m_B))
            continue;
        groups.FindOrAdd(owner, destination, request.m_B, request.m_D).m_Ships.push_back(ship);
        grouped.push_back(ship);
    }

    // Splitting: a fleet all of whose ships retreat in the group goes whole.
    for (RetreatList::Entry& group : groups.m_Entries) {
        std::vector<std::pair<StarFleet*, int32_t>> counts;
        for (const StarShip* ship : group.m_Ships) {
            auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
            auto found = std::find_if(counts.begin(), counts.end(),
                                      [fleet](const auto& count) { return count.first == fleet; });
            if (found == counts.end())
                counts.emplace_back(fleet, 1);
            else
                ++found->second;
        }
        for (const auto& [fleet, count] : counts) {
            if (fleet && fleet->GetShipCount() == count)
                group.m_Fleets.push_back(fleet);
            else
                group.m_bNeedsNewFleet = true;
        }
    }

    // Forming: the other ships of a group gather in a new fleet at the battle.
    for (RetreatList::Entry& group : groups.m_Entries) {
        if (!group.m_bNeedsNewFleet)
            continue;
        StrategyPlayer* player = GetPlayerAt(group.m_pPlayer ? group.m_pPlayer->GetPlayerIndex() : -1);
        StarFleet* fleet = player ? CreateFleet(NextObjectID(), player, position, nullptr) : nullptr;
        std::vector<StarShip*> moving;
        for (StarShip* ship : group.m_Ships) {
            auto* from = dynamic_cast<StarFleet*>(ship->m_pFleet);
            if (std::find(group.m_Fleets.begin(), group.m_Fleets.end(), from) == group.m_Fleets.end())
                moving.push_back(ship);
        }
        if (!fleet) {
            // The ships that needed a new fleet stay where they are; whole
            // fleets of the group still leave.
            LogWarningLevel(2, "Retreat: no fleet could be made for %s; its split ships stay.\n",
                            OwnerName(group.m_pPlayer));
            continue;
        }
        group.m_Fleets.push_back(fleet);
        for (StarShip* ship : moving) {
            auto* from = dynamic_cast<StarFleet*>(ship->m_pFleet);
            std::unique_ptr<StarShip> moved = from ? from->RemoveShip(ship) : nullptr;
            if (!moved)
                continue;
            if (from->GetShipCount() == 0) {
                for (TurnEncounter::Participant& participant : encounter->m_Participants)
                    std::erase(participant.m_Fleets, from);
                DeleteFleet(from, false, 0);
            }
            fleet->AddShip(std::move(moved));
        }
        if (battleSystem)
            battleSystem->AddFleet(fleet);
    }

    // Dispatch.
    for (RetreatList::Entry& group : groups.m_Entries) {
        StarMapNode* destination =
            group.m_pTarget ? LookupObject<StarMapNode>(group.m_pTarget->GetID()) : nullptr;
        for (StarFleet* fleet : group.m_Fleets) {
            StrategyPlayer* owner = fleet->m_pOwner;
            if (battleSystem && owner && !battleSystem->IsVisibleTo(owner))
                RevealSystemTo(battleSystem, owner);
            auto* target = dynamic_cast<StarSystem*>(destination);
            if (target && TeleportsAway(owner, group.m_Key)) {
                if (auto* from = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
                    from->RemoveFleet(fleet);
                target->AddFleet(fleet);
                const auto* now = dynamic_cast<const StarSystem*>(fleet->GetLocationSystem());
                const std::string place = now ? now->m_Name : std::string(Localize("@COMMON_DEEPSPACE"));
                PostEventToPlayer(
                    owner, "EVENT_FLEET_RETREATED_VIA_TELEPORT",
                    FormatEventText(kRetreatText, s_TeleportSummary, place.c_str()),
                    FormatEventText(kRetreatText, s_TeleportMessage, fleet->m_Name.c_str(), place.c_str()),
                    fleet);
                continue;
            }
            StarMapNode* const waypoints[] = {destination};
            // A place the fleet stands at already gives no leg: it stays too.
            if (!destination || !MoveFleet(fleet, waypoints, 1) || fleet->m_FlightPlan.IsEmpty()) {
                LogWarningLevel(2, "Retreat: Unable to set destination for retreat for %s.\n",
                                OwnerName(owner));
                continue;
            }
            fleet->SetFlags(StarFleet::FLAG_COMMITTED, true);
            if (auto* from = dynamic_cast<StarSystem*>(fleet->GetLocationSystem()))
                from->RemoveFleet(fleet);
        }
    }
}

void RegisterServerRetreatsLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
