// The encounters' shared rules (meteor, pirate and Von Neumann child counts,
// the pirates' bounty, gas cloud variety, possession) and the outcome records
// a battle's result carries for each encounter kind.
#include "game/strategy/model/EncounterRules.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/defs/AsteroidEdictDB.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Sets a tunable for the test's lifetime.
template <class T> class Tunable {
public:
    // The old value is copied in the initialiser list, before the body overwrites it. T is deduced
    // from both arguments, so the value must have exactly the variable's type.
    Tunable(T& variable, T value) : m_Variable(variable), m_Saved(variable) { variable = value; }
    // Locals are destroyed in reverse order, so two of these on one variable unwind correctly: the
    // later one puts back the earlier one's value, and the earlier one then restores the original.
    ~Tunable() { m_Variable = m_Saved; }

private:
    T& m_Variable;
    T m_Saved;
};

TEST(EncounterRules, CountsOfMeteorsPiratesAndChildren)
{
    Tunable perShip(g_BlasteroidsPerShip, 2);
    Tunable least(g_BlasteroidsMin, 10);
    // Three ships at 2 each would give 6, which the minimum lifts to 10. In the next line (4 + 2)
    // * 2 = 12 already exceeds it.
    EXPECT_EQ(MeteorCount(3, 0), 10) << "three ships without missiles make the least";
    EXPECT_EQ(MeteorCount(4, 2), 12);

    Tunable pirateSats(g_PirateNumSatsPerPirate, 3);
    Tunable pirateShips(g_PirateNumShipsPerPirate, 2);
    Tunable childShips(g_VNeumannNumShipsPerChild, 3);
    Tunable childSats(g_VNeumannNumSatsPerChild, 4);
    struct Case {
        int32_t m_Platforms;
        int32_t m_Armed;
        int32_t m_Pirates;
        int32_t m_Children;
    };
    // Each quotient is rounded down before the two are added, and the sum is at least 1. For 8
    // platforms and 9 armed ships, pirates are 8/3 + 9/2 = 2 + 4 = 6, where rounding the exact sum
    // of 7.17 would give 7. Children are 9/3 + 8/4 = 3 + 2 = 5. For 3 and 1 both children terms
    // are 0, and the minimum gives 1.
    for (const Case& c : {Case{0, 0, 1, 1}, Case{3, 1, 1, 1}, Case{6, 5, 4, 2}, Case{8, 9, 6, 5}}) {
        EXPECT_EQ(PirateCount(c.m_Platforms, c.m_Armed), c.m_Pirates) << c.m_Platforms << "/" << c.m_Armed;
        EXPECT_EQ(DesiredChildrenFor(c.m_Platforms, c.m_Armed), c.m_Children)
            << c.m_Platforms << "/" << c.m_Armed;
    }

    Tunable bounty(g_PirateSavingsBonusPerCruiser, 150);
    // The bonus is paid per unit of the second argument: 3 * 150 = 450, and none for 0.
    EXPECT_EQ(PirateBounty(4, 3), 450);
    EXPECT_EQ(PirateBounty(4, 0), 0);
    // This stacks on the same variable as bounty. 3 * -5 would be -15, which is cut off at 0.
    Tunable owed(g_PirateSavingsBonusPerCruiser, -5);
    EXPECT_EQ(PirateBounty(4, 3), 0) << "never a charge";
}

// A divisor of 0 or less from the data file drops its term with a line,
// never a division by zero.
TEST(EncounterRules, DivisorsOfZeroOrLessDropTheirTerm)
{
    Tunable childShips(g_VNeumannNumShipsPerChild, 0);
    Tunable childSats(g_VNeumannNumSatsPerChild, 2);
    Tunable pirateSats(g_PirateNumSatsPerPirate, -1);
    Tunable pirateShips(g_PirateNumShipsPerPirate, 2);
    modeltest::LogCapture log(2);
    // Only the term with a usable divisor remains: 6 platforms / 2 = 3 children here, and 9 armed
    // ships / 2 = 4 pirates in the next line.
    EXPECT_EQ(DesiredChildrenFor(6, 9), 3);
    EXPECT_EQ(PirateCount(6, 9), 4);
    // The third argument is the tunable's name, used in the log line that the last search below
    // looks for.
    EXPECT_EQ(EncounterShare(40, 0, "VNEUMANN_NUM_RUS_PER_PLANETRU"), 0);
    const std::string text = log.Err();
    EXPECT_NE(text.find("VNEUMANN_NUM_SHIPS_PER_CHILD is 0"), std::string::npos) << text;
    EXPECT_NE(text.find("PIRATE_NUM_SATS_PER_PIRATE is -1"), std::string::npos) << text;
    EXPECT_NE(text.find("VNEUMANN_NUM_RUS_PER_PLANETRU is 0"), std::string::npos) << text;

    // The zero divisor is still in force, so the count stays 3 while the line about it disappears
    // at the lower log level.
    modeltest::LogCapture quiet(1);
    EXPECT_EQ(DesiredChildrenFor(6, 9), 3);
    EXPECT_EQ(quiet.Err().find("VNEUMANN"), std::string::npos) << "a level-2 line";
}

