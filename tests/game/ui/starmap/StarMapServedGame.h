#pragma once
// A launched game for the star map view's lists: a Human and a Varu player on
// twenty generated systems, a real server and one strategy client per player
// fed by the server's events, with a fake view over it.
#include "FakeStarMapView.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace starmaptest {

class ServedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        ASSERT_TRUE(m_Server.InitGame(clienttest::HumanAndVaruSetup(1), nullptr));
        // Each player has a fleet of two ships at its home system.
        for (int32_t p = 0; p < 2; ++p) {
            StrategyPlayer* player = m_Server.GetPlayerAt(p);
            auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
            ASSERT_NE(home, nullptr);
            ShipDesign* design = m_Server.CreatePlayerDesign(player, "DECommand", "DEArmor", "DEFission");
            ASSERT_NE(design, nullptr);
            StarFleet* fleet =
                m_Server.CreateFleet(m_Server.NextObjectID(), player, home->m_Position, nullptr);
            ASSERT_NE(fleet, nullptr);
            home->AddFleet(fleet);
            for (int32_t s = 0; s < 2; ++s)
                fleet->AddShip(
                    std::unique_ptr<StarShip>(m_Server.CreateShip(m_Server.NextObjectID(), player, design)));
        }
        m_Server.UpdateSensors();
        clienttest::JoinClients(m_Server, m_Clients);
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        m_Server.ResumeGame();
        for (auto& client : m_Clients)
            client->SetOrdersClosed(false);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        FileSystem::Shutdown();
    }

    // One turn as the network server plays it, with each client's orders.
    void PlayTurn()
    {
        for (auto& client : m_Clients) {
            PlayerOrders orders;
            client->CopyPendingOrders(orders);
            orders.m_PlayerId = static_cast<int32_t>(client->GetPlayerId());
            m_Server.SetPlayerTurnOrders(orders);
        }
        m_Server.BeginTurn();
        m_Server.ApplyAllTurnOrders();
        m_Server.ProcessTurn(1.0f);
        std::vector<CombatResultRecord> results(m_Server.GetEncounters().size());
        m_Server.ApplyEncounterResults(results);
        m_Server.CheckDefeats();
        m_Server.EndTurnCleanup();
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        m_Server.ResumeGame();
        for (auto& client : m_Clients)
            client->SetOrdersClosed(false);
    }

    // Player 0 is the Human, 1 the Varu.
    StrategyClient& Client(int32_t player) { return *m_Clients[player]; }
    // The client's fleets of its own player, in the client's fleet order.
    static std::vector<StarFleet*> OwnFleets(StrategyClient& client)
    {
        std::vector<StarFleet*> out;
        for (int32_t i = 0; i < client.GetFleetCount(); ++i)
            if (StarFleet* fleet = client.GetStarFleet(i); fleet && fleet->m_pOwner == client.GetPlayer())
                out.push_back(fleet);
        return out;
    }

    StrategyServer m_Server{3};
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    FakeStarMapView m_View;
    unsigned m_Verbosity = 0;
};

} // namespace starmaptest
