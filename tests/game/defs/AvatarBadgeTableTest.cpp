/*
 * Feeds avatar and badge tables with text, from memory or from files, and checks the lists through
 * counts, lookups by index and lookups by name. Text goes through MakeFile into a table's Read,
 * which fills a process-wide dictionary that the lookups then search. A line holds a species, a
 * name and a file, and a badge line adds a flag; a line short of values is dropped with a warning.
 * Warnings are caught on descriptor 2, so a capture has to be in place before the read that causes
 * them.
 */
#include "game/defs/AvatarTable.h"
#include "game/defs/BadgeTable.h"

#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Copies exactly text.size() bytes, so null bytes inside the text survive and no terminator is
// added. The caller owns the returned file and has to Release it.
MemoryFile* MakeFile(const std::string& text)
{
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    // An empty text is skipped because memcpy requires valid pointers even for a length of zero.
    if (!text.empty())
        std::memcpy(file->GetData(), text.data(), text.size());
    return file;
}

// The path passed to Read is the name that the warnings quote; the content comes from the memory
// file.
void ReadAvatars(const std::string& text)
{
    MemoryFile* file = MakeFile(text);
    AvatarTable::Read("Avatars/AvatarTable.txt", *file);
    file->Release();
}

void ReadBadges(const std::string& text)
{
    MemoryFile* file = MakeFile(text);
    BadgeTable::Read("Badges/BadgeTable.txt", *file);
    file->Release();
}

// Both tables are process-wide: every test starts from empty ones and leaves
// them empty.
class AvatarBadgeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AvatarDictionary::Get().Clear();
        BadgeDictionary::Get().Clear();
    }
    void TearDown() override
    {
        AvatarDictionary::Get().Clear();
        BadgeDictionary::Get().Clear();
        // The loading test starts the file system itself and may stop at an ASSERT, so the
        // shutdown belongs here.
        FileSystem::Shutdown();
    }
};

TEST_F(AvatarBadgeTest, AvatarLinesFillThePerSpeciesListsInFileOrder)
{
    qvtest::CaptureFd err(2);
    // The mix is deliberate: both line endings, blank lines, notes, either kind of quote and
    // species names in differing case must not upset the reading. The last line has no line break
    // and no file.
    ReadAvatars("// species  name  file\r\n"
                "Human hum_one Avatars/hum_one.png\r\n"
                "\r\n"
                "varu  var_one   Avatars/var_one.png   // trailing note\n"
                "HUMAN \"hum two\" 'Avatars/hum two.png'\n"
                "  \t\n"
                "_npc npc_one Avatars/npc_one.png\n"
                "Human hum_three");
    // Three lines name Human, but the one without a file does not count.
    EXPECT_EQ(AvatarCount(SPECIES_HUMAN), 2);
    EXPECT_EQ(AvatarCount(SPECIES_VARU), 1);
    EXPECT_EQ(AvatarCount(SPECIES_NPC), 1);
    EXPECT_EQ(AvatarCount(SPECIES_REZID), 0);
    // Species numbers outside the table have to give 0 instead of reading past the lists.
    for (int32_t species : {-1, 6, 1 << 30})
        EXPECT_EQ(AvatarCount(species), 0) << species;

    // The index counts within one species: "hum two" is the third avatar in the text but the
    // second Human one, hence 1.
    const AvatarEntry* second = FindAvatarEntryByIndex(SPECIES_HUMAN, 1);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Species, SPECIES_HUMAN);
    EXPECT_EQ(second->m_Name, "hum two");
    EXPECT_EQ(second->m_File, "Avatars/hum two.png");
    EXPECT_EQ(FindAvatarEntryByIndex(SPECIES_HUMAN, 0)->m_Name, "hum_one");
    EXPECT_EQ(FindAvatarEntryByIndex(SPECIES_VARU, 0)->m_File, "Avatars/var_one.png");
    // Index 2 is one past the last Human entry and species 1 has no avatars in this text; the
    // others are out of range.
    for (auto [species, index] : {std::pair{0, 2}, {0, -1}, {6, 0}, {-1, 0}, {1, 0}})
        EXPECT_EQ(FindAvatarEntryByIndex(species, index), nullptr) << species << "/" << index;

    // The last line lacks its file: dropped with a note, nothing else reported.
    const std::string log = err.Text();
    EXPECT_NE(log.find("AvatarTable: Avatars/AvatarTable.txt line 8 has 1 of 2 values"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("unrecognized"), std::string::npos) << log;
}

