/*
 * Writes labelled values and nested objects to a text file, compares the exact bytes, and reads
 * them back from memory. The fixture closes each written stream before it looks at the file, and
 * it opens plain strings for reading, so damaged or older data can be given as literals. Fields
 * are read in the order of their lines: a label that does not match leaves the line pending for
 * the next read, while cut or malformed data marks the stream as failed. Further tests cover
 * interrupted saves, the typed helper functions and opening files by name and mode.
 */
#include "engine/core/TextFileStream.h"
#include "engine/core/FileSystem.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/StreamHelpers.h"

#include "KillMidWrite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

// A record whose Save and Load are given as functions.
struct LambdaRecord : ISerializable {
    // Must be set before the record is written: Save calls it unchecked, and an empty
    // std::function throws std::bad_function_call. An empty load is allowed and reads nothing.
    std::function<void(IDataStream&)> save;
    std::function<void(IDataStream&)> load;
    void Save(IDataStream& s) override { save(s); }
    void Load(IDataStream& s) override
    {
        if (load)
            load(s);
    }
};

class TextFileStreamTest : public ::testing::Test {
protected:
    // Writes through a disk stream and returns the file's bytes.
    std::string Write(const std::function<void(TextFileStream&)>& body)
    {
        std::unique_ptr<TextFileStream> out(CreateTextFileStream("out.txt", "w"));
        EXPECT_TRUE(out);
        // The fatal ASSERT macros only work in functions that return void, so a failed open is
        // reported above and left by hand here.
        if (!out)
            return {};
        body(*out);
        // Close has to come before the file is read back, since buffered lines need not be on the
        // disk until then.
        EXPECT_TRUE(out->Close());
        return qvtest::ReadFile("out.txt");
    }
    std::unique_ptr<TextFileStream> Reader(const std::string& text)
    {
        auto in = std::make_unique<TextFileStream>();
        EXPECT_TRUE(in->OpenReadBuffer(text.data(), text.size()));
        return in;
    }

    qvtest::ScopedTempDir m_Dir;
    // Captures descriptor 2, standard error, for the length of each test. Tests that check log
    // text nest a second capture inside this one.
    qvtest::CaptureFd m_Quiet{2};
};

TEST_F(TextFileStreamTest, WritesEachKindInItsLineForm)
{
    LambdaRecord inner;
    inner.save = [](IDataStream& s) { s.WriteInt("TYPE", 5); };
    std::string text = Write([&](TextFileStream& s) {
        s.WriteInt("I", -42);
        // A null label writes nothing before the separating space, so the line begins with that
        // space: " 7".
        s.WriteInt(nullptr, 7);
        s.WriteFloat("F", 0.5f);
        s.WriteBool("B", true);
        s.WriteBool("C", false);
        s.WriteString("S", "a\tb\nc\\d\"e");
        // Bytes are written as '#' and two lowercase hex digits each, so 0x01 0xab becomes
        // "#01ab".
        s.WriteBytes("R", "\x01\xab", 2);
        // Under a label, BEGIN stands one tab deeper than the label and the fields two tabs
        // deeper. Without a label, BEGIN stays at the current level and the fields are one tab in.
        s.WriteObject("obj", &inner);
        s.WriteObject(nullptr, &inner);
        // Each object has to restore the level it found; a level left over would indent all lines
        // that follow.
        EXPECT_EQ(s.GetIndentLevel(), 0);
    });
    EXPECT_EQ(text, "TXT\n"
                    "I -42\n"
                    " 7\n"
                    "F 0.500000\n"
                    "B TRUE\n"
                    "C FALSE\n"
                    "S \"a\\tb\\nc\\\\d\\\"e\"\n"
                    "R #01ab\n"
                    "obj\n"
                    "\tBEGIN\n"
                    "\t\tTYPE 5\n"
                    "\tEND\n"
                    "BEGIN\n"
                    "\tTYPE 5\n"
                    "END\n");
}

