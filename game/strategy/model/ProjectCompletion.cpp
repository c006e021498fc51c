// What the completion of a back-engineering project, of an asteroid monitor
// project and of the Jewels project does for the owner. All run inside the owner's special
// project step, on every machine, and draw no random numbers.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/SpecialProjectInfo.h"
#include "game/strategy/model/SpecialProjects.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_MonitorTakenSummary, "EVENTSUM_SPRJMONITOR_TAKEN");
DECLARE_LOCALIZED_STRING(s_MonitorTakenMessage, "EVENTMSG_SPRJMONITOR_TAKEN");
DECLARE_LOCALIZED_STRING(s_MonitorCompleteSummary, "EVENTSUM_SPRJMONITOR_COMPLETE");
DECLARE_LOCALIZED_STRING(s_MonitorCompleteMessage, "EVENTMSG_SPRJMONITOR_COMPLETE");
DECLARE_LOCALIZED_STRING(s_MonitorFleetName, "SPRJ_MONITOR_FLEETNAME");
DECLARE_LOCALIZED_STRING(s_BackEngineeringSummary, "EVENTSUM_SPRJBACKENG_COMPLETE");
DECLARE_LOCALIZED_STRING(s_BackEngineeringMessage, "EVENTMSG_SPRJBACKENG_COMPLETE");
DECLARE_LOCALIZED_STRING(s_JewelsCompleteSummary, "EVENTSUM_CROWNJEWELS_PROJECT_COMPLETE");
DECLARE_LOCALIZED_STRING(s_JewelsCompleteMessage, "EVENTMSG_CROWNJEWELS_PROJECT_COMPLETE");

// The monitor's research bonus: its share and the turns it counts, this one included.
constexpr float kMonitorResearchBonus = 0.15f;
constexpr int32_t kMonitorBonusTurns = 5;
// The monitor's hand-over: its old ship goes (removal reason 0) and its
// design joins the new owner's legacy designs, which the owner cannot build.
constexpr int32_t kMonitorTransferOptions = 0x4;

// Prefers the master tree behind the player's own tech tree and falls back to the current game
// definitions, so it can answer for a null player as well. The result is null when neither source
// has one.
const MasterTechTree* MasterTreeOf(const StrategyPlayer* player)
{
    if (player && player->GetTechTree() && player->GetTechTree()->GetMaster())
        return player->GetTechTree()->GetMaster();
    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    return definitions ? definitions->GetMasterTechTree() : nullptr;
}

} // namespace

// Turns the stored tech name into a tech, grants it to the owner and then reports it. The name is
// looked up before the owner is checked, so an unknown tech is logged even for a project without
// an owner.
void ProjectOdds::OnComplete()
{
    StrategyPlayer* owner = GetOwner();
    const MasterTechTree* master = MasterTreeOf(owner);
    Tech* tech = master ? master->FindTech(m_TechName) : nullptr;
    if (!tech) {
        LogWarningLevel(2, "SpecialProjects: Tech %s not found.\n", m_TechName.c_str());
        return;
    }
    if (!owner)
        return;
    // The grant and the event are independent: an owner without a tree still gets the message, and
    // one without a simulation still gets the tech.
    if (TechTree* tree = owner->GetTechTree())
        tree->AcquireTech(tech, false, true);
    if (IStrategySim* game = owner->GetOwnerClient()) {
        const char* name = m_Info.m_Name.c_str();
        game->PostEventToPlayer(
            owner, "EVENT_SPRJBACKENG_COMPLETE", FormatEventText(s_BackEngineeringSummary, name),
            FormatEventText(s_BackEngineeringMessage, name, tech->GetDisplayName().c_str()), nullptr);
    }
}

