#pragma once
// Brings clients that connected during a running game into it, between two
// turns: they receive the host's last autosave and load it while the others
// wait, then take their players back from the computer players that ran them.
// The strategy network server creates one when such clients are waiting and
// polls it each frame until it is done.
//
// What the clients are sent is a copy of the autosave inside Temp/ with its
// passwords emptied, as for a loaded game; they load the copy they received.
#include <cstdint>
#include <string>
#include <vector>

class NetClientRecord;
class StrategyNetworkServer;

class RejoinProcessor {
public:
    enum State : int32_t {
        STATE_IDLE = 0,     // not started, or finished
        STATE_TRANSFER = 1, // waiting for the save-file transfers
        STATE_LOADING = 2,  // waiting for the rejoining clients to load
    };

    // Takes the clients to bring in: their slots show them playing, the
    // autosave's copy is queued for each and every client hears that they
    // are synchronising. False (logged) without clients, before the game is
    // initialised or without a saved game to send.
    bool Init(StrategyNetworkServer* server, const std::vector<NetClientRecord*>& clients);
    // One step; true once finished. Once every transfer is done, each client
    // is given its slot's player and NMLoad (a client without one, or with
    // one already, is kicked and the others go on); once all have loaded,
    // their players stop being computer players.
    bool Update();
    // A client that left is no longer waited for.
    void RemoveClient(NetClientRecord* client);

    int32_t GetState() const { return m_State; }
    const std::vector<NetClientRecord*>& GetClients() const { return m_Clients; }
    // The copy the clients are sent and load.
    const std::string& GetSavePath() const { return m_SavePath; }

private:
    void AssignPlayers();
    void HandBackPlayers();

    int32_t m_State = STATE_IDLE;
    StrategyNetworkServer* m_pServer = nullptr;
    std::vector<NetClientRecord*> m_Clients;
    std::string m_SavePath;
};
