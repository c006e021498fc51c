#pragma once
// The game's application object: the engine's application with the game's
// start-up configuration, its start-up and shutdown work, its frame update and
// its render hook. It owns the strategy half (StrategyApp) and the flags word
// that half reads and writes, the game definitions, the network objects of a
// hosted or joined game or battle, and the top-level screen.
//
// Other code never tears objects down under its own feet: it raises a request
// (quit, leave the game, end the battle, open the main menu) and the tick
// carries the requests out at one fixed point of the frame, in a fixed order.
#include "engine/core/GameAddress.h"
#include "engine/core/app/Application.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/ScreenRootPanel.h"
#include "game/app/AppSettings.h"
#include "game/app/CombatCommandThrottle.h"
#include "game/app/CombatGameFactory.h"
#include "game/app/HotKeyCommands.h"
#include "game/app/StrategyApp.h"
#include "game/app/StrategyAppNetworkHost.h"
#include "game/strategy/client/GameBrowserPanel.h"
#include "game/strategy/client/NatJoin.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/server/StrategyNetworkServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class AppChatLink;
class ChatWindow;
class ChatEntryPanel;
class CommScreen;
class GameDefinitions;
struct ChatEntryContext;
class IMainMenuHost;
class IntroSequence;
class LobbyScreenAppLink;
class MainMenu;
class MessageBoxQueue;
class OptionsMenuAppLink;
class Panel;
class ScreenshotKey;
class InputScript;
class MersenneTwister;
class StarMapScreen;
class StrategyAIRunner;
class StrategyScreenLink;
class StrategyHost;
class IStrategyHostApplication;
namespace platform {
class IMatchmakingService;
}
class StrategyNetworkClient;
class StrategyNetworkServer;
namespace platform {
class SingleInstance;
}

class Application : public IApplication, public IStrategyAppHost, public IPanelRootHost {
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
    // The start-up sequence (Init); false stops the program.
    bool OnStartup() override { return Init(); }
    bool Init();
    // Shutdown in its fixed order; what it leaves the destructor deletes.
    void OnShutdown() override;
    // The early update, first in every frame: services the network layer and
    // the matchmaking host.
    void Update() override;
    // The engine's keep-running test runs the tick.
    bool IsRunning() override { return Tick(); }
    // The per-frame work with the requests in their fixed order; false ends
    // the frame loop.
    bool Tick();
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
    void SetUIVisible(bool visible);

    // Requests the tick carries out at its fixed point of the next frame.
    void RequestQuit() { m_bQuitRequested = true; }
    void RequestLeaveStrategyGame() { m_bLeaveGameRequested = true; }
    void RequestEndCombat() { m_bEndCombatRequested = true; }
    void RequestOpenMainMenu() { m_bOpenMainMenu = true; }
    bool IsOpenMainMenuRequested() const { return m_bOpenMainMenu; }

    // The one screen under the root panel. The current one is deactivated
    // (a TopLevelScreen), detached and, when its retire-on-replace flag is
    // set, deleted at the start of the next tick; the new one is attached over
    // the whole root and activated. A panel that is no ScreenRootPanel (or
    // one without the flag) stays its owner's and is never deleted here.
    void SetActivePanelRoot(Panel* root);
    void RemoveActivePanelRoot();
    Panel* GetActivePanelRoot() const { return m_pActiveScreen; }
    // IPanelRootHost: a root being destroyed leaves no pointer behind.
    void ForgetPanelRoot(Panel* root) override;
    // The HUD-visible flag the current and every later top-level screen gets.
    void SetHudShown(bool shown);
    bool IsHudShown() const { return m_bHudShown; }
    // Makes a main menu the active root (kept when it is current already).
    void ShowMainMenu();
    bool IsMainMenuShown() const;
    MainMenu* GetMainMenu() const { return m_pMainMenu; }
    // New display options: the menu's scene is released and built again.
    void ResetMainMenuBackground();
    // The definitions and the strategy AI runner, at most once.
    void CreateStrategyAI();
    bool IsStrategyAICreated() const { return m_bStrategyAICreated; }
    void LoadDefinitions();
    // Reports the battle's outcome to the strategy game, then deletes the
    // battle's objects; without a strategy game it opens the main menu.
    void EndCombat();
    // The loaded battle has no combat screen and its end condition decided it.
    bool IsHeadlessBattleDecided() const;
    void LeaveStrategyGame();
    // The intro sequence runs from start-up until it has shown the maker's
    // splash; it draws the frames and takes the input meanwhile.
    bool HasTitleSequence() const { return m_pTitleSequence != nullptr; }
    IntroSequence* GetTitleSequence() const { return m_pTitleSequence.get(); }
    bool IsScenarioGame() const { return m_bScenarioGame; }
    void SetScenarioGame(bool scenario) { m_bScenarioGame = scenario; }
    // Set by the main menu (through its host) when it opens the tutorial.
    bool IsTutorialGame() const { return m_bTutorialGame; }
    void SetTutorialGame(bool tutorial) { m_bTutorialGame = tutorial; }
    // The main menu's host, for the front end's screens built over the menu.
    IMainMenuHost& GetMainMenuHost() const { return *m_pMainMenuLink; }
    void SetRefreshEffects() { m_bRefreshEffects = true; }
    bool IsRefreshEffectsSet() const { return m_bRefreshEffects; }

