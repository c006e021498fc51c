#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/EncounterKinds.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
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
    // Elimination, surrender and victory carry the player's species, NPC included.
    for (int32_t species = 0; species < SPECIES_COUNT; ++species)
        for (const char* prefix :
             {"EVENT_PLAYER_ELIMINATED_", "EVENT_PLAYER_SURRENDERED_", "EVENT_GAMEOVER_VICTORIOUS_"})
            labels.insert(std::string(prefix) + SpeciesName(species));
    // A battle with encounter entities is posted under its kind's name.
    for (int32_t kind = 1; kind < kEncounterKindCount; ++kind)
        labels.insert(std::string("EVENT_") + EncounterKindName(kind));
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

// Every encounter kind's battle has its summary and the line of each outcome,
// so its result never falls back to the plain battle texts.
TEST(EventSprites, EveryEncounterKindHasItsBattleTexts)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    for (int32_t kind = 1; kind < kEncounterKindCount; ++kind) {
        const std::string name = EncounterKindName(kind);
        for (const char* key : {"EVENTSUM_%s_FIGHT", "EVENTMSG_%s_UNRESOLVED", "EVENTMSG_%s_ENTITYDEFEAT",
                                "EVENTMSG_%s_ENTITYVICTORY"}) {
            char label[64];
            std::snprintf(label, sizeof(label), key, name.c_str());
            std::string text;
            EXPECT_TRUE(StringTable::Find(text, label)) << label;
            EXPECT_NE(text.find("%s"), std::string::npos) << label << " names no place";
        }
    }
    FileSystem::Shutdown();
}

} // namespace
