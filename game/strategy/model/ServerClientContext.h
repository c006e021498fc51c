#pragma once
// What the host's strategy network server keeps per connected client, beside
// the network layer's own record: where the client stands (connecting,
// joined, loading, in the game), the players it runs, its part in the turn's
// encounters and its file transfers. The server makes one for every new
// connection (its CreateClientRecord); the network layer owns it.
//
// The client's password request and user name for the lobby live with the
// lobby host (LobbyHost::Client), which compares passwords on the host.
#include "engine/net/FileTransfer.h"
#include "engine/net/NetClientRecord.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class ServerPlayer;

class ServerClientContext : public NetClientRecord {
public:
    enum State : int32_t {
        STATE_NEW = 0,
        STATE_CONNECTED = 1, // in the lobby, or waiting outside a running game
        STATE_REJOINING = 2,
        STATE_LOADING = 3,
        STATE_IN_GAME = 4,
    };

    // The context of a record the strategy network server made; null for any
    // other record.
    static ServerClientContext* From(NetClientRecord* record);
    static const ServerClientContext* From(const NetClientRecord* record);

    // No file transfer runs and none waits.
    bool IsIdle() const { return !m_pFileSender && m_FileQueue.empty(); }
    // The client runs the player (its own or a computer player started on it).
    bool RunsPlayer(uint32_t playerId) const;

    int32_t m_State = STATE_NEW;
    int32_t m_PlayerIndex = -1; // set at launch
    int32_t m_JoinId = -1;      // the profile id of the join request
    bool m_bIsHost = false;     // the host machine's own client
    ServerPlayer* m_pPlayer = nullptr;
    std::vector<uint32_t> m_PlayerIds; // the players this client runs

    // The encounters of the turn.
    int32_t m_PendingRandomEncounter = -1; // index into the host's pending random encounters
    int32_t m_EncounterIndex = -1;
    float m_CombatTimeRemaining = 0.0f;
    int32_t m_ParticipantIndex = -1;
    bool m_bEncounterHost = false;
    bool m_bConnectedToHost = false;
    std::string m_HostAddress;
    std::string m_BattleKey;
    // The client finished the current phase (answered the encounter query).
    bool m_bPhaseDone = false;

    std::unique_ptr<FileSender> m_pFileSender;
    std::deque<std::string> m_FileQueue; // paths still to send, first first
};
