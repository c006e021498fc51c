/*
 * Checks the script reader from the bottom up: tokens, then entries made of a key with a value or
 * a brace, then skipping whole blocks, then LoadScript, which hands named blocks to a handler.
 * Most texts are placed in a MemoryFile by OpenText and read until the status is no longer
 * SCRIPT_OK. The value parsers are tested apart from the reader, mainly for what they do with
 * missing or unreadable parts. A final corpus of malformed and pseudo-random texts checks that
 * reading ends within the data.
 */
#include "engine/core/ScriptReader.h"
#include "engine/core/FileSystem.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies by size rather than as a C string, so embedded null characters reach the reader. The
// Release gives up only this function's reference; the reads that follow rely on the reader
// holding its own.
void OpenText(ScriptReader& reader, const std::string& text)
{
    auto* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    memcpy(file->GetData(), text.data(), text.size());
    reader.OpenMemory("test", file);
    file->Release();
}

// Collects tokens until a status other than SCRIPT_OK, so an error and a normal end look the same
// to the caller.
std::vector<std::string> Tokens(const std::string& text)
{
    ScriptReader reader;
    OpenText(reader, text);
    std::vector<std::string> tokens;
    char buffer[kScriptTextSize];
    while (reader.ReadToken(buffer, sizeof(buffer)) == SCRIPT_OK)
        tokens.push_back(buffer);
    return tokens;
}

// Holds an entry's texts as strings, because the ScriptEntry they come from is overwritten by the
// next read. The defaulted comparison lets whole vectors be compared at once.
struct Entry {
    int kind;
    std::string key;
    std::string value;
    bool operator==(const Entry&) const = default;
};

// Lets gtest print readable entries when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Entry& e)
{
    return os << "{" << e.kind << ", '" << e.key << "', '" << e.value << "'}";
}

// Returns the delivered entries; lastStatus, if given, receives the status that ended the loop.
std::vector<Entry> Entries(const std::string& text, int* lastStatus = nullptr)
{
    ScriptReader reader;
    OpenText(reader, text);
    std::vector<Entry> entries;
    ScriptEntry entry;
    int status;
    while ((status = reader.ReadEntry(entry)) == SCRIPT_OK)
        entries.push_back({entry.m_Kind, entry.m_Key, entry.m_Value});
    if (lastStatus)
        *lastStatus = status;
    return entries;
}

using Strings = std::vector<std::string>;

