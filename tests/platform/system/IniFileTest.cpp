/*
 * Checks reading and writing of INI text through files in a temporary folder: names match without
 * regard to case, and a write changes one entry while the rest stays as it was.
 */
#include "platform/system/IniFile.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(IniFile, WindowsStyleParsing)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("a.ini", "; comment\r\n[ Modules ]\r\n  Mount0 = data  \r\nmount1=\"x.gob\"\r\n"
                               ";Mount2=no\r\n\r\n[Other]\r\nMount0=elsewhere\r\n");
    std::string out;
    EXPECT_TRUE(platform::IniReadString("a.ini", "modules", "MOUNT0", "", out));
    EXPECT_EQ(out, "data");
    EXPECT_TRUE(platform::IniReadString("a.ini", "Modules", "Mount1", "", out));
    EXPECT_EQ(out, "x.gob");
    EXPECT_FALSE(platform::IniReadString("a.ini", "Modules", "Mount2", "dflt", out));
    EXPECT_EQ(out, "dflt");
    EXPECT_FALSE(platform::IniReadString("missing.ini", "Modules", "Mount0", "d", out));
    EXPECT_EQ(out, "d");

    std::string section = platform::IniReadSection("a.ini", "Modules", 65536);
    // Each entry ends in a NUL and one more closes the list: 13 + 1 + 14 + 1 + 1 = 30 bytes. Inner
    // spaces and quotes stay, unlike in a single read.
    EXPECT_EQ(section, std::string("Mount0 = data\0mount1=\"x.gob\"\0\0", 30));
    EXPECT_EQ(platform::IniReadSection("a.ini", "None", 65536), std::string("\0", 1));
}

TEST(IniFile, WriteKeepsOtherSectionsAndOrder)
{
    qvtest::ScopedTempDir dir;
    qvtest::WriteFile("b.ini", "[A]\nx=1\n; note\n\n[B]\ny=2\n");
    EXPECT_TRUE(platform::IniWriteString("b.ini", "A", "z", "3"));
    EXPECT_TRUE(platform::IniWriteString("b.ini", "b", "Y", "4"));
    EXPECT_TRUE(platform::IniWriteString("b.ini", "C", "w", "5"));
    // A new key goes after the section's last entry, ahead of the note; a changed key keeps its
    // old spelling; a new section goes last.
    EXPECT_EQ(qvtest::ReadFile("b.ini"), "[A]\nx=1\nz=3\n; note\n\n[B]\ny=4\n\n[C]\nw=5\n");
}

TEST(IniFile, WriteFailsInMissingDirectory)
{
    qvtest::ScopedTempDir dir;
    EXPECT_FALSE(platform::IniWriteString("nodir/c.ini", "A", "x", "1"));
}

} // namespace
