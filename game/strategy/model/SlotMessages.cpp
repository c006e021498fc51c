#include "game/strategy/model/SlotMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/PlayerSlotList.h"

namespace {

bool IsReadyToggle(int32_t state)
{
    return state == PlayerSlotInfo::STATE_NOT_READY || state == PlayerSlotInfo::STATE_READY;
}

} // namespace

// The host's lobby sends the forced species; a client may ask for a state
// change of the slot it holds, and the slot list lets it change only its ready
// state; a client may move itself out of the slot it holds, into an open slot
// or onto a computer player's, the host's own client anyone anywhere movable;
// everything else comes from the server.
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetForcedSpecies, SENDER_HOST_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMSlotSetState, SENDER_SLOT_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMSlotRemoveClient, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotMoveClient, SENDER_SLOT_OWNER)
DEFINE_NET_MESSAGE_TYPE(SNMSlotReqPW, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotCancelPWReq, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWAccepted, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWRejected, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMJoinReply, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMTurnInfo, SENDER_HOST)

template <class F> void SNMSlotSetForcedSpecies::Fields(F& f)
{
    f.Int(nullptr, m_ForcedSpecies);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotSetForcedSpecies)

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

template <class F> void SNMSlotSetState::Fields(F& f)
{
    f.Int(nullptr, m_Slot);
    f.Int(nullptr, m_Occupant);
    f.Int(nullptr, m_State);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotSetState)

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

template <class F> void SNMSlotRemoveClient::Fields(F& f)
{
    f.Int(nullptr, m_ClientId);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotRemoveClient)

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

template <class F> void SNMSlotMoveClient::Fields(F& f)
{
    f.Int(nullptr, m_ClientId);
    f.Int(nullptr, m_From);
    f.Int(nullptr, m_To);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotMoveClient)

bool SNMSlotMoveClient::Apply(PlayerSlotList* slots, int32_t sender) const
{
    if (!slots)
        return false;
    const bool ownMove =
        sender >= 0 && sender == m_ClientId && slots->CanMoveClientFor(sender, false, m_From, m_To);
    if (!slots->HasHostAuthority(sender) && !ownMove) {
        LogWarningLevel(2, "SNMSlotMoveClient: client %d may not move client %d from slot %d to slot %d.\n",
                        sender, m_ClientId, m_From, m_To);
        return false;
    }
    return slots->MoveClient(m_ClientId, m_From, m_To);
}

template <class F> void SNMSlotReqPW::Fields(F& f)
{
    f.Float(nullptr, m_TimeLimit);
    f.Int(nullptr, m_Attempts);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotReqPW)

template <class F> void SNMSlotPWRejected::Fields(F& f)
{
    f.Int(nullptr, m_AttemptsLeft);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotPWRejected)

template <class F> void SNMJoinReply::Fields(F& f)
{
    f.Int(nullptr, m_Result);
}

DEFINE_FIELD_SAVE_LOAD(SNMJoinReply)

template <class F> void SNMTurnInfo::Fields(F& f)
{
    f.Object(nullptr, m_Info);
}

DEFINE_FIELD_SAVE_LOAD(SNMTurnInfo)
