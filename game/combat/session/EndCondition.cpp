/*
 * Polls a list of battle conditions from Think until they decide the battle. ReadScriptBlock
 * registers the entity with its host before it handles the keys, so a time limit set by a key
 * lands in this list at once. Think first samples the conditions and then weighs the stored
 * states; once a result is stored, later calls return early and it stays as it is. The list holds
 * bare pointers, so an owner must take its condition out before deleting it.
 */
#include "game/combat/session/EndCondition.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/CombatSim.h"
#include "game/combat/session/EndConditionHost.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cstdlib>

DECLARE_LOCALIZED_STRING(s_DoneForObserver, "COMBAT_DONE_FOR_OBSERVER");

namespace {

const EntityFactoryOf<EndCondition> s_EndConditionFactory;

bool Has(uint32_t state, uint32_t bit)
{
    return (state & bit) != 0;
}

} // namespace

ClassDesc EndCondition::s_ClassDesc("EndCondition", "InfoEntity", &s_EndConditionFactory);

void RegisterEndConditionLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

std::string EndCondition::GetObserverText()
{
    return s_DoneForObserver;
}

EndCondition::~EndCondition()
{
    // The host may have been given another end condition since, and that one must stay registered.
    if (m_pHost && m_pHost->GetEndCondition() == this)
        m_pHost->SetEndCondition(nullptr);
    m_Conditions.clear();
}

EndConditionHost* EndCondition::GetHost() const
{
    return m_pHost ? m_pHost : dynamic_cast<EndConditionHost*>(GetWorld());
}

void EndCondition::OnSpawn()
{
    SetNextThink(kThinkInterval);
}

bool EndCondition::ReadScriptBlock(ScriptReader& reader)
{
    EndConditionHost* host = GetHost();
    if (host) {
        m_pHost = host;
        host->SetEndCondition(this);
    }
    const int status = ForEachScriptValue(reader, [&](const ScriptEntry& entry) {
        if (strcasecmp(entry.m_Key, "time") == 0) {
            if (host)
                host->SetTimeLimit(static_cast<float>(atof(entry.m_Value)));
        } else if (strcasecmp(entry.m_Key, "elimination") == 0) {
            bool elimination = false;
            ParseBool(entry.m_Value, elimination);
            if (elimination && host)
                host->SetUpElimination();
        }
    });
    return status == SCRIPT_OK;
}

void EndCondition::AddCondition(BattleCondition* condition)
{
    m_Conditions.push_back(Entry{condition, 0, FLT_MAX});
}

void EndCondition::RemoveCondition(BattleCondition* condition)
{
    auto it = std::find_if(m_Conditions.begin(), m_Conditions.end(),
                           [&](const Entry& entry) { return entry.m_pCondition == condition; });
    if (it != m_Conditions.end())
        m_Conditions.erase(it);
}

void EndCondition::Think()
{
    SetNextThink(kThinkInterval);
    if (IsDecided())
        return;
    const float now = GetWorld() ? GetWorld()->GetTime() : 0.0f;

    // First pass: take every condition's state, noting when it changed.
    for (Entry& entry : m_Conditions) {
        if (!entry.m_pCondition)
            continue;
        const uint32_t state = entry.m_pCondition->Evaluate();
        // FLT_MAX stands for "no state yet", so the first state gets a time even when it equals
        // the initial 0. Any later change of the bits renews the time, also when a condition that
        // was already met gains or loses another flag.
        if (entry.m_ChangeTime == FLT_MAX || state != entry.m_LastState) {
            entry.m_LastState = state;
            entry.m_ChangeTime = now;
        }
    }

    // Second pass: the best met condition (the latest to become met) and
    // what the unmet ones say.
    const Entry* best = nullptr;
    bool finalMet = false;
    bool pending = false;
    bool sufficientMet = false;
    bool pendingBlocker = false;
    for (const Entry& entry : m_Conditions) {
        if (!entry.m_pCondition)
            continue;
        const uint32_t s = entry.m_LastState;
        if (Has(s, BattleCondition::STATE_MET)) {
            finalMet = finalMet || Has(s, BattleCondition::STATE_FINAL);
            sufficientMet = sufficientMet || Has(s, BattleCondition::STATE_SUFFICIENT);
            if (!best || entry.m_ChangeTime > best->m_ChangeTime) {
                best = &entry;
            } else if (entry.m_ChangeTime == best->m_ChangeTime) {
                const bool entryFinal = Has(s, BattleCondition::STATE_FINAL);
                const bool bestFinal = Has(best->m_LastState, BattleCondition::STATE_FINAL);
                const uint32_t optionalSufficient =
                    BattleCondition::STATE_OPTIONAL | BattleCondition::STATE_SUFFICIENT;
                // Breaks a tie between conditions that changed in the same pass. A final one beats
                // one that is not final; otherwise one that is both optional and sufficient gives
                // way to one that is not. If neither rule applies, the condition added earlier
                // stays.
                if (entryFinal != bestFinal) {
                    if (entryFinal)
                        best = &entry;
                } else if ((best->m_LastState & optionalSufficient) == optionalSufficient &&
                           (s & optionalSufficient) != optionalSufficient) {
                    best = &entry;
                }
            }
        } else if (!Has(s, BattleCondition::STATE_OPTIONAL)) {
            pending = true;
            pendingBlocker = pendingBlocker || Has(s, BattleCondition::STATE_BLOCKER);
        }
    }

    // A met condition ends the battle if one is final, if no required condition is still unmet, or
    // if one is sufficient and no unmet one blocks. A condition at 17 beside one at 16 ends it
    // when the second has no blocker bit.
    if (!best || !(finalMet || !pending || (sufficientMet && !pendingBlocker)))
        return;
    m_ResultFlags = static_cast<int32_t>(best->m_LastState);
    EndConditionHost* host = GetHost();
    if (host && host->IsLocalPlayerObserver())
        m_ResultText = s_DoneForObserver;
    else
        m_ResultText = best->m_pCondition->Describe();
}
