/*
 * Carries the machines' memory from battle to battle: a list of defeats, a bank of harvested
 * resources and a count of assembled battles. OnAssembleBattle uses the count and the defeats to
 * set a battle's mission, and OnEncounterResult feeds the outcome back into the defeats and the
 * bank. SendBerserker spends from the bank to queue a battle at one of the recorded systems, whose
 * result then extends or ends the grudge there. Systems are remembered by network id and looked up
 * when needed, so a record can outlive its system.
 */
#include "game/encounters/strategy/VonNeumannScript.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "game/encounters/combat/VonNeumannTunables.h"
#include "game/script/APIContext.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterCombatData.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>

namespace {

// The mask holds one bit per kind, so a battle can have several kinds at once: kind 1 is tested
// with 2 and kind 15 with 32768.
bool HasKind(const TurnEncounter& encounter, int32_t kind)
{
    return (encounter.m_KindMask & (1u << kind)) != 0;
}

// The machines fought: the non-player side took part, or, as in every
// random meeting and every automatic resolution, the battle brought them
// itself (the kind makes its own side).
bool HasMachineSide(const TurnEncounter& encounter)
{
    // This asks about the kind, not about this battle: when the kind brings its own side, the
    // participants are not looked at.
    if ((SelfSpawningKindMask() & (1u << ENCOUNTER_VONNEUMANN)) != 0)
        return true;
    return std::any_of(
        encounter.m_Participants.begin(), encounter.m_Participants.end(),
        [](const TurnEncounter::Participant& side) { return side.m_pPlayer && side.m_pPlayer->IsNPC(); });
}

// Returns 0 for a battle outside any system, an id that FindSystem turns away.
int32_t SystemIdOf(const TurnEncounter& encounter)
{
    return encounter.m_pSystem ? static_cast<int32_t>(encounter.m_pSystem->GetID()) : 0;
}

} // namespace

VonNeumannScript::VonNeumannScript(StrategyServer* server)
    : EncounterScript(ENCOUNTER_VONNEUMANN), m_pServer(server)
{
}

void VonNeumannScript::Save(IDataStream& stream)
{
    FieldWriter f(stream);
    f.Vector("dfts", m_Defeats);
    f.Int("rusav", m_Bank);
    f.Int("nenc", m_EncounterCount);
}

void VonNeumannScript::Load(IDataStream& stream)
{
    // Read whole into a fresh state; the script keeps its own on a short read.
    std::vector<VonNeumannDefeat> defeats;
    int32_t bank = 0;
    int32_t count = 0;
    // Games saved before the script kept a state hold none of the three.
    FieldReader f(stream);
    f.Optional().Vector("dfts", defeats);
    f.Optional().Int("rusav", bank);
    f.Optional().Int("nenc", count);
    if (stream.HasFailed()) {
        LogWarning("VonNeumannScript: the saved script ends early; its state is left as it was\n");
        return;
    }
    m_Defeats = std::move(defeats);
    // A negative saved bank is raised to 0, so a loaded game never starts in debt.
    m_Bank = std::max(bank, 0);
    m_EncounterCount = count;
}

StrategyServer* VonNeumannScript::Server() const
{
    return m_pServer ? m_pServer : GetScriptServer();
}

int32_t VonNeumannScript::CurrentTurn() const
{
    const StrategyServer* server = Server();
    return server ? server->GetCurrentTurn() : 0;
}

// Gives null without a server or id map, for an id of 0 or less, and when the id belongs to an
// object that is not a star system. Callers must expect null even for a recorded defeat.
IStarSystem* VonNeumannScript::FindSystem(int32_t systemId) const
{
    const StrategyServer* server = Server();
    const NetworkIDMap* ids = server ? server->GetNetworkIDMap() : nullptr;
    if (!ids || systemId <= 0)
        return nullptr;
    return dynamic_cast<IStarSystem*>(ids->Find(static_cast<uint32_t>(systemId)));
}

// With a defeat on record, counts 1, 2, 3 and 4 give reproduce, collect, reproduce, collect. With
// an empty list each count gives reproduce.
int32_t VonNeumannScript::MissionFor(int32_t encounterCount) const
{
    return !m_Defeats.empty() && encounterCount % 2 == 0 ? kMissionCollect : kMissionReproduce;
}

bool VonNeumannScript::OnAssembleBattle(TurnEncounter*, void* combatData)
{
    // Raised before the mission is chosen, so the first battle is number 1, an odd one, and
    // reproduces. The count goes up whether or not there is combat data to receive a mission.
    ++m_EncounterCount;
    // The cast from a void pointer is unchecked, so the caller must pass an EncounterCombatData or
    // null; the kind test after it only tells encounter kinds apart.
    auto* data = static_cast<EncounterCombatData*>(combatData);
    if (data && data->GetKind() == ENCOUNTER_VONNEUMANN)
        data->m_Value = MissionFor(m_EncounterCount);
    return true;
}

void VonNeumannScript::OnEncounterResult(TurnEncounter* encounter, CombatResultRecord* result)
{
    if (!encounter || !result)
        return;
    // The order matters for a battle that has both kinds: a defeat noted by the first call can be
    // wiped by the second, for instance when the system has no owner.
    RecordOutcome(*encounter, *result);
    RecordBerserkerOutcome(*encounter, *result);
}

