// A battle is fought in node space when its encounter says so or when its
// mission file's name holds the word "nodespace" in any case.
#include "game/combat/session/CombatLaunchParams.h"
#include "game/strategy/server/EncounterLaunchParams.h"

#include <gtest/gtest.h>

namespace {

TEST(NodeSpaceMissionTest, TheMissionNameOrTheEncounterMakesNodeSpace)
{
    struct Case {
        const char* mission;
        bool encounterNodeSpace;
        bool expected;
    };
    const Case cases[] = {
        {EncounterLaunchParams::kNodeSpaceMission, false, true},
        {"Missions/DEEPNODESPACEWAKE.combat", false, true},
        {EncounterLaunchParams::kDeepSpaceMission, false, false},
        {"Missions/Node Space.combat", false, false},
        {EncounterLaunchParams::kDeepSpaceMission, true, true},
    };
    for (const Case& c : cases) {
        EncounterLaunchParams encounter;
        encounter.m_MissionFile = c.mission;
        encounter.m_bNodeSpace = c.encounterNodeSpace;
        CombatLaunchParams params;
        CombatLaunchParams::FromEncounterLaunch(encounter, params);
        EXPECT_EQ(params.m_bNodeSpace, c.expected) << c.mission;
    }
}

} // namespace
