#pragma once
// This machine's connection to the host of a strategy game, and the driver of
// the turn on this machine. Every machine runs one, the host's too (its own
// client is connected to its StrategyNetworkServer like any other). It keeps
// no game state of its own: it drives the machine's StrategyServer (made when
// the game loads) through the turn when the host says so, relays messages to
// the local strategy clients, hosts or joins the turn's battles, receives
// saved-game files and shows the system messages of rejoining players, timer
// changes and host migration.
//
// The lockstep base reads every incoming message, handles NMLoad, NMCommand
// and NMSyncError itself and passes the rest to OnMessage. What the client
// needs of the application (the game's load, the local clients, screens and
// battles) it asks through IStrategyNetworkClientHost.
#include "engine/net/SyncClient.h"
#include "game/strategy/client/StrategyNetworkClientHost.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/GameTimers.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CombatResultRecord;
class FileReceiver;
class StrategyServer;
class TurnEncounter;

class SNMAllCombatDone;
class SNMCommMessage;
class SNMEndTurn;
class SNMHostCombat;
class SNMJoinCombat;
class SNMLaunchCombat;
class SNMRemoveCommMessage;
class SNMSetPlayerStatus;
class SNMSetSlotPassword;
class SNMSetTimers;
class SNMUpdate;

class StrategyNetworkClient : public SyncClient, public IStrategyNetworkClient {
public:
    enum State : int32_t {
        STATE_NOT_LOADED = 0,
        STATE_PLAYING = 1,   // playing the turn
        STATE_TURN_OVER = 2, // every local client's turn is over
        STATE_CHOOSING = 3,  // choosing which encounters to fight
        STATE_PROCESSED = 4, // turn processed; waiting for the host
        STATE_NEW_TURN = 5,  // loaded, or all battles done and saved
        STATE_HOSTING = 6,   // hosting a battle, waiting for its participants
        STATE_IN_BATTLE = 7, // launched as battle host, or joined
    };
    // The end-turn delay the profile may set, in seconds.
    static constexpr float kMaxEndTurnDelay = 30.0f;
    // Seconds between two reports of the battle's time left.
    static constexpr double kTimeRemainingInterval = 5.0;

    // The host is not owned; null gives a host that has nothing (no game
    // loads, no screens, no battles).
    explicit StrategyNetworkClient(IStrategyNetworkClientHost* host = nullptr);
    ~StrategyNetworkClient() override;

    // SyncClient.
    // Creates the empty lists of queued communication messages.
    bool OnStart() override;
    // The connection was shut down: an open host-migration dialog closes
    // with the error message, queued lists, the file receiver and the
    // temporary files go, and the client forgets the server.
    void OnShutdown() override;
    // Loads the game through the application; state 5 on success.
    bool OnLoad(SyncLoadObject* load, int32_t value) override;
    void OnUpdate() override;
    // The strategy game sends no lockstep commands.
    void OnCommand(NetMessage* command) override {}
    bool OnMessage(NetMessage* message) override;
    // The server's state into the current sync log; its checksum.
    uint32_t ComputeChecksum() override;
    // The application leaves the game at its next update.
    void OnHostLost() override;
    SyncLoadObject* CreateLoadObject() override;

    // IStrategyNetworkClient.
    void SendMessage(NetMessage& message) override { SendToServer(message); }
    void SendChat(const char* text) override { SendLobbyChat(text ? text : ""); }
    // This machine's index in the list of connected users; -1 until known.
    int32_t GetClientId() const override { return m_OwnUserIndex; }
    bool SendCombatSetup(const CombatParticipantList& choices) override;
    // The first user of the last SNMUserNames whose slot byte, or player
    // byte, read as a signed byte equals the argument.
    std::string GetUserNameForSlot(int32_t slot) const override;
    std::string GetUserNameForPlayer(int32_t playerIndex) const override;

    // Senders.
    void SendLobbyChat(const std::string& text);
    // The local player's choice of encounters; state 4.
    void SendEncounterQueryResults(const CombatParticipantList& selection);
    // The result of the battle this machine hosted; currentEncounter -1, state 4.
    void SendEncounterResults(const CombatResultRecord& result);

    // Dialogs.
    // Closes the client's dialog; when either text is not empty, shows both.
    void ShowMessage(const char* title, const char* text);
    void ShowHostMigrationDialog(const std::string& text);
    // The dialog's result handler: the application closed it.
    void ForgetDialog() { m_bDialogOpen = false; }
    bool IsDialogOpen() const { return m_bDialogOpen; }

    // Timers.
    // The received timers reach the server and the pending ones go back to
    // the defaults.
    void ApplyPendingTimers();
    // The pending timers (true), else the server's (false); the defaults
    // without either.
    bool GetTimers(GameTimers& out) const;
    // The profile's end-turn delay ("EndTurnDelay" of "GameOptions", written
    // back so the key exists), in whole seconds within 0 to 30.
    float GetEndTurnDelay() const;
    static float ReadEndTurnDelay(const std::string& profileFile);