    // The screenshot key and the window's new size for the message boxes.
    bool PreHandleEvent(const InputEvent& event) override;
    // The events no panel took: the title sequence's, then the battle's or the
    // strategy main screen's keys.
    bool PostHandleEvent(const InputEvent& event) override;

    // The "music" setting: off, no music cue starts a track.
    bool IsMusicOn() const { return m_pSettings->m_bMusic; }
    uint64_t GetFrameCount() const { return m_FrameCount; }
    // The definitions read at start-up (tech tree, weapons, sections, default weapons).
    GameDefinitions* GetGameDefinitions() const { return m_pDefinitions.get(); }
    // Ends the program after that many frames; 0 runs until the window closes.
    // Set from QUORVANE_QUIT_AFTER_FRAMES, for automated runs.
    void SetQuitAfterFrames(uint64_t frames) { m_QuitAfterFrames = frames; }
    // What the program returns once the frame loop ends: 0 unless an
    // automated run's input script failed.
    int GetExitCode() const { return m_ExitCode; }
    void SetExitCode(int code) { m_ExitCode = code; }
    // The script named by QUORVANE_INPUT_SCRIPT; null without one.
    InputScript* GetInputScript() const { return m_pInputScript.get(); }
    // The lock of the one running copy; a second copy asks it to raise the window.
    void SetSingleInstance(platform::SingleInstance* instance) { m_pSingleInstance = instance; }
    StrategyApp* GetStrategyApp() const { return m_pStrategyApp.get(); }

    // IStrategyAppHost. Scripts and the strategy screens come with later parts
    // of the game: until then there is nothing to run or show.
    uint32_t GetStrategyFlags() const override { return m_StrategyFlags; }
    void SetStrategyFlags(uint32_t flags) override { m_StrategyFlags = flags; }
    IStrategyNetworkClient* GetStrategyNetworkClient() override { return m_pStrategyClient.get(); }
    SyncServer* GetCombatServer() override { return m_pCombatServer.get(); }
    SyncClient* GetCombatClient() override { return m_pCombatClient.get(); }
    void SetPendingFlag() override { m_bPending = 1; }
    void RunScriptHook(int32_t argument) override {}
    void PlayLeaveSound() override {}
    void RefreshGlobalState() override { m_bRefresh = 1; }
    // The strategy main screen's processing notice; null without the screen.
    IProcessingDialog* GetProcessingDialog() override;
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
    // The strategy main screen (ApplicationStrategyScreen.cpp): made for the
    // local client as its game starts, attached to the client's screens, made
    // the active root and the strategy commands' target; it goes as the
    // strategy layer stops.
    void ShowStrategyScreen(IStrategyClient* client) override;
    void OnStrategyStopped() override;
    // The current main screen, or null.
    StarMapScreen* GetStarMapScreen() const;
    // The script API's current client while a computer player's scripts run.
    void PushScriptClient(IStrategyClient* client) override;
    void PopScriptClient() override;
    // The running game's local client stays on the script client stack from
    // the game's start to its end.
    void SetScriptClient(IStrategyClient* client) override;
    void ForgetScriptClients() override;

