/*
 * Answers the lobby messages of connected clients against the host's slot list, keeping one Client
 * record per joined client. OnJoin creates the record that chat, status and password requests
 * later look up by client id; without it those calls do nothing. Changes are made to the host's
 * list first and then relayed, so clients follow the host's result. For a slot password,
 * RequestPassword opens a request on the record, OnPasswordAttempt judges the typed text against
 * it, and an accepted password goes out through ApplyAndRelay.
 */
#include "game/strategy/model/LobbyHost.h"

#include "engine/core/Log.h"
#include "game/defs/SharedLabels.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/StrategyHostLink.h"

#include "engine/core/LocalizedString.h"

namespace {

DECLARE_LOCALIZED_STRING(s_InProgressWaiting, "LOBBY_INPROG_WAITING");
DECLARE_LOCALIZED_STRING(s_InProgressWaitingWhy, "LOBBY_INPROG_WAITING_WHY");

// Text up to the first line break of either kind: "Map\r\nRules" gives "Map", and a text that
// starts with a break gives an empty string.
std::string FirstLine(const std::string& text)
{
    const size_t end = text.find_first_of("\r\n");
    return end == std::string::npos ? text : text.substr(0, end);
}

} // namespace

LobbyHost::LobbyHost(IStrategyHostLink& link, PlayerSlotList& slots) : m_Link(link), m_Slots(slots)
{
}

// The pointer leads into m_Clients, so it must not be kept across a join or a leave, which can
// move the records.
LobbyHost::Client* LobbyHost::FindClient(int32_t clientId)
{
    for (Client& client : m_Clients)
        if (client.m_ClientId == clientId)
            return &client;
    return nullptr;
}

void LobbyHost::SendLobbyLine(int32_t clientId, const char* text)
{
    SNMLobbyChat line;
    line.m_Speaker = g_strChatErrSystemNick;
    line.m_Text = text;
    m_Link.SendTo(clientId, line);
}

void LobbyHost::OnJoin(int32_t clientId, const SNMJoin& join, const std::string& setupText, bool inProgress)
{
    const bool hostClient = join.IsHostJoin(m_Link.IsHostClient(clientId));
    if (hostClient)
        m_Slots.SetLocalClientId(clientId);
    // A repeated join reuses the record: the client keeps its place, status and any password
    // request, and just the name is replaced.
    Client* client = FindClient(clientId);
    if (!client) {
        m_Clients.emplace_back();
        client = &m_Clients.back();
        client->m_ClientId = clientId;
    }
    client->m_UserName = join.m_ProfileName;

    SNMJoinReply reply;
    reply.m_Result = SNMJoinReply::kAccepted;
    m_Link.SendTo(clientId, reply);

    const std::string firstLine = FirstLine(setupText);
    if (!firstLine.empty())
        SendLobbyLine(clientId, firstLine.c_str());
    if (inProgress) {
        SendLobbyLine(clientId, s_InProgressWaiting);
        SendLobbyLine(clientId, s_InProgressWaitingWhy);
    }

    // The slot list is filled before the client is inserted. The newcomer then applies the
    // SNMSlotInsertClient below to the same starting list as the host; filled afterwards, the list
    // would already hold the client when that message arrives.
    SNMSlotInit init;
    init.FillFrom(m_Slots, clientId, hostClient);
    m_Link.SendTo(clientId, init);

    // Every lobby places the client the way the host does; when the host finds
    // no slot the client stays in the lobby without one.
    if (m_Slots.InsertClient(clientId, join.m_ProfileId, join.m_ProfileName) == -1) {
        LogWarningLevel(2, "LobbyHost::OnJoin: no free slot for %s\n",
                        m_Link.GetClientName(clientId).c_str());
    } else {
        SNMSlotInsertClient insert;
        insert.m_ClientId = clientId;
        insert.m_ProfileId = join.m_ProfileId;
        insert.m_Name = join.m_ProfileName;
        m_Link.SendToAll(insert);
    }
    SendUserNames();
}

void LobbyHost::OnLobbyChat(int32_t clientId, const SNMLobbyChat& message)
{
    const Client* client = FindClient(clientId);
    if (!client)
        return;
    SNMLobbyChat relay = message;
    // Compares as many leading characters as the user name has, so a suffix survives: for user
    // Ann, "Ann (2)" is kept and "Bob" becomes "Ann".
    if (relay.m_Speaker.compare(0, client->m_UserName.size(), client->m_UserName) != 0)
        relay.m_Speaker = client->m_UserName;
    m_Link.SendToAll(relay);
}

