// The meteor shower in a battle: how many rocks it throws and from where,
// what a rock shot down or striking the planet does to the threats and the
// outcome, and when its end condition speaks of defeat.
#include "StringTableSuite.h"
#include "TestSupport.h"
#include "game/combat/session/BattleTestSupport.h"

#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/encounters/EncounterFramework.h"
#include "game/encounters/combat/EncounterCombatTunables.h"
#include "game/encounters/combat/Meteor.h"
#include "game/encounters/combat/MeteorEncounter.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Sets up meteor showers with fixed tunables and follows their rocks through the encounter, its
// threat count and its end condition. The tunables are globals shared by the whole process, so the
// fixture saves them, replaces them with round numbers and puts them back. ShowerLaunch describes
// the battle, and ShowerOf and Rocks fetch the encounter and its rocks. A rock that dies or
// strikes the planet leaves the threat count at the next battle update, so the tests look at the
// count on both sides of that step. The last test stands apart and compares the registered
// constants with their data file.
constexpr float kShowerFrame = 1.0f / 30.0f;

std::string ShowerText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class MeteorShowerTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override
    {
        InstallEncounterFramework();
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        FileSystem::Shutdown();
        FileSystem::Initialise({".", qvtest::DataDir().string()});
        // The order of this list is the order in which TearDown reads it back by index, so the two
        // must change together.
        m_Saved = {g_BlasteroidsNumApproachGroups, g_BlasteroidsMin, g_BlasteroidsPerShip};
        m_SavedWidth = g_BlasteroidsStartPosWidthVariation;
        m_SavedLength = g_BlasteroidsStartPosLengthVariation;
        m_SavedSep = g_BlasteroidsApproachGroupHeadingSep;
        m_SavedRange = g_BlasteroidsStartRange;
        m_SavedVelocity = g_BlasteroidsVelocity;
        // Six rocks over three headings put two rocks on each.
        g_BlasteroidsMin = 6;
        g_BlasteroidsPerShip = 2;
        g_BlasteroidsNumApproachGroups = 3;
        g_BlasteroidsApproachGroupHeadingSep = 0.5f;
        // Without variation in width or length a rock's flight direction can be compared with its
        // group's heading.
        g_BlasteroidsStartPosWidthVariation = 0.0f;
        g_BlasteroidsStartPosLengthVariation = 0.0f;
        // A start at 6000 with a speed of 60 means 100 seconds of flight, so no rock reaches the
        // planet in the single frames the tests run.
        g_BlasteroidsStartRange = 6000.0f;
        g_BlasteroidsVelocity = 60.0f;
    }
    void TearDown() override
    {
        g_BlasteroidsNumApproachGroups = m_Saved[0];
        g_BlasteroidsMin = m_Saved[1];
        g_BlasteroidsPerShip = m_Saved[2];
        g_BlasteroidsStartPosWidthVariation = m_SavedWidth;
        g_BlasteroidsStartPosLengthVariation = m_SavedLength;
        g_BlasteroidsApproachGroupHeadingSep = m_SavedSep;
        g_BlasteroidsStartRange = m_SavedRange;
        g_BlasteroidsVelocity = m_SavedVelocity;
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        m_pDir.reset();
    }

    // The shower against the planet of player 0; player 2 throws the rocks.
    static CombatLaunchParams ShowerLaunch()
    {
        CombatLaunchParams launch = battletest::MakeLaunchWithoutShips();
        // A world big enough to outlive one rock.
        CombatPlanetFigures figures;
        figures.m_Population = 5.0e9f;
        figures.m_Infrastructure = 30.0f;
        figures.m_Resources = 3;
        launch.SetPlanet(0, "Tessaly Prime", figures, 5);
        CombatEncounterRecord record;
        record.m_ActorIndex = 2;
        record.m_KindMask = 1 << ENCOUNTER_METEOR;
        launch.SetEncounter(record);
        return launch;
    }
    static MeteorEncounter* ShowerOf(GameCombatSim& battle)
    {
        // The cast gives null for an entity of another class as well as for a null one, so the
        // tests check the result first.
        return dynamic_cast<MeteorEncounter*>(battle.GetEncounter(ENCOUNTER_METEOR));
    }
    // The rocks of the battle, in entity order.
    static std::vector<Meteor*> Rocks(GameCombatSim& battle)
    {
        std::vector<Meteor*> rocks;
        // Walks the ids upwards, which gives the entity order the heading test relies on. An id
        // from 100000 up would not be seen.
        for (uint32_t id = 1; id < 100000; ++id)
            if (auto* rock = dynamic_cast<Meteor*>(battle.FindActor(id)))
                rocks.push_back(rock);
        return rocks;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    std::vector<int32_t> m_Saved;
    float m_SavedWidth = 0.0f, m_SavedLength = 0.0f, m_SavedSep = 0.0f, m_SavedRange = 0.0f,
          m_SavedVelocity = 0.0f;
};

