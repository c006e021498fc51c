// The derelict in a battle: a wreck of one of the five sections, its guns
// silenced or the wreck destroyed resolving the encounter with the matching
// research bonus, and an end condition that every machine judges alike.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EliminationCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/DerelictEncounter.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Follows one wreck through its three states, armed (0), silenced (1) and destroyed (2), and
// checks at each what the condition says, what the result reports and what research bonus the
// players hold. The fixture pins the global reward tunables so that the expected bonuses are fixed
// numbers. Descriptions are compared with the string table's own text, looked up by label. The
// second test instead sets the players' ship counters by hand, to see when the condition is met
// while the wreck is still armed.
std::string WreckText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class DerelictWreckTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        // The wreck's sections come from the shipped definitions.
        m_pDefinitions = battletest::LoadShippedDefinitions(true);
        ASSERT_NE(m_pDefinitions, nullptr);
        // The tunables are globals shared by the whole test program, so their values are kept here
        // for TearDown to put back.
        m_SavedNeutralized = g_DerelictNeutralizedResearchBonus;
        m_SavedTurns = g_DerelictNeutralizedResearchBonusTurns;
        m_SavedDestroyed = g_DerelictDestroyedResearchBonus;
        // The two bonuses differ, so a result shows which of them was applied.
        g_DerelictNeutralizedResearchBonus = 0.2f;
        g_DerelictNeutralizedResearchBonusTurns = 3;
        g_DerelictDestroyedResearchBonus = 0.5f;
    }
    void TearDown() override
    {
        // Restored first of all, so that later tests in the same process do not run with this
        // fixture's rewards.
        g_DerelictNeutralizedResearchBonus = m_SavedNeutralized;
        g_DerelictNeutralizedResearchBonusTurns = m_SavedTurns;
        g_DerelictDestroyedResearchBonus = m_SavedDestroyed;
        m_pDefinitions.reset();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // Player 2 (species 4) keeps the wreck; 0 and 1 are hostile to it, 3 watches.
    static CombatLaunchParams WreckLaunch()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        launch.m_Players[2].m_Species = 4;
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        // One bit per encounter kind, set at the index the kind's value gives.
        record.m_KindMask = 1 << ENCOUNTER_DERELICT;
        launch.SetEncounter(record);
        return launch;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::unique_ptr<GameDefinitions> m_pDefinitions;
    float m_SavedNeutralized = 0.0f, m_SavedDestroyed = 0.0f;
    int32_t m_SavedTurns = 0;
};

