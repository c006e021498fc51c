// The client's messages that do not wait for the end of the turn: chat lines,
// pact proposals, answers and withdrawals, the AI policy and communication
// messages. Each goes to the host at once through the send callback; the host
// relays it and the diplomacy code on every machine acts on it.
#include "engine/core/Log.h"
#include "game/strategy/client/CommMessageSending.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnControlMessages.h"

namespace {

// Null gives 0, so callers need no null test of their own: a message about no player still goes
// out, carrying id 0.
int32_t IdOf(const StrategyPlayer* player)
{
    return player ? static_cast<int32_t>(player->GetID()) : 0;
}

} // namespace

// True means only that the line was handed to SendMessage, not that it left; the other sends here
// report success the same way.
bool StrategyClient::SendChat(const std::string& text)
{
    SNMChat chat;
    chat.m_SenderId = static_cast<int32_t>(m_PlayerId);
    chat.m_Channel = SNMChat::CHANNEL_ALL;
    chat.m_Text = text;
    SendMessage(chat);
    return true;
}

bool StrategyClient::SendChatAlliance(const std::string& text)
{
    SNMChat chat;
    chat.m_SenderId = static_cast<int32_t>(m_PlayerId);
    chat.m_Channel = SNMChat::CHANNEL_ALLIANCE;
    chat.m_Text = text;
    SendMessage(chat);
    return true;
}

bool StrategyClient::SendChatTo(const StrategyPlayer* player, const std::string& text)
{
    SNMChat chat;
    chat.m_SenderId = static_cast<int32_t>(m_PlayerId);
    // The same id goes into both the receiver and the target field, and both are 0 when the player
    // is null.
    chat.m_ReceiverId = IdOf(player);
    chat.m_Channel = SNMChat::CHANNEL_PRIVATE;
    chat.m_Text = text;
    chat.m_TargetId = IdOf(player);
    SendMessage(chat);
    return true;
}

bool StrategyClient::SendAllianceInviteChat(int32_t invitationId, const char* text)
{
    // The null test must come first, since both the dereference and the assignment to the
    // message's string need a real pointer.
    if (!text || !*text)
        return false;
    SNMAllianceInviteChat chat;
    chat.m_SenderId = static_cast<int32_t>(m_PlayerId);
    chat.m_Text = text;
    chat.m_InvitationId = invitationId;
    SendMessage(chat);
    return true;
}

bool StrategyClient::SendAllianceInvite(const StrategyPlayer* player, int32_t kind)
{
    // Kinds below 1 stop here before CanDeclare is asked, and its answer rests on this client's
    // view, which holds only what the player may know.
    if (kind < 1 || !CanDeclare(player, kind))
        return false;
    SNMAllianceInvite invite;
    invite.m_InviterId = static_cast<int32_t>(m_PlayerId);
    invite.m_InviteeId = IdOf(player);
    invite.m_Kind = kind;
    SendMessage(invite);
    return true;
}

bool StrategyClient::SendAllianceReply(int32_t invitationId, int32_t answer, bool confirmed)
{
    SNMAllianceReply reply;
    reply.m_ResponderId = static_cast<int32_t>(m_PlayerId);
    reply.m_InvitationId = invitationId;
    reply.m_Answer = answer;
    reply.m_bConfirmed = confirmed;
    SendMessage(reply);
    return true;
}

bool StrategyClient::LeaveAlliance()
{
    // Looked up by id in the view each time, so leaving is also refused while the view does not
    // hold the local player.
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    if (!local || local->GetControlKind() == 0)
        return false;
    SNMLeaveAlliance leave;
    leave.m_PlayerId = static_cast<int32_t>(m_PlayerId);
    SendMessage(leave);
    return true;
}

// Only the local player's side is tested; whether a pact with the other player exists is not
// checked here.
bool StrategyClient::BreakNonAggression(const StrategyPlayer* player)
{
    const StrategyPlayer* local = FindPlayer(m_PlayerId);
    if (!local || local->GetControlKind() == 0)
        return false;
    SNMLeaveNonAggression leave;
    leave.m_PlayerId = static_cast<int32_t>(m_PlayerId);
    leave.m_OtherId = IdOf(player);
    SendMessage(leave);
    return true;
}

bool StrategyClient::CancelAllianceInvite(const StrategyPlayer* player)
{
    SNMCancelAllianceInvite cancel;
    cancel.m_InviterId = static_cast<int32_t>(m_PlayerId);
    cancel.m_InviteeId = IdOf(player);
    SendMessage(cancel);
    return true;
}

