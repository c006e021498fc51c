#pragma once
// The client tests that run a real server: a Human and a Varu player on twenty
// systems from a fixed seed, and one strategy client per player fed by the
// server's events.
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/server/StrategyServer.h"

#include <memory>
#include <string>
#include <vector>

namespace clienttest {

inline GameSetupParams HumanAndVaruSetup(int32_t initialColonies)
{
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 4242;
    setup.m_Game.m_Settings.m_SystemCount = 20;
    setup.m_Game.m_Settings.m_InitialColonies = initialColonies;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    return setup;
}

// One client per player of the started game, each handed its player's events
// and initialised by the server.
inline void JoinClients(StrategyServer& server, std::vector<std::unique_ptr<StrategyClient>>& clients)
{
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        clients.push_back(std::make_unique<StrategyClient>(100u + static_cast<uint32_t>(p)));
        clients.back()->SetLocalPlayerId(server.GetPlayerAt(p)->GetID());
    }
    server.SetEventCallback([&clients](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
        for (auto& client : clients)
            if (client->GetPlayerId() == playerId)
                client->HandleEvent(eventId, record);
    });
    for (auto& client : clients)
        server.InitPlayer(client->GetPlayerId(), false);
}

} // namespace clienttest