TEST_F(MeteorShowerTest, TheApproachGroupsAreHeldBetweenOneAndSixteen)
{
    struct Case {
        int32_t m_Groups;
        size_t m_Headings;
    } const cases[] = {{0, 1}, {-3, 1}, {1, 1}, {3, 3}, {16, 16}, {40, 16}};
    // Zero and negative counts give one heading and 40 gives 16, so there is always a direction to
    // throw from.
    for (const Case& c : cases) {
        g_BlasteroidsNumApproachGroups = c.m_Groups;
        const std::vector<float> headings = MeteorEncounter::ApproachHeadings(1.0f);
        ASSERT_EQ(headings.size(), c.m_Headings) << c.m_Groups << " groups";
        // Centred on the base heading, a separation apart.
        EXPECT_NEAR(headings.front() + headings.back(), 2.0f, 1e-5f) << c.m_Groups;
    }
}

TEST_F(MeteorShowerTest, ABattleWithoutShipsStillGetsTheLeastAndTheRocksTakeTheHeadingsInTurn)
{
    GameCombatSim battle(ShowerLaunch(), 0);
    MeteorEncounter* shower = ShowerOf(battle);
    ASSERT_NE(shower, nullptr);
    EXPECT_EQ(shower->GetThreatCount(), g_BlasteroidsMin) << "no ship and no platform: BLASTEROIDS_MIN rocks";
    ASSERT_NE(shower->GetCondition(), nullptr);
    EXPECT_EQ(shower->GetCondition()->Evaluate(), BattleCondition::STATE_BLOCKER) << "threats remain";

    // Without start jitter each rock flies straight back along its heading.
    const std::vector<float> headings =
        MeteorEncounter::ApproachHeadings(GetApproachHeading(battle, battle.GetPlayer(2)->m_PlayerIndex));
    const std::vector<Meteor*> rocks = Rocks(battle);
    ASSERT_EQ(rocks.size(), static_cast<size_t>(g_BlasteroidsMin));
    for (size_t i = 0; i < rocks.size(); ++i) {
        const Vec3 v = rocks[i]->GetVelocity();
        EXPECT_EQ(rocks[i]->GetPlayerIndex(), 2);
        // The velocity is negated because a rock flies back along the heading it was placed on.
        // The arguments are x before y, so a heading is measured from the y axis.
        const float h = std::atan2(-v.x, -v.y);
        // Rocks are dealt to the three headings in turn, hence the index modulo 3. The remainder
        // folds a full turn away, so a difference of 6.27 counts as about -0.013 and not as a
        // miss.
        EXPECT_NEAR(std::remainder(h - headings[i % 3], 6.2831853f), 0.0f, 0.08f) << "rock " << i;
    }
}

TEST_F(MeteorShowerTest, ARockShotDownCountsOffAndItsFragmentsCountOn)
{
    GameCombatSim battle(ShowerLaunch(), 0);
    MeteorEncounter* shower = ShowerOf(battle);
    ASSERT_NE(shower, nullptr);
    const int32_t before = shower->GetThreatCount();
    Meteor* rock = nullptr;
    for (Meteor* candidate : Rocks(battle))
        if (candidate->GetKind()->m_MinFragments > 0 &&
            battle.GetAsteroidDefinitions()->FindById(candidate->GetKind()->m_FragmentKind)) {
            rock = candidate;
            break;
        }
    ASSERT_NE(rock, nullptr) << "the shipped table has rocks that break up";
    const int32_t resources = battle.GetCombatPlanet()->GetStats()->m_Resources;
    rock->Die();
    // Between Die and the next update the fragments are already counted and the rock still is as
    // well, so the rise is exactly the number of fragments. With six rocks and three fragments the
    // count is 9 here and 8 after the update.
    const int32_t fragments = shower->GetThreatCount() - before;
    EXPECT_GE(fragments, rock->GetKind()->m_MinFragments);
    EXPECT_LE(fragments, rock->GetKind()->m_MaxFragments);
    EXPECT_EQ(battle.GetCombatPlanet()->GetStats()->m_Resources,
              resources + std::max(0, g_BlasteroidsDestroyedPlanetResBonus));
    battle.Update(kShowerFrame, true);
    EXPECT_EQ(shower->GetThreatCount(), before - 1 + fragments) << "the rock itself is gone";
}

