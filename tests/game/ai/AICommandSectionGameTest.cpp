// The first ships of a computer player in a played game. Every command
// section builds in the shield group's first option, SLD_MkOne, and a design
// with an unresearched option is refused, so until the AI has researched
// SLD_MkOne its section survey offers no command section and every request
// for a ship with one fails: no scout, escort or warship gets built. An AI
// that left SLD_MkOne behind dozens of other techs sat for a hundred turns
// with no fleet at all.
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

TEST_P(AIFirstShips, TheAIResearchesTheCommandSectionsShieldEarlyAndCanDesignAScout)
{
    StartServedGame(aitest::HumanAndSpeciesSetup(GetParam(), 0));
    ASSERT_NE(AI(), nullptr);
    const TechTree* tree = AI()->GetOwnPlayer()->GetTechTree();
    ASSERT_NE(tree, nullptr);
    const Tech* shield = tree->GetMaster()->FindTech("SLD_MkOne");
    ASSERT_NE(shield, nullptr);
    ASSERT_FALSE(tree->IsResearched(shield));
    // The survey of the first turn: nothing with a command section yet.
    PlayTurn();
    EXPECT_FALSE(HasCommandSection());
    EXPECT_FALSE(ComposesScout());

    int32_t turn = 1;
    for (; turn < 12 && !HasCommandSection(); ++turn)
        PlayTurn();
    EXPECT_TRUE(tree->IsResearched(shield)) << SpeciesName(GetParam()) << " after " << turn << " turns";
    EXPECT_TRUE(HasCommandSection()) << SpeciesName(GetParam()) << " after " << turn << " turns";
    EXPECT_TRUE(ComposesScout()) << SpeciesName(GetParam());
}

INSTANTIATE_TEST_SUITE_P(PlayableSpecies, AIFirstShips,
                         ::testing::Values(SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU,
                                           SPECIES_VARU),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return std::string(SpeciesName(info.param));
                         });

} // namespace