TEST_F(TextFileStreamTest, StringsRoundTrip)
{
    const std::string cases[] = {
        "",
        "plain words",
        "tab\tline\nfeed\rcr\bbs\vvt\fff",
        "quote \" inside and \"\" twice",
        "back\\slash, trailing \\",
        "\\n is not a line feed",
        std::string(1023, 'x'),
        std::string(1023, '"'),
        std::string(1023, '\\'),
    };
    std::string text = Write([&](TextFileStream& s) {
        for (const std::string& c : cases)
            s.WriteString("s", c.c_str());
        // A field after the strings shows that the last string read consumed its whole line and no
        // more.
        s.WriteInt("after", 9);
    });
    auto in = Reader(text);
    for (const std::string& c : cases) {
        // 1024 bytes hold the longest cases, 1023 characters and the terminator, even where
        // escaping each quote or backslash doubles them to 2046 characters in the file. The "junk"
        // shows that reading an empty string really clears the buffer.
        char buffer[1024] = "junk";
        ASSERT_TRUE(in->ReadString("s", buffer, sizeof(buffer)));
        EXPECT_EQ(std::string(buffer), c);
    }
    int32_t after = 0;
    EXPECT_TRUE(in->ReadInt("after", after));
    EXPECT_EQ(after, 9);
}