TEST(EncounterRules, GasCloudTierAndSelfSpawningKinds)
{
    // The pairs sit on both sides of each threshold: 60 and 90 already belong to the higher tier,
    // and there is no tier above 2.
    for (const auto& [value, variety] : {std::pair(0, 0), std::pair(59, 0), std::pair(60, 1),
                                         std::pair(89, 1), std::pair(90, 2), std::pair(500, 2)})
        EXPECT_EQ(GasCloudTier(value), variety) << value;
    // Comparing the whole mask also proves that no other kind's bit is set.
    EXPECT_EQ(SelfSpawningKindMask(), (1u << ENCOUNTER_GASCLOUD) | (1u << ENCOUNTER_METEOR) |
                                          (1u << ENCOUNTER_VONNEUMANN) | (1u << ENCOUNTER_PIRATE));
}

// Meteors are drawn with one seed step each; a kind cheaper than the budget
// left stands in for the drawn one.
TEST(EncounterRules, MeteorsArePickedFromTheTableByCost)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile(dir.Path() / "Asteroids.txt", "1 30 a.x 1 1 100 1 e s 0 0 0 0 2\n"
                                                    "2 12 b.x 1 1 50 1 e s 0 0 0 0 1\n"
                                                    "3 4 c.x 1 1 10 1 e s 0 0 0 0 0\n");
    FileSystem::Initialise({dir.Path().string()});
    AsteroidEdictDB table;
    ASSERT_TRUE(table.Load("Asteroids.txt"));
    // The table is used from memory from here on. The file system is shut down before dir,
    // declared first and so destroyed last, goes away.
    FileSystem::Shutdown();

    std::vector<const AsteroidKind*> meteors;
    uint32_t seed = 77;
    ASSERT_EQ(GenerateMeteors(meteors, 6, seed, &table), 6);
    ASSERT_EQ(meteors.size(), 6u);
    // The same draws by hand.
    uint32_t check = 77;
    int32_t budget = 0;
    for (size_t i = 0; i < meteors.size(); ++i) {
        // The unsigned product wraps modulo 2^32, as the seed step must. From 77 the first step
        // gives 77 * 1664525 + 1013904223 = 1142072648, and modulo 3 that is index 2.
        check = check * 1664525u + 1013904223u;
        // The seed is read as a signed number and widened by llabs, so even the most negative
        // 32-bit value has a positive magnitude and the index stays within 0 to 2.
        const int32_t index = static_cast<int32_t>(std::llabs(static_cast<int32_t>(check)) % 3);
        const AsteroidKind* expected = table.GetAt(index);
        const AsteroidKind* cheaper = nullptr;
        if (table.FindFrom(index, budget, cheaper)) {
            expected = cheaper;
            budget -= cheaper->m_Cost;
        } else {
            budget = expected->m_Cost;
        }
        EXPECT_EQ(meteors[i], expected) << i;
    }
    EXPECT_EQ(seed, check) << "one step per meteor";

    seed = 77;
    // Asking for none empties the list left by the call before. Neither this call nor the one
    // without a table may advance the seed, or later draws would shift.
    EXPECT_EQ(GenerateMeteors(meteors, 0, seed, &table), 0);
    EXPECT_TRUE(meteors.empty());
    EXPECT_EQ(GenerateMeteors(meteors, 4, seed, nullptr), 0);
    EXPECT_EQ(seed, 77u);
}

TEST(EncounterRules, APuppetMasterTakesOnlyShipsOfItsPlayersOwnMaking)
{
    StrategyPlayer player;
    player.m_Species = 0;
    ShipDesign design;
    StarFleet fleet;
    StarShip ship;
    ship.m_pOwner = &player;
    ship.m_pDesign = &design;
    ship.m_pFleet = &fleet;
    // This is the accepted baseline. Each block below changes one condition and puts it back, so a
    // refusal can be traced to that condition alone.
    EXPECT_TRUE(PuppetMasterCanPossess(&ship));
    EXPECT_FALSE(PuppetMasterCanPossess(nullptr));

    player.m_bNPC = true;
    EXPECT_FALSE(PuppetMasterCanPossess(&ship)) << "a monster";
    // m_bNPC stays set: the rebel flag overrides the refusal of NPC players.
    player.m_bRebelAI = true;
    EXPECT_TRUE(PuppetMasterCanPossess(&ship)) << "a rebel";
    player.m_bNPC = player.m_bRebelAI = false;

    fleet.m_bPermanent = true;
    EXPECT_FALSE(PuppetMasterCanPossess(&ship));
    fleet.m_bPermanent = false;
    design.m_bDefencePlatform = true;
    EXPECT_FALSE(PuppetMasterCanPossess(&ship));
    design.m_bDefencePlatform = false;
    ship.m_bDeployed = true;
    EXPECT_FALSE(PuppetMasterCanPossess(&ship));
    ship.m_bDeployed = false;

    SectionDictionary::Section foreign;
    foreign.m_Species = 3;
    design.m_pSections[0] = &foreign;
    EXPECT_FALSE(PuppetMasterCanPossess(&ship)) << "a design of another species' sections";
}

