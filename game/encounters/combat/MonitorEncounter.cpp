/*
 * Runs a battle around one station: builds and places it once the encounter is set up, looks at it
 * again at a fixed period and reports its loss in the result. Each test of the station goes
 * through GetMonitor, so a killed one counts as absent at once, even before the next Think drops
 * the reference.
 */
#include "game/encounters/combat/MonitorEncounter.h"

#include "engine/core/Log.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/encounters/combat/Monitor.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/ShipLaunchParams.h"

namespace {

const EntityFactoryOf<MonitorEncounter> s_MonitorEncounterFactory;

constexpr int32_t kMonitorNonPlayerSpecies = 4;

} // namespace

ClassDesc MonitorEncounter::s_ClassDesc("MonitorEncounter", "CombatEncounterBase",
                                        &s_MonitorEncounterFactory);

MonitorEncounter::MonitorEncounter() : CombatEncounterBase(ENCOUNTER_MONITOR)
{
}

Monitor* MonitorEncounter::GetMonitor() const
{
    auto* monitor = dynamic_cast<Monitor*>(m_Monitor.Get());
    return monitor && !monitor->IsKilled() && !monitor->HasDied() ? monitor : nullptr;
}

void MonitorEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    if (!battle)
        return;
    const CombatPlayer* npc = GetPlayer();
    ShipLaunchParams entry;
    if (!GetShips().empty()) {
        if (GetShips().size() > 1)
            LogWarningLevel(2, "Monitor expecting params for only one ship, but has %d.  Ignoring extras.\n",
                            static_cast<int>(GetShips().size()));
        entry = GetShips().front();
    } else {
        // Without a non-player player the default entry gets player index -1 and species 4.
        entry.m_CombatPlayerIndex = npc ? npc->m_PlayerIndex : -1;
        entry.m_Species = npc ? npc->m_Options.m_Species : kMonitorNonPlayerSpecies;
        ShipSectionEntry section;
        section.m_SectionPath = Monitor::kSectionPath;
        entry.m_Sections.push_back(section);
    }
    m_Monitor.Assign(CreateMonitor(*battle, entry));
    // Nothing is placed or spawned when the build failed. Spawn comes last because
    // Monitor::OnSpawn works out the spin from the orientation that PlaceMonitor sets.
    if (Monitor* monitor = GetMonitor()) {
        PlaceMonitor(monitor, GetApproachDirection(*battle, npc ? npc->m_PlayerIndex : -1),
                     g_AsteroidMonitorStartRange);
        monitor->Spawn();
    }
    SetNextThink(g_AsteroidMonitorEncounterThinkPeriod);
}

void MonitorEncounter::Think()
{
    if (!GetMonitor())
        m_Monitor.Reset();
    SetNextThink(g_AsteroidMonitorEncounterThinkPeriod);
}

void MonitorEncounter::FillResult(EncounterResult& result)
{
    // Only the loss is written; with a live station m_Outcome keeps the value it came in with.
    if (!GetMonitor())
        result.m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
}

// The call itself is what counts: a reference to this function makes the linker take this object
// file, and the static factory with it, out of a library.
void LinkMonitorEncounter()
{
}
