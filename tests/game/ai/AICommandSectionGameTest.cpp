// The first ships of a computer player in a played game. A design is refused
// while one of its options is unresearched, and the AI arms every bank with a
// weapon its player has researched, so a command section that built in an
// unresearched shield, or a bank no starting weapon fits, leaves the AI
// without a single ship design on its first turns.
#include "AIRunnerRig.h"
#include "game/ai/AIComposeShipBlueprint.h"
#include "game/ai/AIDesignRequest.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/TechTree.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShipBlueprint.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AIFirstShips : public aitest::AIRunnerRig, public ::testing::WithParamInterface<int32_t> {
protected:
    bool HasCommandSection()
    {
        for (const SectionDictionary::Section* section : AI()->GetAvailableSections())
            if (section->m_SectionType == 1)
                return true;
        return false;
    }

    // A scout as the exploration tasks ask for it: class 0, no range wanted.
    bool ComposesScout()
    {
        AIDesignRequest request;
        request.m_ShipClass = 0;
        request.m_Role = AISHIPROLE_SCOUT;
        request.m_Flags = 2;
        PushScriptClient(&Varu());
        ResolvedBlueprint blueprint;
        const int32_t result = AIComposeShipBlueprintForClasses(AI(), request, true, blueprint);
        PopScriptClient();
        return result == AICOMPOSE_DONE;
    }
};

TEST_P(AIFirstShips, TheAIDesignsAScoutOnItsFirstTurn)
{
    StartServedGame(aitest::HumanAndSpeciesSetup(GetParam(), 0));
    ASSERT_NE(AI(), nullptr);
    PlayTurn();
    EXPECT_TRUE(HasCommandSection()) << SpeciesName(GetParam());
    EXPECT_TRUE(ComposesScout()) << SpeciesName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PlayableSpecies, AIFirstShips,
                         ::testing::Values(SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU,
                                           SPECIES_VARU),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(SpeciesName(info.param));
                         });

} // namespace