    // Hosting and joining strategy games and battles (ApplicationHosting.cpp).
    // A game on one machine runs in process (mode 0), between machines over the
    // network (mode 1). Without a lobby screen the game goes on with no screen.
    bool HostStrategyGame(int32_t mode, bool flag, const GameSetupParams& setup);
    bool JoinStrategyGame(const StringTriple& address, const std::string& password);
    bool HostCombatGame(int32_t mode, const CombatLaunchRequest& request, float latency) override;
    // Over the network the machine is on; a machine on none first connects to
    // the address (as JoinByAddress does) and joins once connected.
    bool JoinCombatGame(const StringTriple& address, const char* password) override;
    // Called by the battle client when the launch parameters arrived.
    bool LoadCombatGame(SyncLoadObject& parameters, int32_t parameter);
    // Throttles and sends a combat command of the local player; false when
    // there is no battle client or the command was dropped.
    bool SubmitCombatCommand(NetMessage& command, bool bypass);
    // Makes the game known while it is hosted: on the LAN (in process, or with
    // flag set), else through our matchmaking server ([Network] MatchServer).
    // The host hosts the game itself, at once or once the service answered.
    bool CreateMatchmakingHost(int32_t mode, bool flag, const GameSetupParams& setup);
    StrategyHost* GetMatchmakingHost() const { return m_pMatchmakingHost.get(); }
    // Starts a join of the address (port -1: the HostPort setting), through
    // the peer's NAT introduction when one is given; false while one is under
    // way. The tick finishes it.
    bool JoinByAddress(const GameAddress& address, const std::string& password, const NatJoinPeer* peer,
                       bool showProgress);
    // 1 when sent, 0 without a strategy network client.
    int32_t SendToStrategyServer(NetMessage& message);
    bool IsStrategyServerReadyToLaunch() const;
    void LaunchStrategyGame();
    // The lobby of the strategy game just hosted or joined becomes the active
    // screen (none without an interface).
    void OpenLobbyScreen(bool host);
    void SubmitEncounterChoices(const CombatParticipantList& choices);
    bool StartStrategyGame(const GameSetupParams& launch, int32_t localPlayerIndex);
    static void FillConnectRequest(ConnectRequestPacket& packet, const std::string& password);
    // Shows the network error's text in a message box; 0 and 15 show nothing.
    void OnNetworkError(int32_t code);
    // 0 for an in-process strategy game (or none), 1 for a networked one.
    int32_t GetStrategyNetworkMode() const { return m_StrategyNetworkMode; }
    bool IsStrategyHost() const { return m_pStrategyServer != nullptr; }
    int32_t GetStrategyHostingMode() const override { return m_pStrategyServer ? m_StrategyNetworkMode : -1; }
    StrategyNetworkServer* GetStrategyServer() const { return m_pStrategyServer.get(); }
    StrategyNetworkClient* GetStrategyClient() const { return m_pStrategyClient.get(); }
    NatJoin* GetNatJoin() const { return m_pNatJoin.get(); }
    // Opens the game browser screen (the main menu's multiplayer entry, once
    // there is a main menu): its lists through our matchmaking server
    // ([Network] MatchServer) and the LAN scan; false while one is open.
    bool OpenGameBrowser(bool lanOnly);
    GameBrowserPanel* GetGameBrowser() const { return m_pGameBrowser.get(); }
    ICombatGame* GetCombat() const { return m_pCombat.get(); }
    CombatCommandThrottle& GetCommandThrottle() const { return *m_pCommandThrottle; }
    // The combat session's factory of battle objects; none, no battle can be
    // hosted. With a factory the battles it loads reach the application's
    // music (CombatSessionAppLinks).
    void SetCombatGameFactory(std::unique_ptr<ICombatGameFactory> factory);
    // The combat set-up screen (strategy screens) installs its opener here;
    // without one the encounters are answered automatically. Whoever opens
    // the set-up answers through SubmitEncounterChoices.
    void SetCombatSetupOpener(std::function<bool()> opener) { m_CombatSetupOpener = std::move(opener); }
    // A test's opener first; otherwise the strategy main screen's mode 9.
    bool OpenCombatSetup() override;

