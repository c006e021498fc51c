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
#include "engine/net/NetClientRecord.h"
#include "game/strategy/model/SavingDuringPlay.h"
#include "game/strategy/model/StrategyAppLinks.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class RefCounted;
class SNMRunAI;
class StrategyClient;
class SyncClient;
class SyncServer;

// What a battle host is started with: the launch flags byte and the launch text.
struct CombatLaunchRequest {
    uint8_t m_Flags = 0;
    std::string m_Text;
};

// The strategy screen's processing dialog.
class IProcessingDialog {
public:
    virtual ~IProcessingDialog() = default;
    virtual void Open(const char* title) = 0;
    virtual void SetPlayer(const char* text) = 0;
    virtual void ClearPlayer() = 0;
    virtual void Close() = 0;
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
};

// The running game that saving during play works on: registered with
// SetSavingGame for the application's lifetime.
class StrategyApp : public ISavingGame {
public:
    enum Flag : uint32_t {
        FLAG_DEFAULT = 0x1,     // set from construction on
        FLAG_SCRIPT_HOOK = 0x2, // run the script hook
        FLAG_RUNNING = 0x4,     // a strategy game is running
        FLAG_LEFT_GAME = 0x8,   // the player has left the game
    };
    static constexpr float kMaxProcessingTime = 10.0f;

    explicit StrategyApp(IStrategyAppHost& host);
    ~StrategyApp();
    StrategyApp(const StrategyApp&) = delete;
    StrategyApp& operator=(const StrategyApp&) = delete;

    // The one StrategyApp of the program (the latest constructed and alive), or null.
    static StrategyApp* GetInstance();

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
    // The computer players whose AI was started here while their status was 0.
    const std::vector<uint32_t>& GetStartedAIPlayers() const { return m_StartedAIPlayers; }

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
    // detaches and destroys the listener and releases its owner.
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

private:
    void RemoveClient(IStrategyClient* client);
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
};

// Creates "SavedGames" in the working directory; an existing one is no error.
bool EnsureSavedGamesDirectory();
// A 32-bit seed for a new game, drawn on the host only from the operating
// system's random source; the seed travels to the other machines in the game's
// set-up.
uint32_t MakeRandomSeed();
