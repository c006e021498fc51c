/*
 * Checks the shipped encounter odds and the weighted draw that picks an encounter kind. The first
 * test loads constants from the data files into the real globals, compares them and then puts the
 * former values back. The draw tests run a second generator from the same seed, which predicts the
 * picks or shows how many outputs were used.
 */
#include "ModelTestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/strategy/model/EncounterKindDraw.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/RandomEncounterTunables.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The shipped odds keep MIN <= BASE <= MAX and start rolling after a few turns.
TEST(RandomEncounterContent, ShippedOddsAreOrdered)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    const std::vector<int32_t*> values = {
        &g_RandEncMinTurn,          &g_RandEncBaseOdds,         &g_RandEncMinOdds,
        &g_RandEncMaxOdds,          &g_RandEncDecOddsCombat,    &g_RandEncIncOddsIdle,
        &g_RandEncIncOddsRounds,    &g_RandEncTurnsToResetOdds, &g_RandEncTurnsToExclude,
        &g_RandEncSinglePlayerOdds, &g_StarMapEasterEggOdds};
    // Filled in the order of values and read back by index at the end, so the two lists must stay
    // in step.
    std::vector<int32_t> saved;
    for (int32_t* value : values)
        saved.push_back(*value);
    for (const char* file : {"Data/encounters.txt", "Data/Strategy/starmap.txt"}) {
        GlobalConstTable table;
        for (const auto& [key, entry] : GlobalConsts::GetEntries())
            if (entry->m_DataFile == file &&
                (key.rfind("RANDENC_", 0) == 0 || key == "STARMAP_EASTEREGG_ODDS"))
                table.emplace(key, entry);
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(GlobalConsts::LoadFile(file, table));
        // LoadFile takes the keys it finds out of the table, so an empty table means that the file
        // defined every constant expected of it.
        EXPECT_TRUE(table.empty()) << file;
    }
    FileSystem::Shutdown();
    EXPECT_GT(g_RandEncMinTurn, 0);
    EXPECT_GE(g_RandEncMinOdds, 0);
    EXPECT_LE(g_RandEncMinOdds, g_RandEncBaseOdds);
    EXPECT_LE(g_RandEncBaseOdds, g_RandEncMaxOdds);
    EXPECT_LE(g_RandEncMaxOdds, 100);
    EXPECT_GT(g_RandEncDecOddsCombat, 0);
    EXPECT_GT(g_RandEncIncOddsIdle, 0);
    EXPECT_GT(g_RandEncTurnsToExclude, 0);
    EXPECT_GT(g_RandEncSinglePlayerOdds, 0);
    EXPECT_LE(g_RandEncSinglePlayerOdds, 100);
    EXPECT_GT(g_StarMapEasterEggOdds, 0);
    EXPECT_LE(g_StarMapEasterEggOdds, 100);
    // The checks above are all EXPECTs, which do not end the test, so the globals are restored
    // even after a failed one.
    for (size_t i = 0; i < values.size(); ++i)
        *values[i] = saved[i];
}

// x = output x W x 2^-32 walks the running weights: for gas cloud (1), meteor
// (2) and Von Neumann (2) of W = 5 the thresholds are 1, 3 and 5.
TEST(EncounterKindDraw, RunningWeightsPickTheKind)
{
    // The pirate kind adds nothing to W and stands last, so picking it would mean that the walk
    // ran past the final threshold.
    const int32_t kinds[] = {ENCOUNTER_GASCLOUD, ENCOUNTER_METEOR, ENCOUNTER_VONNEUMANN, ENCOUNTER_PIRATE};
    MersenneTwister random;
    random.Seed(31);
    MersenneTwister replay;
    replay.Seed(31);
    int32_t counts[kEncounterKindCount] = {};
    for (int32_t i = 0; i < 500; ++i) {
        // An output of 2147483648 gives x of about 2.5, which is above 1 and not above 3, so the
        // kind is meteor. A value equal to a threshold belongs to the lower kind.
        const float x =
            static_cast<float>(static_cast<double>(replay.NextUInt32()) * 5 * 2.3283064370807974e-10);
        const int32_t expected = x <= 1.0f   ? ENCOUNTER_GASCLOUD
                                 : x <= 3.0f ? ENCOUNTER_METEOR
                                             : ENCOUNTER_VONNEUMANN;
        const int32_t kind = ChooseWeightedEncounterKind(random, kinds);
        EXPECT_EQ(kind, expected) << i;
        ++counts[kind];
    }
    EXPECT_EQ(counts[ENCOUNTER_PIRATE], 0);
    EXPECT_GT(counts[ENCOUNTER_METEOR], counts[ENCOUNTER_GASCLOUD]);
    EXPECT_GT(counts[ENCOUNTER_VONNEUMANN], counts[ENCOUNTER_GASCLOUD]);
}

TEST(EncounterKindDraw, WeightlessListsGiveTheirLastKindAndEmptyOnesNothing)
{
    MersenneTwister random;
    random.Seed(8);
    MersenneTwister replay;
    replay.Seed(8);
    const int32_t weightless[] = {ENCOUNTER_PIRATE, ENCOUNTER_SWARM};
    EXPECT_EQ(ChooseWeightedEncounterKind(random, weightless), ENCOUNTER_SWARM);
    EXPECT_EQ(ChooseWeightedEncounterKind(random, {}), 0);
    // One draw for the list, none for the empty one.
    replay.NextUInt32();
    EXPECT_EQ(random.NextUInt32(), replay.NextUInt32());
}

} // namespace
