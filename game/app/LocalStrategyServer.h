#pragma once
// The strategy server a game runs on this machine, as the application's
// strategy half sees it: the lockstep StrategyServer with the few operations
// the start of a game asks of it.
//
// The events that bring a client up to date and the network server's side of
// a game come with their own steps. Until then the stand-ins below do the
// least that lets a game start: they are named for what they stand in for.
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/server/NPCPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdint>
#include <memory>

class GameSetupParams;

class LocalStrategyServer : public StrategyServer, public IStrategyServer {
public:
    explicit LocalStrategyServer(uint32_t seed = 0) : StrategyServer(seed) {}
    ~LocalStrategyServer() override;

    // Starts the game the launch settings describe through InitGame: a saved
    // game is loaded, a new one launched. The game's non-player side, its
    // NPCPlayer, is made here: it receives every script event of the game
    // and is saved with it. False, with a log line, when the game cannot be
    // started.
    bool StartGame(const GameSetupParams& launch, bool networkGame);
    NPCPlayer* GetNPCPlayerObject() const { return m_pNPCPlayer.get(); }
    // Attaches a client of this machine to its player: the server's first
    // synchronisation of it (everything the client needs, ending with a full
    // update). False for an unknown player.
    bool AttachClient(uint32_t playerId, bool loadedGame);

    // IStrategyServer.
    // The player's client on this machine is gone: what the server kept for it goes too.
    void CleanupClient(uint32_t playerId) override { CleanupAfterClient(playerId); }
    // A computer player's client was made here: it is attached like the local one.
    void OnAIClientCreated(uint32_t playerId, bool fromSave) override { AttachClient(playerId, fromSave); }
    // A computer player's AI was made on this machine: the scripts hear of
    // its client (event 10).
    void RegisterAI(uint32_t playerId, StrategyAIContext* ai) override;
    // The server's synchronisation of the player's client.
    void SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag) override;
    StrategyPlayer* GetPlayerByIndex(int32_t index) const override { return GetPlayerAt(index); }
    StrategyPlayer* FindPlayerByNetworkId(uint32_t playerId) const override { return FindPlayer(playerId); }
    IStrategySim* GetSimulation() const override { return const_cast<LocalStrategyServer*>(this); }

private:
    std::unique_ptr<NPCPlayer> m_pNPCPlayer;
};
