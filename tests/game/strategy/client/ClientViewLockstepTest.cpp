// Each player's strategy client, fed only by the server's events, sees its own
// fleets and colonies as the server holds them after every turn.
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ServedClients.h"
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

// A two-player game whose every player has a strategy client fed by the
// server's events, each client set up by its first synchronisation.
class ServedClients {
public:
    // A constructor cannot use the fatal test assertions, so the outcome of InitGame is kept in
    // m_bStarted and every test must check it before going on.
    ServedClients() : m_Server(3)
    {
        // Console verbosity is global. It is lowered before the game is set up, and the destructor
        // puts the old value back for the tests that follow.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        const GameSetupParams setup = clienttest::HumanAndVaruSetup(2);
        m_bStarted = m_Server.InitGame(setup, nullptr);
        clienttest::JoinClients(m_Server, m_Clients);
    }
    ~ServedClients() { SetConsoleVerbosity(m_Verbosity); }

    StrategyServer m_Server;
    // The clients are declared after the server, so they are destroyed before it.
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    bool m_bStarted = false;

private:
    unsigned m_Verbosity = 2;
};

TEST(ClientViewLockstep, OwnFleetsAndColoniesMatchTheServerEveryTurn)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    ServedClients game;
    ASSERT_TRUE(game.m_bStarted);
    StrategyServer& server = game.m_Server;
    std::vector<std::unique_ptr<StrategyClient>>& clients = game.m_Clients;
    server.ResumeGame();

    for (int32_t turn = 1; turn <= 5; ++turn) {
        SCOPED_TRACE(turn);
        // The calls follow the phases of a server turn: orders are applied before the turn is
        // processed, and encounters are settled before defeats are judged.
        server.BeginTurn();
        server.ApplyAllTurnOrders();
        server.ProcessTurn(1.0f);
        // One default result is handed in per encounter, so the turn can finish without any combat
        // being played.
        std::vector<CombatResultRecord> results(server.GetEncounters().size());
        server.ApplyEncounterResults(results);
        server.CheckDefeats();
        server.EndTurnCleanup();
        // Synchronising comes after the cleanup, so the clients are compared with the state the
        // turn finally left, not with one from the middle of it.
        for (auto& client : clients)
            server.SyncPlayer(client->GetPlayerId(), false, false, false);
        server.ResumeGame();

        for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
            const StrategyPlayer* player = server.GetPlayerAt(p);
            // The client at index p is taken to belong to the server's player at index p.
            StrategyClient& client = *clients[static_cast<size_t>(p)];
            for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
                const auto* fleet = static_cast<const StarFleet*>(server.GetFleetAt(f));
                // Only a player's own fleets are compared; what it sees of other players' fleets
                // is outside this test.
                if (fleet->m_pOwner != player)
                    continue;
                // The client has its own copy of the fleet, so the two sides are matched by ID and
                // never by pointer.
                const auto* seen = client.LookupObject<StarFleet>(fleet->GetID());
                ASSERT_NE(seen, nullptr) << "fleet " << fleet->GetID();
                EXPECT_EQ(seen->GetShipCount(), fleet->GetShipCount());
                // Positions are compared exactly, without a tolerance: the client must hold the
                // very number the server holds.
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
                // The owner on the client is the client's own player object, so the IDs are
                // compared, whereas the ownership check above can compare pointers within the
                // server.
                EXPECT_EQ(seen->GetOwner()->GetID(), player->GetID());
            }
        }
    }
}

// The own player's synchronisation carries what the player noted of the
// others' ships and its plague defences; the client takes them as they are.
TEST(ClientViewLockstep, TheOwnPlayersNotesAndPlagueDefencesReachItsClient)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    ServedClients game;
    ASSERT_TRUE(game.m_bStarted);
    // A reference to the server's own player, so the notes below change the server's state
    // directly and reach the client only through SyncPlayer.
    StrategyPlayer& player = *game.m_Server.GetPlayerAt(0);
    ObservedDesign design;
    design.m_DesignId = 77;
    design.m_OwnerId = static_cast<int32_t>(game.m_Server.GetPlayerAt(1)->GetID());
    player.m_ObservedDesigns = {design};
    ObservedWeapon weapon;
    weapon.m_Name = "Laser";
    player.m_ObservedWeapons = {weapon};
    ObservedTech tech;
    tech.m_Name = "Shields";
    tech.m_FirstTurn = 3;
    // The same record is entered twice on purpose: the client must end up with two entries, so the
    // list is carried over without merging repeats.
    player.m_ObservedTechs = {tech, tech};
    // The two masks have no bit in common, 0x5 being bits 0 and 2 and 0x12 bits 1 and 4, so
    // swapping them on the way would show.
    player.m_ImmunityMask = 0x5;
    player.m_VaccineMask = 0x12;

    game.m_Server.SyncPlayer(player.GetID(), false, false, false);
    // This pointer is read again after the second synchronisation, so the test relies on the
    // client updating its player in place and not replacing the object.
    const StrategyPlayer* seen = game.m_Clients[0]->GetPlayer();
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(seen->m_ObservedDesigns.size(), 1u);
    EXPECT_EQ(seen->m_ObservedDesigns[0].m_DesignId, 77);
    ASSERT_EQ(seen->m_ObservedWeapons.size(), 1u);
    EXPECT_EQ(seen->m_ObservedWeapons[0].m_Name, "Laser");
    ASSERT_EQ(seen->m_ObservedTechs.size(), 2u);
    EXPECT_EQ(seen->m_ObservedTechs[1].m_FirstTurn, 3);
    EXPECT_EQ(seen->m_ImmunityMask, 0x5u);
    EXPECT_EQ(seen->m_VaccineMask, 0x12u);

    // A later synchronisation replaces the lists: emptied ones empty the client's.
    player.m_ObservedTechs.clear();
    player.m_VaccineMask = 0;
    game.m_Server.SyncPlayer(player.GetID(), false, false, false);
    EXPECT_TRUE(seen->m_ObservedTechs.empty());
    EXPECT_EQ(seen->m_VaccineMask, 0u);
    // The other player's client heard nothing of it (it keeps what it saw
    // of its own ships).
    for (const ObservedWeapon& other : game.m_Clients[1]->GetPlayer()->m_ObservedWeapons)
        EXPECT_NE(other.m_Name, "Laser");
}

} // namespace