void VonNeumannScript::SendBerserker()
{
    StrategyServer* server = Server();
    // These checks come before the draw, so a turn on which no Berserker can be sent takes no
    // random number.
    if (!server || m_Defeats.empty() || CurrentTurn() < g_VNeumannBerserkerMinTurn ||
        m_Bank < g_VNeumannBerserkerRUCost)
        return;
    // Each recorded system is equally likely, however many defeats it has seen. The record stays
    // in the list, so the same system can be drawn again on a later turn until
    // RecordBerserkerOutcome removes it.
    const int32_t pick = server->GetRandom().IntInRange(0, static_cast<int32_t>(m_Defeats.size()) - 1);
    IStarSystem* system = FindSystem(m_Defeats[static_cast<size_t>(pick)].m_SystemId);
    if (!system)
        return;
    // Paid only once the target is known to exist. With 500 banked and a cost of 300, 200 remain
    // towards the next one.
    m_Bank = std::max(m_Bank - g_VNeumannBerserkerRUCost, 0);
    server->QueueScriptedEncounter(system, ENCOUNTER_BERSERKER);
}

void VonNeumannScript::RecordOutcome(const TurnEncounter& encounter, const CombatResultRecord& result)
{
    if (!HasKind(encounter, ENCOUNTER_VONNEUMANN) || !HasMachineSide(encounter))
        return;
    const EncounterResult* record = FindEncounterResult(result, ENCOUNTER_VONNEUMANN);
    if (!record)
        return;
    // A defeat returns before the bank is touched, so whatever the beaten machines had harvested
    // is not added. A defeat outside any system leaves no record.
    if (record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        if (encounter.m_pSystem) {
            RecordDefeat(SystemIdOf(encounter));
            LogDebug("VonNeumann: Record defeat at %s\n", encounter.m_pSystem->GetDisplayName());
        }
        return;
    }
    if (record->m_Harvested > 0)
        m_Bank += record->m_Harvested;
    LogDebug("VonNeumann: Adding %d RUs to bank, new total is %d.\n", record->m_Harvested, m_Bank);
}

void VonNeumannScript::RecordBerserkerOutcome(const TurnEncounter& encounter,
                                              const CombatResultRecord& result)
{
    if (!HasKind(encounter, ENCOUNTER_BERSERKER))
        return;
    const int32_t systemId = SystemIdOf(encounter);
    // Nobody left to punish there.
    if (encounter.m_pSystem && !encounter.m_pSystem->GetOwner()) {
        RemoveDefeats(systemId);
        return;
    }
    const EncounterResult* record = FindEncounterResult(result, ENCOUNTER_BERSERKER);
    if (!record)
        return;
    // A beaten Berserker counts as one more defeat at the system. Outcomes other than defeat and
    // victory leave the list as it is.
    if (record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYDEFEAT) {
        if (encounter.m_pSystem)
            RecordDefeat(systemId);
    } else if (record->m_Outcome == ENCOUNTER_OUTCOME_ENTITYVICTORY) {
        if (encounter.m_pSystem)
            RemoveDefeats(systemId);
    }
}

// Keeps one record per system. A new one starts at 0 times and goes through the same increment as
// an old one, so the first defeat reads 1 and the next 2.
void VonNeumannScript::RecordDefeat(int32_t systemId)
{
    auto found = std::find_if(m_Defeats.begin(), m_Defeats.end(), [systemId](const VonNeumannDefeat& defeat) {
        return defeat.m_SystemId == systemId;
    });
    if (found == m_Defeats.end()) {
        VonNeumannDefeat defeat;
        defeat.m_SystemId = systemId;
        m_Defeats.push_back(defeat);
        // Adding to the vector may move its storage, which makes the earlier iterator unusable, so
        // it is taken afresh.
        found = m_Defeats.end() - 1;
    }
    ++found->m_Times;
    found->m_LastTurn = CurrentTurn();
}

void VonNeumannScript::RemoveDefeats(int32_t systemId)
{
    // Walks backwards so that an erase does not shift the records still to be checked.
    for (size_t i = m_Defeats.size(); i-- > 0;)
        if (m_Defeats[i].m_SystemId == systemId)
            m_Defeats.erase(m_Defeats.begin() + static_cast<std::ptrdiff_t>(i));
}

void VonNeumannScript::LogStatus() const
{
    LogDebug("\n\n");
    LogDebug("VonNeumann status:\n");
    LogDebug(m_Defeats.empty() ? "   Normal\n" : "   Seeking Revenge\n");
    const int32_t mission = MissionFor(m_EncounterCount);
    if (mission == kMissionReproduce)
        LogDebug("   Next Mission: Reproduce\n");
    else if (mission == kMissionCollect)
        LogDebug("   Next Mission: Collect RUs for Berserker\n");
    else
        LogDebug("   Next Mission: Unknown???\n");
    LogDebug("   RUs: %d of %d\n", m_Bank, g_VNeumannBerserkerRUCost);
    LogDebug("   Defeated at:\n");
    for (const VonNeumannDefeat& defeat : m_Defeats)
        if (const IStarSystem* system = FindSystem(defeat.m_SystemId))
            LogDebug("      %s, %d times, last time was turn %d\n", system->GetDisplayName(), defeat.m_Times,
                     defeat.m_LastTurn);
    LogDebug("\n\n");
}
