#pragma once
// The host's hand-over of a running game to a new host: the saved game goes
// to every client through a file transfer, and each client learns the outcome
// of its transfer through a generic event. The record tracks the clients whose
// transfer still runs and owns the host's progress dialog; the network server
// polls IsDone in its update.
#include "engine/core/Math.h"
#include "game/strategy/model/HostMigrationDialog.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class DialogManager;
class FileSender;
class NetClientRecord;
class NetMessage;
class SNMGenericEvent;
class SyncServer;

class ServerMigrationProcessor {
public:
    enum State : int32_t {
        STATE_NEW = 0,
        STATE_IDLE = STATE_NEW,
        STATE_TRANSFERRING = 1,
        STATE_CANCELLED = 2,
    };

    // A client whose transfer has not finished, with the sender of its file.
    struct PendingClient {
        NetClientRecord* m_pClient = nullptr;
        std::unique_ptr<FileSender> m_pSender;
    };

    // refreshFlag: the application's byte that asks the screens to refresh;
    // may be null.
    explicit ServerMigrationProcessor(uint8_t* refreshFlag = nullptr);
    virtual ~ServerMigrationProcessor();
    ServerMigrationProcessor(const ServerMigrationProcessor&) = delete;
    ServerMigrationProcessor& operator=(const ServerMigrationProcessor&) = delete;

    // The screen the host's dialog is centred in and the manager it opens in
    // (the current one when null); set before Init.
    void SetScreen(const Rect& screen, DialogManager* dialogManager)
    {
        m_Screen = screen;
        m_pDialogManager = dialogManager;
    }
    // Saves the game and starts sending it to every client, then shows the
    // host's dialog, modal and centred in the screen; true when the migration
    // has begun.
    bool Init(SyncServer* server, const std::vector<NetClientRecord*>& clients);
    // Called by the server every frame: moves every transfer on and finishes
    // those that ended (a sender that could not even start ends at once).
    void Update();
    // The server offers every message of a client; true when it was a reply
    // to that client's transfer, which finishes when the reply ends it.
    bool OnMessage(NetClientRecord* client, const NetMessage& message);
    // Whether the client's transfer still runs.
    bool IsPending(const NetClientRecord* client) const;
    // Tells every pending client, in order, that the migration was aborted
    // (event kind 7 with the file name) and stops its transfer; then no
    // client is pending and the state is cancelled.
    void Cancel();
    // A pending client's transfer ended: result 3 (sent) tells it kind 5,
    // anything else kind 6, and the client is no longer pending. A client
    // that is not pending is ignored.
    void TransferFinished(NetClientRecord* client, int32_t result);
    // Forgets the clients and the file name.
    void Destroy();
    // Back to idle: no server, no file, checksum and size 0, the dialog
    // destroyed; then asks the screens to refresh. The pending clients stay
    // listed.
    void Reset();
    // True unless a transfer runs and a client is still pending.
    bool IsDone() const;
    // True when no client is still pending, whatever the state; the server's
    // readiness checks ask it.
    bool NoClientPending() const;
    // The readiness checks of the migration and rejoin steps over the listed
    // clients: every one is idle (neither this transfer nor a file of its own
    // in progress or waiting); one is loading the game (client state 3).
    bool AllClientsIdle() const;
    bool AnyClientInState3() const;
    // Stops the client's transfer and takes it off the list; the others keep
    // their order. A client that is not listed is ignored.
    void RemoveClient(NetClientRecord* client);

    void SetState(int32_t state) { m_State = state; }
    int32_t GetState() const { return m_State; }
    SyncServer* GetServer() const { return m_pServer; }
    const std::vector<PendingClient>& GetPendingClients() const { return m_PendingClients; }
    void SetFileName(const std::string& fileName) { m_FileName = fileName; }
    const std::string& GetFileName() const { return m_FileName; }
    uint32_t GetFileCRC() const { return m_FileCRC; }
    int32_t GetFileSize() const { return m_FileSize; }
    void SetDialog(std::unique_ptr<HostMigrationDialog> dialog) { m_pDialog = std::move(dialog); }
    HostMigrationDialog* GetDialog() const { return m_pDialog.get(); }

protected:
    // Sends the event to the client through the network server; nothing
    // without a server.
    virtual void SendEvent(NetClientRecord* client, SNMGenericEvent& event);
    void SendEventKind(NetClientRecord* client, int32_t kind);
    // Finishes the transfer when its sender has ended; true when it did.
    bool FinishIfEnded(NetClientRecord* client, const FileSender& sender);

    int32_t m_State = STATE_NEW;
    SyncServer* m_pServer = nullptr;
    std::vector<PendingClient> m_PendingClients;
    std::string m_FileName;
    uint32_t m_FileCRC = 0;
    int32_t m_FileSize = 0;
    std::unique_ptr<HostMigrationDialog> m_pDialog;
    Rect m_Screen{0, 0, 1024, 768};
    DialogManager* m_pDialogManager = nullptr;
    uint8_t* m_pRefreshFlag = nullptr;
};
