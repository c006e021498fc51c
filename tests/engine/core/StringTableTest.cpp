/*
 * Exercises the string table, which connects labels from a CSV file to const char* variables. A
 * LocalizedString ties a variable to a label, RegisterLabelsDeclaredIn enters the entries
 * constructed in a given file, and a load then fills the variables of registered entries. The
 * table is reached through static calls and shared by the whole process, so the fixture resets the
 * file system and the loaded flags before each test. The last tests scan source text for declared
 * labels and compare them with the English table.
 */
#include "engine/core/StringTable.h"
#include "engine/core/CsvReader.h"
#include "engine/core/FileSystem.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"

#include "DeclaredEntries.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <fstream>
#include <set>

namespace {

class StringTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FileSystem::Shutdown();
        // Rooted at the current directory, so that a Strings.csv written by a test under its bare
        // name is found.
        FileSystem::Initialise({"."});
        StringTable::ClearLoadedFlags();
    }
    void TearDown() override { FileSystem::Shutdown(); }

    qvtest::ScopedTempDir m_Dir;
};

TEST_F(StringTableTest, LoadingFillsEntriesByLabelIgnoringCase)
{
    // The "unset" values make it visible that an entry without a text ends up as an empty string,
    // not as whatever the variable held before.
    const char* quit = "unset";
    const char* title = "unset";
    const char* missing = "unset";
    LocalizedString quitEntry(&quit, "TEST_CONFIRM_QUIT");
    LocalizedString titleEntry(&title, "TEST_TITLE");
    LocalizedString missingEntry(&missing, "TEST_NOT_IN_FILE");
    RegisterLabelsDeclaredIn(__FILE__);
    EXPECT_STREQ(quit, "");
    qvtest::WriteFile("Strings.csv", "# comment\n"
                                     "test_confirm_quit,Really quit?\\nYes or no.\n"
                                     "\n"
                                     "TEST_TITLE,\"Quorvane, the game\"\n"
                                     ",orphan text\n"
                                     "TEST_EXTRA,Keep \\q and \\\\ as they are\\\n"
                                     "TEST_EXTRA,second wins\n");
    qvtest::CaptureFd err(2);
    EXPECT_TRUE(StringTable::Load("Strings.csv"));
    std::string log = err.Text();
    EXPECT_STREQ(quit, "Really quit?\nYes or no.");
    EXPECT_STREQ(title, "Quorvane, the game");
    EXPECT_STREQ(missing, "");
    EXPECT_TRUE(quitEntry.IsLoaded());
    EXPECT_FALSE(missingEntry.IsLoaded());
    EXPECT_NE(log.find("StringTable: Skipping line 5 (empty label).\n"), std::string::npos) << log;
    EXPECT_NE(log.find("StringTable: TEST_NOT_IN_FILE not found in script.\n"), std::string::npos);
    EXPECT_EQ(log.find("TEST_TITLE not found"), std::string::npos);

    std::string out = "x";
    // TEST_EXTRA has no LocalizedString, yet its text can be found, and of its two rows the later
    // one wins.
    EXPECT_TRUE(StringTable::Find(out, "TEST_EXTRA"));
    EXPECT_EQ(out, "second wins");
    EXPECT_TRUE(StringTable::Find(out, "test_title"));
    EXPECT_EQ(out, "Quorvane, the game");
    // A registered label that the file lacks is found with an empty text; a label neither
    // registered nor loaded is not found, and out is not checked then.
    EXPECT_TRUE(StringTable::Find(out, "TEST_NOT_IN_FILE"));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(StringTable::Find(out, "TEST_NOBODY"));
    EXPECT_FALSE(StringTable::Find(out, nullptr));

    // Loading again overwrites texts; entries registered now are reported.
    qvtest::WriteFile("Strings.csv", "TEST_TITLE,New title\n");
    {
        qvtest::CaptureFd err2(2);
        const char* late = nullptr;
        // The table has been loaded by this point, which is why registering this entry is
        // reported.
        LocalizedString lateEntry(&late, "TEST_LATE");
        RegisterLabelsDeclaredIn(__FILE__);
        EXPECT_NE(err2.Text().find("StringTable: TEST_LATE being registered after loading const table.\n"),
                  std::string::npos);
        EXPECT_TRUE(StringTable::LoadStrings("Strings.csv"));
    }
    EXPECT_STREQ(title, "New title");
    // The second file has no row for this label, so the flag still stands from the first load
    // until it is cleared.
    EXPECT_TRUE(quitEntry.IsLoaded());
    StringTable::ClearLoadedFlags();
    EXPECT_FALSE(quitEntry.IsLoaded());

    {
        qvtest::CaptureFd err3(2);
        EXPECT_FALSE(StringTable::Load("NoSuch.csv"));
        EXPECT_NE(err3.Text().find("StringTable: Failed to load NoSuch.csv.\n"), std::string::npos);
    }
    // A failed load leaves the earlier texts in place.
    EXPECT_STREQ(title, "New title");
}

