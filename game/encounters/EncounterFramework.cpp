/*
 * Plugs the encounter code into the rest of the game in one start-up pass. Tunables and labels are
 * registered first, then function pointers and one links object go to the combat reserves, the
 * script layer and the strategy model. The strategy model asks its questions through that object,
 * which looks up every answer at the time of the call and holds no state of its own.
 */
#include "game/encounters/EncounterFramework.h"

#include "engine/core/LocalizedString.h"
#include "game/combat/session/Reserves.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/EncounterEntities.h"
#include "game/encounters/combat/Monitor.h"
#include "game/encounters/scenarios/SVScenarioObject.h"
#include "game/encounters/scenarios/ScenarioIds.h"
#include "game/encounters/strategy/CrowDefendersScript.h"
#include "game/encounters/strategy/EncounterScript.h"
#include "game/encounters/strategy/MonitorScript.h"
#include "game/encounters/strategy/RoamingMonsterScript.h"
#include "game/encounters/strategy/SlaversRefuelScript.h"
#include "game/encounters/strategy/SwarmQueenScript.h"
#include "game/encounters/strategy/SwarmScript.h"
#include "game/script/APIContext.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

namespace {

// The strategy game's questions, answered from the running game's actor.
class GameEncounterLinks : public IEncounterLinks {
public:
    // A result without a record of this kind reads as unresolved, so callers need no separate
    // check for a missing record.
    int32_t GetOutcome(const CombatResultRecord& result, int32_t kind) const override
    {
        const EncounterResult* record = FindEncounterResult(result, kind);
        return record ? record->m_Outcome : ENCOUNTER_OUTCOME_UNRESOLVED;
    }
    IScenarioObject* GetScenarioObject() const override
    {
        const StrategyServer* server = GetScriptServer();
        return server ? server->GetNPCActor() : nullptr;
    }
    // The swarm of the game whose scripts act now.
    ISwarmEncounter* GetSwarm() const override { return GetSwarmScript(GetEncounterScriptServer()); }
    // outId is written only when the name parses, so the caller's value survives a failure. The
    // name must be a non-null, terminated string, because string_view measures its length.
    bool ParseScenarioId(const char* name, int32_t& outId) const override
    {
        // The leading :: selects the free function; without it the name would resolve to this
        // member.
        const std::optional<int32_t> id = ::ParseScenarioId(std::string_view(name));
        if (id)
            outId = *id;
        return id.has_value();
    }
};

// Lives as long as the program, which it must, since InstallEncounterFramework hands out its
// address.
GameEncounterLinks s_Links;

} // namespace

void InstallEncounterFramework()
{
    LinkEncounterEntities();
    Reserves::SetMonitorMaker(&CreateMonitor);
    SetScriptObjectMakers(&MakeEncounterScript, &MakeExtraScript, &MakeScenarioScript);
    SetEncounterLinks(&s_Links);
}

void RegisterGameEncountersLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
    RegisterEncounterCombatTunables();
    RegisterCrowDefendersTunables();
    RegisterEncounterCombatLabels();
    RegisterScenarioLabels();
    RegisterMonitorScriptLabels();
    RegisterSlaversRefuelScriptLabels();
    RegisterRoamingMonsterLabels();
    RegisterSwarmScriptLabels();
    RegisterSwarmQueenScriptLabels();
    InstallEncounterFramework();
}
