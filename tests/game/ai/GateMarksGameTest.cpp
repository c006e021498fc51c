// The gate marks in a played game: a 20-system galaxy with a passive Human
// player and a Varu AI, the strategy server synchronising the clients as a
// host does. A gate the server records reaches the client of a player whose
// sensors cover the system, and the client's route search then uses the
// link; a system the player's sensors do not cover shows no gate.
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "game/strategy/client/RouteFinder.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class GateMarksGame : public aitest::HumanAndVaruGame {
protected:
    StarSystem* ClientSystemOf(const StarSystem* server)
    {
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i)
            if (Varu().GetStarSystem(i)->GetID() == server->GetID())
                return Varu().GetStarSystem(i);
        return nullptr;
    }
};

TEST_F(GateMarksGame, AGateTheServerRecordsReachesTheClientsThatSeeTheSystem)
{
    StrategyPlayer* owner = ServerVaru();
    StrategyPlayer* other = m_pServer->GetPlayerAt(0);
    const int32_t index = owner->GetPlayerIndex();
    // The AI's home, and two free systems its sensors do not cover.
    StarSystem* home = nullptr;
    std::vector<StarSystem*> unseen;
    for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i) {
        StarSystem* system = m_pServer->GetStarSystem(i);
        if (system->GetOwner() == owner)
            home = system;
        else if (system->GetSensorLevelA(index) == 0 && !system->GetOwner())
            unseen.push_back(system);
    }
    ASSERT_NE(home, nullptr);
    ASSERT_GE(unseen.size(), 2u);
    StarSystem* far = unseen[0];
    StarSystem* hidden = unseen[1];
    // The AI's own gates (a gate shows its owner the system), and another
    // player's gates where the AI can and cannot see them.
    home->SetGate(owner, true);
    far->SetGate(owner, true);
    home->SetGate(other, true);
    hidden->SetGate(other, true);
    PlayTurn();

    const StrategyPlayer* local = Varu().GetLocalPlayer();
    const StrategyPlayer* otherHere = Varu().GetPlayerAt(0);
    ASSERT_NE(local, nullptr);
    ASSERT_NE(otherHere, nullptr);
    ASSERT_NE(ClientSystemOf(home), nullptr);
    EXPECT_TRUE(ClientSystemOf(home)->HasGate(local));
    EXPECT_TRUE(ClientSystemOf(far)->HasGate(local));
    EXPECT_TRUE(ClientSystemOf(home)->HasGate(otherHere));
    EXPECT_EQ(hidden->GetSensorLevelA(index), 0u);
    EXPECT_FALSE(ClientSystemOf(hidden)->HasGate(otherHere));
    // The client's route search takes the link between two gates.
    RouteFinder* finder = Varu().GetRouteFinder();
    ASSERT_NE(finder, nullptr);
    EXPECT_EQ(finder->LinkKind(1, RouteFinder::kDefaultRange, ClientSystemOf(home), ClientSystemOf(far)),
              RouteFinder::KIND_GATE);

    // A gate taken down is gone from the client after the next turn.
    home->SetGate(owner, false);
    PlayTurn();
    EXPECT_FALSE(ClientSystemOf(home)->HasGate(local));
}

} // namespace
