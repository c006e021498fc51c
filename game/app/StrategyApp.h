#pragma once
// The game application's strategy half: the one place through which screens,
// scripts and the network client reach the strategy game running on this
// machine. It holds the local strategy server (every machine runs one in
// lockstep), the local human player's client and one client per computer
// player run here, and it holds back computer players' new-turn events until
// the human's turn is over, delivering them behind a "processing" dialog.
//
// The game's application owns it and keeps the flags word it reads and writes
// (bit 0x4: a strategy game is running; 0x2 and 0x8: two switches), and hands
// it what it needs of the application through IStrategyAppHost.
#include "engine/core/Math.h"
#include "engine/net/NetClientRecord.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class DialogManager;
class DrawDevice;
class GameSetupParams;
class LocalStrategyServer;
class RefCounted;
class SNMRunAI;
class ShipIconGenerator;
class StrategySceneRenderer;
class SystemColourTable;
class StrategyClient;
class StrategyNetworkServer;
class StrategyPlayer;
class SyncClient;
class SyncServer;

// What a battle host is started with: the launch flags byte and the launch text.
struct CombatLaunchRequest {
    uint8_t m_Flags = 0;
    std::string m_Text;
    // A strategy game's battle: the key its connections must carry; empty
    // for a skirmish, which admits any.
    std::string m_SessionKey;
};

// The strategy screen's processing dialog.
class IProcessingDialog {
public:
    virtual ~IProcessingDialog() = default;
    virtual void Open(const char* title) = 0;
    // The player whose turn start runs now: the dialog shows the title and,
    // while the player is still in the game, its name.
    virtual void SetPlayer(const StrategyPlayer* player) = 0;
    virtual void ClearPlayer() = 0;
    virtual void Close() = 0;
};

// The load-bar screen shown while a strategy game starts.
class ILoadingScreen {
public:
    virtual ~ILoadingScreen() = default;
    // Draws the screen; unless forced, at most every 0.15 seconds.
    virtual void Draw(bool force) = 0;
};

// A listener the strategy layer registers with an owner for the length of a
// game; the owner is reference counted.
class StrategyLayerListener {
public:
    virtual ~StrategyLayerListener() = default;
};

class StrategyLayerListenerOwner {
public:
    virtual ~StrategyLayerListenerOwner() = default;
    virtual void DetachListener(StrategyLayerListener* listener) = 0;
    virtual void Release() = 0;
};

// What the strategy half asks of the game's application.
class IStrategyAppHost {
public:
    virtual ~IStrategyAppHost() = default;

    virtual uint32_t GetStrategyFlags() const = 0;
    virtual void SetStrategyFlags(uint32_t flags) = 0;
    // The strategy network client; null when none exists.
    virtual IStrategyNetworkClient* GetStrategyNetworkClient() = 0;
    // The battle's network objects; null when none exists.
    virtual SyncServer* GetCombatServer() = 0;
    virtual SyncClient* GetCombatClient() = 0;

    virtual bool HostCombatGame(int32_t mode, const CombatLaunchRequest& request, float latency) = 0;
    virtual bool JoinCombatGame(const StringTriple& address, const char* password) = 0;
    // Sets the application's pending byte switch to 1.
    virtual void SetPendingFlag() = 0;
    virtual void RunScriptHook(int32_t argument) = 0;
    virtual void PlayLeaveSound() = 0;
    virtual void RefreshGlobalState() = 0;

    // The strategy screen's processing dialog; null when no strategy screen exists.
    virtual IProcessingDialog* GetProcessingDialog() = 0;
    // The host-side clock, in seconds, and a sleep of the main thread.
    virtual double GetClockSeconds() = 0;
    virtual void SleepMilliseconds(int32_t milliseconds) = 0;

    // Makes the client the script API's current one while a computer player's
    // saved data is loaded (its scripts may run then), and restores the one
    // before. Nothing to do while the script API has no current client.
    virtual void PushScriptClient(IStrategyClient* client) {}
    virtual void PopScriptClient() {}

    // The hosting mode of the strategy network server: -1 without one (or
    // once it shut down), 0 for the transport it was started with, 1 for an
    // internet game.
    virtual int32_t GetStrategyHostingMode() const { return -1; }

