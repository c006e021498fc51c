// Node drive values and node path knowledge in a launched game: the server's
// players and the clients' local players hold drive records from their techs,
// a path-opening fleet opens a new path in a turn, and an ally's explored view
// hands over its paths.
#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/NodeDriveParams.h"
#include "game/strategy/galaxy/NodeGraph.h"
#include "game/strategy/galaxy/NodePath.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace {

// A Human and a Varu player, each with its own client fed by the server's events.
class NodeDriveGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        const GameSetupParams setup = clienttest::HumanAndVaruSetup(1);
        ASSERT_TRUE(m_Server.InitGame(setup, nullptr));
    }
    void TearDown() override { SetConsoleVerbosity(m_Verbosity); }

    // The clients join and hear of the game as it stands.
    void Join()
    {
        clienttest::JoinClients(m_Server, m_Clients);
        for (auto& client : m_Clients)
            m_Server.SyncPlayer(client->GetPlayerId(), false, false, false);
        m_Server.ResumeGame();
    }

    StrategyPlayer& Human() { return *m_Server.GetPlayerAt(0); }
    StrategyPlayer& Varu() { return *m_Server.GetPlayerAt(1); }
    StrategyClient& ClientOf(const StrategyPlayer& player) { return *m_Clients[player.GetPlayerIndex()]; }
    NodeGraph& Graph() { return *static_cast<NodeGraph*>(m_Server.GetNodePathStore()); }

    // One turn as the network server plays it, with each client's orders,
    // then every client synchronised.
    void PlayTurn()
    {
        for (auto& client : m_Clients) {
            PlayerOrders orders;
            client->CopyPendingOrders(orders);
            // The network server files a record under the id of the client that sent it.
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
    }

    // The player's drive values as (decay turns, decay traffic, paths per
    // system); (0, 0, 0) when it has no drive record.
    static std::vector<int32_t> Drive(const StrategyPlayer* player)
    {
        NodeDriveParams params;
        if (!player || !player->GetNodeDriveParams(params))
            return {0, 0, 0};
        return {params.m_DecayTurns, params.m_DecayTraffic, params.m_PathsPerSystem};
    }

    StrategyServer m_Server{3};
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    unsigned m_Verbosity = 0;
};

TEST_F(NodeDriveGame, DriveRecordsFollowTheTechsOnServerAndClient)
{
    Join();
    // The Varu start with the rip drive; the Humans have no node drive tech.
    const std::vector<int32_t> rip = {45, 15, 3};
    EXPECT_EQ(Drive(&Varu()), rip);
    EXPECT_EQ(Drive(ClientOf(Varu()).GetPlayer()), rip);
    EXPECT_EQ(Drive(&Human()), (std::vector<int32_t>{0, 0, 0}));
    const IStarSystem* home = Human().m_pHomeSystem;
    const IStarSystem* other = Varu().m_pHomeSystem;
    uint32_t reasons = 0;
    EXPECT_FALSE(CanOpenNodePath(&Human(), home, other, &reasons, nullptr));
    EXPECT_EQ(reasons, uint32_t(NODEOPEN_NO_NODE_DRIVE));

    // A tech handed over outside research counts at once on the server, and
    // on the player's client after the next turn's synchronisation.
    TechTree* tree = Human().GetTechTree();
    ASSERT_NE(tree, nullptr);
    Tech* rend = tree->GetMaster()->FindTech("DRV_Rend");
    ASSERT_NE(rend, nullptr);
    tree->AcquireTechAndRefresh(rend, true, true);
    const std::vector<int32_t> rendValues = {65, 35, 4};
    EXPECT_EQ(Drive(&Human()), rendValues);
    // The drive is there at once; whether a path may open now depends only
    // on how many paths the galaxy already gave the two systems.
    EXPECT_EQ(CanOpenNodePath(&Human(), home, other, &reasons, nullptr), reasons == 0);
    EXPECT_EQ(reasons & ~uint32_t(NODEOPEN_ORIGIN_FULL | NODEOPEN_DESTINATION_FULL), 0u);
    EXPECT_EQ(Drive(ClientOf(Human()).GetPlayer()), (std::vector<int32_t>{0, 0, 0}));
    PlayTurn();
    EXPECT_EQ(Drive(ClientOf(Human()).GetPlayer()), rendValues);
    EXPECT_EQ(Drive(&Human()), rendValues);
}

