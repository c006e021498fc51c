// The line reader over a memory file, the case-insensitive search and the
// text-stream file test.
#include "engine/core/FileSystem.h"
#include "engine/core/LineReader.h"
#include "engine/core/StringUtil.h"
#include "engine/core/TextFileStream.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The new file starts with one reference, which belongs to the caller and is given up with
// Release.
MemoryFile* MakeFile(const std::string& bytes)
{
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(bytes.size()));
    // An empty file has nothing to copy, and memcpy demands valid pointers even for zero bytes.
    if (!bytes.empty())
        memcpy(file->GetData(), bytes.data(), bytes.size());
    return file;
}

std::vector<std::string> ReadAll(const std::string& bytes)
{
    MemoryFile* file = MakeFile(bytes);
    std::vector<std::string> lines;
    {
        // The reader takes a second reference to the file. The inner block ends its life before
        // the count is checked again.
        LineReader reader(file);
        EXPECT_EQ(file->GetRefCount(), 2);
        std::string line;
        while (reader.ReadLine(line))
            lines.push_back(line);
        // The call that finds no more lines also clears the string, so the last line does not
        // linger in it.
        EXPECT_TRUE(line.empty());
    }
    EXPECT_EQ(file->GetRefCount(), 1); // the reader let go of its reference
    file->Release();
    return lines;
}

TEST(LineReaderTest, LinesKeepTheirLineFeedsAndEmptyLinesAreSkipped)
{
    using Lines = std::vector<std::string>;
    EXPECT_EQ(ReadAll("a\n\nb"), (Lines{"a\n", "b"}));
    // Blank lines that run to the end of the data come back as one empty string, unlike those
    // followed by more text, which vanish.
    EXPECT_EQ(ReadAll("\n\n"), (Lines{""}));
    EXPECT_EQ(ReadAll(""), (Lines{}));
    EXPECT_EQ(ReadAll("one\r\ntwo\n\n\n"), (Lines{"one\r\n", "two\n", ""}));
}

TEST(StrFindNoCaseTest, FindsTheEarliestMatchWithoutRegardToCase)
{
    struct Case {
        const char* text;
        const char* pattern;
        int expected; // -1: not found
    };
    const Case cases[] = {
        {"Nodespace Relay", "NODESPACE", 0},
        {"Deep nodespace", "NodeSpace", 5},
        {"aaab", "AAB", 1}, // a match inside a failed partial match
        {"xaab", "aab", 1},
        {"abab", "bab", 1},
        {"abc", "abcd", -1},
        {"abc", "", -1},
        {"", "a", -1},
        {"\xC4rger", "\xE4rger", -1}, // bytes above 127 compare exactly
        {"tech_Shield", "TECH_", 0},
    };
    for (const Case& c : cases) {
        // The result points into the text itself, so subtracting its start gives the match
        // position. An empty pattern finds nothing here, whereas strstr would return the start of
        // the text.
        const char* found = StrFindNoCase(c.text, c.pattern);
        EXPECT_EQ(found ? int(found - c.text) : -1, c.expected) << c.text << " / " << c.pattern;
    }
    EXPECT_EQ(StrFindNoCase(nullptr, "a"), nullptr);
    EXPECT_EQ(StrFindNoCase("a", nullptr), nullptr);
}

TEST(TextStreamFileTest, OnlyFilesBeginningWithCapitalTxtAreTextStreams)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string()});
    qvtest::WriteFile("short.sav", "TX");
    qvtest::WriteFile("lower.sav", "txt\n1\n");
    qvtest::WriteFile("text.sav", "TXT\n1\n");
    EXPECT_FALSE(IsTextFile("short.sav"));
    EXPECT_FALSE(IsTextFile("lower.sav"));
    EXPECT_TRUE(IsTextFile("text.sav"));
    EXPECT_FALSE(IsTextFile("missing.sav"));
    FileSystem::Shutdown();
}

} // namespace

TEST(SplitStringTest, EmptyFieldsAreDropped)
{
    using Fields = std::vector<std::string>;
    EXPECT_EQ(SplitString("a;;b;", ";"), (Fields{"a", "b"}));
    EXPECT_EQ(SplitString(";mesh.x;;fx", ";"), (Fields{"mesh.x", "fx"}));
    EXPECT_EQ(SplitString("InSystem-Red-x", "-"), (Fields{"InSystem", "Red", "x"}));
    // The second argument is a set of single separators: the space and the tab each split the
    // text.
    EXPECT_EQ(SplitString("a b\tc", " \t"), (Fields{"a", "b", "c"}));
    EXPECT_TRUE(SplitString("", ";").empty());
    EXPECT_TRUE(SplitString(";;", ";").empty());
}
