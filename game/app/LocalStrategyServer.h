#pragma once
// The strategy server a game runs on this machine, as the application's
// strategy half sees it: the lockstep StrategyServer with the few operations
// the start of a game asks of it.
//
// The server's own new-game step (galaxy, start colonies, starting designs),
// the events that bring a client up to date and the network server's side of
// a game come with their own steps. Until then the stand-ins below do the
// least that lets a game start: they are named for what they stand in for.
#include "game/strategy/model/StrategyAppLinks.h"
#include "game/strategy/server/StrategyServer.h"

#include <cstdint>

class GameSetupParams;

class LocalStrategyServer : public StrategyServer, public IStrategyServer {
public:
    explicit LocalStrategyServer(uint32_t seed = 0) : StrategyServer(seed) {}

    // Starts the game the launch settings describe: a saved game is loaded
    // (SaveGame::LoadOnServer), a new one set up. False, with a log line, when
    // the game cannot be started.
    bool StartGame(const GameSetupParams& launch, bool networkGame);
    // Stand-in for the server's new-game step: one player per player setup
    // record of the launch settings, with the record's name, species, colour,
    // badge, avatar and profile. No galaxy yet. False without any record.
    bool InitGameStandIn(const GameSetupParams& launch);
    // Stand-in for attaching a client to the server for its player: the
    // server keeps nothing per client yet. False for an unknown player.
    bool AttachClient(uint32_t playerId, bool loadedGame);

    // IStrategyServer.
    void CleanupClient(uint32_t playerId) override {}
    // The server's synchronisation of the player's client.
    void SyncPlayer(uint32_t playerId, bool partial, bool full, bool flag) override;
    StrategyPlayer* GetPlayerByIndex(int32_t index) const override { return GetPlayerAt(index); }
    StrategyPlayer* FindPlayerByNetworkId(uint32_t playerId) const override { return FindPlayer(playerId); }
    IStrategySim* GetSimulation() const override { return const_cast<LocalStrategyServer*>(this); }
};