TEST_F(StringTableTest, RegistrationOverridesAndUnregisters)
{
    const char* first = nullptr;
    const char* second = nullptr;
    // Held by pointer so that this entry can be destroyed at a chosen moment, after the entry that
    // replaces it.
    auto a = std::make_unique<LocalizedString>(&first, "TEST_DUP");
    StringTable::Register(a.get());
    {
        // The same entry registered again: nothing to say, nothing changes.
        qvtest::CaptureFd err(2);
        StringTable::Register(a.get());
        EXPECT_EQ(err.Text(), "");
    }
    {
        qvtest::CaptureFd err(2);
        // The labels differ only in case and so count as the same one; registering this entry
        // pushes out the first.
        LocalizedString b(&second, "test_dup");
        RegisterLabelsDeclaredIn(__FILE__);
        EXPECT_NE(
            err.Text().find("StringTable: test_dup already registered. Overriding previous definition.\n"),
            std::string::npos);
        qvtest::WriteFile("Strings.csv", "TEST_DUP,text\n");
        EXPECT_TRUE(StringTable::LoadStrings("Strings.csv"));
        EXPECT_STREQ(second, "text");
        // The load filled the replacing entry only, and the displaced one keeps its empty text.
        EXPECT_STREQ(first, "");
    }
    // The overriding entry is gone; the first one is no longer registered either
    // and its going away must not disturb the table.
    a.reset();
    std::vector<std::string> labels = StringTable::GetRegisteredLabels();
    for (const std::string& label : labels)
        EXPECT_NE(strcasecmp(label.c_str(), "TEST_DUP"), 0);
}

// Compares with exact case, unlike lookups in the table, so a label must be asked for as it was
// declared.
bool IsRegistered(const char* label)
{
    for (const std::string& registered : StringTable::GetRegisteredLabels())
        if (registered == label)
            return true;
    return false;
}

// An entry is registered by its own file's call alone, once however often.
TEST_F(StringTableTest, EntriesRegisterThroughTheirFileOnly)
{
    const char* text = nullptr;
    LocalizedString entry(&text, "TEST_BY_FILE");
    // An entry remembers the file it was constructed in, and registration goes by that name, so
    // another path or a null one leaves it out.
    EXPECT_STREQ(entry.GetSourceFile(), __FILE__);
    EXPECT_FALSE(IsRegistered("TEST_BY_FILE"));
    RegisterLabelsDeclaredIn("engine/core/Other.cpp");
    RegisterLabelsDeclaredIn(nullptr);
    EXPECT_FALSE(IsRegistered("TEST_BY_FILE"));
    RegisterLabelsDeclaredIn(__FILE__);
    EXPECT_TRUE(IsRegistered("TEST_BY_FILE"));
    qvtest::CaptureFd err(2);
    RegisterLabelsDeclaredIn(__FILE__);
    // Registering the same file a second time writes no message, not even the one about
    // overriding.
    EXPECT_EQ(err.Text(), "");
}

