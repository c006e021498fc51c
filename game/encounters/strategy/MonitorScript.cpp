/*
 * Hands out and takes back the project of studying an asteroid monitor, on top of the base class
 * that handles the guard fleets. After a battle UnlockMonitorProject looks for a monitor fleet
 * still in the system and gives the project to the players who fought. OnGuardFleetRemoved later
 * withdraws it from whoever holds it. Both find a player's project through FindMonitorProject, so
 * the system id stored in the project is the link between them.
 */
#include "game/encounters/strategy/MonitorScript.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <memory>
#include <string>

// RegisterMonitorScriptLabels registers labels by source file, so these four declarations belong
// in the same file as that function.
DECLARE_LOCALIZED_STRING(s_MonitorUnlockedSummary, "EVENTSUM_SPRJMONITOR_UNLOCKED");
DECLARE_LOCALIZED_STRING(s_MonitorUnlockedMessage, "EVENTMSG_SPRJMONITOR_UNLOCKED");
DECLARE_LOCALIZED_STRING(s_MonitorDestroyedSummary, "EVENTSUM_SPRJMONITOR_DESTROYED");
DECLARE_LOCALIZED_STRING(s_MonitorDestroyedMessage, "EVENTMSG_SPRJMONITOR_DESTROYED");

namespace {

constexpr size_t kMonitorTextCapacity = 255;

// A kind-1 project of the player aimed at the system, or null.
SystemProject* FindMonitorProject(const StrategyPlayer& player, uint32_t systemId)
{
    // The kind is tested before the cast, as m_SystemId exists only in a SystemProject. The
    // player's list keeps ownership of the project returned.
    for (const std::unique_ptr<SpecialProject>& project : player.m_SpecialProjects)
        if (project && project->GetKind() == SpecialProject::KIND_SYSTEM &&
            static_cast<uint32_t>(static_cast<SystemProject*>(project.get())->m_SystemId) == systemId)
            return static_cast<SystemProject*>(project.get());
    return nullptr;
}

} // namespace

MonitorScript::MonitorScript() : DesignListEncounterScript(ENCOUNTER_MONITOR)
{
}

void MonitorScript::CreateDesigns(StrategyPlayer* npc)
{
    AddMissionDesign(npc, "_AsteroidMonitor");
}

StarFleet* MonitorScript::CreateGuardFleet(StrategyServer& game, StrategyPlayer* npc, StarSystem* system)
{
    StarFleet* fleet = DesignListEncounterScript::CreateGuardFleet(game, npc, system);
    // The base class may return no fleet, and that null is passed on to the caller.
    if (fleet)
        fleet->SetFlags(StarFleet::FLAG_MONITOR, true);
    return fleet;
}

void MonitorScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    // The base class handles the result first, so the check that follows sees the fleets that are
    // left in the system afterwards.
    DesignListEncounterScript::OnEncounterResult(encounter, result);
    UnlockMonitorProject(encounter, result);
}

void MonitorScript::UnlockMonitorProject(TurnEncounter* encounter, const CombatResultRecord* result)
{
    auto* system = encounter ? dynamic_cast<StarSystem*>(encounter->m_pSystem) : nullptr;
    StrategyServer* game = GetEncounterScriptServer();
    // The mask has one bit per encounter kind, so a battle that mixes several kinds still counts.
    // Monitor is kind 5, which tests bit value 32.
    if (!system || !game || (encounter->m_KindMask & (1u << ENCOUNTER_MONITOR)) == 0)
        return;
    const StarFleet* monitor = nullptr;
    for (const StarFleet* fleet : system->m_Fleets)
        if (fleet && fleet->GetEncounterId() == ENCOUNTER_MONITOR) {
            // The first monitor fleet decides alone. If it belongs to somebody other than the
            // non-player side, nobody gets a project.
            monitor = fleet;
            break;
        }
    if (!monitor || !monitor->m_pOwner || !monitor->m_pOwner->IsNPC())
        return;
    for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
        StrategyPlayer* player = participant.m_pPlayer;
        // The last test keeps a second battle at the same system from giving a player the project
        // twice. Human players who merely watched are left out as well.
        if (!player || player->IsNPC() || participant.m_State == StrategyServer::kObserverParticipant ||
            FindMonitorProject(*player, system->GetID()))
            continue;
        auto project = std::make_unique<SystemProject>(player);
        project->m_SystemId = static_cast<int32_t>(system->GetID());
        project->m_Info.m_Cost = MonitorProject::kMonitorShare;
        project->m_Info.m_MaxCost = MonitorProject::kMonitorCap;
        // The special projects register the name's text.
        std::string name;
        StringTable::Find(name, "SPRJ_MONITOR_PROJECTNAME");
        project->m_Info.m_Name = FormatEventText(kMonitorTextCapacity, name.c_str(), system->m_Name.c_str());
        // Ownership passes to the player here, so the project must be filled in completely before
        // this call and not used after it.
        player->AddProject(std::move(project));
        game->PostEventToPlayer(
            player, "EVENT_SPRJMONITOR_UNLOCKED",
            FormatEventText(kMonitorTextCapacity, s_MonitorUnlockedSummary),
            FormatEventText(kMonitorTextCapacity, s_MonitorUnlockedMessage, system->m_Name.c_str()), system);
    }
}

void MonitorScript::OnGuardFleetRemoved(StarSystem* system, StarFleet* fleet)
{
    StrategyServer* game = GetEncounterScriptServer();
    if (!system || !game)
        return;
    // Goes through all players of the game and not just those of one battle, since projects may
    // have been handed out in several earlier ones.
    for (int32_t p = 0; p < game->GetPlayerCount(); ++p) {
        StrategyPlayer* player = game->GetPlayerAt(p);
        SystemProject* project = player ? FindMonitorProject(*player, system->GetID()) : nullptr;
        // A project in an active state is passed over: it is neither cancelled nor announced as
        // lost.
        if (!project || project->m_Info.IsActiveState())
            continue;
        // The id is read before the project is cancelled, and the event below takes its texts from
        // the system alone, so nothing depends on the project still existing.
        player->CancelProject(project->m_Info.m_ID, true);
        game->PostEventToPlayer(
            player, "EVENT_SPRJMONITOR_DESTROYED",
            FormatEventText(kMonitorTextCapacity, s_MonitorDestroyedSummary, system->m_Name.c_str()),
            FormatEventText(kMonitorTextCapacity, s_MonitorDestroyedMessage, system->m_Name.c_str()), system);
    }
}

void RegisterMonitorScriptLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
