#include "game/strategy/model/SlotMessages.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/PlayerSlotList.h"

namespace {

bool IsReadyToggle(int32_t state)
{
    return state == PlayerSlotInfo::STATE_NOT_READY || state == PlayerSlotInfo::STATE_READY;
}

} // namespace

// The host's lobby sends the forced species and moves; a client may ask for a
// state change of the slot it holds, and the slot list lets it change only its
// ready state; everything else comes from the server.
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetForcedSpecies, SENDER_HOST_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetState, SENDER_SLOT_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMSlotRemoveClient, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotMoveClient, SENDER_HOST_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMSlotReqPW, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotCancelPWReq, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWAccepted, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWRejected, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinReply, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMTurnInfo, SENDER_HOST)

void SNMSlotSetForcedSpecies::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ForcedSpecies);
}

void SNMSlotSetForcedSpecies::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_ForcedSpecies);
}

bool SNMSlotSetForcedSpecies::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    if (!slots->HasHostAuthority(sender)) {
        LogWarningLevel(2, "SNMSlotSetForcedSpecies: client %d may not force a species.\n", sender);
        return false;
    }
    return slots->SetForcedSpecies(m_ForcedSpecies);
}

void SNMSlotSetState::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Slot);
    StreamReadInt32(stream, nullptr, &m_Occupant);
    StreamReadInt32(stream, nullptr, &m_State);
}

void SNMSlotSetState::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Slot);
    StreamWriteInt32(stream, nullptr, m_Occupant);
    StreamWriteInt32(stream, nullptr, m_State);
}

bool SNMSlotSetState::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    if (slots->HasHostAuthority(sender))
        return slots->SetSetting(slots->FindMessageSlot(m_Slot, m_Occupant), m_State);
    // Any other client acts only on the slot it holds, whatever the payload
    // names as occupant, and only to toggle its ready state. Another slot is
    // refused, never taken as the sender's own.
    const PlayerSlotInfo* slot = slots->ClientHoldsSlot(sender, m_Slot) ? slots->GetSlot(m_Slot) : nullptr;
    if (!slot || !IsReadyToggle(slot->GetState()) || !IsReadyToggle(m_State)) {
        LogWarningLevel(2, "SNMSlotSetState: client %d may not set slot %d to state %d.\n", sender, m_Slot,
                        m_State);
        return false;
    }
    return slots->SetSetting(m_Slot, m_State);
}

void SNMSlotRemoveClient::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ClientId);
}

void SNMSlotRemoveClient::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_ClientId);
}

bool SNMSlotRemoveClient::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    if (!slots->HasHostAuthority(sender)) {
        LogWarningLevel(2, "SNMSlotRemoveClient: client %d may not remove client %d.\n", sender, m_ClientId);
        return false;
    }
    return slots->RemoveClient(m_ClientId);
}

void SNMSlotMoveClient::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_ClientId);
    StreamReadInt32(stream, nullptr, &m_From);
    StreamReadInt32(stream, nullptr, &m_To);
}

void SNMSlotMoveClient::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_ClientId);
    StreamWriteInt32(stream, nullptr, m_From);
    StreamWriteInt32(stream, nullptr, m_To);
}

bool SNMSlotMoveClient::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    if (!slots->HasHostAuthority(sender)) {
        LogWarningLevel(2, "SNMSlotMoveClient: client %d may not move client %d.\n", sender, m_ClientId);
        return false;
    }
    return slots->MoveClient(m_ClientId, m_From, m_To);
}

void SNMSlotReqPW::Load(IDataStream& stream)
{
    StreamReadFloat(stream, nullptr, &m_TimeLimit);
    StreamReadInt32(stream, nullptr, &m_Attempts);
}

void SNMSlotReqPW::Save(IDataStream& stream)
{
    StreamWriteFloat(stream, nullptr, &m_TimeLimit);
    StreamWriteInt32(stream, nullptr, m_Attempts);
}

void SNMSlotPWRejected::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_AttemptsLeft);
}

void SNMSlotPWRejected::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_AttemptsLeft);
}

void SNMJoinReply::Load(IDataStream& stream)
{
    StreamReadInt32(stream, nullptr, &m_Result);
}

void SNMJoinReply::Save(IDataStream& stream)
{
    StreamWriteInt32(stream, nullptr, m_Result);
}

void SNMTurnInfo::Load(IDataStream& stream)
{
    stream.ReadObject(nullptr, &m_Info);
}

void SNMTurnInfo::Save(IDataStream& stream)
{
    stream.WriteObject(nullptr, &m_Info);
}
