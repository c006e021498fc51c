#pragma once
// What the strategy host (StrategyHost.h) asks of the application that hosts
// the game and of the network server that runs it. The application and the
// strategy network server implement these; tests use small fakes.
#include <cstdint>
#include <string>

class HostSettings;
class PlayerSlotList;
class IStrategySim;

class IStrategyHostApplication {
public:
    virtual ~IStrategyHostApplication() = default;
    // Creates the host's strategy network server and client; false when
    // hosting fails.
    virtual bool HostStrategyGame(int32_t mode, bool flag, const HostSettings& settings) = 0;
    // Asks the application to give up hosting.
    virtual void SetAbortHosting(bool abort) = 0;
    // Shows a text in the current front-end panel's notice label.
    virtual void ShowFrontEndNotice(const std::string& text) {}
};

// The host's strategy network server, as the matchmaking answers read it.
class IStrategyHostServer {
public:
    virtual ~IStrategyHostServer() = default;
    // Null when the server has no slot list.
    virtual const PlayerSlotList* GetSlotList() const = 0;
    // The server is past the lobby (its state is neither 0 nor 1).
    virtual bool IsGameInProgress() const = 0;
    virtual int32_t GetClientConnectionCount() const = 0;
    // "" for an index outside the list.
    virtual std::string GetClientConnectionName(int32_t index) const = 0;
    // The client id of the connection; -1 for an index outside the list.
    virtual int32_t GetClientConnectionId(int32_t index) const = 0;
    // The running strategy server; null before the game started.
    virtual const IStrategySim* GetRunningGame() const { return nullptr; }
};
