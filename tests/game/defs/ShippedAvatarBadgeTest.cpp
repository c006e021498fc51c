/*
 * Loads the shipped avatar and badge tables and checks them against the picture files they name.
 * Loading fills two dictionaries shared by the process, which the test clears before and after; it
 * then walks them species by species, checking names, folders and the head of each PNG file.
 */
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

namespace {

std::string Lower(std::string text)
{
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a signed char can hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Reads four bytes, highest first: 00 00 01 00 gives 256. The caller must make sure that at + 4
// lies within the string. The cast to uint8_t keeps a byte above 127 from being sign-extended over
// the higher ones.
uint32_t BigEndian(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = at; i < at + 4; ++i)
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

// A PNG file of a small square picture.
bool IsSmallSquarePng(const std::filesystem::path& path)
{
    const std::string bytes = qvtest::ReadFile(path);
    // A PNG starts with 8 signature bytes, then a 4-byte chunk length, the type IHDR at 12, the
    // width at 16 and the height at 20. The size test comes first so that the later reads stay
    // inside the data.
    if (bytes.size() <= 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        bytes.compare(12, 4, "IHDR") != 0)
        return false;
    const uint32_t width = BigEndian(bytes, 16), height = BigEndian(bytes, 20);
    return width == height && width > 0 && width <= 256;
}

// The shipped tables load without a warning, give every species a choice, and
// name only pictures that are in the data tree, once each.
TEST(ShippedAvatarBadge, TablesNameExistingPictures)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // Entries left by an earlier test would otherwise count towards the totals and clash with the
    // names below.
    AvatarDictionary::Get().Clear();
    BadgeDictionary::Get().Clear();
    {
        qvtest::CaptureFd err(2);
        ASSERT_TRUE(AvatarTable::Load());
        ASSERT_TRUE(BadgeTable::Load());
        EXPECT_EQ(err.Text(), "");
    }

    std::set<std::string> avatarNames, badgeNames;
    for (int32_t species : kPlayableSpecies) {
        EXPECT_GE(AvatarCount(species), 3) << SpeciesName(species);
        // Counts the badges without the flag, so earned badges do not help a species reach three.
        int offered = 0;
        for (const BadgeEntry& e : BadgeDictionary::Get().GetEntries(species))
            offered += e.m_Flag ? 0 : 1;
        EXPECT_GE(offered, 3) << SpeciesName(species);
    }
    // Goes beyond the playable species. The name sets live outside this loop, so a name may not
    // return under another species, even in different case.
    for (int32_t s = 0; s < SPECIES_COUNT; ++s) {
        for (const AvatarEntry& e : AvatarDictionary::Get().GetEntries(s)) {
            EXPECT_TRUE(avatarNames.insert(Lower(e.m_Name)).second) << e.m_Name;
            EXPECT_TRUE(IsSmallSquarePng(qvtest::DataDir() / e.m_File)) << e.m_File;
            EXPECT_EQ(e.m_File.rfind("Avatars/", 0), 0u) << e.m_File;
        }
        for (const BadgeEntry& e : BadgeDictionary::Get().GetEntries(s)) {
            EXPECT_TRUE(badgeNames.insert(Lower(e.m_Name)).second) << e.m_Name;
            EXPECT_TRUE(IsSmallSquarePng(qvtest::DataDir() / e.m_File)) << e.m_File;
            EXPECT_EQ(e.m_File.rfind("Badges/", 0), 0u) << e.m_File;
            // Earned badges carry the marker the profile statistics unlock by,
            // and a species' own name for the per-species one.
            const std::string name = Lower(e.m_Name);
            const bool perSpecies = name.find("_gw25") != std::string::npos;
            const bool allSpecies = name.find("_gw100") != std::string::npos;
            // Checked both ways: a marked name without the flag fails, and so does a flag without
            // a marker.
            EXPECT_EQ(e.m_Flag, perSpecies || allSpecies) << e.m_Name;
            if (perSpecies) {
                EXPECT_NE(name.find(Lower(SpeciesName(s))), std::string::npos) << e.m_Name;
            }
        }
    }
    AvatarDictionary::Get().Clear();
    BadgeDictionary::Get().Clear();
    FileSystem::Shutdown();
}

} // namespace
