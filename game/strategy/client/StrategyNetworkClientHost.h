#pragma once
// What the strategy network client asks of the game's application: the
// strategy game on this machine (its load, its local strategy clients and
// their screens), the battles it hosts or joins, the automatic save and the
// chat log and message boxes. The application sits above the client layer and
// installs its implementation; tests use small fakes. Every operation has a
// harmless default, so a machine without screens (a headless client, a test)
// implements only what it has.
#include "engine/net/NetClientRecord.h"

#include <cfloat>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class CombatParticipantList;
class IStrategyClient;
class NetMessage;
class SNMEncounterProgress;
class SNMLobbyChat;
class SNMRunAI;
class StrategyServer;
class SyncClient;
class SyncLoadObject;
class SyncServer;
class TurnEncounter;

class IStrategyNetworkClientHost {
public:
    virtual ~IStrategyNetworkClientHost() = default;

    // The game.
    // Loads the strategy game the NMLoad contents describe (the application's
    // game start); the machine's strategy server, or null when it failed.
    virtual StrategyServer* LoadStrategyGame(SyncLoadObject* settings, int32_t value) { return nullptr; }
    // A strategy game is running on this machine.
    virtual bool IsGameRunning() const { return false; }
    // This machine hosts the strategy game (it holds the network server).
    virtual bool IsStrategyHost() const { return false; }
    // The transport mode the strategy game itself runs on (0 in-process, 1 network).
    virtual int32_t GetStrategyNetworkMode() const { return 0; }
    // The first SNMResumePlaying: the game counts as started (the chat line
    // that every player has loaded).
    virtual void MarkGameStarted() {}
    // The application's leave-the-game request, carried out at its next update.
    virtual void RequestLeaveGame() {}

    // The local strategy clients: the current (human) one first when there is
    // one, then the computer players run here, in the application's order.
    virtual int32_t GetLocalClientCount() const { return 0; }
    virtual IStrategyClient* GetLocalClient(int32_t index) const { return nullptr; }
    // The human player's client of this machine; null when none.
    virtual IStrategyClient* GetCurrentClient() const { return nullptr; }
    // Hands a received message to a local client's handler of it (chat,
    // alliance notices, communication messages, AI relation values).
    virtual void DeliverToClient(IStrategyClient& client, NetMessage& message) {}
    // The turn cycle of a local client: its orders are closed (the player
    // ended the turn), the end-turn delay left, the turn time left (the
    // largest float without a limit), and the end of its turn forced.
    virtual bool AreOrdersClosed(const IStrategyClient& client) const { return false; }
    virtual float GetEndTurnDelayLeft(const IStrategyClient& client) const { return 0.0f; }
    virtual float GetTurnTimeLeft(const IStrategyClient& client) const { return FLT_MAX; }
    virtual void ForceEndTurn(IStrategyClient& client) {}
    // Plays the speech events queued for the turn start.
    virtual void PlayTurnStartSpeech() {}
    // The application's synchronisation check of its clients against the server.
    virtual void SyncCheck() {}
    virtual void KillAI(uint32_t playerId) {}
    virtual void RunAI(const SNMRunAI& message) {}

    // Screens.
    virtual bool HasStarMapScreen() const { return false; }
    virtual void RefreshStarMapPanels() {}
    // Opens the combat setup dialog for the turn's encounters; false when it
    // could not be opened (no screen, or it is open already).
    virtual bool OpenCombatSetup() { return false; }
    virtual void ShowEncounterProgress(const SNMEncounterProgress& progress) {}
    virtual void ShowLobbyChat(const SNMLobbyChat& chat) {}
    // The local player's name in this machine's lobby slot; "" without one.
    virtual std::string GetLobbySlotName() const { return std::string(); }
    virtual void AddChatLine(const std::string& text) {}
    // A message box with the two texts.
    virtual void ShowMessageBox(const std::string& title, const std::string& text) {}
    // The host-migration dialog: opened with its text (one open dialog is
    // replaced), and closed. onClosed runs when the dialog ends by itself
    // (the player cancelled), not when CloseDialog closes it.
    virtual void OpenHostMigrationDialog(const std::string& text, std::function<void()> onClosed) {}
    virtual void CloseDialog() {}

    // Battles.
    // sessionKey: what every connection to the battle must carry.
    virtual bool HostCombatGame(int32_t mode, uint8_t flags, const std::string& missionFile, float latency,
                                const std::string& sessionKey)
    {
        return false;
    }
    virtual bool JoinCombatGame(const StringTriple& address, const std::string& password) { return false; }
    // The battle's network objects on this machine; null when none exists.
    virtual SyncServer* GetCombatServer() const { return nullptr; }
    virtual SyncClient* GetCombatClient() const { return nullptr; }
    // Launches the encounter's battle with the host's assignments.
    virtual void LaunchCombat(const TurnEncounter& encounter, const CombatParticipantList& launchList,
                              const std::vector<std::pair<std::string, int32_t>>& participants)
    {
    }
    // The running battle's time limit and the time played; false without a battle.
    virtual bool GetBattleTime(float& outLimit, float& outElapsed) const { return false; }

    // The automatic save of the running game: its path, "" when nothing was saved.
    virtual std::string AutoSave() { return std::string(); }
    // The current player profile's settings file; "" without a profile.
    virtual std::string GetProfileFileName() const { return std::string(); }
    // Seconds of the high-resolution clock.
    virtual double GetClockSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};
