// Colonies founded or reinforced: a colony ship's colonise action and the
// rebel computer players taking the empty systems their fleets stand in. Both
// run on every machine in the turn's own order (ships in the action list's
// order, systems and their occupants in stored order) and draw no random numbers.
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdint>

namespace {

DECLARE_LOCALIZED_STRING(s_EstablishedSummary, "EVENTSUM_COLONY_ESTABLISHED");
DECLARE_LOCALIZED_STRING(s_EstablishedMessage, "EVENTMSG_COLONY_ESTABLISHED");
DECLARE_LOCALIZED_STRING(s_NewSettlersSummary, "EVENTSUM_COLONY_NEWSETTLERS");
DECLARE_LOCALIZED_STRING(s_NewSettlersMessage, "EVENTMSG_COLONY_NEWSETTLERS");

// What a rebel computer player settles with.
constexpr int32_t kRebelColonists = 50;
constexpr float kRebelInfrastructure = 0.01f;

} // namespace

void StrategyServer::SettleColony(StarSystem* system, StrategyPlayer* player, int32_t population,
                                  float infrastructure, float suitabilityStep)
{
    if (!system || !player) {
        LogWarningLevel(2, "StrategyServer::SettleColony: no %s\n", system ? "player" : "system");
        return;
    }
    const bool wasOwned = system->GetOwner() != nullptr;
    if (!wasOwned) {
        system->SetOwner(player);
        RecordSystemColonized(system->GetID(), player);
        // However the colony came about, a trap hidden here is gone.
        if (NPCPlayer* actor = GetNPCActor())
            if (ScriptObject* traps = actor->FindTrapScript())
                traps->RemoveTrap(system);
    }
    system->ApplyGrowth(population, infrastructure, suitabilityStep);
    // A new colony starts from the default shares; a reinforced one keeps its own.
    if (!wasOwned)
        system->m_OutputRates.Reset();
    StarSystem::SetOutput(system->m_OutputRates, system, PlayerRates::SHARE_NONE);
    // The screens learn of the change through the system's next sync.
}

bool StrategyServer::ColonizeAction(StarShip* ship)
{
    if (!FleetActionColonize().ValidateShipInFleet(ship))
        return false;
    auto* fleet = dynamic_cast<StarFleet*>(ship->m_pFleet);
    auto* system = fleet ? dynamic_cast<StarSystem*>(fleet->GetLocationSystem()) : nullptr;
    const ShipDesign* design = ship->m_pDesign;
    StrategyPlayer* player = ship->m_pOwner;
    if (!system || !design || !player)
        return false;
    const bool wasOwned = system->GetOwner() != nullptr;
    const ShipBlueprintSummary& load = design->m_Summary;
    SettleColony(system, player, load.m_Colonists, load.m_Infrastructure, load.m_Terraforming);
    DetachShip(ship, true, 0);

    const char* name = system->m_Name.c_str();
    if (!wasOwned) {
        PostEventToPlayer(player, "EVENT_COLONY_ESTABLISHED", FormatEventText(s_EstablishedSummary, name),
                          FormatEventText(s_EstablishedMessage, name), system);
    } else if (system->m_TurnAcquired != GetCurrentTurn()) {
        PostEventToPlayer(player, "EVENT_COLONY_NEWSETTLERS", FormatEventText(s_NewSettlersSummary, name),
                          FormatEventText(s_NewSettlersMessage, name), system);
    }
    return true;
}

void StrategyServer::SettleRebelColonies()
{
    for (int32_t i = 0; i < GetSystemCount(); ++i) {
        StarSystem* system = GetStarSystem(i);
        if (!system || system->GetOwner() || system->GetFleetCount() == 0)
            continue;
        // The first rebel occupant decides; later occupants are not looked at.
        StrategyPlayer* rebel = nullptr;
        for (int32_t k = 0; k < system->GetFleetCount(); ++k) {
            StarFleet* fleet = system->GetFleet(k);
            if (!fleet) {
                LogWarningLevel(2, "StrategyServer::SettleRebelColonies: occupant %d of %s is gone.\n", k,
                                system->m_Name.c_str());
                continue;
            }
            if (fleet->m_pOwner && fleet->m_pOwner->IsRebelAI()) {
                rebel = fleet->m_pOwner;
                break;
            }
        }
        if (!rebel || !rebel->CanUseSystem(system) || system->HasAnyPlayerBits(rebel->GetUnrelatedMask()))
            continue;
        SettleColony(system, rebel, kRebelColonists, kRebelInfrastructure, 0.0f);
    }
}

void RegisterColonizationLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
