// Each player's strategy client, fed only by the server's events, sees its own
// fleets and colonies as the server holds them after every turn.
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

TEST(ClientViewLockstep, OwnFleetsAndColoniesMatchTheServerEveryTurn)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 4242;
    setup.m_Game.m_Settings.m_SystemCount = 20;
    setup.m_Game.m_Settings.m_InitialColonies = 2;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    StrategyServer server(3);
    ASSERT_TRUE(server.InitGame(setup, nullptr));

    std::vector<std::unique_ptr<StrategyClient>> clients;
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
    server.ResumeGame();

    for (int32_t turn = 1; turn <= 5; ++turn) {
        SCOPED_TRACE(turn);
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        server.ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(server.GetEncounters().size());
        server.ApplyEncounterResults(results);
        server.CheckDefeats();
        server.EndTurnCleanup();
        for (auto& client : clients)
            server.SyncPlayer(client->GetPlayerId(), false, false, false);
        server.ResumeGame();

        for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
            const StrategyPlayer* player = server.GetPlayerAt(p);
            StrategyClient& client = *clients[static_cast<size_t>(p)];
            for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
                const auto* fleet = static_cast<const StarFleet*>(server.GetFleetAt(f));
                if (fleet->m_pOwner != player)
                    continue;
                const auto* seen = client.LookupObject<StarFleet>(fleet->GetID());
                ASSERT_NE(seen, nullptr) << "fleet " << fleet->GetID();
                EXPECT_EQ(seen->GetShipCount(), fleet->GetShipCount());
                EXPECT_EQ(seen->m_Position.x, fleet->m_Position.x);
                EXPECT_EQ(seen->m_Position.z, fleet->m_Position.z);
            }
            for (int32_t s = 0; s < server.GetSystemCount(); ++s) {
                const auto* system = static_cast<const StarSystem*>(server.GetSystemAt(s));
                if (system->GetOwner() != player)
                    continue;
                const auto* seen = client.LookupObject<StarSystem>(system->GetID());
                ASSERT_NE(seen, nullptr) << "system " << system->GetID();
                ASSERT_NE(seen->GetOwner(), nullptr);
                EXPECT_EQ(seen->GetOwner()->GetID(), player->GetID());
            }
        }
    }
    SetConsoleVerbosity(verbosity);
}

} // namespace