    // The chat of the running strategy game (ApplicationChat.cpp). The log is
    // none while no game runs or its client has no screens; a line added then
    // is dropped.
    ChatLog* GetChatLog() const;
    void AddChatLine(const char* text) override;
    // The chat window is open: the communication screen's chat page once the
    // strategy game has one, else the stand-alone chat window.
    bool IsChatWindowOpen() const;
    void SetChatWindowOpen(bool open);
    // Once a frame: lights the chat button for a new line from someone else.
    void UpdateChatNotify();
    bool IsNewChatPending() const { return m_ChatNotify.IsNewChatPending(); }
    void ClearNewChatPending() { m_ChatNotify.ClearNewChatPending(); }
    ChatWindow* GetChatWindow() const { return m_pChatWindow.get(); }
    // The entry the chat key and the screen bar open: the communication
    // screen's chat page in a strategy game, else the chat window's.
    ChatEntryPanel* GetChatEntry() const;
    // The window's entry and log follow the game that starts or stops.
    void AttachChatToGame();
    // Start-up: the network error handler and the network layer (false when it
    // does not start). The tick: the network layer's messages, the battle's and
    // the strategy game's network objects and the join. Shutdown: every network
    // object, then the network layer.
    bool StartNetworkLayer();
    void UpdateNetworkGames();
    void ReleaseNetworkGames();
    void ShutdownNetworkLayer();

    // The end of a battle of the strategy game (ApplicationCombatEnd.cpp):
    // the running battle's result goes to the strategy host for the strategy
    // network client's current encounter; false when nothing was sent.
    bool HandleEndCombat();

private:
    StrategyClient* RunningChatClient() const;
    void CreateChatWindow();
    void DestroyChatWindow();
    ChatEntryContext MakeChatEntryContext();
    // The game's chat page sends through this application and clears its new-chat notice.
    void ConnectCommChatPage(CommScreen& comm);
    // The frame clock's time; 0 before the engine made the clock.
    double GetFrameSeconds() const;
    void DeleteStrategyNetworkObjects();
    void DeleteCombatNetworkObjects();
    // The join by address; once connected it joins a battle (battle set) or a
    // strategy game.
    bool StartJoin(const GameAddress& address, const std::string& password, const NatJoinPeer* peer,
                   bool showProgress, bool battle);
    // Replaces the loaded battle (null: none) and points the battle's hot
    // keys at the new one.
    void SetCombat(std::unique_ptr<ICombatGame> combat);