// Each line has to be read on its own. Read as one run of tokens, the first line would go on as a
// Human entry after its unknown species, and the second would take the next line's "Human" as its
// file.
TEST_F(AvatarBadgeTest, ABadLineNeverShiftsTheLinesAfterIt)
{
    qvtest::CaptureFd err(2);
    ReadAvatars("Klingon Human hum_x.png\n"
                "Human hum_short\n"
                "Human hum_ok Avatars/hum_ok.png\n"
                "Rezid rez_ok Avatars/rez_ok.png extra tokens are ignored\n");
    EXPECT_EQ(AvatarCount(SPECIES_HUMAN), 1);
    EXPECT_EQ(AvatarCount(SPECIES_REZID), 1);
    EXPECT_EQ(FindAvatarEntryByIndex(SPECIES_HUMAN, 0)->m_Name, "hum_ok");
    EXPECT_EQ(FindAvatarEntryByIndex(SPECIES_REZID, 0)->m_File, "Avatars/rez_ok.png");
    const std::string log = err.Text();
    EXPECT_NE(log.find("  [Klingon] unrecognized species\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("[Human] unrecognized"), std::string::npos) << log;
    EXPECT_NE(log.find("line 2 has 1 of 2 values"), std::string::npos) << log;
}

// The word true in either case and any tested number other than 0 give true; false, 0 and an
// unknown word such as yes give false. Quotes make no difference.
TEST_F(AvatarBadgeTest, BadgeFlagFollowsTheBooleanRule)
{
    struct Case {
        const char* flag;
        bool earned;
    };
    const Case cases[] = {{"true", true}, {"TRUE", true}, {"false", false}, {"False", false},
                          {"1", true},    {"0", false},   {"7", true},      {"-2", true},
                          {"yes", false}, {"\"1\"", true}};
    std::string text;
    for (size_t i = 0; i < std::size(cases); ++i)
        text += "Roru ror_" + std::to_string(i) + " Badges/b.png " + cases[i].flag + "\n";
    text += "Roru ror_noflag Badges/b.png\n";
    {
        qvtest::CaptureFd err(2);
        ReadBadges(text);
        EXPECT_NE(err.Text().find("BadgeTable: Badges/BadgeTable.txt line 11 has 2 of 3 values"),
                  std::string::npos);
    }
    // Ten entries for ten cases: an unknown flag word makes the flag false but does not drop the
    // badge.
    ASSERT_EQ(BadgeCount(SPECIES_RORU), static_cast<int>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const BadgeEntry* entry = FindRaceEntryByIndex(SPECIES_RORU, static_cast<int>(i));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->m_Flag, cases[i].earned) << cases[i].flag;
        EXPECT_EQ(entry->m_Species, SPECIES_RORU);
    }
    EXPECT_EQ(FindRaceEntryByName("ror_noflag"), nullptr);
}

TEST_F(AvatarBadgeTest, NameLookupsIgnoreCaseAndTakeTheFirstMatch)
{
    // Varu comes first in the text so that the search can be seen to follow the species number and
    // not the order of the lines.
    ReadBadges("Varu Sigil Badges/var_sigil.png 0\n"
               "Human sigil Badges/hum_sigil.png 0\n"
               "Human crest Badges/hum_crest.png 1\n");
    ReadAvatars("Rededo Sage Avatars/red_sage.png\n");

    const BadgeEntry* sigil = FindRaceEntryByName("SIGIL");
    ASSERT_NE(sigil, nullptr);
    EXPECT_EQ(sigil->m_Species, SPECIES_HUMAN); // species 0 is searched before 5
    EXPECT_EQ(sigil->m_File, "Badges/hum_sigil.png");
    ASSERT_NE(FindRaceEntryByName("Crest"), nullptr);
    EXPECT_TRUE(FindRaceEntryByName("Crest")->m_Flag);
    ASSERT_NE(FindAvatarEntryByName("sage"), nullptr);
    EXPECT_EQ(FindAvatarEntryByName("sage")->m_Species, SPECIES_REDEDO);

    // The two tables are separate, and partial or empty names do not match.
    EXPECT_EQ(FindAvatarEntryByName("sigil"), nullptr);
    EXPECT_EQ(FindRaceEntryByName("sage"), nullptr);
    // The cast gives the braced list a single element type, as a bare nullptr is not a const
    // char*. The null itself must count as no match.
    for (const char* name : {"sigi", "sigils", "", static_cast<const char*>(nullptr)}) {
        EXPECT_EQ(FindRaceEntryByName(name), nullptr) << (name ? name : "null");
        EXPECT_EQ(FindAvatarEntryByName(name), nullptr) << (name ? name : "null");
    }
}

TEST_F(AvatarBadgeTest, LoadReadsThroughTheFileSystemAndFailsOnAMissingFile)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The root is the current folder, and the files below are written with relative paths, so the
    // current folder must stay the same for the whole test.
    FileSystem::Initialise({"."});

    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(AvatarTable::Load());
        EXPECT_FALSE(BadgeTable::Load());
        EXPECT_NE(err.Text().find("AvatarTable: cannot open Avatars/AvatarTable.txt"), std::string::npos);
        EXPECT_NE(err.Text().find("BadgeTable: cannot open Badges/BadgeTable.txt"), std::string::npos);
    }

    std::filesystem::create_directory("avatars");
    std::filesystem::create_directory("Badges");
    // Written in lower case, while Load asks for Avatars/AvatarTable.txt: the lookup has to ignore
    // case even where the platform's file names do not.
    qvtest::WriteFile("avatars/avatartable.txt", "Rezid rez_a Avatars/rez_a.png\n");
    qvtest::WriteFile("Badges/BadgeTable.txt", "Rezid rez_b Badges/rez_b.png true\n");
    ASSERT_TRUE(AvatarTable::Load());
    ASSERT_TRUE(BadgeTable::Load());
    // Loading again replaces the lists rather than doubling them.
    ASSERT_TRUE(AvatarTable::Load());
    EXPECT_EQ(AvatarCount(SPECIES_REZID), 1);
    EXPECT_EQ(BadgeCount(SPECIES_REZID), 1);
    EXPECT_TRUE(FindRaceEntryByName("REZ_B")->m_Flag);

    // A failed load keeps what was there.
    std::filesystem::remove("Badges/BadgeTable.txt");
    {
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(BadgeTable::Load());
    }
    // The old entry is still there, so the lists may be emptied only once the new file has been
    // opened.
    EXPECT_EQ(BadgeCount(SPECIES_REZID), 1);
}