    // The start and end of a strategy game (StrategyApp::StartGame, EndGame).
    // The settings file of the current player profile; "" without a profile.
    virtual std::string GetProfileFileName() const { return std::string(); }
    // A line of the chat log.
    virtual void AddChatLine(const char* text) {}
    // A loading screen attached to the current screen; null when none can be shown.
    virtual std::unique_ptr<ILoadingScreen> CreateLoadingScreen() { return nullptr; }
    // Shows the strategy client's main screen.
    virtual void ShowStrategyScreen(IStrategyClient* client) {}
    // The script interface's current client, and forgetting every client.
    virtual void SetScriptClient(IStrategyClient* client) {}
    virtual void ForgetScriptClients() {}
    // The strategy layer stopped (the game ended).
    virtual void OnStrategyStopped() {}
    // The draw device the strategy scenes are drawn on; null on a machine
    // that draws nothing.
    virtual DrawDevice* GetStrategyDrawDevice() { return nullptr; }
    // The application's root panel, which the strategy half's dialogs are
    // centred in, and the manager they open in (null: the current one).
    virtual Rect GetRootPanelRect() const { return Rect{0, 0, 1024, 768}; }
    virtual DialogManager* GetDialogManager() const { return nullptr; }
    // The combat set-up for the turn's encounters opens; false when there is
    // none to open (the encounters are then answered at once, automatically).
    virtual bool OpenCombatSetup() { return false; }
};

// The running game that saving during play works on: registered with
// SetSavingGame for the application's lifetime. It is also the host of every
// strategy client it makes (IClientHost).
class StrategyApp : public ISavingGame, public IClientHost {
public:
    enum Flag : uint32_t {
        // Fleets refuel by default: set from construction on, then as the
        // profile's "DefaultAutoRefuel" says when a game starts.
        FLAG_AUTO_REFUEL = 0x1,
        FLAG_SCRIPT_HOOK = 0x2, // run the script hook
        // The same switch: set while the loading screen of a starting game shows.
        FLAG_LOADING_SCREEN = 0x2,
        FLAG_RUNNING = 0x4,   // a strategy game is running
        FLAG_LEFT_GAME = 0x8, // the player has left the game
    };
    static constexpr float kMaxProcessingTime = 10.0f;

    explicit StrategyApp(IStrategyAppHost& host);
    ~StrategyApp();
    StrategyApp(const StrategyApp&) = delete;
    StrategyApp& operator=(const StrategyApp&) = delete;

    // The one StrategyApp of the program (the latest constructed and alive), or null.
    static StrategyApp* GetInstance();

    // Starts the strategy game the launch settings describe on this machine:
    // the server (a new game, or the saved game loaded), the local player's
    // client for the player of that index, the loading screen while it
    // starts and the scene renderer. A running game is ended first. False,
    // with a log line and nothing left running, when the saved game's name is
    // unusable, the server cannot start the game or the index names no player.
    bool StartGame(const GameSetupParams& launch, int32_t localPlayerIndex, bool networkGame);
    // Ends the game: the application hears that the strategy layer stopped
    // (when a game ran), then the clients go, last first, then the server.
    void EndGame();
    // The strategy server this machine runs; null without a game.
    LocalStrategyServer* GetStrategyServer() const { return m_pStrategyServer; }
    SystemColourTable* GetSystemColourTable() const { return m_pColourTable.get(); }
    ILoadingScreen* GetLoadingScreen() const { return m_pLoadingScreen.get(); }
    bool IsLoadingScreenShowing() const { return (m_Host.GetStrategyFlags() & FLAG_LOADING_SCREEN) != 0; }
    bool IsAutoRefuelDefault() const { return (m_Host.GetStrategyFlags() & FLAG_AUTO_REFUEL) != 0; }
    StrategySceneRenderer* GetSceneRenderer() const { return m_pSceneRenderer.get(); }
    // The ship icons of the running game's screens; null without a game.
    ShipIconGenerator* GetShipIconGenerator() const { return m_pIconGenerator.get(); }

    // The running flag, kept in step with the strategy model's game flag.
    bool IsRunning() const;
    void SetRunning(bool running);