    // One owner each. Deleted by OnShutdown or the destructor, in their orders.
    // The intro sequence while it runs.
    std::unique_ptr<IntroSequence> m_pTitleSequence;
    bool m_bOpenMainMenu = false;
    bool m_bStrategyAICreated = false;
    // The AI runner the clients ask for their computer players' AIs (counted).
    StrategyAIRunner* m_pAIRunner = nullptr;
    // The master tech tree, section and weapon dictionaries and default weapons.
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    Panel* m_pActiveScreen = nullptr; // owned only with the retire flag
    bool m_bHudShown = true;
    // Removed screens to delete at the start of the next tick, in removal order.
    std::vector<Panel*> m_PendingDeletes;
    // The stand-alone chat window (made at start-up) and what the hot keys
    // and the screen bar see of it.
    std::unique_ptr<ChatWindow> m_pChatWindow;
    std::unique_ptr<AppChatLink> m_pChatLink;
    StrategyClient* m_pChatClient = nullptr; // the client the window's entry sends through
    std::unique_ptr<MessageBoxQueue> m_pMessageQueue;
    bool m_bUIVisible = true;
    bool m_bQuitRequested = false;
    // Whether the running game's local client is on the script client stack.
    bool m_bScriptClientPushed = false;
    std::unique_ptr<ScreenshotKey> m_pScreenshotKey;
    std::unique_ptr<InputScript> m_pInputScript;
    int m_ExitCode = 0;
    std::unique_ptr<CombatCommandThrottle> m_pCommandThrottle = std::make_unique<CombatCommandThrottle>();
    // The combat session's factory of the battle objects below.
    std::unique_ptr<ICombatGameFactory> m_pCombatFactory;
    std::function<bool()> m_CombatSetupOpener;
    std::unique_ptr<SyncServer> m_pCombatServer;
    std::unique_ptr<SyncClient> m_pCombatClient;
    bool m_bEndCombatRequested = false;
    std::unique_ptr<ICombatGame> m_pCombat;
    std::unique_ptr<Dialog> m_pOptionsMenu;
    std::unique_ptr<Dialog> m_pHotkeysScreen;
    bool m_bLeaveGameRequested = false;
    int32_t m_StrategyNetworkMode = 0;
    // The new games' seeds of an automated run (QUORVANE_TEST_SEED); it
    // outlives the server that draws from it.
    std::unique_ptr<MersenneTwister> m_pTestLaunchRandom;
    std::unique_ptr<StrategyNetworkServer> m_pStrategyServer;
    std::unique_ptr<StrategyAppNetworkHost> m_pStrategyNetworkHost;
    std::unique_ptr<LobbyScreenAppLink> m_pLobbyLink;
    std::unique_ptr<StrategyNetworkClient> m_pStrategyClient;
    // The service and the application's side for the matchmaking host; they
    // outlive it.
    std::unique_ptr<platform::IMatchmakingService> m_pMatchmakingService;
    std::unique_ptr<IStrategyHostApplication> m_pMatchmakingLink;
    std::unique_ptr<StrategyHost> m_pMatchmakingHost;
    std::unique_ptr<INatJoinApplication> m_pNatJoinLink;
    std::unique_ptr<INatJoinTransport> m_pJoinTransport;
    std::unique_ptr<NatJoin> m_pNatJoin;
    std::unique_ptr<platform::IMatchmakingService> m_pBrowserService;
    std::unique_ptr<IGameBrowserHost> m_pBrowserLink;
    std::unique_ptr<GameBrowserPanel> m_pGameBrowser;
    bool m_bCloseGameBrowser = false;
    bool m_bNetworkStarted = false;
    std::unique_ptr<AppSettings> m_pSettings;
    // The main menu while it is the active root (owned as such); what it asks
    // of the application goes through the link.
    MainMenu* m_pMainMenu = nullptr;
    std::unique_ptr<IMainMenuHost> m_pMainMenuLink;
    // Without a panel manager (headless) there is no menu to show: this flag
    // says it would be shown.
    bool m_bMainMenuShown = false;
    bool m_bShuttingDown = false;
    // The strategy AI runner (m_pStrategyAI) comes with the AI runner issue.
    bool m_bJoinRequested = false;
    GameAddress m_JoinAddress;
    std::string m_JoinPassword;
    bool m_bScenarioGame = false;
    bool m_bTutorialGame = false;
    bool m_bRefreshEffects = false;

    // This program's own, beyond the list above.
    platform::SingleInstance* m_pSingleInstance = nullptr;
    std::vector<std::string> m_CommandLine;
    uint64_t m_FrameCount = 0;
    uint64_t m_QuitAfterFrames = 0;
    ChatNotify m_ChatNotify;
    uint32_t m_StrategyFlags = 0;
    uint8_t m_bPending = 0;
    uint8_t m_bRefresh = 0;
    // What the strategy main screen asks of the application; it outlives the
    // strategy half, whose client owns the screen.
    std::unique_ptr<StrategyScreenLink> m_pStrategyScreenLink;
    std::unique_ptr<StrategyApp> m_pStrategyApp;
    HotKeyScreens m_HotKeyScreens;
    // Makes the hot-key list for the hot-key command.
    std::unique_ptr<IHotKeyDialogFactory> m_pHotkeysFactory;
    std::unique_ptr<OptionsMenuAppLink> m_pOptionsMenuLink;
};

// Runs at process exit: shuts the game's application down and deletes it.
void ExitHandler();
// Hands the application to the exit handler (the entry point does this once).
void SetExitApplication(Application* application);
