// The shipped texts and constants of the strategy screens: every label this
// program registers has a text and every constant a value in the data tree,
// the formats take as many texts as their callers hand them, and the loader
// gives our colour, rectangle and integer keys the values the files say.
#include "game/ui/screens/StrategyScreenTexts.h"

#include "StringTableSuite.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"
#include "game/defs/SharedLabels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace strategytextstest {

// The "%s" conversions of a format ("%%" is a percent sign).
int CountTextArguments(const std::string& format)
{
    int count = 0;
    for (size_t i = 0; i + 1 < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (format[i + 1] == '%') {
            ++i;
            continue;
        }
        size_t j = i + 1;
        while (j < format.size() && std::strchr("-+ #0123456789.", format[j]))
            ++j;
        if (j < format.size() && format[j] == 's')
            ++count;
    }
    return count;
}

class StrategyScreenTextsTest : public qvtest::StringTableSuite {};

TEST_F(StrategyScreenTextsTest, EveryRegisteredLabelHasATextAndEveryKeyAValue)
{
    const std::vector<std::string> labels = StringTable::GetRegisteredLabels();
    ASSERT_GT(labels.size(), 300u);
    for (const std::string& label : labels) {
        std::string text;
        EXPECT_TRUE(StringTable::Find(text, label.c_str()) && !text.empty()) << label << " has no text";
    }
    std::map<std::string, std::set<std::string, CaseInsensitiveLess>, CaseInsensitiveLess> keysByFile;
    for (const auto& [key, entry] : GlobalConsts::GetEntries()) {
        auto found = keysByFile.find(entry->m_DataFile);
        if (found == keysByFile.end()) {
            found = keysByFile.emplace(entry->m_DataFile, std::set<std::string, CaseInsensitiveLess>()).first;
            ScriptReader reader;
            ASSERT_TRUE(reader.Open(entry->m_DataFile)) << entry->m_DataFile;
            ScriptEntry line;
            while (reader.ReadEntry(line) == SCRIPT_OK) {
                if (line.m_Kind == SCRIPT_ENTRY_VALUE)
                    found->second.insert(line.m_Key);
                else if (line.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN && reader.SkipBlock(1) != SCRIPT_OK)
                    break;
            }
        }
        EXPECT_TRUE(found->second.count(key)) << key << " has no value in " << entry->m_DataFile;
    }
}

// Each format takes the texts its callers pass (numbers as decimal text);
// COMMON_TEAM is followed by a blank and the team's number, so it takes none.
TEST_F(StrategyScreenTextsTest, FormatsTakeTheTextsTheirCallersPass)
{
    const std::map<std::string, int> arguments = {
        {"COMMON_PERCENT", 1},
        {"COMMON_ETA_NTURNS", 1},
        {"COMMON_TEAM", 0},
        {"TROUTESTATUS_DEVELOPING_1TURN", 0},
        {"TROUTESTATUS_DEVELOPING_NTURNS", 1},
        {"RESEARCH_TURNSLEFT_NTURNS", 1},
        {"RESEARCH_CONFIRMSTART_MSG", 1},
        {"RESEARCH_CONFIRMCANCEL_MSG", 1},
        {"RESEARCH_HISTORY_TURNACQUIRED", 1},
        {"STRATDLG_TEXT_ABANDONSYSTEM", 1},
        {"BUILD_INSERVICE", 1},
        {"BUILD_NUMBUILT", 1},
        {"BUILD_NUMDESTROYED", 1},
        {"BUILDERROR_MAXDEFSATS", 3},
        {"BUDGET_COLONIES", 1},
        {"FLEETMAN_RENAMEFLEET", 1},
        {"EMPIRE_EXPLOREDSYSTEMS", 1},
        {"EMPIRE_ENEMYCOLONIES", 1},
        {"GAMECARD_MAPSHAPE", 1},
        {"GAMECARD_NUMSTARS", 1},
        {"TOOLTIP_REFUEL_CAPACITY", 1},
        {"TOOLTIP_MINING_CAPACITY", 1},
        {"TOOLTIP_SLAVE_CAPACITY", 1},
        {"TOOLTIP_BIOMISSILE_CAPACITY", 2},
        {"DESIGN_BARHOVER_OPTION", 2},
        {"DESIGNERR_NOLINKEDOPTION", 1},
        {"ELIMINATEDDLG_TEXT_USER", 1},
        {"ELIMINATEDDLG_BOLDTEXT_USER", 1},
        {"ELIMINATEDDLG_TEXT_ENEMY", 1},
        {"ELIMINATEDDLG_BOLDTEXT_ENEMY", 1},
    };
    for (const auto& [label, count] : arguments) {
        std::string text;
        ASSERT_TRUE(StringTable::Find(text, label.c_str())) << label;
        EXPECT_EQ(CountTextArguments(text), count) << label << ": " << text;
        EXPECT_EQ(text.find("%d"), std::string::npos) << label << " is filled with texts only: " << text;
    }
    EXPECT_EQ(FormatToString(g_strCommonPercent, "45"), "45%");
    EXPECT_EQ(FormatToString(g_strTroutestatusDevelopingNturns, "3"), "Opening in 3 turns");
}

