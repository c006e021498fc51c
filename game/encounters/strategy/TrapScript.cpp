/*
 * Keeps a list of hidden traps, one record per trapped system, and moves each through three stages
 * driven by the event codes in HandleEvent. PlaceTraps fills the list when the galaxy is built,
 * InterceptShipAction arms a record when a ship tries a matching action, and SpringTraps turns
 * armed records into queued battles and drops them. An armed kind of -1 marks a trap that still
 * waits. The draws come from the server's random generator, so the order of checks and loops
 * decides which numbers each system and ship gets.
 */
#include "game/encounters/strategy/TrapScript.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "game/script/APIContext.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/FleetAction.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {

// Multiplied by the server's encounter odds: odds of 0.5 give each unowned system a chance of
// 0.05.
constexpr float kTrapChancePerRate = 0.1f;

} // namespace

// Each table row holds a kind, a flag and the actions that trigger it. The two rows share no
// action, so with this table a ship action matches one kind at most.
TrapScript::TrapScript(StrategyServer* server) : EncounterScript(ENCOUNTER_GRAVTRAP), m_pServer(server)
{
    m_TrapTypes.push_back({ENCOUNTER_CROWSNEST, 0, {SHIP_ACTION_COLONIZE}});
    m_TrapTypes.push_back({ENCOUNTER_GRAVTRAP, 1, {SHIP_ACTION_MINE, SHIP_ACTION_REFINE}});
}

// Looked up on each call, so a script built without a server follows whichever one GetScriptServer
// finds at that moment.
StrategyServer* TrapScript::Server() const
{
    return m_pServer ? m_pServer : GetScriptServer();
}

void TrapScript::Save(IDataStream& stream)
{
    FieldWriter f(stream);
    f.Vector("traps", m_Traps);
}

// Reads into a local list first, so a stream that fails midway leaves the current traps untouched.
void TrapScript::Load(IDataStream& stream)
{
    std::vector<TrapRecord> traps;
    FieldReader f(stream);
    f.Optional().Vector("traps", traps);
    if (stream.HasFailed()) {
        LogWarning("TrapScript: the saved traps end early; the traps are left as they were\n");
        return;
    }
    m_Traps = std::move(traps);
    LogTraps();
}

