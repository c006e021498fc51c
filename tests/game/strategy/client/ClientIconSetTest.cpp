// The strategy screens' icon set built from the sprite table, its names and
// the species pictures.
#include "game/strategy/client/ClientIconSet.h"

#include "engine/core/FileSystem.h"
#include "engine/render/SpriteTable.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/EncounterKinds.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The file system and the sprite table are global state, so each test starts by shutting down
// whatever an earlier one left and loads the table afresh. A failed load is a fatal failure in
// SetUp, and the test body is then skipped.
class ClientIconSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        ASSERT_TRUE(SpriteTable::Load());
    }
    void TearDown() override
    {
        SpriteTable::Clear();
        FileSystem::Shutdown();
    }
};

TEST_F(ClientIconSetTest, ShippedTableHasEveryIconWithItsPicture)
{
    // The names are put together from the same helpers the code under test offers, so a new
    // encounter kind or action is checked here without editing a list.
    std::vector<std::string> names;
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        names.push_back(std::string("ICON_") + EncounterKindName(kind));
    for (int32_t action = 0; action < ClientIconSet::kActionCount; ++action) {
        names.push_back(ActionIconName(action));
        names.push_back(ActionIconNameLarge(action));
    }
    for (const char* level : {"DANGER", "WARNING", "GOOD"}) {
        names.push_back(std::string("HEALTH_ICON_") + level);
        names.push_back(std::string("HEALTHATTN_ICON_") + level);
    }
    for (const std::string& name : names) {
        const SpriteEntry* entry = SpriteTable::Find(name);
        // This check has to be fatal, as the entry is dereferenced on the next line.
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(std::filesystem::exists(qvtest::DataDir() / entry->m_File)) << entry->m_File;
    }

    ClientIconSet icons(nullptr, nullptr);
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
        ASSERT_NE(icons.GetEncounterIcon(kind), nullptr) << kind;
        EXPECT_FALSE(icons.GetEncounterIcon(kind)->IsEmpty());
    }
    // The count itself is the first index out of range and gives null. The same holds for the
    // actions below: 7 is the last valid one and 8 gives null.
    EXPECT_EQ(icons.GetEncounterIcon(kEncounterKindCount), nullptr);
    EXPECT_FALSE(icons.GetActionIcon(7)->IsEmpty());
    EXPECT_FALSE(icons.GetLargeActionIcon(0)->IsEmpty());
    EXPECT_EQ(icons.GetActionIcon(8), nullptr);
    EXPECT_EQ(icons.GetActionIconMaxWidth(), 24);
    EXPECT_FALSE(icons.GetHealthIcon(0).IsEmpty());
    EXPECT_FALSE(icons.GetAttentionHealthIcon(2).IsEmpty());
    // No game: no players, no player icons.
    EXPECT_EQ(icons.GetPlayerIconCount(), 0);
    EXPECT_EQ(icons.GetPlayerIcon(0), nullptr);
}

TEST_F(ClientIconSetTest, AMissingPictureLeavesOnlyItsIconEmpty)
{
    // The table loaded by SetUp is emptied and refilled with every encounter icon except kind 2,
    // so the action icons are absent too.
    SpriteTable::Clear();
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        if (kind != 2)
            SpriteTable::AddSprite(SpriteEntry{std::string("ICON_") + EncounterKindName(kind), 32, 32, 0,
                                               "GUI/StrategyIcons.tga", 0, 0});
    // Descriptor 2 is standard error. The capture must begin before the icon set is built, because
    // the constructor is what looks the names up.
    qvtest::CaptureFd err(2);
    ClientIconSet icons(nullptr, nullptr);
    EXPECT_EQ(err.Text(), "") << "absent names are not reported";
    EXPECT_EQ(icons.GetEncounterIcon(2), nullptr);
    EXPECT_NE(icons.GetEncounterIcon(1), nullptr);
    EXPECT_NE(icons.GetEncounterIcon(3), nullptr);
    // The two kinds of icon report absence differently: a missing encounter icon is a null
    // pointer, while a missing action icon is an existing object that is empty. Callers have to
    // test for the right one.
    EXPECT_TRUE(icons.GetActionIcon(0)->IsEmpty());
}

TEST_F(ClientIconSetTest, NamesAndSpeciesPictures)
{
    // Numbers outside the actions, above or below, give a name ending in Unknown instead of
    // failing.
    EXPECT_EQ(ActionIconName(9), "ACTION_ICON_Unknown");
    EXPECT_EQ(ActionIconName(2), "ACTION_ICON_DeployGate");
    EXPECT_EQ(ActionIconNameLarge(-1), "ACTION_ICON_LG_Unknown");

    // The %s in the file name is filled with the species' name, so for this species the picture is
    // GUI/Rezid/Face.tga.
    SpriteTable::AddSprite(SpriteEntry{"TEST_SPECIES_FACE", 64, 64, 0, "GUI/%s/Face.tga", 0, 0});
    Sprite sprite;
    EXPECT_TRUE(LoadSpeciesSprite(&sprite, "TEST_SPECIES_FACE", SPECIES_REZID));
    EXPECT_EQ(sprite.GetTextureName(), "GUI/Rezid/Face.tga");
    EXPECT_FALSE(LoadSpeciesSprite(nullptr, "TEST_SPECIES_FACE", SPECIES_REZID));
    EXPECT_FALSE(LoadSpeciesSprite(&sprite, nullptr, SPECIES_REZID));
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(LoadSpeciesSprite(&sprite, "TEST_NO_SUCH_FACE", SPECIES_REZID));
}

} // namespace