TEST_F(MeteorShowerTest, ARockOnThePlanetLosesTheEncounterAndAnEmptiedPlanetIsTheShowersOwn)
{
    GameCombatSim battle(ShowerLaunch(), 0);
    MeteorEncounter* shower = ShowerOf(battle);
    ASSERT_NE(shower, nullptr);
    EncounterResult untouched(ENCOUNTER_METEOR);
    shower->FillResult(untouched);
    // The outcome depends on the planet and not on the rocks still in flight, so a shower that has
    // hit nothing yet already counts as beaten.
    EXPECT_EQ(untouched.m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT) << "no rock reached the planet";

    Meteor* rock = Rocks(battle).front();
    // The rock is put at the planet's centre, so the next Think must find it there without any
    // flight.
    rock->Place(battle.GetCombatPlanet()->GetBoundingSphere().center, Quat());
    const int32_t before = shower->GetThreatCount();
    shower->Think();
    EXPECT_TRUE(shower->IsPlanetHit());
    battle.Update(kShowerFrame, true);
    // Think marks the planet as hit, but the rock leaves the threat count with the battle update.
    EXPECT_EQ(shower->GetThreatCount(), before - 1) << "the rock that struck is gone";
    EncounterResult hit(ENCOUNTER_METEOR);
    shower->FillResult(hit);
    EXPECT_EQ(hit.m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);

    // The damage is far above the population of 5.0e9. The assertion after it matters, because the
    // shower's victory needs an emptied planet and a mere hit leaves the outcome unresolved.
    battle.GetCombatPlanet()->DamagePlanet(2, 0, 1.0e12f, 0.0f, 0.0f, 0x10);
    ASSERT_TRUE(battle.GetCombatPlanet()->IsUnpopulated());
    EncounterResult emptied(ENCOUNTER_METEOR);
    shower->FillResult(emptied);
    EXPECT_EQ(emptied.m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
}

TEST_F(MeteorShowerTest, TheConditionSpeaksOfDefeatOnlyWhenTheDefendersHaveNothingLeft)
{
    GameCombatSim battle(ShowerLaunch(), 0);
    MeteorEncounter* shower = ShowerOf(battle);
    ASSERT_NE(shower, nullptr);
    MeteorThreatCondition& condition = *shower->GetCondition();
    // The planet of player 0 keeps it in the battle.
    EXPECT_EQ(condition.GetState(), 0);
    EXPECT_EQ(condition.Describe(), ShowerText(("COMBAT_NO_INBOUND_ASTEROIDS")));
    for (Meteor* rock : Rocks(battle))
        shower->RemoveThreat(rock);
    EXPECT_EQ(condition.Evaluate(), BattleCondition::STATE_MET | BattleCondition::STATE_BLOCKER);
    // The threats are gone but the text stays the same, because it follows the defenders' state
    // and not the threat count.
    EXPECT_EQ(condition.Describe(), ShowerText(("COMBAT_NO_INBOUND_ASTEROIDS")));

    battle.GetCombatPlanet()->DamagePlanet(2, 0, 1.0e12f, 0.0f, 0.0f, 0x10);
    // Losing the populated planet takes the defenders out, which changes the state and the text
    // but not the result of Evaluate.
    EXPECT_EQ(condition.GetState(), 2);
    EXPECT_EQ(condition.Evaluate(), BattleCondition::STATE_MET | BattleCondition::STATE_BLOCKER);
    EXPECT_EQ(condition.Describe(), ShowerText(("COMBAT_DEFEAT")));
}

TEST_F(MeteorShowerTest, TheStateWithoutAPositiveMagnitudePicksTheFirstKind)
{
    AsteroidEdictDB table;
    ASSERT_TRUE(table.Load("Models/Asteroids/Asteroids.txt"));
    // With several kinds to choose from, getting the first one says something about the choice.
    ASSERT_GE(table.GetCount(), 3);
    // One step from this state gives 0x80000000.
    uint32_t seed = 2782269413u;
    std::vector<const AsteroidKind*> picks;
    ASSERT_EQ(GenerateMeteors(picks, 1, seed, &table), 1);
    EXPECT_EQ(seed, 0x80000000u);
    EXPECT_EQ(picks[0], table.GetAt(0));
    // The first call has moved the seed on, so the same starting state is needed again.
    uint32_t again = 2782269413u;
    // A plain remainder of 2147483648 by 7 would be 2, so the 0 shows that this state is handled
    // as a case of its own.
    EXPECT_EQ(EncounterSeedIndex(again, 7), 0);
}

} // namespace

namespace {

// Data/encounters.txt gives every constant that the encounters and the
// strategy model register for it, and nothing else.
TEST(EncounterTunablesData, TheFileHoldsEveryRegisteredKeyAndNoOther)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    InstallEncounterFramework();
    // Collects the entries registered for this one data file. The load takes out each key it
    // finds, so what is left afterwards is a constant the file lacks.
    GlobalConstTable table;
    for (const auto& [key, entry] : GlobalConsts::GetEntries())
        if (entry->m_DataFile == "Data/encounters.txt")
            table.emplace(key, entry);
    // An empty table would let the final emptiness check pass without proving anything.
    ASSERT_FALSE(table.empty());
    // Loading writes into the registered global, so its value is kept and put back at the end.
    const float savedThink = g_BlasteroidsEncounterThinkPeriod;
    // The error output is captured from before the load; a key in the file that is not in the
    // table would show up there.
    qvtest::CaptureFd err(2);
    EXPECT_TRUE(GlobalConsts::LoadFile("Data/encounters.txt", table));
    EXPECT_EQ(err.Text(), "");
    // The message is evaluated just on failure, when the table has a first entry to name, so begin
    // is not dereferenced on an empty table.
    EXPECT_TRUE(table.empty()) << table.begin()->first;
    EXPECT_GT(g_BlasteroidsEncounterThinkPeriod, 0.0f);
    g_BlasteroidsEncounterThinkPeriod = savedThink;
}

} // namespace