void LobbyHost::OnLeave(int32_t clientId)
{
    // Clients after the removed one move up a place, so the own index they were last sent is out
    // of date until SendUserNames runs.
    std::erase_if(m_Clients, [clientId](const Client& client) { return client.m_ClientId == clientId; });
}

// Stores the status without sending it; clients see it with the next SendUserNames.
void LobbyHost::SetStatus(int32_t clientId, uint8_t status)
{
    if (Client* client = FindClient(clientId))
        client->m_Status = status;
}

void LobbyHost::SendUserNames()
{
    SNMUserNames names;
    for (const Client& client : m_Clients) {
        UserNameEntry entry;
        entry.m_Name = client.m_UserName;
        const int32_t slot = m_Slots.FindSlotByOwner(client.m_ClientId);
        // The entry holds the slot as a byte, so a client without a slot and a slot number at or
        // above the marker are both sent as kNoSlot.
        entry.m_Slot =
            slot < 0 || slot >= UserNameEntry::kNoSlot ? UserNameEntry::kNoSlot : static_cast<uint8_t>(slot);
        entry.m_Status = client.m_Status;
        names.m_Users.push_back(entry);
    }
    // The entries were added in m_Clients order, so i is also the client's place in m_Users; the
    // third client gets 2. One message is reused and just the index changes between sends.
    for (size_t i = 0; i < m_Clients.size(); ++i) {
        names.m_OwnIndex = static_cast<int32_t>(i);
        m_Link.SendTo(m_Clients[i].m_ClientId, names);
    }
}

bool LobbyHost::OnSlotSetData(int32_t clientId, const SNMSlotSetData& message)
{
    const int32_t index = message.FindTargetSlot(m_Slots, clientId);
    if (index == -1) {
        LogWarningLevel(2, "LobbyHost::OnSlotSetData: %s may not edit slot %d\n",
                        m_Link.GetClientName(clientId).c_str(), message.m_Slot);
        return false;
    }
    message.Apply(&m_Slots, clientId);
    // The slot as the host now has it, also when a choice was refused: the
    // sender's lobby goes back to what the slot really holds.
    SNMSlotSetData relay;
    relay.FillFrom(m_Slots, index);
    m_Link.SendToAll(relay);
    return true;
}

// Applies the change in the server's name instead of a client's, so callers must have decided
// beforehand that it is allowed. The real password goes into the host's list, and the copy made
// for clients is what leaves the host.
void LobbyHost::ApplyAndRelay(const SNMSlotSetPW& message)
{
    message.Apply(&m_Slots, PlayerSlotList::kFromServer);
    SNMSlotSetPW copy = message.MakeClientCopy();
    m_Link.SendToAll(copy);
}

bool LobbyHost::OnSlotSetPW(int32_t clientId, const SNMSlotSetPW& message)
{
    const std::string name = m_Link.GetClientName(clientId);
    LogPrint(1, "StrategyNetworkServer: Received password change from %s.\n", name.c_str());
    const PlayerSlotInfo* slot = m_Slots.GetSlot(message.m_Slot);
    if (!slot)
        return false;

    if (!m_Link.IsHostClient(clientId)) {
        // Any other client sets the password of the slot it holds, once it
        // knows that slot's password.
        if (!m_Slots.ClientHoldsSlot(clientId, message.m_Slot) || !slot->IsPasswordFree())
            return false;
        LogPrint(1, "StrategyNetworkServer: Accepting password change from %s.\n", name.c_str());
        // Applied under the client's own id, so the slot list can still refuse; a refused change
        // is not relayed.
        if (!message.Apply(&m_Slots, clientId))
            return false;
        SNMSlotSetPW copy = message.MakeClientCopy();
        m_Link.SendToAll(copy);
        return true;
    }

    // The host's own client sets any free slot's password and may only clear
    // the password of a slot another client holds.
    if (!slot->IsHuman()) {
        LogPrint(1, "StrategyNetworkServer: Accepting password change from %s.\n", name.c_str());
    } else if (message.m_Password.empty()) {
        LogPrint(1, "StrategyNetworkServer: Host clearing password for slot %d.\n", message.m_Slot);
    } else {
        return false;
    }
    // Taken before the change is applied, so it names the client that held the slot when the
    // request came in.
    const int32_t holder = slot->IsHuman() ? slot->GetOwner() : -1;
    // Built afresh so that just the slot and the password come from the received message; both
    // flags are set by the host.
    SNMSlotSetPW change;
    change.m_Slot = message.m_Slot;
    change.m_Password = message.m_Password;
    change.m_bAccepted = false;
    change.m_bFixed = true;
    ApplyAndRelay(change);
    Client* waiting = holder >= 0 ? FindClient(holder) : nullptr;
    // The password the holder was being asked for has now been cleared, so its dialog is cancelled
    // and the request dropped.
    if (waiting && waiting->m_PasswordRequest.IsPending()) {
        SNMSlotCancelPWReq cancel;
        m_Link.SendTo(holder, cancel);
        waiting->m_PasswordRequest.Clear();
    }
    return true;
}

