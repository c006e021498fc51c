#include "game/strategy/model/TurnControlMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/StreamHelpers.h"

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
        return "";
    }
}

void SNMSetPlayerStatus::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadInt32(stream, nullptr, &m_Status);
}

void SNMSetPlayerStatus::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteInt32(stream, nullptr, m_Status);
}

void SNMMakePlayerAI::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadBool(stream, nullptr, &m_bComputerControl);
}

void SNMMakePlayerAI::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteBool(stream, nullptr, &m_bComputerControl);
}

void SNMCombatTimeRemaining::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Encounter);
    StreamReadFloat(stream, nullptr, &m_TimeLeft);
}

void SNMCombatTimeRemaining::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Encounter);
    StreamWriteFloat(stream, nullptr, &m_TimeLeft);
}

void SNMCombatTimeRemaining::SetTimeLeft(float limit, float played)
{
    float left = limit - played;
    m_TimeLeft = left > 0.0f ? left : 0.0f;
}

bool SNMCombatTimeRemaining::Apply(int32_t currentEncounter, float& outTimeLeft) const
{
    if (m_Encounter != currentEncounter)
        return false;
    outTimeLeft = m_TimeLeft > 0.0f ? m_TimeLeft : 0.0f;
    return true;
}

void SNMDoEncounterQuery::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
}

void SNMDoEncounterQuery::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
}

void SNMKillAI::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
}

void SNMKillAI::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
}

void SNMSetAIPolicy::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_PlayerId);
    StreamReadInt32(stream, nullptr, &m_Policy);
}

void SNMSetAIPolicy::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_PlayerId);
    StreamWriteInt32(stream, nullptr, m_Policy);
}

void SNMSetTimers::Load(IDataStream& stream)
{
    stream.ReadObject(nullptr, &m_Timers);
}

void SNMSetTimers::Save(IDataStream& stream)
{
    stream.WriteObject(nullptr, &m_Timers);
}

void RegisterTurnControlMessagesLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}