TEST_F(DerelictWreckTest, AWreckOfOneOfTheFiveSectionsDriftsArmedUntilItsGunsAreSilenced)
{
    GameCombatSim battle(WreckLaunch(), 0);
    auto* encounter = dynamic_cast<DerelictEncounter*>(battle.GetEncounter(ENCOUNTER_DERELICT));
    ASSERT_NE(encounter, nullptr);
    ShipBase* wreck = encounter->GetDerelict();
    ASSERT_NE(wreck, nullptr);
    EXPECT_TRUE(wreck->IsSpawned());
    EXPECT_EQ(wreck->GetPlayerIndex(), 2);
    EXPECT_TRUE(wreck->IsImmobilized()) << "a wreck drifts";
    EXPECT_EQ(wreck->GetStance(), STANCE_AGGRESSIVE);
    ASSERT_EQ(wreck->GetSectionCount(), 1);
    ASSERT_NE(wreck->GetSection(0)->GetDefinition(), nullptr);
    const std::string& name = wreck->GetSection(0)->GetDefinition()->m_Name;
    // The wreck's section is accepted if its definition's name occurs within one of the listed
    // entries. The check for an empty name matters because an empty string is found in every
    // string and would let a nameless section pass.
    bool shipped = false;
    for (const std::string& section : g_DerelictSections)
        shipped = shipped || (!name.empty() && section.find(name) != std::string::npos);
    EXPECT_TRUE(shipped) << name;

    // The later steps need a wreck that starts with guns; an unarmed one would already be silenced
    // and the change below would show nothing.
    ASSERT_EQ(encounter->GetState(), 0) << "the shipped wrecks carry guns";
    EncounterResult armed(ENCOUNTER_DERELICT);
    encounter->FillResult(armed);
    EXPECT_EQ(armed.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_EQ(encounter->GetCondition()->Describe(), WreckText("COMBAT_DEFEAT"));
    // Taken while the wreck still counts, so the drop by exactly one can be checked after its guns
    // are gone.
    const int32_t assets = CountPlayerAssets(battle, 2);

    // No battle step follows, so the state, the asset count and the condition must all reflect the
    // missing turrets at once.
    wreck->RemoveAllTurrets();
    EXPECT_EQ(encounter->GetState(), 1);
    EXPECT_EQ(CountPlayerAssets(battle, 2), assets - 1) << "a silent wreck counts for nothing";
    EXPECT_EQ(encounter->GetCondition()->Evaluate(), BattleCondition::STATE_MET);
    EXPECT_EQ(encounter->GetCondition()->Describe(), WreckText("COMBAT_DERELICT_NEUTRALIZED"));
    // Each stage gets a fresh result, so an outcome filled in earlier cannot pass for this one.
    EncounterResult silenced(ENCOUNTER_DERELICT);
    encounter->FillResult(silenced);
    EXPECT_EQ(silenced.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    for (const int32_t p : {0, 1}) {
        EXPECT_FLOAT_EQ(battle.GetPlayer(p)->m_Result.m_ResearchBonus, 0.2f) << p;
        EXPECT_EQ(battle.GetPlayer(p)->m_Result.m_ResearchBonusTurns, 3) << p;
    }
    EXPECT_EQ(battle.GetPlayer(3)->m_Result.m_ResearchBonusTurns, 0) << "an observer gets nothing";
    // The wreck's keeper earns nothing from its own defeat.
    EXPECT_EQ(battle.GetPlayer(2)->m_Result.m_ResearchBonusTurns, 0);

    // The wreck pointer is not used after this; the encounter alone is asked from here on.
    battle.DestroyEntity(wreck);
    EXPECT_EQ(encounter->GetState(), 2);
    EXPECT_EQ(encounter->GetCondition()->Describe(), WreckText("COMBAT_DERELICT_DESTROYED"));
    EncounterResult destroyed(ENCOUNTER_DERELICT);
    encounter->FillResult(destroyed);
    EXPECT_EQ(destroyed.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
    // The larger bonus replaces the one for silencing: adding them would give 0.2 + 0.5 = 0.7. Its
    // term of one turn also replaces the three turns.
    EXPECT_FLOAT_EQ(battle.GetPlayer(0)->m_Result.m_ResearchBonus, 0.5f);
    EXPECT_EQ(battle.GetPlayer(0)->m_Result.m_ResearchBonusTurns, 1);
}

// Every machine judges the attackers alike: all hostile non-observers, not
// the local player alone; defence platforms do not hold the battle open.
TEST_F(DerelictWreckTest, TheConditionIsMetWhenNoHostilePlayerHasShipsWhicheverMachineAsks)
{
    // Player 0 is one of the hostile players and player 3 an observer, so the same battle is
    // judged from both kinds of seat.
    for (const int32_t local : {0, 3}) {
        GameCombatSim battle(WreckLaunch(), local);
        auto* encounter = dynamic_cast<DerelictEncounter*>(battle.GetEncounter(ENCOUNTER_DERELICT));
        ASSERT_NE(encounter, nullptr);
        // With the wreck still armed, a met condition below can only come from the hostile players
        // having no ships.
        ASSERT_EQ(encounter->GetState(), 0);
        for (const int32_t p : {0, 1}) {
            // The counters are written directly and no update runs before the condition is
            // evaluated, so these are the numbers it sees. The two platforms are left in on
            // purpose: the condition must be met in spite of them.
            CombatPlayer& player = *battle.GetPlayer(p);
            player.m_NumReserves = 0;
            player.m_NumShipsFielded = 0;
            player.m_NumDeployedGatesFielded = 0;
            player.m_NumDefencePlatformsFielded = 2;
        }
        EXPECT_EQ(encounter->GetCondition()->Evaluate(), BattleCondition::STATE_MET) << "local " << local;
        // A single ship of player 1 must reopen the battle. With player 0 as the local player, a
        // condition that looked at the local player alone would still be met here.
        battle.GetPlayer(1)->m_NumShipsFielded = 1;
        EXPECT_EQ(encounter->GetCondition()->Evaluate(), 0u) << "local " << local;
    }
}

} // namespace
