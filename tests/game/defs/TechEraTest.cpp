/*
 * Checks that era names map to eras 0 to 2 without regard to case, that an unknown, empty or null
 * name gives 3, and that eras with no technology behind them give empty strings for drive tech,
 * label and display name.
 */
#include "game/defs/TechEra.h"

#include <gtest/gtest.h>

TEST(TechEraTest, NamesDriveTechsAndLabels)
{
    struct Case {
        const char* m_Name;
        int m_Era;
        const char* m_Drive;
        const char* m_Label;
    };
    const Case cases[] = {
        {"fission", 0, "DRV_Fissn", "TECHERA_NAME_FISSION"},
        {"FUSION", 1, "DRV_Fusn", "TECHERA_NAME_FUSION"},
        {"AntiMatter", 2, "DRV_AntiMat", "TECHERA_NAME_ANTIMATTER"},
        {"plasma", 3, "", ""},
        {"", 3, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const int era = TechEraFromName(c.m_Name);
        EXPECT_EQ(era, c.m_Era);
        EXPECT_EQ(TechEraDriveTech(era), c.m_Drive);
        EXPECT_EQ(TechEraDisplayLabel(era), c.m_Label);
    }
    EXPECT_EQ(TechEraFromName(nullptr), 3);
    EXPECT_EQ(TechEraDriveTech(-1), "");
    EXPECT_EQ(TechEraDisplayName(7), "");
}
