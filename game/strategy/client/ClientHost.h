#pragma once
// What a strategy client asks of the application that made it and the network
// session it runs in. Every answer has a neutral default for a client that has
// no host (a test's client, a client before the application gave it one).
#include <cstdint>
#include <string>

class StrategyClient;
class StrategyServer;

class IClientHost {
public:
    virtual ~IClientHost() = default;
    // The client is the application's current client (the local human's).
    virtual bool IsCurrentClient(const StrategyClient& client) const { return false; }
    // The game runs on the in-process, single-player network server.
    virtual bool IsSinglePlayerGame() const { return false; }
    // Saves the game as the automatic save.
    virtual void AutoSave() {}
    // Seconds between ending the turn and sending the orders.
    virtual float GetEndTurnDelay() const { return 3.0f; }
    // The strategy server this machine runs; null when there is none.
    virtual StrategyServer* GetMachineServer() const { return nullptr; }
    // The name of the user on the lobby slot or playing the player; empty
    // when nobody matches or no session runs.
    virtual std::string GetUserNameForSlot(int32_t slot) const { return std::string(); }
    virtual std::string GetUserNameForPlayer(int32_t playerIndex) const { return std::string(); }
};