// Our keys through the loader: a colour without alpha is opaque, components
// are clamped, a short rectangle leaves width and height 0, a missing key
// stays 0 with its warning and a repeated key keeps its first value.
TEST(StrategyScreenConstantsTest, TheLoaderReadsOurKeysAsTheirKindsSay)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("globals.txt", "ENDGAME_BORDER_COLOR \"255 0 0\"\n"
                                     "ENDGAME_FILL_COLOR \"300 -5 51 102\"\n"
                                     "COMBATSETUP_CARD_AVATAR_RECT \"3 4\"\n"
                                     "SUPPORT_MARGIN 9\n"
                                     "SUPPORT_MARGIN 12\n");
    FileSystem::Initialise({std::filesystem::current_path().string()});
    GlobalConstTable table;
    for (const char* key : {"ENDGAME_BORDER_COLOR", "ENDGAME_FILL_COLOR", "COMBATSETUP_CARD_AVATAR_RECT",
                            "SUPPORT_MARGIN", "SUPPORT_TITLEBAR_HEIGHT"})
        table.emplace(key, GlobalConsts::GetEntries().at(key));
    g_SupportTitlebarHeight = 0;
    qvtest::CaptureFd err(2);
    EXPECT_TRUE(GlobalConsts::LoadFile("globals.txt", table));
    const std::string log = err.Text();
    err.Restore();
    FileSystem::Shutdown();

    EXPECT_FLOAT_EQ(g_EndgameBorderColor[0], 1.0f);
    EXPECT_FLOAT_EQ(g_EndgameBorderColor[1], 0.0f);
    EXPECT_FLOAT_EQ(g_EndgameBorderColor[3], 1.0f) << "a missing alpha is 255";
    EXPECT_FLOAT_EQ(g_EndgameFillColor[0], 1.0f) << "300 is clamped";
    EXPECT_FLOAT_EQ(g_EndgameFillColor[1], 0.0f) << "-5 is clamped";
    EXPECT_FLOAT_EQ(g_EndgameFillColor[2], 0.2f);
    EXPECT_FLOAT_EQ(g_EndgameFillColor[3], 0.4f);
    EXPECT_EQ(g_CombatsetupCardAvatarRect[0], 3);
    EXPECT_EQ(g_CombatsetupCardAvatarRect[1], 4);
    EXPECT_EQ(g_CombatsetupCardAvatarRect[2], 0);
    EXPECT_EQ(g_CombatsetupCardAvatarRect[3], 0);
    EXPECT_EQ(g_SupportMargin, 9) << "the first value stays";
    EXPECT_EQ(g_SupportTitlebarHeight, 0);
    EXPECT_NE(log.find("[globals.txt] SUPPORT_MARGIN not recognized or is multiply defined."),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[globals.txt] SUPPORT_TITLEBAR_HEIGHT expected but not found."), std::string::npos)
        << log;
}

} // namespace strategytextstest
