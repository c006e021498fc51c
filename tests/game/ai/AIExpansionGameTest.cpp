// The AI expanding in a played game: a 40-system galaxy with a passive
// player and one computer player, the strategy server playing every turn
// with the orders the clients send, the AI's turns run by the real runner
// and agent script as a host's machine runs them. Every playable species but
// the Rezid (whose gates need the gate-escort generators) gives colonise
// orders within 30 turns.
#include "AIRunnerRig.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIComposeShipBlueprint.h"
#include "game/ai/AIDesignRequest.h"
#include "game/ai/AIFleetLogistics.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/PlayerOrders.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kColoniseAction = 1;

class AIExpansionGame : public aitest::AIRunnerRig, public ::testing::WithParamInterface<int32_t> {
protected:
    void StartGame(int32_t species, size_t revealed)
    {
        StartServedGame(
            aitest::HumanAndSpeciesSetup(species, 20),
            [this](int32_t player, const PlayerOrders& orders) {
                if (player == 1)
                    for (const ShipActionOrder& action : orders.m_ShipActions)
                        m_ColoniseOrders += action.m_Action == kColoniseAction ? 1 : 0;
            },
            [this, revealed] { RevealNearestFreeSystems(revealed); });
    }

    // The AI's player has seen the free systems nearest to its home, as its
    // first scouting would show them.
    void RevealNearestFreeSystems(size_t count)
    {
        StrategyPlayer* player = m_pServer->GetPlayerAt(1);
        const StarSystem* home = nullptr;
        for (int32_t i = 0; i < m_pServer->GetSystemCount() && !home; ++i)
            if (m_pServer->GetStarSystem(i)->GetOwner() == player)
                home = m_pServer->GetStarSystem(i);
        ASSERT_NE(home, nullptr);
        std::vector<std::pair<double, StarSystem*>> free;
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i) {
            StarSystem* system = m_pServer->GetStarSystem(i);
            if (!system->GetOwner() && !system->IsDestroyed())
                free.emplace_back(StarMapDistance(system, home), system);
        }
        std::stable_sort(free.begin(), free.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t k = 0; k < std::min(count, free.size()); ++k) {
            free[k].second->SetVisited(player, true);
            free[k].second->SetExplored(player, true);
        }
    }

    int32_t m_ColoniseOrders = 0;
};

// The AI's explorers reach its exploration candidates, find a free system and
// its colony ships go there.
TEST_P(AIExpansionGame, TheAIGivesColoniseOrdersWithinThirtyTurns)
{
    StartGame(GetParam(), 0);
    ASSERT_NE(AI(), nullptr);
    int32_t turn = 0;
    for (; turn < 30 && m_ColoniseOrders == 0; ++turn)
        PlayTurn();
    EXPECT_GT(m_ColoniseOrders, 0) << SpeciesName(GetParam()) << ": no colonise order in " << turn
                                   << " turns";
}

// The Rededo and Varu homes of this galaxy lie 9.05 map units from their
// nearest free systems; the Roru's stutter drive crawls through the gravity
// wells at both ends of a trip.
INSTANTIATE_TEST_SUITE_P(PlayableSpecies, AIExpansionGame,
                         ::testing::Values(SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(SpeciesName(info.param));
                         });

// With the free systems nearest its home seen, the AI's colonise generator
// creates an AITColonize from its home and its gathering binds colony ships
// (built at the home colony) to it.
class AIExpansionStaging : public AIExpansionGame {};

TEST_P(AIExpansionStaging, ASeenFreeSystemGetsAColonizeTaskWithColonyShipsBound)
{
    StartGame(GetParam(), 3);
    ASSERT_NE(AI(), nullptr);
    bool bound = false;
    for (int32_t turn = 0; turn < 30 && !bound; ++turn) {
        PlayTurn();
        for (const auto& task : AI()->GetTasks()) {
            if (task->GetType() != AITASK_COLONIZE)
                continue;
            for (const auto& [serial, fleetId] : AI()->GetTaskFleets())
                bound = bound || serial == task->GetSerial();
        }
    }
    EXPECT_TRUE(bound) << SpeciesName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PlayableSpecies, AIExpansionStaging,
                         ::testing::Values(SPECIES_HUMAN, SPECIES_REDEDO, SPECIES_RORU),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(SpeciesName(info.param));
                         });

} // namespace
