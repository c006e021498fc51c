#pragma once
// The game's application object: the engine's application with the game's
// start-up configuration, its start-up and shutdown work, its frame update and
// its render hook. It owns the strategy half (StrategyApp) and the flags word
// that half reads and writes.
#include "engine/core/GameAddress.h"
#include "engine/core/app/Application.h"
#include "engine/ui/Dialog.h"
#include "game/app/AppSettings.h"
#include "game/app/HotKeyCommands.h"
#include "game/app/StrategyApp.h"

#include <memory>
#include <string>
#include <vector>

class GameDefinitions;
class MessageBoxQueue;
class ScreenshotKey;
namespace platform {
class SingleInstance;
}

class Application : public IApplication, public IStrategyAppHost {
public:
    Application();
    ~Application() override;

    const char* GetName() override { return "Quorvane"; }
    const char* GetStartupConfigName() override { return "qvne.cfg"; }
    // True unless a battle is running.
    bool MaySleepWhenInactive() override;
    // Every library's texts and constants (RegisterDefinitionLabels). With
    // QUORVANE_WRITE_REGISTERED set to a path, also writes there what is
    // registered, one "label X" or "constant K" line each, for the tests.
    void RegisterLabels() override;
    bool OnStartup() override;
    void OnShutdown() override;
    void Update() override;
    bool IsRunning() override;
    void OnRender() override;
    void OnConfigValue(const char* key, const char* value) override;
    void QueryHotKey(int32_t commandId, uint32_t* state) override { GetCommandState(commandId, state); }
    void ExecuteHotKey(int32_t commandId) override { ExecuteCommand(commandId); }

    // Hot-key commands (HotKeyCommands.cpp): the five of every context are
    // handled here, the rest go to the strategy main screen or the battle.
    void GetCommandState(int32_t id, uint32_t* state);
    void ExecuteCommand(int32_t id);
    bool CanBeginChat() const;
    void BeginChat();
    // Opens (true) or closes (false) the options menu; nothing when it already is.
    void ShowOptionsMenu(bool show);
    void ShowHotKeyScreen(bool show);
    Dialog* GetOptionsMenu() const { return m_pOptionsMenu.get(); }
    Dialog* GetHotkeysScreen() const { return m_pHotkeysScreen.get(); }
    // The screens the commands reach, each set by the part that builds it.
    HotKeyScreens& GetHotKeyScreens() { return m_HotKeyScreens; }

    // Settings, the command-line join, message boxes and screenshots.
    AppSettings& GetSettings() const { return *m_pSettings; }
    const std::string& GetLanguage() const { return m_pSettings->m_Language; }
    // The program's arguments, walked by ParseCommandLine during start-up.
    void SetCommandLine(int argc, const char* const* argv) { m_CommandLine.assign(argv, argv + argc); }
    // Records a "/join <a.b.c.d[:port]> [password]" of the arguments (the first
    // is the program); false at once when a join is recorded already. A join
    // without a password takes QUORVANE_JOIN_PASSWORD. Problems show a message box.
    bool ParseCommandLine(const std::vector<std::string>& arguments);
    bool IsJoinRequested() const { return m_bJoinRequested; }
    const GameAddress& GetJoinAddress() const { return m_JoinAddress; }
    const std::string& GetJoinPassword() const { return m_JoinPassword; }
    // Queues a message box (nothing before start-up made the queue).
    void ShowMessage(const char* title, const char* text);
    MessageBoxQueue* GetMessageQueue() const { return m_pMessageQueue.get(); }
    // Whether the render hook draws the interface.
    bool IsUIVisible() const { return m_bUIVisible; }
    void SetUIVisible(bool visible) { m_bUIVisible = visible; }
    // The screenshot key and the window's new size for the message boxes.
    bool PreHandleEvent(const InputEvent& event) override;

    // The "music" setting: off, no music cue starts a track.
    bool IsMusicOn() const { return m_pSettings->m_bMusic; }
    uint64_t GetFrameCount() const { return m_FrameCount; }
    // The definitions read at start-up (tech tree, weapons, sections, default weapons).
    GameDefinitions* GetGameDefinitions() const { return m_pDefinitions.get(); }
    // Ends the program after that many frames; 0 runs until the window closes.
    // Set from QUORVANE_QUIT_AFTER_FRAMES, for automated runs.
    void SetQuitAfterFrames(uint64_t frames) { m_QuitAfterFrames = frames; }
    // The lock of the one running copy; a second copy asks it to raise the window.
    void SetSingleInstance(platform::SingleInstance* instance) { m_pSingleInstance = instance; }
    StrategyApp* GetStrategyApp() const { return m_pStrategyApp.get(); }

    // IStrategyAppHost. Battles, the strategy network client, scripts and the
    // strategy screens come with later parts of the game: until then there is
    // nothing to host, join, send through or show.
    uint32_t GetStrategyFlags() const override { return m_StrategyFlags; }
    void SetStrategyFlags(uint32_t flags) override { m_StrategyFlags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return nullptr; }
    SyncServer* GetCombatServer() override { return nullptr; }
    SyncClient* GetCombatClient() override { return nullptr; }
    bool HostCombatGame(int32_t mode, const CombatLaunchRequest& request, float latency) override;
    bool JoinCombatGame(const StringTriple& address, const char* password) override;
    void SetPendingFlag() override { m_bPending = 1; }
    void RunScriptHook(int32_t argument) override {}
    void PlayLeaveSound() override {}
    void RefreshGlobalState() override { m_bRefresh = 1; }
    IProcessingDialog* GetProcessingDialog() override { return nullptr; }
    double GetClockSeconds() override;
    void SleepMilliseconds(int32_t milliseconds) override;
    // The strategy scenes draw on the application's device (none headless).
    DrawDevice* GetStrategyDrawDevice() override { return GetDrawDevice(); }
    // A loading screen on the application's device (ApplicationLoadingScreen.cpp).
    std::unique_ptr<ILoadingScreen> CreateLoadingScreen() override;
    // The panel manager's client area and its dialog manager; the defaults
    // before the panel manager exists.
    Rect GetRootPanelRect() const override;
    DialogManager* GetDialogManager() const override;
    // The script API's current client while a computer player's scripts run.
    void PushScriptClient(IStrategyClient* client) override;
    void PopScriptClient() override;

private:
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    platform::SingleInstance* m_pSingleInstance = nullptr;
    std::unique_ptr<AppSettings> m_pSettings;
    std::unique_ptr<MessageBoxQueue> m_pMessageQueue;
    std::unique_ptr<ScreenshotKey> m_pScreenshotKey;
    std::vector<std::string> m_CommandLine;
    bool m_bJoinRequested = false;
    GameAddress m_JoinAddress;
    std::string m_JoinPassword;
    bool m_bUIVisible = true;
    uint64_t m_FrameCount = 0;
    uint64_t m_QuitAfterFrames = 0;
    uint32_t m_StrategyFlags = 0;
    uint8_t m_bPending = 0;
    uint8_t m_bRefresh = 0;
    std::unique_ptr<StrategyApp> m_pStrategyApp;
    HotKeyScreens m_HotKeyScreens;
    std::unique_ptr<Dialog> m_pOptionsMenu;
    std::unique_ptr<Dialog> m_pHotkeysScreen;
};

// Runs at process exit: shuts the game's application down and deletes it.
void ExitHandler();
// Hands the application to the exit handler (the entry point does this once).
void SetExitApplication(Application* application);