    // Entry points.
    IStrategyClient* GetClient() const { return m_pLocalClient; }
    ClientUI* GetClientState() const;
    IStrategyClient* GetRunningClient() const;
    StrategyPlayer* GetLocalPlayer() const;
    // Sends through the strategy network client, only while a game runs.
    void SendMessage(NetMessage& message);
    // Sends without the running test (the lobby's slot screens).
    void SendMessageUnchecked(NetMessage& message);
    void SendChat(const char* text);
    int32_t GetNetworkClientId() const;
    bool HostCombat(int32_t mode, const CombatLaunchRequest& request, float latency);
    bool JoinCombat(const StringTriple& address, const char* password);
    bool SendCombatSetup(const CombatParticipantList& choices);
    void SetPendingFlag();
    void RunScriptHookIfEnabled();
    void OnLeaveGame();
    // Seconds left and the limit of the encounter-selection timer; both
    // 3.4028235e38 when no game runs or the timer is not running.
    void GetEncounterTimer(float* outTime, float* outLimit) const;

    // Clients and server. The clients vector owns every local client; the
    // local (human) client is one of them or null.
    void SetServer(std::unique_ptr<IStrategyServer> server);
    IStrategyServer* GetServer() const { return m_pServer.get(); }
    void AddClient(std::unique_ptr<IStrategyClient> client);
    void SetLocalClient(IStrategyClient* client) { m_pLocalClient = client; }
    const std::vector<std::unique_ptr<IStrategyClient>>& GetClients() const { return m_Clients; }
    const std::vector<uint32_t>& GetHeldPlayers() const { return m_HeldPlayers; }
    // Seconds, kept within 0 to 10.
    void SetMinProcessingTime(float seconds);
    float GetMinProcessingTime() const { return m_MinProcessingTime; }

    // Services.
    IStrategyClient* FindClient(uint32_t playerId) const;
    static IStrategyClient* FindClientGlobal(uint32_t playerId);
    StrategyAIContext* FindAIContextById(uint32_t playerId) const;
    StrategyAIContext* FindAIContext(const StrategyPlayer* player) const;
    // The host's network server asks the computer players this machine runs
    // about their encounters: each answers through its AI's ChooseEncounter;
    // a player without an AI here leaves the encounter to the rules.
    void InstallAIEncounterDecider(StrategyNetworkServer& server);
    // Destroys the computer player's client; the id also leaves the held
    // players and the started computer players. Never the local client.
    void KillAI(uint32_t playerId);

    // Computer players run on this machine (StrategyAppAI.cpp).
    // Makes a client for the computer player, seeded with the seed, sending
    // through this application, and attaches an AI to it. With a saved game
    // (a path, null or "" for none) the AI gets back the data it kept there.
    // A client made before for the player is destroyed first. Refused, with a
    // log line and no client, without a server, for an unknown player and for
    // a human player. When no AI can be made the client stays (it follows the
    // game; a later RunAI may give it an AI), and the failure is logged.
    void RunAI(uint32_t playerId, const char* savedGame, bool flag, uint32_t seed);
    // RunAI for the host's SNMRunAI: its saved game only inside SavedGames/
    // or Temp/; a name that gives no such path runs the AI without saved data.
    void RunAI(const SNMRunAI& message, uint32_t seed);
    // The client RunAI made for the player; null when none.
    StrategyClient* FindAIClient(uint32_t playerId) const;
    // The clients RunAI made, oldest first; the clients vector owns them.
    const std::vector<StrategyClient*>& GetAIClients() const { return m_AIClients; }
    // The computer players whose AI was started here while their status was 0:
    // their client came during their turn, after the turn's start.
    const std::vector<uint32_t>& GetStartedAIPlayers() const { return m_StartedAIPlayers; }
    // Each started computer player's client gets the turn start it missed,
    // held with the other computer players' (Update does it every frame);
    // the list is then empty.
    void HoldMissedTurnStarts();

    void SyncLocalClients(int32_t flag);
    void SyncCheck();
    void Update();
    void DeliverHeldTurnStarts();
    // The server's event callback.
    void OnServerEvent(uint32_t playerId, int32_t eventId, const StrategyEvent* record);
    // The same as a plain function, for the server, on the one StrategyApp.
    static void DispatchServerEvent(uint32_t playerId, int32_t eventId, const StrategyEvent* record);
    static const char* GetCombatMissionFile(const IStrategyEncounter& encounter);
    StringTriple GetNetworkStatus() const;
    std::string GetLocalAddress() const;