// Broken files: nothing crashes, and whatever is kept is a whole entry.
TEST_F(AvatarBadgeTest, BrokenFilesKeepOnlyWholeEntries)
{
    std::string longToken(5000, 'x');
    std::string binary;
    // As 73 is odd, 256 steps reach each byte value once, so 512 bytes hold two rounds, with
    // nulls, quotes and line breaks among them. The content is the same on every run.
    for (int i = 0; i < 512; ++i)
        binary.push_back(static_cast<char>((i * 73 + 11) & 0xFF));
    // The two strings with null bytes are given explicit lengths, because the plain constructor
    // would stop at the first null.
    const std::string corpus[] = {
        "",
        "\n\n\n",
        "Human",
        "Human\n",
        "Human \"unterminated name",
        "Human n \"unterminated file\n Varu v v.png",
        "Human " + longToken + " " + longToken + " 1\n",
        std::string("Human a\0b c.png 1\n", 18),
        std::string("\0\0\0\0", 4),
        binary,
        "//",
        "Human // n f 1",
        "\"\" \"\" \"\" \"\"\n",
        "Human \"\" f.png 1\nHuman n \"\" 1\n",
        "\r\r\r\rHuman n f.png 1\r",
        "} { Human { } n.png 1",
    };
    qvtest::CaptureFd err(2);
    for (const std::string& text : corpus) {
        ReadAvatars(text);
        ReadBadges(text);
        // Checked after each text, so a failure comes from the text just read. An entry must also
        // carry the number of the list that holds it.
        for (int32_t s = 0; s < SPECIES_COUNT; ++s) {
            for (const AvatarEntry& e : AvatarDictionary::Get().GetEntries(s)) {
                EXPECT_EQ(e.m_Species, s);
                EXPECT_FALSE(e.m_Name.empty());
                EXPECT_FALSE(e.m_File.empty());
                EXPECT_LE(e.m_Name.size(), 1023u);
            }
            for (const BadgeEntry& e : BadgeDictionary::Get().GetEntries(s)) {
                EXPECT_EQ(e.m_Species, s);
                EXPECT_FALSE(e.m_Name.empty());
                EXPECT_FALSE(e.m_File.empty());
            }
        }
    }
    // The over-long tokens are cut to the reader's limit, not dropped.
    ReadBadges("Human " + longToken + " " + longToken + " 1\n");
    // The corpus also held Human badges; a count of 1 shows that Read replaces the lists and does
    // not add to them.
    ASSERT_EQ(BadgeCount(SPECIES_HUMAN), 1);
    EXPECT_EQ(FindRaceEntryByIndex(SPECIES_HUMAN, 0)->m_Name.size(), 1023u);
}

} // namespace
