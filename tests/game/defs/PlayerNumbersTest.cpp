// Player numbers from definition files, team numbers on screen and the
// species' translation technologies.
#include "game/defs/PlayerNumbers.h"
#include "game/defs/SpeciesInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

TEST(PlayerNumbersTest, PlayerNumbersRunFromOneToFourteen)
{
    struct Case {
        const char* text;
        int32_t index;
        bool valid;
    };
    // The index is the leading number minus one, so "3 (blue)" gives 2. It is written even when
    // the result is invalid: "15" leaves 14, and text without digits reads as 0 and leaves -1.
    const Case cases[] = {
        {"1", 0, true},    {"14", 13, true},    {"3 (blue)", 2, true}, {"0", -1, false},
        {"15", 14, false}, {"none", -1, false}, {"", -1, false},
    };
    for (const Case& c : cases) {
        qvtest::CaptureFd err(2);
        // Starts at a value no case expects, to show that the function wrote it.
        int32_t index = 99;
        EXPECT_EQ(ParsePlayerNumber(index, c.text), c.valid) << c.text;
        EXPECT_EQ(index, c.index) << c.text;
        const std::string warning =
            std::string("  [") + c.text + "] invalid player number (must be in range [1..14])\n";
        // Checks both directions: invalid text must log the warning, valid text must not.
        EXPECT_EQ(err.Text().find(warning) != std::string::npos, !c.valid) << c.text;
    }
    int32_t index = 0;
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(ParsePlayerNumber(index, nullptr));
}

TEST(PlayerNumbersTest, TeamNumbersShowFromOne)
{
    EXPECT_EQ(TeamNumberText(0), "1");
    EXPECT_EQ(TeamNumberText(3), "4");
    // Four teams have a number; outside 0..3 the text is empty.
    EXPECT_EQ(TeamNumberText(4), "");
    EXPECT_EQ(TeamNumberText(-1), "");
}

TEST(PlayerNumbersTest, TranslationTechnologyOfEachSpecies)
{
    const char* expected[SPECIES_COUNT] = {"CCC_TrnsHum", "CCC_TrnsRez", "CCC_TrnsRed", "CCC_TrnsRor", "",
                                           "CCC_TrnsVar"};
    for (int32_t species = 0; species < SPECIES_COUNT; ++species) {
        // Species 4 has no technology, so the old text must be replaced by an empty string.
        std::string name = "old";
        GetSpeciesTranslationTech(species, name);
        EXPECT_EQ(name, expected[species]) << species;
    }
    qvtest::CaptureFd err(2);
    std::string name = "kept";
    // A species out of range leaves the name untouched and logs instead.
    GetSpeciesTranslationTech(9, name);
    EXPECT_EQ(name, "kept");
    EXPECT_NE(err.Text().find("Species : No translation tech.\n"), std::string::npos);
}
