// How many ships the AI orders in a played game: a 20-system galaxy with a
// passive Human player and a Varu AI, the server playing every turn with the
// clients' orders and the AI's turn run by the real runner. A force that goes
// on the deferred build list is ordered once a turn (not once in each of the
// two evaluation passes), and a force far beyond what the AI can field stops
// at the ceiling its colonies set instead of filling the yards every turn.
#include "AIRunnerRig.h"
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AITask.h"
#include "game/defs/SectionDictionary.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using AskingTask = aitest::GatherTask;

class AIShipOrdering : public aitest::HumanAndVaruGame {
protected:
    void SetUp() override
    {
        HumanAndVaruGame::SetUp();
        if (HasFatalFailure())
            return;
        EquipAI(50000000);
        m_pHome = AIHome();
        ASSERT_NE(m_pHome, nullptr);
        m_pTarget = NearestFreeSystem(m_pHome);
        ASSERT_NE(m_pTarget, nullptr);
        // A developed colony: where the AI stages and builds.
        m_pHome->m_Infrastructure = 1.0f;
        m_pHome->m_Suitability = AI()->GetOwnPlayer()->m_IdealSuitability;
    }

    AskingTask* AddAskingTask(int32_t points, bool deferred)
    {
        AIForceRequirement entry;
        entry.m_ShipClass = 0;
        entry.m_Role = AISHIPROLE_DEFAULT;
        entry.m_Pass0Points = entry.m_Pass1Points = entry.m_BuildPoints = points;
        if (deferred)
            entry.m_Flags |= AIForceRequirement::kDeferBuild;
        return static_cast<AskingTask*>(AI()->AddTask(
            std::make_unique<AskingTask>(m_pHome->GetID(), m_pTarget->GetID(), AIRequirementList{entry})));
    }

    // The builds reserved for the task and the ships bound to it.
    int32_t HeldForTask(const AITask* task)
    {
        int32_t held = 0;
        for (const AIBuildRef& build : AI()->GetReservedBuilds())
            held += build.m_TaskSerial == task->GetSerial() ? 1 : 0;
        for (const auto& [serial, ship] : AI()->GetTaskFleets())
            held += serial == task->GetSerial() ? 1 : 0;
        return held;
    }

    // The AI's ships and queued builds, colony ships left out, and its colonies.
    void CountFleet(int32_t& ships, int32_t& colonies)
    {
        ships = 0;
        colonies = 0;
        const StrategyPlayer* own = AI()->GetOwnPlayer();
        auto colonyShip = [](const ShipDesign* design) {
            return design && (design->m_AbilityFlags & SECTIONFLAG_COLONIZER) != 0;
        };
        for (int32_t i = 0; i < Varu().GetFleetCount(); ++i)
            if (const StarFleet* fleet = Varu().GetStarFleet(i); fleet && fleet->m_pOwner == own)
                for (const auto& ship : fleet->m_Ships)
                    ships += colonyShip(ship->m_pDesign) ? 0 : 1;
        for (int32_t i = 0; i < Varu().GetSystemCount(); ++i) {
            const StarSystem* system = Varu().GetStarSystem(i);
            if (system->GetOwner() != own || system->IsDestroyed())
                continue;
            ++colonies;
            for (const BuildOrder& order : system->m_BuildQueue)
                ships += colonyShip(order.m_pDesign) ? 0 : 1;
        }
    }

    StarSystem* m_pHome = nullptr;
    StarSystem* m_pTarget = nullptr;
};

TEST_F(AIShipOrdering, ADeferredForceIsOrderedOnceATurnAndNeverBeyondItsPoints)
{
    const AskingTask* task = AddAskingTask(2, true);
    int32_t most = 0;
    bool ordered = false;
    for (int32_t turn = 0; turn < 8; ++turn) {
        PlayTurn(50000000);
        const int32_t held = HeldForTask(task);
        ordered = ordered || held > 0;
        most = std::max(most, held);
        // Both passes asked: the plan of pass 0 gave way to the one of pass 1.
        EXPECT_TRUE(AI()->EditDeferredPlans().empty()) << "the deferred plans ran at the end of the turn";
    }
    EXPECT_TRUE(ordered) << "the force was ordered";
    EXPECT_LE(most, 2) << "never more builds and ships than the force's points";
}

TEST_F(AIShipOrdering, AForceBeyondReachStopsAtTheCeilingOfTheColonies)
{
    AddAskingTask(400, false);
    for (int32_t turn = 0; turn < 25; ++turn) {
        PlayTurn(50000000);
        int32_t ships = 0;
        int32_t colonies = 0;
        CountFleet(ships, colonies);
        ASSERT_GE(colonies, 1);
        // A base of 40 and 15 a colony.
        ASSERT_LE(ships, 40 + 15 * colonies) << "turn " << Varu().GetCurrentTurn();
    }
    EXPECT_TRUE(AI()->IsFleetAtCeiling()) << "the yards built up to the ceiling and stopped there";
}

} // namespace