void LobbyHost::RequestPassword(int32_t clientId, int32_t slot, double now)
{
    Client* client = FindClient(clientId);
    if (!client || !m_Slots.GetSlot(slot))
        return;
    // The request is opened before the client is asked, so the record is ready when an answer
    // comes. The limits sent are the constants of SlotPasswordRequest, which keeps the client's
    // display in step with the host.
    client->m_PasswordRequest.Begin(slot, now);
    SNMSlotReqPW request;
    request.m_TimeLimit = SlotPasswordRequest::kTimeLimit;
    request.m_Attempts = SlotPasswordRequest::kAttemptsAllowed;
    m_Link.SendTo(clientId, request);
}

void LobbyHost::OnPasswordAttempt(int32_t clientId, const SNMSlotPWAttempt& message)
{
    const std::string name = m_Link.GetClientName(clientId);
    LogPrint(1, "StrategyNetworkServer: Received password attempt from %s.\n", name.c_str());
    Client* client = FindClient(clientId);
    if (!client)
        return;
    // Read before OnAttempt, which may end the request; the slot number is still needed if the
    // password is accepted.
    const int32_t slot = client->m_PasswordRequest.GetSlot();
    int32_t attemptsLeft = 0;
    const SlotPasswordRequest::Outcome outcome = client->m_PasswordRequest.OnAttempt(
        m_Slots, message.m_Password, name.c_str(), m_Link.IsHostClient(clientId), attemptsLeft);
    switch (outcome) {
    case SlotPasswordRequest::OUTCOME_NOT_ASKED:
        return;
    case SlotPasswordRequest::OUTCOME_ACCEPTED: {
        SNMSlotSetPW accepted;
        accepted.m_Slot = slot;
        accepted.m_Password = message.m_Password;
        accepted.m_bAccepted = true;
        // The slot's change is applied and relayed before the client hears that its attempt
        // succeeded.
        ApplyAndRelay(accepted);
        SNMSlotPWAccepted answer;
        m_Link.SendTo(clientId, answer);
        return;
    }
    case SlotPasswordRequest::OUTCOME_REJECTED:
    case SlotPasswordRequest::OUTCOME_KICK: {
        SNMSlotPWRejected answer;
        answer.m_AttemptsLeft = attemptsLeft;
        // The rejection goes out before any kick, while the client is still connected to receive
        // it.
        m_Link.SendTo(clientId, answer);
        if (outcome == SlotPasswordRequest::OUTCOME_KICK)
            m_Link.Kick(clientId);
        return;
    }
    }
}

bool LobbyHost::OnSetSlotPassword(int32_t clientId, const SNMSetSlotPassword& message,
                                  std::string& passwordHash)
{
    // The sender check let it through only from the player's client; checked
    // again here, as the handler acts for that player.
    if (!m_Slots.ClientHoldsPlayer(clientId, message.m_PlayerId)) {
        LogWarningLevel(2, "LobbyHost::OnSetSlotPassword: %s does not run player %d\n",
                        m_Link.GetClientName(clientId).c_str(), message.m_PlayerId);
        return false;
    }
    // An empty password removes the hash instead of hashing an empty text. If hashing fails,
    // nothing is relayed and the caller gets false.
    if (message.m_Password.empty()) {
        passwordHash.clear();
    } else if (!HashSlotPassword(message.m_Password, passwordHash)) {
        return false;
    }
    SNMSetSlotPassword copy = message.MakeClientCopy();
    m_Link.SendToAll(copy);
    return true;
}

void RegisterLobbyHostLabels()
{
    // __FILE__ names the source file it is written in, so this call must stay in the file that
    // declares the labels above.
    RegisterLabelsDeclaredIn(__FILE__);
}
