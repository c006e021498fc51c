/*
 * Checks the texts for result codes and the parsing, packing and printing of version numbers. A
 * version goes from text to three numbers through ParseVersionNumbers, into one word through
 * MakeVersionWord, and back to text through FormatVersion. The tables pair each input with its
 * exact result, including the values just outside the limits.
 */
#include "engine/net/NetResult.h"

#include <gtest/gtest.h>

#include <string>

TEST(NetResultTest, NamesOfCodes)
{
    // Codes without a name, negative ones included, all give the same text and never null, so the
    // result can go straight into a log line.
    const struct {
        int32_t code;
        const char* name;
    } cases[] = {
        {0, "NET_OK"},
        {2, "NETERR_GENERIC"},
        {4, "NETERR_HOSTNOTREADY"},
        {5, "NETERR_INVALIDCONREQUEST"},
        {7, "NETERR_INVALIDVERSION"},
        {9, "NETERR_GAMEFULL"},
        {10, "NETERR_NOCONNECTION"},
        {14, "NETERR_NATERROR"},
        {1, "NETERR_???"},
        {3, "NETERR_???"},
        {11, "NETERR_???"},
        {15, "NETERR_???"},
        {99, "NETERR_???"},
        {-1, "NETERR_???"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(NetErrorName(c.code), c.name) << c.code;
}

TEST(NetResultTest, ParseVersionNumbers)
{
    // Major and minor may be 0 to 15 and build 0 to 255. Each part follows the C prefixes for
    // number bases: "0x1" is hexadecimal and "010" is octal, hence 8.
    const struct {
        const char* text;
        bool ok;
        int major, minor, build;
    } cases[] = {
        {"1.4.1", true, 1, 4, 1},
        {"0x1.2.3", true, 1, 2, 3},
        {"15.15.255", true, 15, 15, 255},
        {"010.0.0", true, 8, 0, 0},
        {"1.4", false, 0, 0, 0},
        {"16.0.0", false, 0, 0, 0},
        {"1.2.256", false, 0, 0, 0},
        {"-1.0.0", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"a.b.c", false, 0, 0, 0},
        {"99999999999999999999.1.1", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // Negative parts are refused, so -7 can never be a parsed value and proves that the output
        // was left alone.
        int major = -7, minor = -7, build = -7;
        EXPECT_EQ(ParseVersionNumbers(c.text, &major, &minor, &build), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(major, c.major) << c.text;
            EXPECT_EQ(minor, c.minor) << c.text;
            EXPECT_EQ(build, c.build) << c.text;
        } else {
            EXPECT_EQ(major, -7) << "a failed parse writes nothing: " << c.text;
        }
    }
    EXPECT_FALSE(ParseVersionNumbers(nullptr, nullptr, nullptr, nullptr));
    // Null outputs are allowed, which lets a caller merely test whether a text is valid.
    EXPECT_TRUE(ParseVersionNumbers("1.4.1", nullptr, nullptr, nullptr));
}

TEST(NetResultTest, FormatVersionFromTheGameVersionText)
{
    int major = 0, minor = 0, build = 0;
    // The expected texts below spell out 1.4.1, so they have to change together with
    // kGameVersionText.
    ASSERT_TRUE(ParseVersionNumbers(kGameVersionText, &major, &minor, &build));
    uint32_t plain = MakeVersionWord(major, minor, build, VERSION_PLAIN, VERSION_BUILD_NONE);
    uint32_t beta = MakeVersionWord(major, minor, build, VERSION_BETATEST, VERSION_BUILD_RELEASE);

    // A plain version gets no suffix. Kinds outside the known values, as 5 and 9 here, collapse
    // into a single "-unsupported".
    const struct {
        uint32_t version;
        bool prefix;
        const char* text;
    } cases[] = {
        {plain, false, "1.4.1"},
        {plain, true, "ver.1.4.1"},
        {beta, false, "1.4.1-betatest-release"},
        {MakeVersionWord(2, 0, 7, VERSION_DEMO, VERSION_BUILD_DEBUG), false, "2.0.7-demo-debug"},
        {MakeVersionWord(1, 4, 1, 5, 9), false, "1.4.1-unsupported"},
    };
    for (const auto& c : cases) {
        char buffer[64];
        ASSERT_TRUE(FormatVersion(c.version, buffer, sizeof(buffer), c.prefix));
        EXPECT_STREQ(buffer, c.text);
    }

    // "1.4.1" needs six bytes with its terminator. With five the text is cut to "1.4." and
    // terminated, and the call still succeeds.
    char small[5] = {'x', 'x', 'x', 'x', 'x'};
    ASSERT_TRUE(FormatVersion(plain, small, sizeof(small), false));
    EXPECT_EQ(std::string(small, 5), std::string("1.4.\0", 5));
    char one[1];
    // One byte has room for the terminator only, and that counts as failure.
    EXPECT_FALSE(FormatVersion(plain, one, 1, false));
    EXPECT_FALSE(FormatVersion(plain, nullptr, 10, false));
}

TEST(NetResultTest, VersionWordFieldsAndEdition)
{
    uint32_t version = MakeVersionWord(1, 4, 1, VERSION_BETATEST, VERSION_BUILD_RELEASE, 1);
    // Pins the packed layout itself. The getters alone would agree with any layout they share with
    // MakeVersionWord, but the version word is also sent in connect requests.
    EXPECT_EQ(version, 0x01410109u);
    EXPECT_EQ(GetVersionEdition(version), 1u);
    EXPECT_EQ(GetVersionBuildType(version), 1u);
    EXPECT_EQ(GetVersionReleaseKind(version), 1u);
}
