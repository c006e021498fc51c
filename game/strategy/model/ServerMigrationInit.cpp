// The start of a host migration: the game is saved under the rejoin name and
// sent to every client, each told first that a migration begins, and the host
// sees the progress dialog.
//
// The transfer record itself (cancel, finish, destroy and its dialog) lives in
// ServerMigrationProcessor.cpp.
#include "game/strategy/model/ServerMigrationProcessor.h"

#include "engine/net/FileTransfer.h"
#include "engine/net/NetClientRecord.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/SavingDuringPlay.h"

bool ServerMigrationProcessor::Init(SyncServer* server, const std::vector<NetClientRecord*>& clients)
{
    if (!server || clients.empty())
        return false;
    std::string fileName;
    uint32_t crc = 0;
    int32_t size = 0;
    // The save holds the players' password hashes as the host keeps them,
    // never a password's text.
    if (!SaveMigrationGame(fileName, crc, size))
        return false;

    m_pServer = server;
    m_FileName = fileName;
    m_FileCRC = crc;
    m_FileSize = size;
    m_PendingClients.clear();
    for (NetClientRecord* client : clients) {
        PendingClient pending;
        pending.m_pClient = client;
        m_PendingClients.push_back(std::move(pending));
    }
    for (PendingClient& pending : m_PendingClients) {
        SendEventKind(pending.m_pClient, SNMGenericEvent::EVENT_MIGRATION_START);
        pending.m_pSender = std::make_unique<FileSender>();
        const std::string name = pending.m_pClient ? pending.m_pClient->m_Name : std::string();
        pending.m_pSender->Start(server, pending.m_pClient, name, m_FileName);
    }
    m_pDialog = std::make_unique<HostMigrationDialog>(HostMigrationDialog::VARIANT_HOST, std::string());
    m_pDialog->SetProcessor(this);
    m_pDialog->Place(m_Screen, false);
    m_pDialog->Show(m_pDialog->GetRect(), true, nullptr, m_pDialogManager);
    m_State = STATE_TRANSFERRING;
    return true;
}