TEST(ScriptReader, Tokens)
{
    struct Case {
        const char* text;
        Strings tokens;
    };
    // A quoted token ends only at the mark that opened it, so other quote marks and line breaks
    // inside are kept. Two slashes start a comment only where a token would begin: the address
    // stays whole, while "//c d" is dropped up to the line end.
    const Case cases[] = {
        {"a b\tc\r\nd", {"a", "b", "c", "d"}},
        {"key 'hello world'", {"key", "hello world"}},
        {"k \"it's `x`\" `a\nb` ''", {"k", "it's `x`", "a\nb", ""}},
        {"key // comment here\n\r\nvalue", {"key", "value"}},
        {"url http://example/x//y", {"url", "http://example/x//y"}},
        {"last", {"last"}},
        {"k 'unterminated\nrest", {"k", "unterminated\nrest"}},
        {"a/ /b //c d\ne", {"a/", "/b", "e"}},
        {"", {}},
        {"// only\n\n   // comments\n", {}}, // comments alone hold no token
        {"key value // trailing", {"key", "value"}},
        {"   \n\t ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

TEST(ScriptReader, Entries)
{
    int status = 0;
    // Kind 1 is a key with a value, 2 opens a block and 3 closes one.
    EXPECT_EQ(Entries("a b c d", &status), (std::vector<Entry>{{1, "a", "b"}, {1, "c", "d"}}));
    EXPECT_EQ(status, SCRIPT_END);
    // Quoting doesn't protect a brace: '{' still opens a block and '}' still closes one. The final
    // y has no value and is dropped.
    EXPECT_EQ(Entries("Block {\n x 1\n inner '{'\n }\n'}' y"),
              (std::vector<Entry>{
                  {2, "Block", "{"}, {1, "x", "1"}, {2, "inner", "{"}, {3, "}", ""}, {3, "}", ""}}));
    // A key without a value at the end of the data is not delivered.
    EXPECT_EQ(Entries("a 1 dangling", &status), (std::vector<Entry>{{1, "a", "1"}}));
    EXPECT_EQ(status, SCRIPT_END);
    for (const char* empty : {"", "// nothing\n\n// more\n"}) {
        EXPECT_TRUE(Entries(empty, &status).empty()) << empty;
        EXPECT_EQ(status, SCRIPT_END) << empty;
    }
}

TEST(ScriptReader, StatusPositionAndBlocks)
{
    // With nothing opened, the calls differ: reading and seeking report an error, while skipping
    // blank lines reports the end.
    ScriptReader reader;
    char buffer[8];
    EXPECT_EQ(reader.ReadToken(buffer, sizeof(buffer)), SCRIPT_ERROR); // no data
    EXPECT_EQ(reader.SkipBlankLines(), SCRIPT_END);
    EXPECT_EQ(reader.Seek(0), SCRIPT_ERROR);

    OpenText(reader, "\n\nabcdefghijkl skip { a { b } c } after");
    EXPECT_EQ(reader.SkipBlankLines(), SCRIPT_OK);
    EXPECT_EQ(reader.GetPosition(), 2u);
    EXPECT_EQ(reader.ReadToken(buffer, sizeof(buffer)), SCRIPT_OK);
    EXPECT_STREQ(buffer, "abcdefg"); // cut to capacity - 1, the rest consumed
    uint32_t mark = reader.GetPosition();
    ScriptEntry entry;
    ASSERT_EQ(reader.ReadEntry(entry), SCRIPT_OK);
    EXPECT_EQ(entry.m_Kind, SCRIPT_ENTRY_BLOCK_OPEN);
    // The argument is the number of blocks already open, 1 here because ReadEntry consumed the
    // first brace. The inner block raises it to 2 and back, and the skip ends when it reaches 0,
    // just before "after".
    EXPECT_EQ(reader.SkipBlock(1), SCRIPT_OK);
    EXPECT_EQ(reader.ReadToken(buffer, sizeof(buffer)), SCRIPT_OK);
    EXPECT_STREQ(buffer, "after");
    EXPECT_EQ(reader.ReadToken(buffer, sizeof(buffer)), SCRIPT_END);
    // Going back reads the same block again.
    EXPECT_EQ(reader.Seek(mark), SCRIPT_OK);
    ASSERT_EQ(reader.ReadEntry(entry), SCRIPT_OK);
    EXPECT_STREQ(entry.m_Key, "skip");
    EXPECT_EQ(reader.Seek(1000), SCRIPT_ERROR);
    // The refused seek moved nothing: the position is still where the entry read left it, seven
    // characters past the mark.
    EXPECT_EQ(reader.GetPosition(), mark + 7);
    // An unbalanced block runs to the end of the data.
    OpenText(reader, "{ { }");
    reader.Seek(0);
    // The depth goes from 1 to 2, 3 and back to 2, and the data ends before it can reach 0.
    EXPECT_EQ(reader.SkipBlock(1), SCRIPT_END);
    reader.Close();
    EXPECT_EQ(reader.ReadToken(buffer, sizeof(buffer)), SCRIPT_ERROR);
}

// Collects the key and value entries of one block.
class CollectHandler : public ScriptHandler {
public:
    // Consumes the closing brace of its block, so the caller can go on reading right after it.
    // Returns SCRIPT_OK on that brace, or else the status that stopped the reading.
    int Handle(ScriptReader& reader) override
    {
        ++m_Calls;
        ScriptEntry entry;
        int status;
        while ((status = reader.ReadEntry(entry)) == SCRIPT_OK && entry.m_Kind != SCRIPT_ENTRY_BLOCK_CLOSE)
            m_Keys.push_back(entry.m_Key);
        return status;
    }
    int m_Calls = 0;
    Strings m_Keys;
};

TEST(ScriptReader, LoadScriptRunsNamedBlocks)
{
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The Panel nested in Other must be skipped with its parent, so x is not collected. Both
    // top-level panels before the stray brace match despite their different case, and the one
    // after it is not reached.
    qvtest::WriteFile("ui.script",
                      "top 1\nPanel {\n a 1\n}\nOther { Panel { x 1 } }\npanel {\n b 2\n}\n}\nPanel { c 3 }");
    FileSystem::Initialise({"."});
    CollectHandler handler;
    bool found = false;
    EXPECT_EQ(LoadScript(handler, "UI.SCRIPT", "PANEL", &found), SCRIPT_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(handler.m_Keys, (Strings{"a", "b"})); // a top-level "}" ends the reading
    // Without a block name the handler is called once for the whole script, and found stays false.
    CollectHandler whole;
    EXPECT_EQ(LoadScript(whole, "ui.script", nullptr, &found), SCRIPT_OK);
    EXPECT_FALSE(found);
    EXPECT_EQ(whole.m_Calls, 1);
    // A missing block still gives SCRIPT_OK, so found is the only sign that no block ran.
    EXPECT_EQ(LoadScript(whole, "ui.script", "Missing", &found), SCRIPT_OK);
    EXPECT_FALSE(found);

    qvtest::CaptureFd err(2);
    // A script that can't be opened has its own status and also writes a message to standard
    // error.
    EXPECT_EQ(LoadScript(whole, "absent.script", "Panel", &found), SCRIPT_NOT_OPENED);
    EXPECT_NE(err.Text().find("Failed to open script absent.script!\n"), std::string::npos);
    err.Restore();
    FileSystem::Shutdown();
}

TEST(ScriptValues, Parsers)
{
    float c[4];
    // Each part is divided by 255, so 128 becomes about 0.502. A missing alpha becomes 1, and a
    // text without numbers gives 1 for all four parts.
    ParseColor255("255 128 0", c);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    EXPECT_NEAR(c[1], 0.502f, 0.001f);
    EXPECT_FLOAT_EQ(c[2], 0.0f);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    ParseColor255("junk", c);
    EXPECT_FLOAT_EQ(c[0] + c[1] + c[2] + c[3], 4.0f);

    float v4[4] = {};
    ParseVec4("2", v4);
    EXPECT_EQ(std::vector<float>(v4, v4 + 4), (std::vector<float>{2, 1, 1, 1}));

    // With no numbers the first element keeps its old value 7, and the second is set to that value
    // instead of keeping its own 8.
    float v2[2] = {7, 8};
    ParseVec2("", v2);
    EXPECT_EQ(std::vector<float>(v2, v2 + 2), (std::vector<float>{7, 7}));
    ParseVec2("3 4", v2);
    EXPECT_EQ(std::vector<float>(v2, v2 + 2), (std::vector<float>{3, 4}));

    struct Vec3Case {
        void (*parse)(const char*, Vec3&);
        const char* text;
        Vec3 before;
        Vec3 expected;
    };
    // The parsers share a signature but fill gaps differently. ParseVec3 keeps the old component,
    // ParseVec3Fill repeats the last number given, so "1 2" gives (1, 2, 2), and
    // ParseAnglesDegrees uses 0 and converts to radians.
    const Vec3Case vecCases[] = {
        {ParseVec3, "1 2", {9, 9, 9}, {1, 2, 9}},
        {ParseVec3, nullptr, {9, 9, 9}, {9, 9, 9}},
        {ParseVec3Fill, "5", {0, 0, 0}, {5, 5, 5}},
        {ParseVec3Fill, "1 2", {0, 0, 0}, {1, 2, 2}},
        {ParseVec3Fill, "1 2 3", {0, 0, 0}, {1, 2, 3}},
        {ParseAnglesDegrees, "180 -90", {9, 9, 9}, {3.14159265f, -1.57079633f, 0}},
    };
    for (const Vec3Case& vc : vecCases) {
        Vec3 v = vc.before;
        vc.parse(vc.text, v);
        // gtest prints a null char pointer as "(null)", so the row without text can be streamed
        // too.
        EXPECT_FLOAT_EQ(v.x, vc.expected.x) << vc.text;
        EXPECT_FLOAT_EQ(v.y, vc.expected.y) << vc.text;
        EXPECT_FLOAT_EQ(v.z, vc.expected.z) << vc.text;
    }

    // Preset to 5 to show that unreadable and missing parts are overwritten with 0, not left
    // alone.
    int32_t r[4] = {5, 5, 5, 5};
    ParseIntRect("10 -20 x", r);
    EXPECT_EQ(std::vector<int32_t>(r, r + 4), (std::vector<int32_t>{10, -20, 0, 0}));

    struct BoolCase {
        const char* text;
        bool expected;
    };
    for (const BoolCase& bc : {BoolCase{"TRUE", true}, BoolCase{"2", true}, BoolCase{"no", false},
                               BoolCase{"False", false}, BoolCase{"0", false}, BoolCase{"", false}}) {
        // Starts as the opposite of the expected value, so a parser that leaves it untouched
        // fails.
        bool b = !bc.expected;
        ParseBool(bc.text, b);
        EXPECT_EQ(b, bc.expected) << bc.text;
    }
}

TEST(ScriptValues, Rotations)
{
    // Starts away from the identity, so the result must come from the parser.
    Quat q(1, 1, 1, 1);
    ParseOrientation("0 0 0", q);
    EXPECT_FLOAT_EQ(q.w, 1.0f);
    EXPECT_FLOAT_EQ(q.x + q.y + q.z, 0.0f);
    // Half a turn about Y (third angle) gives (0, 1, 0, 0) up to sign.
    ParseOrientation("0 0 180", q);
    EXPECT_NEAR(std::fabs(q.y), 1.0f, 1e-6f);
    EXPECT_NEAR(q.x, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.0f, 1e-6f);
    // A quarter turn about Z (first angle): cos 45 in w and z.
    ParseOrientation("90", q);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    // The sign is ignored because a quaternion and its negative describe the same rotation.
    EXPECT_NEAR(std::fabs(q.z), std::sqrt(0.5f), 1e-6f);

    struct DirCase {
        const char* text;
        Vec3 expected;
    };
    // With no angles the direction is +Y. The first angle turns it towards +X, and at 180 it
    // points to -Y; the second tilts it towards -Z. Missing angles count as 0.
    const DirCase dirs[] = {
        {"", {0, 1, 0}},
        {"90 0", {1, 0, 0}},
        {"0 90", {0, 0, -1}},
        {"180", {0, -1, 0}},
    };
    for (const DirCase& d : dirs) {
        Vec3 v;
        ParseDirection(d.text, v);
        EXPECT_NEAR(v.x, d.expected.x, 1e-6f) << d.text;
        EXPECT_NEAR(v.y, d.expected.y, 1e-6f) << d.text;
        EXPECT_NEAR(v.z, d.expected.z, 1e-6f) << d.text;
    }
}

// Broken inputs: the reader must stop at the end of the data without reading
// past it, whatever the bytes are.
TEST(ScriptReader, BrokenInputCorpus)
{
    std::vector<std::string> corpus = {
        "key 'never closed",
        "key \"",
        "`",
        "a { b { c { d",
        "} } } a b }",
        "{",
        "//",
        "/",
        "key //",
        std::string("nul\0inside 'q\0q' x", 18),
        std::string(100000, 'x') + " value",
        "k " + std::string(5000, '\''),
        "k '" + std::string(70000, 'y'),
        std::string(3000, '{') + std::string(10, '}'),
        "\r\r\r\n\n\n\t\t",
    };
    // A fixed starting state yields the same junk on each run, so a failure can be repeated. The
    // bytes come from the top of the state, since the low bits of such a generator repeat quickly.
    uint32_t state = 12345;
    for (int n = 0; n < 50; ++n) {
        std::string junk;
        size_t length = n * 37 % 700;
        for (size_t i = 0; i < length; ++i) {
            state = state * 1664525u + 1013904223u;
            junk += static_cast<char>(state >> 24);
        }
        corpus.push_back(junk);
    }
    for (const std::string& text : corpus) {
        ScriptReader reader;
        OpenText(reader, text);
        ScriptEntry entry;
        // Each delivered entry should consume at least one character, so there can't be more
        // entries than characters. A reader that stops advancing is cut off by this count and then
        // fails the check after the loop, instead of hanging the test.
        size_t guard = 0;
        int status;
        while ((status = reader.ReadEntry(entry)) == SCRIPT_OK && guard++ < text.size() + 2) {
            // A length below the buffer size also shows that a cut-off token still ends in a null
            // character.
            EXPECT_LT(strlen(entry.m_Key), kScriptTextSize);
            EXPECT_LT(strlen(entry.m_Value), kScriptTextSize);
            EXPECT_LE(reader.GetPosition(), text.size());
            float color[4];
            Quat q;
            // The results are not checked: this only feeds arbitrary text to the parsers, which
            // must cope with it.
            ParseColor255(entry.m_Value, color);
            ParseOrientation(entry.m_Value, q);
            if (entry.m_Kind == SCRIPT_ENTRY_BLOCK_OPEN && reader.SkipBlock(1) != SCRIPT_OK)
                break;
        }
        EXPECT_LE(guard, text.size() + 1);
        EXPECT_LE(reader.GetPosition(), text.size());
        // Once stopped, the reader must not deliver further entries when it is asked again.
        EXPECT_NE(reader.ReadEntry(entry), SCRIPT_OK);
    }
}

} // namespace
