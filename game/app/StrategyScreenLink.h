#pragma once
// The application's side of the strategy main screen: what the screen asks of
// the application (IStrategyScreenHost), the screen's processing notice as the
// strategy half's processing dialog, and the screen as the hot-key target of
// the strategy commands. The application makes one for its lifetime.
#include "game/app/HotKeyCommands.h"
#include "game/app/StrategyApp.h"
#include "game/ui/screens/StrategyScreenHost.h"

class Application;

class StrategyScreenLink : public IStrategyScreenHost, public IProcessingDialog, public IHotKeyCommandTarget {
public:
    explicit StrategyScreenLink(Application& application) : m_Application(application) {}

    // IStrategyScreenHost.
    DrawDevice* GetDrawDevice() override;
    void PlayStrategyMusic() override;
    void RecordTurnPlayed(int32_t gameId, int32_t species) override;
    std::string GetProfileFileName() override;
    std::string GetProfileName() override;
    // The strategy network client's sync checker reported an error frame.
    bool IsSyncErrorDetected() override;
    // No tutorial option exists yet: the options menu brings it.
    // The tutorial game the main menu started shows its pages.
    bool IsTutorialOn() override;
    void FlashWindow() override;
    void RenderNow() override;
    bool IsHostingGame() override;
    bool IsServerProcessingTurn() override;
    int32_t GetGameTurnState(uint32_t playerId) override;
    void RequestLeaveGame() override;
    bool StartHostMigrationOnExit() override;
    bool RecordGameWon(int32_t gameId, int32_t species) override;
    bool RecordGameLost(int32_t gameId, int32_t species) override;
    int32_t GetProfileWinCount(int32_t species) override;
    // The game set-up's timers dialog over the running game's timers.
    std::unique_ptr<Dialog> CreateTimersDialog() override;

    // IProcessingDialog: the current main screen's processing notice.
    void Open(const char* title) override;
    void SetPlayer(const StrategyPlayer* player) override;
    void ClearPlayer() override { SetPlayer(nullptr); }
    void Close() override;

    // IHotKeyCommandTarget: the current main screen's commands.
    void GetCommandState(int32_t id, uint32_t* state) override;
    void ExecuteCommand(int32_t id) override;

private:
    Application& m_Application;
};
