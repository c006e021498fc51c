#include "engine/core/CsvReader.h"
#include "game/defs/SpeciesInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace {

// The rows of the shipped sprite table that name a texture and four numbers.
class SpriteRows : public CsvRowHandler {
public:
    int GetColumnCount() override { return 6; }
    bool ParseRow(char** cells, const char*, int lineNumber) override
    {
        std::string name = cells[0];
        if (name.empty() || name.rfind("//", 0) == 0)
            return true;
        int value = 0;
        bool numbers = true;
        for (int i = 2; i < 6; ++i)
            numbers = numbers && std::sscanf(cells[i], "%d", &value) == 1;
        if (cells[1][0] != '\0' && numbers)
            m_Good[name]++;
        else
            m_BadLines.insert(lineNumber);
        return true;
    }

    std::map<std::string, int> m_Good;
    std::set<int> m_BadLines;
};

// Every "EVENT_..." label the game code names, read from the sources so a
// new event cannot ship without its icon. Labels ending in "_" are prefixes.
std::set<std::string> PostedEventLabels()
{
    std::set<std::string> labels;
    const std::regex literal("\"(EVENT_[A-Z0-9_]*[A-Z0-9])\"");
    const std::filesystem::path root = std::filesystem::path(QV_SOURCE_DIR) / "game";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string text = qvtest::ReadFile(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), literal), end; it != end; ++it)
            labels.insert((*it)[1].str());
    }
    // The incoming-fleet alert is built from the approaching owner's species.
    for (int i = 0; i < kPlayableSpeciesCount; ++i)
        labels.insert(std::string("EVENT_ENEMY_INCOMING_") + SpeciesName(kPlayableSpecies[i]));
    return labels;
}

TEST(EventSprites, ShippedTableHasOneRowForEveryPostedLabel)
{
    const std::string text = qvtest::ReadFile(qvtest::DataDir() / "GUI" / "SpriteTable.csv");
    ASSERT_FALSE(text.empty());
    SpriteRows rows;
    ASSERT_TRUE(ParseCSVText(text.data(), text.size(), "GUI/SpriteTable.csv", rows));
    EXPECT_TRUE(rows.m_BadLines.empty()) << "first bad line " << *rows.m_BadLines.begin();

    const std::set<std::string> labels = PostedEventLabels();
    ASSERT_TRUE(labels.count("EVENT_ALIEN_INCOMING"));
    ASSERT_TRUE(labels.count("EVENT_ENEMY_INCOMING_Varu"));
    for (const std::string& label : labels) {
        auto it = rows.m_Good.find(label);
        if (it == rows.m_Good.end()) {
            ADD_FAILURE() << label << " has no sprite row";
            continue;
        }
        EXPECT_EQ(it->second, 1) << label << " is defined more than once";
    }
}

} // namespace
