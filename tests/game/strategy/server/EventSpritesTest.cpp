#include "engine/core/FileSystem.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SpeciesInfo.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>

namespace {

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
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    {
        qvtest::CaptureFd err(2);
        ASSERT_TRUE(SpriteTable::Load());
        EXPECT_EQ(err.Text().find("SpriteTable"), std::string::npos) << err.Text();
    }

    const std::set<std::string> labels = PostedEventLabels();
    ASSERT_TRUE(labels.count("EVENT_ALIEN_INCOMING"));
    ASSERT_TRUE(labels.count("EVENT_ENEMY_INCOMING_Varu"));
    for (const std::string& label : labels) {
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(SpriteTable::HasSprite(label)) << label << " has no sprite row";
        EXPECT_EQ(err.Text(), "") << label << " is defined more than once";
    }
    SpriteTable::Clear();
    FileSystem::Shutdown();
}

} // namespace