    // State.
    int32_t GetState() const { return m_State; }
    StrategyServer* GetServer() const { return m_pServer; }
    IStrategyNetworkClientHost& GetHost() const { return *m_pHost; }
    const std::vector<std::unique_ptr<TurnEncounter>>& GetEncounters() const { return m_Encounters; }
    // The encounter of that index; null for -1 or an index outside the list.
    const TurnEncounter* GetEncounter(int32_t index) const;
    int32_t GetCurrentEncounter() const { return m_CurrentEncounter; }
    const std::vector<UserNameEntry>& GetUserNames() const { return m_UserNames; }
    int32_t GetOwnUserIndex() const { return m_OwnUserIndex; }
    bool AreTimersPending() const { return m_bTimersPending; }
    const GameTimers& GetPendingTimers() const { return m_PendingTimers; }
    const std::string& GetAutoSavePath() const { return m_AutoSavePath; }
    const std::vector<std::string>& GetTempFiles() const { return m_TempFiles; }
    const CommMessageList& GetPendingCommMessages() const { return m_PendingCommMessages; }
    const std::vector<std::pair<uint32_t, int32_t>>& GetPendingCommRemovals() const
    {
        return m_PendingCommRemovals;
    }
    const std::vector<std::pair<std::string, int32_t>>& GetCombatParticipants() const
    {
        return m_CombatParticipants;
    }
    bool HasResumedOnce() const { return m_bResumedOnce; }

protected:
    // Every local client's view brought up to date from the server: partial
    // (1) leaves out the game, players and systems; full (0) sends them all.
    virtual void SyncLocalClients(int32_t mode);
    // The turn's encounters as the last turn update copied them.
    std::vector<std::unique_ptr<TurnEncounter>>& EncounterList() { return m_Encounters; }

private:
    // The local human player's server copy; null without a server or a current client.
    StrategyPlayer* GetLocalServerPlayer() const;
    // The local player's name for log lines ("" without one).
    std::string LocalName() const;
    IStrategyClient* FindLocalClient(uint32_t playerId) const;
    // The local client of the player takes the message; false when there is none.
    bool DeliverTo(uint32_t playerId, NetMessage& message);
    void DeliverToAll(NetMessage& message);
    bool OfferToFileReceiver(NetMessage& message);

    void OnEndTurn(SNMEndTurn& message);
    void OnTurnUpdate(const SNMUpdate& message);
    void OnDoEncounterQuery();
    void OnHostCombat(const SNMHostCombat& message);
    void OnLaunchCombat(const SNMLaunchCombat& message);
    void OnJoinCombat(const SNMJoinCombat& message);
    void OnAllCombatDone(const SNMAllCombatDone& message);
    void OnResumePlaying();
    void OnSetPlayerStatus(const SNMSetPlayerStatus& message);
    void OnSetSlotPassword(const SNMSetSlotPassword& message);
    void OnSetTimers(const SNMSetTimers& message);
    void OnCommMessage(SNMCommMessage& message);
    void OnRemoveCommMessage(SNMRemoveCommMessage& message);
    void ApplyPendingAIPolicies();
    void UpdateTurn();
    // Ends the turns of the local clients whose turn began after this
    // machine's was over.
    void EndLateTurns();
    // The turn starts held for the computer players are delivered, then every
    // local client but the human's has its turn ended: all of them, or only
    // those whose orders are still open.
    void EndOtherClientsTurns(IStrategyClient* local, bool onlyOpen);
    void UpdateHosting();
    void UpdateBattle();
    void DeleteTempFiles();

    IStrategyNetworkClientHost* m_pHost = nullptr;
    StrategyServer* m_pServer = nullptr;
    int32_t m_State = STATE_NOT_LOADED;
    std::unique_ptr<FileReceiver> m_pFileReceiver;
    bool m_bResumedOnce = false;
    std::string m_AutoSavePath;
    std::vector<std::string> m_TempFiles;
    std::vector<std::unique_ptr<TurnEncounter>> m_Encounters;
    int32_t m_CurrentEncounter = -1;
    std::vector<std::pair<std::string, int32_t>> m_CombatParticipants;
    CombatParticipantList m_CombatLaunchList;
    std::vector<UserNameEntry> m_UserNames;
    int32_t m_OwnUserIndex = -1;
    std::vector<std::pair<uint32_t, int32_t>> m_PendingAIPolicies;
    bool m_bDialogOpen = false;
    bool m_bTimersPending = false;
    GameTimers m_PendingTimers;
    CommMessageList m_PendingCommMessages;
    std::vector<std::pair<uint32_t, int32_t>> m_PendingCommRemovals;
};