TEST(EncounterResults, EveryKindButFourHasAnOutcomeRecord)
{
    // The range runs one past each end, so both out-of-range kinds are covered and must give null
    // instead of a record.
    for (int32_t kind = -1; kind <= kEncounterKindCount; ++kind) {
        const bool none = kind < 0 || kind >= kEncounterKindCount || kind == ENCOUNTER_STANDARD ||
                          kind == ENCOUNTER_GASCLOUD || kind == ENCOUNTER_CROWSNEST ||
                          kind == ENCOUNTER_GRAVTRAP;
        const std::unique_ptr<EncounterResult> made = EncounterResultFactory(kind);
        EXPECT_EQ(made == nullptr, none) << kind;
        if (made)
            EXPECT_EQ(made->GetKind(), kind);
        // The result record's registry makes the same, as on every machine.
        EXPECT_EQ(EncounterReportFactory(kind) == nullptr, none) << kind;
    }
    CombatResultRecord result;
    // A kind without a record must not leave an empty entry in the list either.
    EXPECT_EQ(AddEncounterResult(result, ENCOUNTER_GRAVTRAP), nullptr);
    EXPECT_TRUE(result.m_Reports.empty());
}

// A result with outcome records reads back whole from saved games (text and
// compressed) and from the network's bit stream, kind values and all.
TEST(EncounterResults, OutcomeRecordsTravelWithTheResult)
{
    qvtest::ScopedTempDir dir;
    CombatResultRecord result;
    result.m_Figure2 = 4;
    result.m_ParticipantStats.resize(1);
    result.m_ParticipantStats[0].m_SavingsBonus = 450;
    EncounterResult* machines = AddEncounterResult(result, ENCOUNTER_VONNEUMANN);
    machines->m_Outcome = ENCOUNTER_OUTCOME_ENTITYVICTORY;
    machines->m_Harvested = 37;
    EncounterResult* swarm = AddEncounterResult(result, ENCOUNTER_SWARM);
    swarm->m_NotAHive = 1;
    swarm->m_Health.Set(0, 12000.0f);
    AddEncounterResult(result, ENCOUNTER_PIRATE)->m_Outcome = ENCOUNTER_OUTCOME_ENTITYDEFEAT;
    result.m_bHasPlanet = true;
    result.m_PlanetState[3] = 9;

    // This text is the reference for each stream: comparing whole texts catches a change in
    // whatever SaveText writes, and the single checks below then name the fields that matter.
    const std::string saved = modeltest::SaveText(result);
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        CombatResultRecord loaded;
        modeltest::RoundTrip(kind, result, loaded);
        EXPECT_EQ(modeltest::SaveText(loaded), saved);
        ASSERT_EQ(loaded.m_Reports.size(), 3u);
        const EncounterResult* back = FindEncounterResult(loaded, ENCOUNTER_VONNEUMANN);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
        EXPECT_EQ(back->m_Harvested, 37);
        const EncounterResult* hive = FindEncounterResult(loaded, ENCOUNTER_SWARM);
        ASSERT_NE(hive, nullptr);
        EXPECT_EQ(hive->m_NotAHive, 1);
        EXPECT_FLOAT_EQ(hive->m_Health.Get(0), 12000.0f);
        // Slot 0 is the one slot filled, so the total must equal it; a stray value in another slot
        // would show up here.
        EXPECT_FLOAT_EQ(hive->m_Health.GetTotal(), 12000.0f);
        EXPECT_EQ(FindEncounterResult(loaded, ENCOUNTER_PIRATE)->m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
        // A kind that was never added is reported as null, not as a record with default values.
        EXPECT_EQ(FindEncounterResult(loaded, ENCOUNTER_MONITOR), nullptr);
        EXPECT_EQ(loaded.m_PlanetState[3], 9);
    }
    // A copy rebuilds each record through its kind's maker.
    CombatResultRecord copy(result);
    EXPECT_EQ(modeltest::SaveText(copy), saved);
}

} // namespace