TEST_F(NodeDriveGame, AVaruBoreFleetOpensAPathToASystemWithoutOne)
{
    // A bore with a command section and an engine, standing at the Varu home.
    auto* home = dynamic_cast<StarSystem*>(Varu().m_pHomeSystem);
    ASSERT_NE(home, nullptr);
    ShipDesign* design = m_Server.CreatePlayerDesign(&Varu(), "DECommand", "DENodeBore", "DEFission");
    ASSERT_NE(design, nullptr);
    StarFleet* bore = m_Server.CreateFleet(m_Server.NextObjectID(), &Varu(), home->m_Position, nullptr);
    ASSERT_NE(bore, nullptr);
    home->AddFleet(bore);
    bore->AddShip(std::unique_ptr<StarShip>(m_Server.CreateShip(m_Server.NextObjectID(), &Varu(), design)));
    ASSERT_TRUE(bore->HasShipWithAbility(StarFleet::kPathOpeningAbility));
    m_Server.UpdateSensors(); // its owner sees it
    Join();
    StrategyClient& client = ClientOf(Varu());
    auto* seenFleet = client.LookupObject<StarFleet>(bore->GetID());
    ASSERT_NE(seenFleet, nullptr);

    // The nearest system in the fleet's reach that no path joins to the home system.
    StarSystem* target = nullptr;
    float best = 0.0f;
    for (int32_t s = 0; s < m_Server.GetSystemCount(); ++s) {
        StarSystem* system = m_Server.GetStarSystem(s);
        if (system == home || Graph().HasPathFor(&Varu(), home, system) ||
            !bore->IsDestinationInRange(home, system))
            continue;
        const Vec3 d(system->m_Position.x - home->m_Position.x, system->m_Position.y - home->m_Position.y,
                     system->m_Position.z - home->m_Position.z);
        const float distance = d.Length();
        if (!target || distance < best) {
            target = system;
            best = distance;
        }
    }
    ASSERT_NE(target, nullptr);

    // The Varu's client plans the leg as a path-opening node leg ...
    client.SetOrdersClosed(false);
    StarMapNode* seenTarget = client.LookupObject<StarSystem>(target->GetID());
    ASSERT_NE(seenTarget, nullptr);
    EXPECT_EQ(seenFleet->GetWaypoints(), nullptr);
    ASSERT_TRUE(client.OrderFleetMove(seenFleet, &seenTarget, 1));
    ASSERT_NE(seenFleet->GetWaypoints(), nullptr);
    EXPECT_EQ(seenFleet->GetWaypoints()->front().GetTransport(), DRIVE_NODE);
    EXPECT_EQ(seenFleet->GetWaypoints()->front().m_Route.m_PathId, -1);

    // ... and the server flies it so in the turn.
    PlayTurn();
    EXPECT_NE(bore->GetLocation(), home);
    if (const std::vector<Waypoint>* legs = bore->GetWaypoints()) {
        EXPECT_EQ(legs->front().GetTransport(), DRIVE_NODE);
        EXPECT_EQ(legs->front().m_Route.m_PathId, -1);
    }
}

TEST_F(NodeDriveGame, AnAllysExploredViewHandsOverItsOpenedPaths)
{
    Join();
    // An opened path at the Human home, which the Varu have never seen.
    auto* home = dynamic_cast<StarSystem*>(Human().m_pHomeSystem);
    ASSERT_NE(home, nullptr);
    StarSystem* far = nullptr;
    for (int32_t s = 0; s < m_Server.GetSystemCount() && !far; ++s)
        if (StarSystem* system = m_Server.GetStarSystem(s);
            system != home && system != Varu().m_pHomeSystem && !system->HasExplored(&Varu()))
            far = system;
    ASSERT_NE(far, nullptr);
    NodePath opened;
    opened.m_Type = 1;
    opened.m_From = home->GetNodeIndex();
    opened.m_To = far->GetNodeIndex();
    opened.m_CreatedTurn = m_Server.GetCurrentTurn();
    const int32_t id = Graph().AddPath(opened);

    // Strangers share nothing.
    PlayTurn();
    ASSERT_TRUE(home->HasExplored(&Human()));
    ASSERT_FALSE(home->HasExplored(&Varu()));
    EXPECT_FALSE(Graph().FindPathById(id)->IsKnownTo(&Varu()));

    const uint32_t team = Human().GetPlayerBit() | Varu().GetPlayerBit();
    Human().m_Team.m_AllianceMask = team;
    Varu().m_Team.m_AllianceMask = team;
    PlayTurn();
    EXPECT_TRUE(home->HasExplored(&Varu()));
    EXPECT_TRUE(Graph().FindPathById(id)->IsKnownTo(&Varu()));
    EXPECT_TRUE(Graph().HasPathFor(&Varu(), home, far));
    // The Varu's client receives the path with its view.
    StrategyClient& client = ClientOf(Varu());
    const NodePathStore* seen = client.GetNodePathStore();
    ASSERT_NE(seen, nullptr);
    EXPECT_TRUE(seen->HasPathFor(client.GetPlayer(), client.LookupObject<StarSystem>(home->GetID()),
                                 client.LookupObject<StarSystem>(far->GetID())));
}

} // namespace