// Hands the monitor over to the project's owner. The order matters: the fleet is found first,
// rival projects are cancelled, the ship is transferred, and only a successful transfer leads on
// to the fleet's setup, the research bonus and the completion event.
void SystemProject::OnComplete()
{
    StrategyPlayer* owner = GetOwner();
    IStrategySim* game = owner ? owner->GetOwnerClient() : nullptr;
    NetworkIDMap* ids = game ? game->GetNetworkIDMap() : nullptr;
    StarFleet* monitor = FindMonitoredFleet(ids);
    // FindMonitoredFleet returns null without an owner or an id map, so past this check owner,
    // game and ids are all set and are used below without further tests.
    if (!monitor || monitor->GetShipCount() == 0)
        return;
    const uint32_t systemId = static_cast<uint32_t>(m_SystemId);
    auto* system = dynamic_cast<StarSystem*>(ResolveMapNode(*ids, systemId, StarMapNode::KIND_STARSYSTEM));
    const char* systemName = system ? system->m_Name.c_str() : "";

    // Every other project on this monitor has lost its target.
    const int32_t players = game->GetPlayerCount();
    for (int32_t i = 0; i < players; ++i) {
        StrategyPlayer* player = game->GetPlayerAt(i);
        // FindProjectByTarget yields one project, so at most one is cancelled per player on each
        // completion.
        SpecialProject* rival = player ? player->FindProjectByTarget(systemId) : nullptr;
        if (!rival || rival->m_Info.IsActiveState())
            continue;
        player->CancelProject(rival->m_Info.m_ID, true);
        // The owner's own cancelled project raises no event, as the owner hears of the completion
        // instead.
        if (player != owner)
            game->PostEventToPlayer(player, "EVENT_SPRJMONITOR_TAKEN",
                                    FormatEventText(s_MonitorTakenSummary, systemName),
                                    FormatEventText(s_MonitorTakenMessage, systemName), system);
    }

    // One ship is handed over, the fleet's first, passed as an array of length 1. Everything after
    // the transfer works on the received ship and its fleet, because the old ship goes with the
    // hand-over and must not be used again.
    StarShip* ship = monitor->GetShip(0);
    StarShip* received = nullptr;
    game->TransferShipsToPlayer(owner, &ship, 1, kMonitorTransferOptions, &received);
    auto* fleet = received ? dynamic_cast<StarFleet*>(received->m_pFleet) : nullptr;
    // Without a received ship in a fleet there is nothing to set up, and neither the bonus nor the
    // completion event is given.
    if (!fleet)
        return;
    // Resets the known encounter to -1 for the players aware of this system; the others' entries
    // are not touched.
    if (auto* serverSystem = dynamic_cast<ServerSystem*>(system)) {
        for (int32_t i = 0; i < players; ++i) {
            StrategyPlayer* player = game->GetPlayerAt(i);
            if (serverSystem->IsAware(player))
                serverSystem->SetKnownEncounter(player, -1);
        }
    }
    // Name, permanence and flags are set on the fleet the new ship arrived in, not on the one
    // found at the start.
    fleet->m_Name = s_MonitorFleetName;
    fleet->m_bPermanent = true;
    fleet->SetFlags(StarFleet::FLAG_MONITOR | StarFleet::FLAG_GUARD, true);

    // The bonus counts at once; the research step keeps it for the turns after.
    owner->AddResearchBonus(kMonitorResearchBonus, kMonitorBonusTurns);
    // Adding 0.5 before the cast rounds to the nearest whole number, so a product just under 15
    // would not be cut to 14: 0.15 gives about 15.5, then 15, shown as 15%. Deriving both texts
    // from the constants keeps the message in line with the bonus granted.
    const std::string percent =
        std::to_string(static_cast<int32_t>(kMonitorResearchBonus * 100.0f + 0.5f)) + "%";
    const std::string turns = std::to_string(kMonitorBonusTurns);
    game->PostEventToPlayer(
        owner, "EVENT_SPRJMONITOR_COMPLETE", FormatEventText(s_MonitorCompleteSummary, systemName),
        FormatEventText(s_MonitorCompleteMessage, systemName, percent.c_str(), turns.c_str()), system);
}

// Completion here only informs the owner; it changes no other state. Without an owner or a
// simulation nothing happens.
void MonitorProject::OnComplete()
{
    StrategyPlayer* owner = GetOwner();
    if (IStrategySim* game = owner ? owner->GetOwnerClient() : nullptr)
        game->PostEventToPlayer(owner, "EVENT_SPRJJEWELS_COMPLETE", FormatEventText(s_JewelsCompleteSummary),
                                FormatEventText(s_JewelsCompleteMessage), nullptr);
}

void RegisterProjectCompletionLabels()
{
    // Labels are registered by source path, so this call has to stay in the same file as the
    // declarations it covers.
    RegisterLabelsDeclaredIn(__FILE__);
}
