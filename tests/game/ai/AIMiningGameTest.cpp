// An AI going mining in a played game: a 20-system galaxy with a passive
// Human player and a Varu AI, the strategy server playing every turn with the
// orders the clients send, the AI's turn run by the real runner as a host's
// machine runs it. The free system nearest the AI's home is rich and seen but
// too far from the Varu climate to settle: the AI's mining generator makes a
// mining task for it, staged at home, and the task asks for miners there.
#include "AIRunnerRig.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/AITaskGeneration.h"
#include "game/defs/TechTree.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class AIMiningGame : public aitest::HumanAndVaruGame {
protected:
    StarSystem* ServerSystem(uint32_t id)
    {
        for (int32_t i = 0; i < m_pServer->GetSystemCount(); ++i)
            if (m_pServer->GetStarSystem(i)->GetID() == id)
                return m_pServer->GetStarSystem(i);
        return nullptr;
    }
};

TEST_F(AIMiningGame, TheAIMakesAMiningTaskForARichUnsettlableSystemAndOrdersMiners)
{
    EquipAI(50000000);
    StarSystem* home = AIHome();
    ASSERT_NE(home, nullptr);
    StarSystem* site = NearestFreeSystem(home);
    ASSERT_NE(site, nullptr);
    // Home is a developed colony; the site is seen, rich and of a climate far
    // from the player's ideal, on the server and in the AI's view alike.
    const float ideal = ServerVaru()->m_IdealSuitability;
    for (StarSystem* system : {home, ServerSystem(home->GetID())}) {
        system->m_Infrastructure = 1.0f;
        system->m_Suitability = ideal;
    }
    for (StarSystem* system : {site, ServerSystem(site->GetID())}) {
        system->SetVisited(ServerVaru(), true);
        system->SetExplored(ServerVaru(), true);
        system->m_Resources = 12;
        system->m_Suitability = ideal + 10.0f;
    }

    const AITask* mining = nullptr;
    bool ordered = false;
    for (int32_t turn = 0; turn < 10 && !(mining && ordered); ++turn) {
        PlayTurn(50000000);
        mining = AIFindTaskOfTypeFor(*AI(), AITASK_MINING, site->GetID());
        // A ship under construction reserved for the task.
        for (const AIBuildRef& build : AI()->GetReservedBuilds())
            ordered = ordered || (mining && build.m_TaskSerial == mining->GetSerial() &&
                                  build.m_SystemId == home->GetID());
    }
    ASSERT_NE(mining, nullptr) << "the mining generator made a task for the site";
    EXPECT_EQ(mining->GetSource(), home->GetID()) << "staged at the developed home colony";
    EXPECT_TRUE(ordered) << "the task's gathering ordered ships at home and reserved them";
}

} // namespace