int32_t TrapScript::HandleEvent(int32_t code, ScriptEventArgs&)
{
    switch (code) {
    case CODE_GALAXY_BUILT:
        PlaceTraps();
        break;
    case CODE_TURN_PROCESSED:
        SpringTraps();
        break;
    case CODE_TURN_ENDS:
        // SpringTraps leaves no armed record behind, so what is found here was armed or loaded
        // since it last ran; it goes without a battle. Waiting traps stay for later turns.
        for (size_t i = m_Traps.size(); i-- > 0;)
            if (m_Traps[i].m_ArmedKind != -1)
                m_Traps.erase(m_Traps.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    default:
        break;
    }
    return 0;
}

const TrapType* TrapScript::FindTrapType(int32_t kind) const
{
    for (const TrapType& type : m_TrapTypes)
        if (type.m_Kind == kind)
            return &type;
    return nullptr;
}

TrapRecord* TrapScript::FindTrap(int32_t systemId)
{
    for (TrapRecord& trap : m_Traps)
        if (trap.m_SystemId == systemId)
            return &trap;
    return nullptr;
}

void TrapScript::PlaceTraps()
{
    StrategyServer* server = Server();
    const std::span<const int32_t> kinds = TrapEncounterKinds();
    if (!server || server->m_RandomEncOdds <= 0.0f || kinds.empty())
        return;
    const float chance = kTrapChancePerRate * server->m_RandomEncOdds;
    RandomSource& random = server->GetRandom();
    for (int32_t i = 0; i < server->GetSystemCount(); ++i) {
        StarSystem* system = server->GetStarSystem(i);
        // The chance is drawn last, so missing and owned systems use up no random number. Moving
        // the draw forward would change the results for all systems after them.
        if (!system || system->GetOwner() || !RandomChanceU32(random, chance))
            continue;
        // The kind is drawn for its flag in the system's encounter flag word;
        // the trap is armed later.
        const int32_t pick = random.IntInRange(0, static_cast<int32_t>(kinds.size()) - 1);
        if (const SystemEncounterFlag* flag = FindSystemEncounterFlag(kinds[static_cast<size_t>(pick)]))
            system->m_EncounterFlags |= static_cast<uint32_t>(flag->m_Flag);
        // The record is added even when the drawn kind has no flag. It starts at -1 because the
        // kind drawn here is not kept; arming chooses again from the ship's action.
        m_Traps.push_back({static_cast<int32_t>(system->GetID()), -1});
    }
    LogTraps();
}

// An action is stopped in two cases: it arms a waiting trap, or it matches the kind of one already
// armed. Once a colonising ship has armed a crow's nest, a second coloniser is stopped too, while
// mining there goes ahead.
void TrapScript::InterceptShipAction(StarShip* ship, int32_t action, bool* handled)
{
    if (handled)
        *handled = false;
    auto* fleet = ship ? dynamic_cast<StarFleet*>(ship->m_pFleet) : nullptr;
    IStarSystem* system = fleet ? fleet->GetLocationSystem() : nullptr;
    TrapRecord* trap = system ? FindTrap(static_cast<int32_t>(system->GetID())) : nullptr;
    if (!trap)
        return;
    if (trap->m_ArmedKind == -1) {
        std::vector<const TrapType*> triggered;
        for (const TrapType& type : m_TrapTypes)
            if (std::find(type.m_Actions.begin(), type.m_Actions.end(), action) != type.m_Actions.end())
                triggered.push_back(&type);
        StrategyServer* server = Server();
        // Leaves before the draw, so an action that triggers nothing neither arms the trap nor
        // advances the random generator.
        if (triggered.empty() || !server)
            return;
        const int32_t pick = server->GetRandom().IntInRange(0, static_cast<int32_t>(triggered.size()) - 1);
        trap->m_ArmedKind = triggered[static_cast<size_t>(pick)]->m_Kind;
    } else {
        const TrapType* type = FindTrapType(trap->m_ArmedKind);
        if (!type ||
            std::find(type->m_Actions.begin(), type->m_Actions.end(), action) == type->m_Actions.end())
            return;
    }
    if (handled)
        *handled = true;
}

void TrapScript::SpringTraps()
{
    StrategyServer* server = Server();
    const NetworkIDMap* ids = server ? server->GetNetworkIDMap() : nullptr;
    // Runs from the back because records are erased on the way; erasing one shifts only those
    // already visited.
    for (size_t i = m_Traps.size(); i-- > 0;) {
        const TrapRecord trap = m_Traps[i];
        if (trap.m_ArmedKind == -1)
            continue;
        auto* system =
            ids ? dynamic_cast<StarSystem*>(ids->Find(static_cast<uint32_t>(trap.m_SystemId))) : nullptr;
        // A found system implies a valid server, since the id map came from it. When the id no
        // longer leads to a star system, the trap is still erased below, so the warning appears
        // once.
        if (system)
            server->QueueScriptedEncounter(system, trap.m_ArmedKind);
        else
            LogWarning("TrapScript::SpringTraps: no system %d for an armed trap\n", trap.m_SystemId);
        m_Traps.erase(m_Traps.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void TrapScript::RemoveTrap(StarSystem* system)
{
    if (!system)
        return;
    const int32_t id = static_cast<int32_t>(system->GetID());
    std::erase_if(m_Traps, [id](const TrapRecord& trap) { return trap.m_SystemId == id; });
}

void TrapScript::LogTraps() const
{
    StrategyServer* server = Server();
    const NetworkIDMap* ids = server ? server->GetNetworkIDMap() : nullptr;
    LogDebug("Traps located at:\n");
    for (const TrapRecord& trap : m_Traps) {
        auto* system =
            ids ? dynamic_cast<StarSystem*>(ids->Find(static_cast<uint32_t>(trap.m_SystemId))) : nullptr;
        // A question mark stands for a system that cannot be looked up, as when no server is
        // running.
        LogDebug("    %s\n", system ? system->GetDisplayName() : "?");
    }
    LogDebug("\n");
}
