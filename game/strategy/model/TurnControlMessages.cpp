/*
 * Binds each message to who may send it and, for those with a body, lists the members once in a
 * Fields template that saving and loading share. The fields carry no labels, so the order of the
 * calls in Fields is the wire layout, and changing it changes what the other machine reads. The
 * battle time is kept at 0 or above both when a client sets it and when the host applies it.
 */
#include "game/strategy/model/TurnControlMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"

// The host steers; clients report their battle's time, acknowledge resuming,
// pick their own player's AI policy, and the host's own client sets the timers.
DEFINE_NET_MESSAGE_TYPE(SNMSetPlayerStatus, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMMakePlayerAI, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMCombatTimeRemaining, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMDoEncounterQuery, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMKillAI, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMResumePlaying, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMResumePlayingReceived, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMRequestRandomEncounter, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSetAIPolicy, SENDER_PLAYER_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMSetTimers, SENDER_HOST_CLIENT)

namespace {

DECLARE_LOCALIZED_STRING(s_PolicyMaintain, "AIPOLICY_MAINTAIN");
DECLARE_LOCALIZED_STRING(s_PolicyDefend, "AIPOLICY_DEFEND");
DECLARE_LOCALIZED_STRING(s_PolicyExpand, "AIPOLICY_EXPAND");

} // namespace

const char* PlayerAIPolicyName(int32_t policy)
{
    switch (policy) {
    case SNMSetAIPolicy::POLICY_MAINTAIN:
        return s_PolicyMaintain;
    case SNMSetAIPolicy::POLICY_DEFEND:
        return s_PolicyDefend;
    case SNMSetAIPolicy::POLICY_EXPAND:
        return s_PolicyExpand;
    default:
        // Any other number, such as -1 or 3, gives an empty text instead of null, so callers can
        // use the result as a C string without a test.
        return "";
    }
}

template <class F> void SNMSetPlayerStatus::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_Status);
}

DEFINE_FIELD_SAVE_LOAD(SNMSetPlayerStatus)

template <class F> void SNMMakePlayerAI::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Bool(nullptr, m_bComputerControl);
}

DEFINE_FIELD_SAVE_LOAD(SNMMakePlayerAI)

template <class F> void SNMCombatTimeRemaining::Fields(F& f)
{
    f.Int(nullptr, m_Encounter);
    f.Float(nullptr, m_TimeLeft);
}

DEFINE_FIELD_SAVE_LOAD(SNMCombatTimeRemaining)

void SNMCombatTimeRemaining::SetTimeLeft(float limit, float played)
{
    float left = limit - played;
    // A limit of 300 with 320 played leaves -20, which is stored as 0.
    m_TimeLeft = left > 0.0f ? left : 0.0f;
}

bool SNMCombatTimeRemaining::Apply(int32_t currentEncounter, float& outTimeLeft) const
{
    // On a mismatch outTimeLeft keeps its old value, so a report about another battle cannot
    // overwrite the current one's time.
    if (m_Encounter != currentEncounter)
        return false;
    // The clamp is repeated because m_TimeLeft may have been read from the stream without passing
    // through SetTimeLeft. Not-a-number fails the comparison and so also becomes 0.
    outTimeLeft = m_TimeLeft > 0.0f ? m_TimeLeft : 0.0f;
    return true;
}

template <class F> void SNMDoEncounterQuery::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
}

DEFINE_FIELD_SAVE_LOAD(SNMDoEncounterQuery)

template <class F> void SNMKillAI::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
}

DEFINE_FIELD_SAVE_LOAD(SNMKillAI)

template <class F> void SNMSetAIPolicy::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_Policy);
}

DEFINE_FIELD_SAVE_LOAD(SNMSetAIPolicy)

template <class F> void SNMSetTimers::Fields(F& f)
{
    f.Object(nullptr, m_Timers);
}

DEFINE_FIELD_SAVE_LOAD(SNMSetTimers)

void RegisterTurnControlMessagesLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
