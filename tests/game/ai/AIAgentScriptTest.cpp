// The shipped AI agent script's three hooks over a real game, called as the
// AI's turn calls them: the Varu AI's client on the script client stack with
// its turn open.
#include "AIDesignTestRig.h"
#include "game/ai/AIPlayerContext.h"
#include "game/strategy/galaxy/StarSystem.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AIAgentScript : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        AIDesignRig::SetUp();
        if (HasFatalFailure())
            return;
        Varu().SetOrdersClosed(false);
        Player().m_Status = 0;
    }
    bool Run(const std::string& text) { return m_pRunner->RunScriptText(text.c_str()); }
};

TEST_F(AIAgentScript, GoalAndPanicColoniesHarvestHarderAndTheRestKeepTheAIsShare)
{
    ASSERT_TRUE(Run("assert(cl_GetNumColonies() >= 2)"));
    // Colony 1 a panic system, colony 2 a goal system; the AI's own step left
    // every overharvest at 0.
    ASSERT_TRUE(Run(R"(
        for c = 1, cl_GetNumColonies() do cl_SetOverharvest(cl_GetColony(c), 0) end
        ai_SetPanicSystem(cl_GetColony(1))
        ai_SetSystemGoalFactor(cl_GetColony(2), 2)
    )"));
    ASSERT_TRUE(m_pRunner->CallAgentFunction("ai_doColonyMaintenance"));
    EXPECT_TRUE(Run(R"(
        assert(math.abs(cl_GetOverharvest(cl_GetColony(1)) - 1) < 1e-4, cl_GetOverharvest(cl_GetColony(1)))
        assert(math.abs(cl_GetOverharvest(cl_GetColony(2)) - 0.5) < 1e-4, cl_GetOverharvest(cl_GetColony(2)))
        for c = 3, cl_GetNumColonies() do assert(cl_GetOverharvest(cl_GetColony(c)) == 0) end
    )"));
    // A higher share the AI chose stands.
    ASSERT_TRUE(Run("cl_SetOverharvest(cl_GetColony(2), 0.8)"));
    ASSERT_TRUE(m_pRunner->CallAgentFunction("ai_doColonyMaintenance"));
    EXPECT_TRUE(Run("assert(math.abs(cl_GetOverharvest(cl_GetColony(2)) - 0.8) < 1e-4)"));
}

TEST_F(AIAgentScript, TheResearchChoiceStandsAndAnIdleLabGetsTheNextTech)
{
    ASSERT_TRUE(Run("cl_CancelResearch()"));
    const std::string next = AI()->SelectNextTech();
    ASSERT_FALSE(next.empty());
    ASSERT_TRUE(m_pRunner->CallAgentFunction("ai_doResearch"));
    EXPECT_TRUE(Run("assert(cl_GetResearchingTech() == '" + next + "')"));
    EXPECT_EQ(AI()->GetAttrib("research"), next) << "remembered with the AI";
    // A choice in progress is kept.
    ASSERT_TRUE(Run("cl_Research('" + next + "')"));
    ASSERT_TRUE(m_pRunner->CallAgentFunction("ai_doResearch"));
    EXPECT_TRUE(Run("assert(cl_GetResearchingTech() == '" + next + "')"));
}

TEST_F(AIAgentScript, FleetMaintenanceMarksNoPanicWithoutHostileFleetsAndRaisesNothing)
{
    // A panic left from an earlier threat goes once no hostile fleet stands there.
    ASSERT_TRUE(Run("ai_SetPanicSystem(cl_GetColony(1))"));
    ASSERT_TRUE(m_pRunner->CallAgentFunction("ai_doFleetMaintenance"));
    EXPECT_TRUE(Run("assert(not ai_IsPanicSystem(cl_GetColony(1)))"));
}

} // namespace
