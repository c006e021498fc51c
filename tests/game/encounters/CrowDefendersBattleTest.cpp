// The crow defenders in a battle: the ships of the encounter's entries come in
// and never retreat, and the outcome follows which side has ships left.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/CrowDefendersEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests run a battle between two defenders of player 2 and whatever player 0 fields, reading
// the outcome from the encounter entity as the ships come and go. The shared file system is
// replaced during a test and restored after it.
class CrowDefendersBattleTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
    }
    void TearDown() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // Two defenders of player 2 against whatever ships player 0 fields.
    static CombatLaunchParams DefendersLaunch()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        // One bit is set, so the battle makes an entity for this kind alone.
        record.m_KindMask = 1 << ENCOUNTER_CROWDEFENDERS;
        launch.SetEncounter(record);
        for (int i = 0; i < 2; ++i) {
            ShipLaunchParams ship = battletest::MakeShip("Crow Warden", 2, 1);
            // The kind on the ship must match the bit in the mask, or the entity would not take
            // the ship as its own.
            ship.m_EncounterId = ENCOUNTER_CROWDEFENDERS;
            launch.m_Ships.push_back(ship);
        }
        return launch;
    }
    static int32_t Outcome(CrowDefendersEncounter& encounter)
    {
        // A fresh record is filled on each call, so the outcome reflects the ships present at that
        // moment, and the battle need not be closed first.
        EncounterResult result(ENCOUNTER_CROWDEFENDERS);
        encounter.FillResult(result);
        return result.m_Outcome;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
};

TEST_F(CrowDefendersBattleTest, DefendersNeverRetreatAndTheOutcomeFollowsWhoIsLeft)
{
    GameCombatSim battle(DefendersLaunch(), 0);
    auto* encounter = dynamic_cast<CrowDefendersEncounter*>(battle.GetEncounter(ENCOUNTER_CROWDEFENDERS));
    ASSERT_NE(encounter, nullptr) << "the kind has its own entity";
    ASSERT_EQ(encounter->GetDefenders().size(), 2u);
    // Defenders are held as network references, so each is resolved and cast before its ship can
    // be examined.
    for (const NetworkObjectRef& ref : encounter->GetDefenders()) {
        auto* ship = dynamic_cast<ShipBase*>(ref.Get());
        ASSERT_NE(ship, nullptr);
        EXPECT_TRUE(ship->m_bNeverRetreat);
        EXPECT_EQ(ship->GetPlayerIndex(), 2);
    }
    // The count is two defenders against none, as the launch gives player 0 no ships.
    EXPECT_EQ(Outcome(*encounter), ENCOUNTER_OUTCOME_ENTITYVICTORY) << "no intruder has a ship";

    // One ship for player 0 makes it two against one, which turns the victory into an unresolved
    // battle.
    ShipBase* intruder = battletest::FieldShip(battle, 0, 0);
    ASSERT_NE(intruder, nullptr);
    ASSERT_FALSE(battle.GetPlayer(0)->m_Ships.empty());
    EXPECT_EQ(Outcome(*encounter), ENCOUNTER_OUTCOME_UNRESOLVED) << "both sides have ships";

    // Only the defenders are removed. The intruder stays, so the third outcome is none against
    // one.
    for (const NetworkObjectRef& ref : encounter->GetDefenders())
        battle.DestroyEntity(dynamic_cast<EntityBase*>(ref.Get()));
    EXPECT_EQ(Outcome(*encounter), ENCOUNTER_OUTCOME_ENTITYDEFEAT) << "every defender is gone";
    // The list itself ends up empty, instead of keeping two references that resolve to nothing.
    EXPECT_TRUE(encounter->GetDefenders().empty());
}

} // namespace