TEST_F(TextFileStreamTest, ReadStringHonoursCapacityAndOldEscapes)
{
    // Older files wrote quotes and backslashes bare: a bare backslash before an
    // ordinary letter decodes to that letter, a bare quote ends the text.
    auto in = Reader("TXT\ns \"abcdef\"\ns \"a\\qb\"\ns \"cut\"here\"\ns novalue\n s2 \"x\"\n");
    // Room for three characters and the terminator. The "def" that does not fit is dropped with
    // its line, so the next read starts at the following one.
    char small[4];
    ASSERT_TRUE(in->ReadString("s", small, sizeof(small)));
    EXPECT_STREQ(small, "abc");
    char buffer[64];
    ASSERT_TRUE(in->ReadString("s", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "aqb");
    ASSERT_TRUE(in->ReadString("s", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "cut");
    // The value "novalue" has no quotes: the read consumes the line and returns true, but gives an
    // empty text.
    ASSERT_TRUE(in->ReadString("s", buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
    // A null buffer only consumes the line.
    EXPECT_TRUE(in->ReadString(nullptr, nullptr, 0));
    // The line just consumed was the last, so nothing is left for a second unlabelled read.
    EXPECT_FALSE(in->ReadString(nullptr, buffer, sizeof(buffer)));
}

TEST_F(TextFileStreamTest, ValuesParseAsBefore)
{
    // The header line ends in a carriage return and line feed and a blank line follows; both are
    // passed over before the first field is matched.
    auto in = Reader("TXT\r\n\r\n"
                     "i 12\ni oops\ni 99999999999\n"
                     "f 2.5\nf nope\n"
                     "b T\nb 0\nb yes\nb f\n");
    int32_t i = 3;
    ASSERT_TRUE(in->ReadInt("i", i));
    EXPECT_EQ(i, 12);
    // The return value says only that the labelled line was found and consumed. "oops" gives 0
    // with a true result, and the reads after it go on with the following lines.
    ASSERT_TRUE(in->ReadInt("i", i));
    EXPECT_EQ(i, 0);
    ASSERT_TRUE(in->ReadInt("i", i));
    // A number beyond the 32-bit range is clamped to the nearest limit, not wrapped.
    EXPECT_EQ(i, INT32_MAX);
    float f = 1.0f;
    ASSERT_TRUE(in->ReadFloat("f", f));
    EXPECT_EQ(f, 2.5f);
    ASSERT_TRUE(in->ReadFloat("f", f));
    // Unlike an integer, a float that cannot be parsed leaves the variable alone, so the 2.5 of
    // the read before is still there.
    EXPECT_EQ(f, 2.5f);
    bool b = false;
    ASSERT_TRUE(in->ReadBool("b", b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(in->ReadBool("b", b));
    EXPECT_FALSE(b);
    // Set beforehand so that a "yes" taken for false would show; the word is no accepted value,
    // yet its line is consumed.
    b = true;
    ASSERT_TRUE(in->ReadBool("b", b));
    EXPECT_TRUE(b);
    ASSERT_TRUE(in->ReadBool("b", b));
    EXPECT_FALSE(b);
}

TEST_F(TextFileStreamTest, FloatsRoundTripExactly)
{
    // Six decimals would turn 1e-7 into 0.000000, so small values need a longer form, while 1.0
    // has to keep the short form checked below. 16777217 does not fit a float's 24-bit significand
    // and is already 16777216 before it is written.
    const float values[] = {0.0f, -0.0f, 1.0f, 0.1f, 3.14159265f, 1e-7f, -2.5e-30f, 3.4e38f, 16777217.0f};
    std::string text = Write([&](TextFileStream& s) {
        for (float v : values)
            s.WriteFloat("v", v);
    });
    EXPECT_NE(text.find("v 1.000000\n"), std::string::npos);
    auto in = Reader(text);
    for (float v : values) {
        float back = 99.0f;
        ASSERT_TRUE(in->ReadFloat("v", back));
        EXPECT_EQ(back, v);
    }
}

TEST_F(TextFileStreamTest, AQuietObjectReadLogsNothingWhenTheLabelHoldsAValue)
{
    // An older file may hold a plain value under the label of a newer object.
    auto in = Reader("TXT\nshape 3\n");
    SetConsoleVerbosity(2);
    qvtest::CaptureFd err(2);
    // Covers the next lookup only, so of the two identical reads below just the second one logs.
    // Both meet the same line, because a failed object read leaves it pending.
    in->SuppressMissingLabelWarning();
    EXPECT_FALSE(in->ReadObject("shape", nullptr));
    EXPECT_EQ(err.Text().find("not an object"), std::string::npos);
    EXPECT_FALSE(in->ReadObject("shape", nullptr));
    EXPECT_NE(err.Text().find("shape is not an object"), std::string::npos);
    // The verbosity is shared by the whole process, so it is put back before the test goes on.
    SetConsoleVerbosity(1);
    int32_t value = 0;
    ASSERT_TRUE(in->ReadInt("shape", value));
    EXPECT_EQ(value, 3);
}

TEST_F(TextFileStreamTest, MissingLabelLeavesTheLinePending)
{
    auto in = Reader("TXT\nnew 1\nold 2\n\tEND\n");
    int32_t value = -1;
    {
        SetConsoleVerbosity(2);
        qvtest::CaptureFd err(2);
        EXPECT_FALSE(in->ReadInt("absent", value));
        EXPECT_NE(err.Text().find("TextFileStream: missing label: absent"), std::string::npos);
        // Switched off for one lookup only.
        in->SuppressMissingLabelWarning();
        EXPECT_FALSE(in->ReadInt("absent", value));
        EXPECT_FALSE(in->ReadInt("absent2", value));
        std::string log = err.Text();
        // The search starts one character past the first "absent" and asks for the word with a
        // line feed behind it. A second warning for that label would be found, while "absent2"
        // does not match because of its digit.
        EXPECT_EQ(log.find("absent\n", log.find("absent") + 1), std::string::npos);
        EXPECT_NE(log.find("absent2"), std::string::npos);
        SetConsoleVerbosity(1);
    }
    // Failed lookups leave the caller's variable as it was, which lets callers preset a default.
    EXPECT_EQ(value, -1);
    ASSERT_TRUE(in->ReadInt("new", value));
    EXPECT_EQ(value, 1);
    // Labels are matched whole and case-sensitively.
    EXPECT_FALSE(in->ReadInt("ol", value));
    EXPECT_FALSE(in->ReadInt("OLD", value));
    ASSERT_TRUE(in->ReadInt("old", value));
    EXPECT_EQ(value, 2);
    // An END line matches nothing, not even a null label, and stays pending.
    float f = 0;
    bool b = false;
    EXPECT_FALSE(in->ReadInt(nullptr, value));
    EXPECT_FALSE(in->ReadFloat("x", f));
    EXPECT_FALSE(in->ReadBool(nullptr, b));
    EXPECT_FALSE(in->ReadObject(nullptr, nullptr));
}

TEST_F(TextFileStreamTest, ObjectsNestAndSkip)
{
    // Outer holds a value, a nested labelled object with its own child, and a value.
    LambdaRecord leaf, middle, outer;
    leaf.save = [](IDataStream& s) { s.WriteInt("deep", 3); };
    middle.save = [&](IDataStream& s) {
        s.WriteObject("leaf", &leaf);
        s.WriteObject(nullptr, &leaf);
        s.WriteInt("m", 2);
    };
    outer.save = [&](IDataStream& s) {
        s.WriteInt("a", 1);
        s.WriteObject("mid", &middle);
        s.WriteInt("z", 26);
    };
    std::string text = Write([&](TextFileStream& s) {
        s.WriteObject("outer", &outer);
        s.WriteInt("next", 7);
    });

    // Full load.
    int32_t a = 0, deep1 = 0, deep2 = 0, m = 0, z = 0, next = 0;
    LambdaRecord leaf1, leaf2, middleIn, outerIn;
    leaf1.load = [&](IDataStream& s) { s.ReadInt("deep", deep1); };
    leaf2.load = [&](IDataStream& s) { s.ReadInt("deep", deep2); };
    middleIn.load = [&](IDataStream& s) {
        EXPECT_TRUE(s.ReadObject("leaf", &leaf1));
        EXPECT_TRUE(s.ReadObject(nullptr, &leaf2));
        s.ReadInt("m", m);
    };
    outerIn.load = [&](IDataStream& s) {
        s.ReadInt("a", a);
        EXPECT_TRUE(s.ReadObject("mid", &middleIn));
        s.ReadInt("z", z);
    };
    auto in = Reader(text);
    EXPECT_TRUE(in->ReadObject("outer", &outerIn));
    // This succeeds only if each nested read stopped right after its own END; one line too few or
    // too many would leave another label in front of "next".
    EXPECT_TRUE(in->ReadInt("next", next));
    // The values stand in the order they were read. The same leaf is saved twice, once with and
    // once without a label, hence the two threes.
    EXPECT_EQ((std::vector<int>{a, deep1, deep2, m, z, next}), (std::vector<int>{1, 3, 3, 2, 26, 7}));

    // Skipping the outer object with a null pointer, labelled and not.
    in = Reader(text);
    // Skipping has to pair each BEGIN with its own END. The first END in the data closes a leaf
    // three levels down, and stopping there would leave "next" out of reach.
    EXPECT_TRUE(in->ReadObject("outer", nullptr));
    next = 0;
    EXPECT_TRUE(in->ReadInt("next", next));
    EXPECT_EQ(next, 7);

    // A loader that knows only some fields still lands after the object's END.
    LambdaRecord partial;
    partial.load = [&](IDataStream& s) { s.ReadInt("a", a); };
    in = Reader(text);
    EXPECT_TRUE(in->ReadObject("outer", &partial));
    next = 0;
    EXPECT_TRUE(in->ReadInt("next", next));
    EXPECT_EQ(next, 7);

    // A value line under the object's label is not an object and stays pending.
    in = Reader("TXT\nouter 5\n");
    EXPECT_FALSE(in->ReadObject("outer", &partial));
    EXPECT_TRUE(in->ReadInt("outer", next));
    EXPECT_EQ(next, 5);
}

TEST_F(TextFileStreamTest, UnlabelledObjectReadsBackAsSixLines)
{
    // A curve-like record: count, type, then one key's value and time.
    LambdaRecord curve;
    curve.save = [](IDataStream& s) {
        s.WriteInt("NUMKEYS", 1);
        s.WriteInt("TYPE", 0);
        s.WriteFloat("VALUE", 0.0f);
        s.WriteFloat("TIME", 0.0f);
    };
    std::string text = Write([&](TextFileStream& s) {
        s.WriteObject(nullptr, &curve);
        s.WriteInt("after", 1);
    });
    // The six lines are BEGIN, four fields and END. No label line stands in front, so the fields
    // are only one tab deep.
    EXPECT_EQ(text, "TXT\nBEGIN\n\tNUMKEYS 1\n\tTYPE 0\n\tVALUE 0.000000\n\tTIME 0.000000\nEND\nafter 1\n");
    // The presets differ from the stored values, for example type 5 against 0, so a read that
    // changed nothing would fail the comparison.
    int32_t keys = 0, type = 5, after = 0;
    float value = 1, time = 1;
    curve.load = [&](IDataStream& s) {
        s.ReadInt("NUMKEYS", keys);
        s.ReadInt("TYPE", type);
        s.ReadFloat("VALUE", value);
        s.ReadFloat("TIME", time);
    };
    auto in = Reader(text);
    EXPECT_TRUE(in->ReadObject(nullptr, &curve));
    EXPECT_TRUE(in->ReadInt("after", after));
    EXPECT_EQ((std::vector<float>{float(keys), float(type), value, time, float(after)}),
              (std::vector<float>{1, 0, 0, 0, 1}));
}

TEST_F(TextFileStreamTest, BytesRoundTripAndOldStreamsStillLoad)
{
    // Holds a zero byte and bytes above 0x7f, which would go wrong if the data were handled as a
    // terminated string or as signed characters.
    const uint8_t state[] = {0x00, 0xff, 0x10, 0x7e, 0x80};
    std::string text = Write([&](TextFileStream& s) {
        s.WriteBytes("rng", state, sizeof(state));
        s.WriteBytes(nullptr, state, 2);
        // An empty field still writes a line. The reader has to ask for it before "n", or that
        // line would stay pending and "n" would not be found.
        s.WriteBytes("none", nullptr, 0);
        s.WriteInt("n", 4);
    });
    auto in = Reader(text);
    uint8_t back[5] = {};
    ASSERT_TRUE(in->ReadBytes("rng", back, sizeof(back)));
    EXPECT_EQ(0, memcmp(back, state, sizeof(state)));
    uint8_t two[2] = {};
    ASSERT_TRUE(in->ReadBytes(nullptr, two, 2));
    EXPECT_EQ(two[1], 0xff);
    EXPECT_TRUE(in->ReadBytes("none", nullptr, 0));
    int32_t n = 0;
    EXPECT_TRUE(in->ReadInt("n", n));

    // A stream written before byte fields were stored has no such lines: the
    // byte reads fail, the buffer is untouched and the next fields still load.
    in = Reader("TXT\nn 4\n 5\n");
    // The fill pattern makes a partly decoded field visible: a failed read must not store
    // anything.
    memset(back, 0x55, sizeof(back));
    EXPECT_FALSE(in->ReadBytes("rng", back, sizeof(back)));
    EXPECT_FALSE(in->ReadBytes(nullptr, back, sizeof(back)));
    EXPECT_EQ(back[0], 0x55);
    ASSERT_TRUE(in->ReadInt("n", n));
    EXPECT_EQ(n, 4);
    // The pending line " 5" has no label but no '#' either, so it is not a byte field and stays
    // for the integer read below.
    EXPECT_FALSE(in->ReadBytes(nullptr, back, sizeof(back)));
    ASSERT_TRUE(in->ReadInt(nullptr, n));
    EXPECT_EQ(n, 5);

    // Wrong length or a bad digit is no byte field either.
    in = Reader("TXT\nrng #0102\nrng #01zz\nrng #0102\n");
    // The first line holds two bytes, so asking for three leaves it pending and the next call
    // reads it. The third call then meets "01zz", which has the right length but bad digits.
    EXPECT_FALSE(in->ReadBytes("rng", back, 3));
    EXPECT_TRUE(in->ReadBytes("rng", back, 2));
    EXPECT_FALSE(in->ReadBytes("rng", back, 2));
}

TEST_F(TextFileStreamTest, RandomSourceStateSurvivesATextSave)
{
    RandomSource original(12345);
    // One draw moves the generator on from its seeded state, so the test saves a state that has
    // already been used.
    original.IntInRange(0, 100);
    std::string text = Write([&](TextFileStream& s) {
        EXPECT_TRUE(original.SaveState(s));
        s.WriteInt("after", 1);
    });
    // A different seed, so that equal draws below can only come from the loaded state.
    RandomSource loaded(1);
    auto in = Reader(text);
    ASSERT_TRUE(loaded.LoadState(*in));
    EXPECT_EQ(loaded.StateChecksum(), original.StateChecksum());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(loaded.IntInRange(0, 1000000), original.IntInRange(0, 1000000));
    int32_t after = 0;
    EXPECT_TRUE(in->ReadInt("after", after));
}

TEST_F(TextFileStreamTest, TruncatedDataFailsInsteadOfReadingZeros)
{
    // The last line lacks its line feed: its value may be cut ("x 12" of "x 123")
    // and is not read.
    auto in = Reader("TXT\n 5\nobj\n\tBEGIN\n\t\tx 1");
    int32_t value = -1;
    EXPECT_TRUE(in->ReadInt(nullptr, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(in->HasFailed());
    int32_t x = 0;
    LambdaRecord rec;
    rec.load = [&](IDataStream& s) { s.ReadInt("x", x); };
    // The line of x is cut and no END follows, so the object as a whole fails, x keeps its 0, and
    // from here on the stream counts as failed. The complete value read before it did not cause
    // that.
    EXPECT_FALSE(in->ReadObject("obj", &rec));
    EXPECT_EQ(x, 0);
    EXPECT_TRUE(in->HasFailed());
    value = -1;
    EXPECT_FALSE(in->ReadInt(nullptr, value));
    EXPECT_FALSE(in->ReadObject(nullptr, nullptr));
    EXPECT_EQ(value, -1);
}

// Cut or damaged data fails the stream; a field that is simply absent does not.
TEST_F(TextFileStreamTest, CutOrDamagedDataFailsTheStream)
{
    using Read = std::function<void(IDataStream&)>;
    int32_t i = 0;
    float f = 0;
    bool b = false;
    char text[16];
    // Three bytes match the six digits of "01g2zz", so that row fails for its digits. The "0102"
    // row asks for three bytes where two are stored, which only leaves the line pending.
    uint8_t bytes[3];
    LambdaRecord rec;
    rec.load = [&](IDataStream& s) {
        s.ReadInt("v", i);
        // None of the data below has this label, so the complete object also shows that a field
        // missing before END is no failure.
        s.ReadInt("newer", i);
    };
    struct Case {
        const char* data;
        Read read;
        bool fails;
    };
    const Case cases[] = {
        {"TXT\nv 12", [&](IDataStream& s) { s.ReadInt("v", i); }, true},
        // A labelled field absent at the end is optional, as anywhere else;
        // an unlabelled value past the end is missing data.
        {"TXT\nv 1\n",
         [&](IDataStream& s) {
             s.ReadInt("v", i);
             s.ReadInt("w", i);
         },
         false},
        {"TXT\nv 1\n",
         [&](IDataStream& s) {
             s.ReadInt("v", i);
             s.ReadInt(nullptr, i);
         },
         true},
        {"TXT\nv oops\n", [&](IDataStream& s) { s.ReadInt("v", i); }, true},
        {"TXT\nv 12x\n", [&](IDataStream& s) { s.ReadInt("v", i); }, true},
        {"TXT\nv 99999999999\n", [&](IDataStream& s) { s.ReadInt("v", i); }, true},
        {"TXT\nv nope\n", [&](IDataStream& s) { s.ReadFloat("v", f); }, true},
        {"TXT\nv yes\n", [&](IDataStream& s) { s.ReadBool("v", b); }, true},
        {"TXT\nv \"open\n", [&](IDataStream& s) { s.ReadString("v", text, sizeof(text)); }, true},
        {"TXT\nv bare\n", [&](IDataStream& s) { s.ReadString("v", text, sizeof(text)); }, true},
        {"TXT\nv #01g2zz\n", [&](IDataStream& s) { s.ReadBytes("v", bytes, 3); }, true},
        {"TXT\nobj\nv 1\n", [&](IDataStream& s) { s.ReadObject("obj", &rec); }, true},
        {"TXT\nobj\nBEGIN\nv 1\n", [&](IDataStream& s) { s.ReadObject("obj", &rec); }, true},
        // Absent fields: the line stays for the next read.
        {"TXT\nobj\nBEGIN\nv 1\nEND\n", [&](IDataStream& s) { s.ReadObject("obj", &rec); }, false},
        {"TXT\nnew 1\n",
         [&](IDataStream& s) {
             s.ReadInt("old", i);
             s.ReadInt("new", i);
         },
         false},
        {"TXT\nv #0102\n",
         [&](IDataStream& s) {
             s.ReadBytes("v", bytes, 3);
             s.ReadBytes("v", bytes, 2);
         },
         false},
        {"TXT\nv 5\n",
         [&](IDataStream& s) {
             s.ReadObject(nullptr, &rec);
             s.ReadInt("v", i);
         },
         false},
    };
    for (const Case& c : cases) {
        // A new stream for each case keeps one failure from counting in the next.
        auto in = Reader(c.data);
        c.read(*in);
        EXPECT_EQ(in->HasFailed(), c.fails) << c.data;
    }
}

// A save killed half-way, or one whose writes fail, never touches the file it
// was to replace.
TEST_F(TextFileStreamTest, AnInterruptedSaveLeavesThePreviousFile)
{
    Write([](TextFileStream& s) {
        for (int32_t v = 0; v < 100; ++v)
            s.WriteInt("v", v);
    });
    const std::string before = qvtest::ReadFile("out.txt");
    // Demands all hundred values in order and a stream that has not failed, so a shortened or
    // mixed file would not pass for the old one.
    auto loadsWhole = [] {
        std::unique_ptr<TextFileStream> in(CreateTextFileStream("out.txt", "r"));
        if (!in)
            return false;
        int32_t v = -1;
        for (int32_t expected = 0; expected < 100; ++expected)
            if (!in->ReadInt("v", v) || v != expected)
                return false;
        return !in->HasFailed();
    };
    // Shut down first, so that the file system is set up afresh with the current directory.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});

    EXPECT_TRUE(qvtest::KillChildMidWrite([](const qvtest::MidWriteSignal& started) {
        std::unique_ptr<TextFileStream> out(CreateTextFileStream("out.txt", "w"));
        if (!out)
            return;
        // Well past the file buffer, so part of it is on the disk.
        for (int32_t v = 0; v < 50000; ++v)
            out->WriteInt("other", v);
        // The signal is given while out is still open, so that the kill meets an unfinished save.
        // Letting the stream be destroyed would finish the file, as the unclosed "x.txt" in
        // OpeningChecksHeaderAndMode shows.
        started();
    }));
    EXPECT_EQ(qvtest::ReadFile("out.txt"), before);
    EXPECT_TRUE(loadsWhole());
    // The killed writer's partial file is a stray beside it.
    std::vector<std::filesystem::path> strays;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().extension() == ".tmp")
            strays.push_back(entry.path());
    ASSERT_EQ(strays.size(), 1u);
    // rfind with position 0 can match only at the start, so a result of 0 means that the file
    // begins with this text.
    EXPECT_EQ(qvtest::ReadFile(strays[0]).rfind("TXT\nother 0\n", 0), 0u);
    // Has to go before the second half, whose last check expects no .tmp file at all.
    std::filesystem::remove(strays[0]);

    // Writes that fail (the disk is "full" past 1 KiB): Close says so and the
    // old file stays. The limit is set in a child so the test keeps its own.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the file size limit raises SIGXFSZ, which ends the process by default. With
        // the signal ignored, the write fails with an error instead, and that error is what the
        // stream has to notice.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit = {1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        TextFileStream out;
        if (!out.OpenWrite("out.txt"))
            _exit(2);
        // The shortest line, "other 0" with its line feed, has 8 bytes, so 50000 lines make at
        // least 400000 bytes and pass the 1024-byte limit by far.
        for (int32_t v = 0; v < 50000; ++v)
            out.WriteInt("other", v);
        // Exit code 0 means that Close reported the failure, 1 that it claimed success, and 2
        // above that the file could not be opened. _exit leaves without running the exit handlers
        // and stream flushes the child inherited from the test program.
        _exit(out.Close() ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit code, so this has to hold before WEXITSTATUS means
    // anything.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(loadsWhole());
    // Unlike the killed writer, a save that fails in a living process removes its own temporary
    // file.
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    FileSystem::Shutdown();
}

TEST_F(TextFileStreamTest, OpeningChecksHeaderAndMode)
{
    TextFileStream stream;
    for (const std::string bad : {"", "TX", "BIN\n", "txt\n"})
        EXPECT_FALSE(stream.OpenReadBuffer(bad.data(), bad.size())) << bad;
    // The three letters alone pass as a header, even without a line feed, but there is no value
    // behind them to read.
    EXPECT_TRUE(stream.OpenReadBuffer("TXT", 3));
    int32_t value = 0;
    EXPECT_FALSE(stream.ReadInt(nullptr, value));

    EXPECT_EQ(CreateTextFileStream("x.txt", "a"), nullptr);
    EXPECT_EQ(CreateTextFileStream("x.txt", "rb"), nullptr);
    EXPECT_EQ(CreateTextFileStream("no/such/dir/x.txt", "w"), nullptr);
    // Writing through a reading stream or reading a writing one does nothing.
    std::unique_ptr<TextFileStream> out(CreateTextFileStream("x.txt", "wt"));
    ASSERT_TRUE(out);
    EXPECT_FALSE(out->ReadInt("a", value));
    // Destroying the stream without calling Close still puts the file in place, here with nothing
    // but its header.
    out.reset();
    EXPECT_EQ(qvtest::ReadFile("x.txt"), "TXT\n");
    EXPECT_FALSE(stream.WriteInt("a", 1));
}

TEST_F(TextFileStreamTest, HelpersNarrowWidenAndUnpack)
{
    std::string text = Write([&](TextFileStream& s) {
        StreamWriteInt8(s, "i8", int8_t(-3));
        StreamWriteInt16(s, "i16", int16_t(-30000));
        StreamWriteInt32(s, "i32", 123456789);
        // Too wide for 16 bits: the narrow read below keeps the low half, so 0x12345 comes back as
        // 0x2345.
        s.WriteInt("big", 0x12345);
        bool b = true;
        float f = 1.25f;
        StreamWriteBool(s, "b", &b);
        StreamWriteFloat(s, "f", &f);
        StreamWriteFloatPair(s, 1.5f, -2.5f);
        StreamWriteStdString(s, "str", "text \"q\"");
        s.WriteInt("col", static_cast<int32_t>(0x80FF0033u));
    });
    EXPECT_NE(text.find("i8 -3\n"), std::string::npos);
    auto in = Reader(text);
    int8_t i8 = 0;
    int16_t i16 = 0, big = 0;
    int32_t i32 = 0;
    // The reads follow the order of the writes, since a label that does not match the pending line
    // is not searched for further down.
    EXPECT_TRUE(StreamReadInt8(*in, "i8", &i8));
    EXPECT_TRUE(StreamReadInt16(*in, "i16", &i16));
    EXPECT_TRUE(StreamReadInt32(*in, "i32", &i32));
    EXPECT_TRUE(StreamReadInt16(*in, "big", &big));
    EXPECT_EQ(i8, -3);
    EXPECT_EQ(i16, -30000);
    EXPECT_EQ(i32, 123456789);
    EXPECT_EQ(big, 0x2345);
    bool b = false;
    float f = 0, p1 = 0, p2 = 0;
    EXPECT_TRUE(StreamReadBool(*in, "b", &b));
    EXPECT_TRUE(StreamReadFloat(*in, "f", &f));
    EXPECT_TRUE(StreamReadFloatPair(*in, p1, p2));
    EXPECT_TRUE(b);
    EXPECT_EQ(f, 1.25f);
    EXPECT_EQ(p1, 1.5f);
    EXPECT_EQ(p2, -2.5f);
    std::string str = "keep";
    // The failed lookup keeps both the string's old text and the pending line, which the next call
    // then reads under its right label.
    EXPECT_FALSE(StreamReadStdString(*in, "nostr", str));
    EXPECT_EQ(str, "keep");
    EXPECT_TRUE(StreamReadStdString(*in, "str", str));
    EXPECT_EQ(str, "text \"q\"");
    float rgba[4] = {9, 9, 9, 9};
    EXPECT_FALSE(StreamReadColor(*in, "nocol", rgba));
    EXPECT_EQ(rgba[0], 9.0f);
    EXPECT_TRUE(StreamReadColor(*in, "col", rgba));
    // The packed value 0x80FF0033 holds alpha in its top byte, then red, green and blue, while the
    // array is ordered red, green, blue, alpha. Each byte is divided by 255, so 0x80 becomes about
    // 0.502 in the last element.
    EXPECT_FLOAT_EQ(rgba[0], 1.0f);
    EXPECT_FLOAT_EQ(rgba[1], 0.0f);
    EXPECT_FLOAT_EQ(rgba[2], 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(rgba[3], 0x80 / 255.0f);
}

TEST_F(TextFileStreamTest, FilesThroughTheFileSystem)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    std::string text = Write([](TextFileStream& s) { s.WriteInt("v", 3); });
    EXPECT_EQ(text.substr(0, 4), "TXT\n");
    EXPECT_TRUE(IsTextFile("out.txt"));
    qvtest::WriteFile("gz.bin", "\x1f\x8b\x08");
    EXPECT_FALSE(IsTextFile("gz.bin"));
    // A missing file gives the same answer as one without the header, so false alone does not tell
    // the two apart.
    EXPECT_FALSE(IsTextFile("missing.txt"));
    EXPECT_EQ(CreateTextFileStream("gz.bin", "r"), nullptr);
    EXPECT_EQ(CreateTextFileStream("missing.txt", "r"), nullptr);
    std::unique_ptr<TextFileStream> in(CreateTextFileStream("out.txt", "rt"));
    ASSERT_TRUE(in);
    int32_t v = 0;
    EXPECT_TRUE(in->ReadInt("v", v));
    EXPECT_EQ(v, 3);
    FileSystem::Shutdown();
}

} // namespace