    // The strategy layer's render objects cached for the game; takes a reference.
    void CacheRenderObject(RefCounted* object);
    // The listener the layer keeps for the game and its owner; the owner's
    // reference passes to the StrategyApp.
    void SetLayerListener(std::unique_ptr<StrategyLayerListener> listener, StrategyLayerListenerOwner* owner);
    // At the end of a strategy game: releases the cached render objects, then
    // detaches and destroys the listener and releases its owner. At exit it
    // also lets go of the scene renderer, before the draw device goes.
    void Shutdown();

    // Saving during play (ISavingGame).
    // The path of the saved game the game was started from or saved to last.
    void SetSavedGamePath(const std::string& path) { m_SavedGamePath = path; }
    IStrategySim* GetSimulation() const override;
    bool IsActive() const override { return IsRunning(); }
    int32_t GetLocalClientCount() const override { return static_cast<int32_t>(m_Clients.size()); }
    IStrategyClient* GetLocalClient(int32_t index) const override;
    ISerializable* BorrowAIState(IStrategyClient& client) override;
    void ReturnAIState(IStrategyClient& client, ISerializable* state) override {}
    bool CopyPendingOrders(IStrategyClient& client, PlayerOrders& out) const override;
    int32_t GetHostingMode() const override { return m_Host.GetStrategyHostingMode(); }
    std::string GetSavedGamePath() const override { return m_SavedGamePath; }
    // The automatic save of the running game (see ::Autosave); the path
    // written, or "" when nothing was.
    std::string Autosave(bool plain);

    // The clients' host (IClientHost).
    bool IsCurrentClient(const StrategyClient& client) const override;
    // The network server of this machine runs in process (hosting mode 0).
    bool IsSinglePlayerGame() const override { return m_Host.GetStrategyHostingMode() == 0; }
    // The plain automatic save, as the local player ends the turn.
    void AutoSave() override;
    // The profile's EndTurnDelay game option, in whole seconds within 0 to 30.
    float GetEndTurnDelay() const override;
    StrategyServer* GetMachineServer() const override;
    // From the strategy network client's list of the connected users.
    std::string GetUserNameForSlot(int32_t slot) const override;
    std::string GetUserNameForPlayer(int32_t playerIndex) const override;

private:
    void RemoveClient(IStrategyClient* client);
    void SetFlag(uint32_t flag, bool value);
    // StartGame's steps that read the settings and the profile.
    void ReadGameOptions();
    // A loaded game's pending orders of the local player, when the save kept them.
    void RestorePendingOrders(const GameSetupParams& launch, StrategyClient& client);
    // StartGame gave up: everything it made goes, with the line logged.
    bool AbortStart(const char* reason);
    // The saved data of the client's AI from the saved game, handed to the AI.
    void LoadAICustomData(StrategyClient& client, StrategyAIContext& ai, const char* savedGame);

    IStrategyAppHost& m_Host;
    std::unique_ptr<IStrategyServer> m_pServer;
    IStrategyClient* m_pLocalClient = nullptr;
    std::vector<std::unique_ptr<IStrategyClient>> m_Clients;
    std::vector<uint32_t> m_HeldPlayers;
    std::vector<StrategyClient*> m_AIClients;
    std::vector<uint32_t> m_StartedAIPlayers;
    float m_MinProcessingTime = 1.0f;
    std::vector<RefCounted*> m_RenderCache;
    std::unique_ptr<StrategyLayerListener> m_pLayerListener;
    StrategyLayerListenerOwner* m_pLayerListenerOwner = nullptr;
    std::string m_SavedGamePath;
    // The game this machine runs: the server (owned as m_pServer), the star
    // colours of a new galaxy, the loading screen while the game starts.
    LocalStrategyServer* m_pStrategyServer = nullptr;
    std::unique_ptr<SystemColourTable> m_pColourTable;
    std::unique_ptr<ILoadingScreen> m_pLoadingScreen;
    std::unique_ptr<StrategySceneRenderer> m_pSceneRenderer;
    std::unique_ptr<ShipIconGenerator> m_pIconGenerator;
};

// Creates "SavedGames" in the working directory; an existing one is no error.
bool EnsureSavedGamesDirectory();
// A 32-bit seed for a new game, drawn on the host only from the operating
// system's random source; the seed travels to the other machines in the game's
// set-up.
uint32_t MakeRandomSeed();
