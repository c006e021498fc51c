/*
 * Passes the strategy game's questions on to the installed IEncounterLinks, or to a default one
 * that answers none, so callers need no test for absent encounter code. Null arguments are
 * answered here and do not reach the links. Report makers are kept apart from the links, in a
 * table by kind that RegisterEncounterReport fills and EncounterReportFactory reads.
 */
#include "game/strategy/model/EncounterLinks.h"

#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "game/strategy/model/EncounterKinds.h"

namespace {

IEncounterLinks s_NoEncounters;
IEncounterLinks* s_pEncounterLinks = nullptr;
EncounterReportMaker s_ReportMakers[kEncounterKindCount] = {};

} // namespace

void SetEncounterLinks(IEncounterLinks* links)
{
    // Only the pointer is kept; ownership stays with the caller.
    s_pEncounterLinks = links;
}

IEncounterLinks& GetEncounterLinks()
{
    return s_pEncounterLinks ? *s_pEncounterLinks : s_NoEncounters;
}

IEncounterObject* EncounterObjectOfCombatObject(const NetworkObject* combatObject)
{
    return combatObject ? GetEncounterLinks().GetObjectOfCombatObject(combatObject) : nullptr;
}

IEncounterObject* EncounterObjectOfNode(const StarMapNode* node)
{
    return node ? GetEncounterLinks().GetObjectOfNode(node) : nullptr;
}

int32_t EncounterOutcome(const CombatResultRecord& result, int32_t kind)
{
    return GetEncounterLinks().GetOutcome(result, kind);
}

IScenarioObject* GetNPCScenarioObject()
{
    IScenarioObject* scenario = GetEncounterLinks().GetScenarioObject();
    // A scenario object of another kind counts as none here, though ScenarioActionHook still uses
    // it.
    return scenario && scenario->GetScenarioKind() == IScenarioObject::kNPCPlayerKind ? scenario : nullptr;
}

bool ParseScenarioId(const char* name, int32_t& outId)
{
    return name && GetEncounterLinks().ParseScenarioId(name, outId);
}

bool SwarmHasActivePresence(const IStarSystem* system)
{
    const ISwarmEncounter* swarm = GetEncounterLinks().GetSwarm();
    return system && swarm && swarm->HasActivePresence(system);
}

bool ScenarioActionHook(StarShip* ship, int32_t action)
{
    IScenarioObject* scenario = GetEncounterLinks().GetScenarioObject();
    if (!ship || !scenario)
        return false;
    // The hook need not write to handled, and its base version does not; false then means the
    // action was not taken over.
    bool handled = false;
    scenario->HookShipAction(ship, action, handled);
    return handled;
}

bool RegisterEncounterReport(int32_t kind, EncounterReportMaker maker)
{
    if (kind < 0 || kind >= kEncounterKindCount) {
        LogWarning("RegisterEncounterReport: no encounter kind %d\n", kind);
        return false;
    }
    s_ReportMakers[kind] = maker;
    return true;
}

std::unique_ptr<ISerializable> EncounterReportFactory(int32_t kind)
{
    // The table starts zeroed, so a kind without a maker has a null slot, which must not be
    // called.
    if (kind < 0 || kind >= kEncounterKindCount || !s_ReportMakers[kind])
        return nullptr;
    return s_ReportMakers[kind]();
}

std::unique_ptr<ISerializable> IEncounterObject::MakeReport() const
{
    return EncounterReportFactory(GetEncounterKind());
}
