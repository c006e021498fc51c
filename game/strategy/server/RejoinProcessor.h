#pragma once
// Brings clients that connected during a running game into it, between two
// turns: they receive the host's last autosave and load it while the others
// wait. The strategy network server creates one when such clients are
// waiting and polls it each frame until it is done.
//
// This is its first form: the game state the rejoining clients would load
// comes with the application's game start, so Init refuses and the server
// turns the clients away and resumes the game for the others.
#include <cstdint>
#include <string>
#include <vector>

class NetClientRecord;
class StrategyNetworkServer;

class RejoinProcessor {
public:
    // Takes the clients to bring in. False (logged) without clients or while
    // the game cannot be handed to them.
    bool Init(StrategyNetworkServer* server, const std::vector<NetClientRecord*>& clients);
    // True once every client is in the game (or gone).
    bool Update();
    // A client that left is no longer waited for.
    void RemoveClient(NetClientRecord* client);

    const std::vector<NetClientRecord*>& GetClients() const { return m_Clients; }

private:
    StrategyNetworkServer* m_pServer = nullptr;
    std::vector<NetClientRecord*> m_Clients;
    std::string m_SavePath;
};
