#pragma once
// The strategy network client's view of the application: the strategy game
// is started through StrategyApp's game start when NMLoad arrives, the local
// clients are StrategyApp's, the automatic save is StrategyApp's and the chat
// lines and battles go to the application. The application makes one for its
// strategy network client and keeps it as long as the client lives.
#include "game/app/StrategyApp.h"
#include "game/strategy/client/StrategyNetworkClientHost.h"
#include "game/strategy/model/HostMigrationDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

class StrategyAppNetworkHost : public IStrategyNetworkClientHost {
public:
    StrategyAppNetworkHost(StrategyApp& app, IStrategyAppHost& host) : m_App(app), m_Host(host) {}

    // The transport the strategy game was started on (0 in-process, 1 network).
    void SetNetworkMode(int32_t mode) { m_NetworkMode = mode; }
    // The application's request to leave the game at its next update.
    void SetLeaveRequest(std::function<void()> request) { m_LeaveRequest = std::move(request); }

    // The NMLoad contents must be the strategy game's load settings; the
    // value is the local player's index. The server of the started game, or
    // null (logged) when it could not start.
    StrategyServer* LoadStrategyGame(SyncLoadObject* settings, int32_t value) override;
    bool IsGameRunning() const override;
    bool IsStrategyHost() const override;
    int32_t GetStrategyNetworkMode() const override { return m_NetworkMode; }
    void MarkGameStarted() override;
    void RequestLeaveGame() override;

    int32_t GetLocalClientCount() const override;
    IStrategyClient* GetLocalClient(int32_t index) const override;
    IStrategyClient* GetCurrentClient() const override;
    // The alliance notices reach any client as its events; chat, comm
    // messages, their removal and AI relation values need a StrategyClient's
    // handlers, so another client drops them with a log line, as it does a
    // message of a kind no client handles.
    void DeliverToClient(IStrategyClient& client, NetMessage& message) override;
    // A StrategyClient's own orders-closed mark: a client made during a turn
    // has its orders closed, without having ended the turn, until its turn
    // start reaches it.
    bool AreOrdersClosed(const IStrategyClient& client) const override;
    // A client that is no StrategyClient keeps no end-turn delay: none is left.
    float GetEndTurnDelayLeft(const IStrategyClient& client) const override;
    // Through the client's event, so the client is the current script client
    // while its turn ends.
    void ForceEndTurn(IStrategyClient& client) override;
    // The computer players' held-back turn starts (their speech cues and
    // their AI's turn) are delivered before their turns are ended.
    void PlayTurnStartSpeech() override;
    // The largest float while the game's turn has no time limit.
    float GetTurnTimeLeft(const IStrategyClient& client) const override;
    void SyncCheck() override;
    void KillAI(uint32_t playerId) override;
    // Runs the computer player with a seed the operating system draws, or
    // the fixed one of SetFixedAISeeds.
    void RunAI(const SNMRunAI& message) override;
    // A test option: every computer player's client is seeded from the game
    // seed and its player id, so runs of one game make the same decisions.
    static void SetFixedAISeeds(bool fixed, uint32_t gameSeed);

    void AddChatLine(const std::string& text) override;
    // A lobby line heard with no lobby open goes to this machine's chat log.
    void ShowLobbyChat(const SNMLobbyChat& chat) override;
    // The name of the local slot in the open lobby; "" without one.
    std::string GetLobbySlotName() const override;
    // No message box exists yet: the texts go to the log.
    void ShowMessageBox(const std::string& title, const std::string& text) override;
    // The client's host migration dialog, modal and centred in the
    // application's root panel; it replaces one still open. A confirmed
    // cancellation closes it, and once its result is delivered it is
    // destroyed and onClosed runs.
    void OpenHostMigrationDialog(const std::string& text, std::function<void()> onClosed) override;
    void CloseDialog() override { m_MigrationDialog.Close(); }
    // The open host migration dialog; null when none is open.
    HostMigrationDialog* GetHostMigrationDialog() const { return m_MigrationDialog.Get(); }
    bool OpenCombatSetup() override { return m_Host.OpenCombatSetup(); }
    // The current strategy main screen, and its selection refresh after a
    // batch of server updates.
    bool HasStarMapScreen() const override;
    void RefreshStarMapPanels() override;
    bool HostCombatGame(int32_t mode, uint8_t flags, const std::string& missionFile, float latency,
                        const std::string& sessionKey) override;
    bool JoinCombatGame(const StringTriple& address, const std::string& password) override;
    // The battle this machine hosts for the encounter: the combat server's
    // clients take the participants the strategy host assigned them.
    void LaunchCombat(const TurnEncounter& encounter, const CombatParticipantList& launchList,
                      const std::vector<std::pair<std::string, int32_t>>& participants) override;
    // The running battle's time limit and battle time.
    bool GetBattleTime(float& outLimit, float& outElapsed) const override;
    SyncServer* GetCombatServer() const override { return m_Host.GetCombatServer(); }
    SyncClient* GetCombatClient() const override { return m_Host.GetCombatClient(); }
    std::string AutoSave() override;
    std::string GetProfileFileName() const override { return m_Host.GetProfileFileName(); }
    double GetClockSeconds() const override { return m_Host.GetClockSeconds(); }

private:
    static void OnCancelTransfer(HostMigrationDialog* dialog, void* userData);

    StrategyApp& m_App;
    IStrategyAppHost& m_Host;
    int32_t m_NetworkMode = 0;
    std::function<void()> m_LeaveRequest;
    HostMigrationDialogSlot m_MigrationDialog;
};
