#pragma once
// What the game application's strategy half (StrategyApp) asks of the objects
// that run a strategy game on this machine: the strategy clients (the local
// human player's and one per computer player run here), the local strategy
// server that every machine runs in lockstep, the strategy network client and
// the encounters whose battles it launches. The strategy server and client
// classes implement these; the application never sees their own types, and
// tests use small fakes.
#include <cstdint>
#include <string>

class ClientListener;
class ClientUI;
class IStrategySim;
class CombatParticipantList;
class IStarSystem;
class NetMessage;
class PlayerOrders;
class StrategyAIContext;
class StrategyPlayer;

// The base of every record the strategy server hands a client with an event.
// A record belongs to its sender and lives for the one call.
class StrategyEvent {
public:
    virtual ~StrategyEvent() = default;
};

// The server's event callback: the recipient player's network id, the event
// id and its record.
using StrategyEventCallback = void (*)(uint32_t playerId, int32_t eventId, const StrategyEvent* record);

// One player's strategy client on this machine.
class IStrategyClient {
public:
    virtual ~IStrategyClient() = default;
    // The network id of the client's player.
    virtual uint32_t GetPlayerId() const = 0;
    // The client's own copy of its player; null before the game set it up.
    virtual StrategyPlayer* GetPlayer() const = 0;
    // The per-frame update (it runs the turn's time-out).
    virtual void Update() = 0;
    virtual bool HasEndedTurn() const = 0;
    // Seconds left of the turn timer; 3.4028235e38 when no timer runs.
    virtual float GetTurnTimeLeft() const = 0;
    // Applies one server event.
    virtual bool HandleEvent(int32_t eventId, const StrategyEvent* record) = 0;
    // The computer player's AI; null for a human player's client.
    virtual StrategyAIContext* GetAIContext() const = 0;
    // The encounter-selection timer: its limit (3.4028235e38 when it is not
    // running) and the seconds left.
    virtual float GetEncounterTimeLimit() const = 0;
    virtual float GetEncounterTimeLeft() const = 0;
    // The screens' state of the client; null when it has none.
    virtual ClientUI* GetClientUI() const = 0;
    // Saving during play: a copy of the player's current turn orders; false
    // when the client keeps none.
    virtual bool CopyPendingOrders(PlayerOrders& out) const { return false; }
    // The listener that hears the client's events (a computer player's AI);
    // null for none.
    virtual ClientListener* GetListener() const { return nullptr; }
};

// The strategy server this machine runs.
class IStrategyServer {
public:
    virtual ~IStrategyServer() = default;
    // Forgets what the server kept for a client that has gone.
    virtual void CleanupClient(uint32_t playerId) = 0;
    // Sends the events that bring the player's client up to date: partial
    // leaves out the game, the players and the systems, full sends every
    // system; flag is handed back in the last event.
    virtual void SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag) = 0;
    // The server's own player of that index, or null.
    virtual StrategyPlayer* GetPlayerByIndex(int32_t index) const = 0;

    // Running computer players on this machine (RunAI).
    // The player registered under the network id in the game's id map; null
    // for an unknown id or an object that is no player.
    virtual StrategyPlayer* FindPlayerByNetworkId(uint32_t playerId) const { return nullptr; }
    // A client of this machine now plays the computer player; fromSave: its
    // AI goes on from a saved game.
    virtual void OnAIClientCreated(uint32_t playerId, bool fromSave) {}
    // The AI made for the computer player's client on this machine.
    virtual void RegisterAI(uint32_t playerId, StrategyAIContext* ai) {}

    // Saving during play: the simulation the server runs; null when it has
    // none to save.
    virtual IStrategySim* GetSimulation() const { return nullptr; }
};

// The network side of this machine's strategy game.
class IStrategyNetworkClient {
public:
    virtual ~IStrategyNetworkClient() = default;
    virtual void SendMessage(NetMessage& message) = 0;
    virtual void SendChat(const char* text) = 0;
    virtual int32_t GetClientId() const = 0;
    // Sends the local player's encounter choices from the combat setup dialog.
    virtual bool SendCombatSetup(const CombatParticipantList& choices) = 0;
    // The name of the connected user who holds the lobby slot or plays the
    // player of that index; empty when nobody matches.
    virtual std::string GetUserNameForSlot(int32_t slot) const { return std::string(); }
    virtual std::string GetUserNameForPlayer(int32_t playerIndex) const { return std::string(); }
};

// Where an encounter takes place.
class IStrategyEncounter {
public:
    virtual ~IStrategyEncounter() = default;
    // The star system; null outside a system.
    virtual IStarSystem* GetEncounterSystem() const = 0;
    // The encounter lies on a node line.
    virtual bool IsInNodeSpace() const = 0;
};