bool StrategyClient::SetAIPolicy(int32_t policy)
{
    // The view is changed only if it holds the player, but the message below goes out either way.
    if (StrategyPlayer* local = FindPlayer(m_PlayerId))
        local->m_Policy = policy;
    SNMSetAIPolicy message;
    message.m_PlayerId = static_cast<int32_t>(m_PlayerId);
    message.m_Policy = policy;
    SendMessage(message);
    return true;
}

bool StrategyClient::DeleteCommMessage(int32_t commId)
{
    // The result is not looked at: the host is told of the removal even when the view held no such
    // message.
    RemoveCommMessageById(m_PlayerId, commId);
    SNMRemoveCommMessage removal;
    removal.m_PlayerId = static_cast<int32_t>(m_PlayerId);
    removal.m_CommId = commId;
    SendMessage(removal);
    return true;
}

// The order matters: stamping and PrepareToSend complete the message, IsValid judges the completed
// state, and only then is anything filed or sent. A refused message stays with the caller, already
// stamped and prepared.
bool StrategyClient::SendCommMessage(CommMessage& message)
{
    StrategyPlayer* local = FindPlayer(m_PlayerId);
    if (!local)
        return false;
    message.SetId(static_cast<int32_t>(local->NextObjectId()));
    message.SetSentTurn(m_Frame);
    message.PrepareToSend(*this);
    if (!message.IsValid(*this))
        return false;
    AddCommMessage(local, &message);

    // The message's text also reaches its recipients' chat logs.
    std::string text;
    // An empty description skips only the chat lines; the message itself is still sent below.
    message.Describe(text, *this);
    if (!text.empty()) {
        switch (message.m_RecipientClass) {
        case 0:
            SendChat(text);
            break;
        case 1:
            SendChatAlliance(text);
            break;
        // Tests every player index and sends a private line for each recipient: with four players
        // and only index 2 addressed, one SendChatTo goes out.
        case 2:
            for (int32_t i = 0; i < GetPlayerCount(); ++i)
                if (message.IsRecipientIndex(i))
                    SendChatTo(GetPlayerAt(i), text);
            break;
        default:
            break;
        }
    }

    SNMCommMessage carrier(&message);
    SendMessage(carrier);
    return true;
}

bool StrategyClient::SendCommRequest(const StrategyPlayer* player, int32_t kind, const StarMapNode* target,
                                     int32_t turns)
{
    // The cast yields null both for a null target and for a node that is no star system, so one
    // test below covers both.
    const auto* system = dynamic_cast<const StarSystem*>(target);
    if ((kind != 7 && kind != 8) || !player || !system || player->GetPlayerIndex() < 0) {
        LogDebug("StrategyClient::SendCommRequest: refused kind %d\n", kind);
        return false;
    }
    // Negative turns are raised to 0 here, so -3 makes an urgent request; in the SendCommMessage
    // overload below a negative count means no expiry.
    return SendCommMessageToPlayer(this, player, kind, system, turns <= 0 ? 0 : turns);
}

bool StrategyClient::SendCommMessage(int32_t recipientClass, const StrategyPlayer* recipient, int32_t kind,
                                     uint32_t target, int32_t turns)
{
    // The message is owned here until the function returns; the final call only borrows it by
    // reference.
    std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
    if (!message || recipientClass < 0 || recipientClass > 2) {
        LogDebug("StrategyClient::SendCommMessage: refused kind %d to class %d\n", kind, recipientClass);
        return false;
    }
    message->m_Sender = static_cast<uint8_t>(GetLocalPlayerIndex());
    const StrategyPlayer* local = GetLocalPlayer();
    // The recipients must be set before the final call, which validates the message and picks its
    // chat lines from them.
    if (recipientClass == 2)
        message->SetRecipientPlayer(local, recipient);
    else if (recipientClass == 1)
        message->SetRecipientsAlliance(GetLocalPlayerAllianceState(), local);
    else
        message->SetRecipientsAll(*this, local);
    // The target's meaning follows from the message kind; for any other target type the argument
    // is ignored.
    if (message->GetTargetType() == CommMessage::TARGET_SYSTEM)
        message->m_TargetSystem = target;
    else if (message->GetTargetType() == CommMessage::TARGET_PLAYER)
        message->m_TargetPlayer = target;
    // The expiry is stored as an absolute turn, with 0 kept for urgent: 5 turns given on turn 12
    // store 17, 0 stores 0 and -1 stores kNeverExpires.
    if (turns < 0)
        message->m_Expiry = CommMessage::kNeverExpires;
    else
        message->m_Expiry = static_cast<uint16_t>(turns == 0 ? 0 : GetCurrentTurn() + turns);
    return SendCommMessage(*message);
}

void StrategyClient::ReportAttitudes(const std::vector<IntTripleFloatPairRecord>& records)
{
    SendAIRelationValues(records);
}
