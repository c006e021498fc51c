// The sprite table read from its file, its lookups and sprites loaded from it.
#include "engine/render/SpriteTable.h"

#include "engine/core/FileSystem.h"
#include "engine/render/Sprite.h"

#include "BrokenInputs.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Writes a small sprite table under GUI, loads it and checks which rows can be looked up and what
// is reported on standard error. The table is shared static state, so the fixture clears it after
// each test and starts the file system again with the current directory as its only root. Sprites
// are then filled from entries that were found, missing or damaged.
class SpriteTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
    }
    void TearDown() override
    {
        SpriteTable::Clear();
        FileSystem::Shutdown();
    }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(SpriteTableTest, RowsCommentsAndBadDefinitions)
{
    std::filesystem::create_directories("GUI");
    qvtest::WriteFile("GUI/SpriteTable.csv", "# a comment line\n"
                                             "ICON_Standard,GUI/Icons.tga,0,0,32,32\n"
                                             "//ICON_Old,GUI/Icons.tga,0,0,32,32\n"
                                             ",GUI/Icons.tga,0,0,32,32\n"
                                             "ICON_Bare,,,,,\n"
                                             "ICON_Broken,GUI/Icons.tga,0,x,32,32\n"
                                             "icon_twice,GUI/A.tga,1,2,3,4\n"
                                             "ICON_TWICE,GUI/B.tga,5,6,7,8\n");
    qvtest::CaptureFd err(2);
    ASSERT_TRUE(SpriteTable::Load());
    const std::string log = err.Text();
    EXPECT_NE(log.find("SpriteTable, line 5: ICON_Bare requires definition.\n"), std::string::npos) << log;
    EXPECT_NE(log.find("SpriteTable, line 6: Error in definition for ICON_Broken.\n"), std::string::npos);

    const SpriteEntry* standard = SpriteTable::Find("icon_standard");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->m_File, "GUI/Icons.tga");
    EXPECT_EQ(standard->m_Width, 32);
    EXPECT_FALSE(SpriteTable::HasSprite("ICON_Old"));
    EXPECT_FALSE(SpriteTable::HasSprite("ICON_Bare"));
    EXPECT_FALSE(SpriteTable::HasSprite("ICON_Broken"));

    // A name defined twice: the first row, and a line at every lookup.
    qvtest::CaptureFd twice(2);
    // The lookup ignores case, so it matches both icon_twice and ICON_TWICE; the message quotes
    // the name as the caller spelled it.
    const SpriteEntry* first = SpriteTable::Find("ICON_Twice");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_File, "GUI/A.tga");
    EXPECT_NE(twice.Text().find("Sprite Table: Sprite ICON_Twice multiply defined.\n"), std::string::npos);
}

TEST_F(SpriteTableTest, MissingNamesAndMissingFile)
{
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(SpriteTable::Load());
    EXPECT_NE(err.Text().find("SpriteTable failed to load GUI/SpriteTable.csv\n"), std::string::npos);
    // Rows can be added by hand after a failed load. Size comes before the file name and position
    // after it: 16 by 8 at 4, 2.
    SpriteTable::AddSprite(SpriteEntry{"ICON_Here", 16, 8, 0, "GUI/Here.tga", 4, 2});
    // Get gives an empty entry for an unknown name, where Find gives a pointer to test.
    const SpriteEntry& missing = SpriteTable::Get("ICON_Nowhere");
    EXPECT_TRUE(missing.m_File.empty());
    EXPECT_EQ(missing.m_Width, 0);

    Sprite sprite;
    EXPECT_FALSE(sprite.LoadFromTable(missing));
    EXPECT_TRUE(sprite.IsEmpty());
    // Nothing writes GUI/Here.tga and the fixture starts no texture system, so this success does
    // not mean that a texture was loaded.
    ASSERT_TRUE(sprite.LoadFromTable(SpriteTable::Get("ICON_Here")));
    EXPECT_EQ(sprite.GetTextureName(), "GUI/Here.tga");
    EXPECT_EQ(sprite.GetRect()[0], 4);
    EXPECT_EQ(sprite.GetRect()[1], 2);
    EXPECT_EQ(sprite.GetRect()[2], 16);
    EXPECT_EQ(sprite.GetRect()[3], 8);
    sprite.Clear();
    EXPECT_TRUE(sprite.IsEmpty());
}

// The broken tables of broken_sprite_tables/: the file reads, each bad row is
// logged with its line, and a sprite made from what is kept loads.
TEST_F(SpriteTableTest, BrokenTablesLogTheirBadRows)
{
    std::filesystem::create_directories("GUI");
    for (const auto& [name, bytes] : qvtest::ReadCorpus("engine/render/broken_sprite_tables")) {
        SCOPED_TRACE(name);
        qvtest::WriteFile("GUI/SpriteTable.csv", bytes);
        qvtest::CaptureFd err(2);
        EXPECT_TRUE(SpriteTable::Load());
        const std::string log = err.Text();
        // Restored first, so that the second capture is not opened inside this one.
        err.Restore();
        EXPECT_NE(log.find("SpriteTable, line "), std::string::npos) << log.substr(0, 2000);
        Sprite sprite;
        qvtest::CaptureFd quiet(2);
        // The result is ignored because a broken table need not have kept ICON_A; the call only
        // has to return.
        sprite.LoadFromTable(SpriteTable::Get("ICON_A"));
        // Drops this table's rows so that they cannot answer for the next one.
        SpriteTable::Clear();
    }
}

} // namespace
