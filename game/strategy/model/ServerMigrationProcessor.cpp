/*
 * Keeps one file sender per client until that client's outcome is sent. Update polls the senders
 * and OnMessage feeds them replies; both end in FinishIfEnded, which hands a sender's final state
 * to TransferFinished, and that sends the event and erases the entry. Cancel and RemoveClient drop
 * entries before their transfers end. The events need m_pServer and m_FileName, so Cancel has to
 * run before Reset or Destroy if the clients are to hear of it.
 */
#include "game/strategy/model/ServerMigrationProcessor.h"

#include "engine/net/FileTransfer.h"
#include "engine/net/SyncServer.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/ServerClientContext.h"

#include <algorithm>

ServerMigrationProcessor::ServerMigrationProcessor(uint8_t* refreshFlag) : m_pRefreshFlag(refreshFlag)
{
}

// Clients still listed get no event here, because Destroy drops their senders without telling
// them. The body sits in this file because deleting a FileSender through unique_ptr needs the
// complete type, which the header only forward-declares.
ServerMigrationProcessor::~ServerMigrationProcessor()
{
    Destroy();
}

void ServerMigrationProcessor::SendEvent(NetClientRecord* client, SNMGenericEvent& event)
{
    // Without a server or client the event is dropped silently, yet TransferFinished and Cancel
    // still take the entry off the list.
    if (m_pServer && client)
        m_pServer->SendTo(client, event);
}

void ServerMigrationProcessor::SendEventKind(NetClientRecord* client, int32_t kind)
{
    SNMGenericEvent event;
    event.m_EventKind = kind;
    event.m_Text = m_FileName;
    SendEvent(client, event);
}

void ServerMigrationProcessor::Cancel()
{
    for (PendingClient& pending : m_PendingClients) {
        SendEventKind(pending.m_pClient, SNMGenericEvent::EVENT_MIGRATION_ABORTED);
        // Destroying the sender stops the transfer and closes the file.
        pending.m_pSender.reset();
    }
    m_PendingClients.clear();
    m_State = STATE_CANCELLED;
}

void ServerMigrationProcessor::TransferFinished(NetClientRecord* client, int32_t result)
{
    auto found = std::find_if(m_PendingClients.begin(), m_PendingClients.end(),
                              [client](const PendingClient& pending) { return pending.m_pClient == client; });
    if (found == m_PendingClients.end())
        return;
    SendEventKind(client, result == FileSender::STATE_SENT ? SNMGenericEvent::EVENT_MIGRATION_DONE
                                                           : SNMGenericEvent::EVENT_MIGRATION_ERROR);
    m_PendingClients.erase(found);
}

bool ServerMigrationProcessor::FinishIfEnded(NetClientRecord* client, const FileSender& sender)
{
    // Copied before TransferFinished runs, since the sender reference dangles once the entry is
    // erased.
    const FileSender::State state = sender.GetState();
    if (state != FileSender::STATE_SENT && state != FileSender::STATE_FAILED)
        return false;
    // Taking the client off the list destroys the sender.
    TransferFinished(client, state);
    return true;
}

void ServerMigrationProcessor::Update()
{
    // Finishing a transfer erases its entry, so the index stays put then.
    for (size_t i = 0; i < m_PendingClients.size();) {
        // If entry 0 of three finishes, entries 1 and 2 slide to 0 and 1, and the next pass reads
        // index 0 again. This reference must not be used after that erase.
        PendingClient& pending = m_PendingClients[i];
        // An entry without a sender is passed over and stays pending until another call takes it
        // off the list.
        if (pending.m_pSender) {
            pending.m_pSender->Update();
            if (FinishIfEnded(pending.m_pClient, *pending.m_pSender))
                continue;
        }
        ++i;
    }
}

bool ServerMigrationProcessor::OnMessage(NetClientRecord* client, const NetMessage& message)
{
    auto found = std::find_if(m_PendingClients.begin(), m_PendingClients.end(),
                              [client](const PendingClient& pending) { return pending.m_pClient == client; });
    if (found == m_PendingClients.end() || !found->m_pSender || !found->m_pSender->OnMessage(message))
        return false;
    FinishIfEnded(client, *found->m_pSender);
    return true;
}

bool ServerMigrationProcessor::IsPending(const NetClientRecord* client) const
{
    return std::any_of(m_PendingClients.begin(), m_PendingClients.end(),
                       [client](const PendingClient& pending) { return pending.m_pClient == client; });
}

void ServerMigrationProcessor::Destroy()
{
    m_PendingClients.clear();
    m_FileName.clear();
}

void ServerMigrationProcessor::Reset()
{
    // Leaving the transferring state makes IsDone true at once, even with clients still listed.
    m_State = STATE_IDLE;
    m_pServer = nullptr;
    m_FileName.clear();
    m_FileCRC = 0;
    m_FileSize = 0;
    m_pDialog.reset();
    if (m_pRefreshFlag)
        *m_pRefreshFlag = 1;
}

bool ServerMigrationProcessor::IsDone() const
{
    return m_State != STATE_TRANSFERRING || NoClientPending();
}

bool ServerMigrationProcessor::NoClientPending() const
{
    // A client leaves the list once its transfer has finished.
    return m_PendingClients.empty();
}

bool ServerMigrationProcessor::AllClientsIdle() const
{
    for (const PendingClient& pending : m_PendingClients) {
        if (pending.m_pSender)
            return false;
        // A client without a context counts as idle, and an empty list gives true.
        const ServerClientContext* context = ServerClientContext::From(pending.m_pClient);
        if (context && !context->IsIdle())
            return false;
    }
    return true;
}

bool ServerMigrationProcessor::AnyClientInState3() const
{
    for (const PendingClient& pending : m_PendingClients) {
        const ServerClientContext* context = ServerClientContext::From(pending.m_pClient);
        if (context && context->m_State == ServerClientContext::STATE_LOADING)
            return true;
    }
    return false;
}

void ServerMigrationProcessor::RemoveClient(NetClientRecord* client)
{
    auto found = std::find_if(m_PendingClients.begin(), m_PendingClients.end(),
                              [client](const PendingClient& pending) { return pending.m_pClient == client; });
    if (found == m_PendingClients.end())
        return;
    // Destroying the sender stops the transfer and closes the file.
    found->m_pSender.reset();
    m_PendingClients.erase(found);
}