TEST_F(StringTableTest, LocalizeAndUnescape)
{
    qvtest::WriteFile("Strings.csv", "TEST_HELLO,Hello\n");
    ASSERT_TRUE(StringTable::LoadStrings("Strings.csv"));
    const char* plain = "no at sign";
    // EXPECT_EQ on two char pointers compares addresses, so text without a leading @ must come
    // back as the very same pointer. The unknown label below is checked the same way.
    EXPECT_EQ(Localize(plain), plain);
    EXPECT_STREQ(Localize(nullptr), "");
    EXPECT_STREQ(Localize("@TEST_HELLO"), "Hello");
    EXPECT_STREQ(Localize("@test_hello"), "Hello");
    {
        qvtest::CaptureFd err(2);
        const char* unknown = "@TEST_UNKNOWN";
        EXPECT_EQ(Localize(unknown), unknown);
        EXPECT_NE(err.Text().find("No localized string for @TEST_UNKNOWN\n"), std::string::npos);
    }

    struct Case {
        std::string in, out;
    };
    // Known escapes become control characters. An unknown one such as \q stays as written, a
    // double backslash stays double and keeps the n after it from being read as a line break, and
    // a lone backslash at the end is dropped.
    const Case cases[] = {
        {"a\\nb", "a\nb"},  {"\\b\\f\\r\\t\\v", "\b\f\r\t\v"},
        {"\\q", "\\q"},     {"\\\\n", "\\\\n"},
        {"end\\", "end"},   {"", ""},
        {"plain", "plain"},
    };
    for (const Case& c : cases) {
        std::string text = c.in;
        UnescapeString(text);
        EXPECT_EQ(text, c.out) << c.in;
    }
}

TEST(StringTableData, ScannerFindsEveryDeclarationForm)
{
    qvtest::DeclaredEntries found;
    // The sample mixes forms that count with forms that must not: a declaration in a comment, a
    // macro definition whose key is a parameter, and a constructor definition. A call of that
    // macro with a literal key does count, which gives KEY_F.
    qvtest::ScanDeclarations(
        "DECLARE_LOCALIZED_STRING(s_A, \"LABEL_A\");\n"
        "static LocalizedString s_BEntry(&s_B,\n    \"LABEL_B\");\n"
        "// DECLARE_LOCALIZED_STRING(s_C, \"IN_A_COMMENT\");\n"
        "GlobalConstEntry s_DEntry(g_D, \"KEY_D\", ParseConstColor, kFile);\n"
        "GlobalConstEntry s_E[] = {GlobalConstEntry(&g_E,\n  \"KEY_E\", ParseConstInt, kFile)};\n"
        "#define TUNABLE(variable, key) GlobalConstEntry(&variable, key, ParseConstInt, kFile)\n"
        "GlobalConstEntry s_F[] = {TUNABLE(g_F, \"KEY_F\")};\n"
        "GlobalConstEntry::GlobalConstEntry(void* variable, const char* key) {}\n",
        found);
    EXPECT_EQ(found.m_Labels, (std::set<std::string>{"LABEL_A", "LABEL_B"}));
    EXPECT_EQ(found.m_Constants, (std::set<std::string>{"KEY_D", "KEY_E", "KEY_F"}));
}

// Every label declared in the program's sources, and every label registered in
// this process, has a row in the English table.
TEST(StringTableData, EveryDeclaredLabelHasAnEnglishText)
{
    std::set<std::string> declared =
        qvtest::ScanSourceFolders(QV_SOURCE_DIR, {"engine", "game", "platform"}).m_Labels;
    // Adds what is registered at run time, so a label the source scan does not recognise is still
    // checked.
    for (const std::string& label : StringTable::GetRegisteredLabels())
        declared.insert(label);

    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    CsvReader reader;
    ASSERT_TRUE(reader.Open("Locale/English/Strings.csv", 2));
    // Ordered without regard to case, so a row matches a declared label however either is written,
    // as lookups in the table do. The lambda captures nothing and so converts to the plain
    // function pointer named in the set's type.
    std::set<std::string, bool (*)(const std::string&, const std::string&)> rows(
        [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    char label[kCsvCellSize];
    while (reader.NextRow()) {
        reader.GetColumn(0, label);
        rows.insert(label);
    }
    // Shut down before the checks, since the rows have been copied into the set and the reader is
    // no longer used.
    FileSystem::Shutdown();
    for (const std::string& name : declared)
        EXPECT_TRUE(rows.count(name)) << name << " has no row in data/Locale/English/Strings.csv";
}

} // namespace
