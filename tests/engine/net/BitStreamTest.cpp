/*
 * Checks BitStream byte by byte: values are written into one stream, and a second stream built
 * over the same bytes reads them back in the same order. Since the stream is positional, that
 * order is the whole contract and labels are ignored. The later tests cut the data short, overrun
 * a string's length prefix, outgrow a caller's buffer and nest an object, looking at the returned
 * flag, the failure state and the cursor. LogCapture takes up the log text where a test expects a
 * message or a refusal.
 */
#include "engine/net/BitStream.h"

#include "NetTestSupport.h"

#include "engine/core/ISerializable.h"
#include "engine/core/StreamHelpers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using nettest::Hex;
using nettest::LogCapture;

TEST(BitStreamTest, WritesPositionalLittleEndianBytes)
{
    BitStream stream;
    stream.WriteString("name", "abc");
    stream.WriteBool("flag", true);
    // The third argument does not narrow the value: 258 is 0x102 and still takes four bytes, 02 01
    // 00 00, low byte first.
    stream.WriteInt("count", 258, 9);
    stream.WriteFloat("scale", 1.0f);
    // Length 2 + "abc" 3 + bool 1 + int 4 + float 4.
    ASSERT_EQ(stream.GetSize(), 14);
    EXPECT_EQ(Hex(stream.GetData(), 14), "03 00 61 62 63 01 02 01 00 00 00 00 80 3F");

    BitStream reader(stream.GetData(), stream.GetSize());
    char text[8];
    bool flag = false;
    int32_t count = 0;
    float scale = 0;
    EXPECT_TRUE(reader.ReadString("other labels are ignored", text, sizeof(text)));
    EXPECT_TRUE(reader.ReadBool(nullptr, flag));
    EXPECT_TRUE(reader.ReadInt(nullptr, count));
    EXPECT_TRUE(reader.ReadFloat(nullptr, scale));
    EXPECT_STREQ(text, "abc");
    EXPECT_TRUE(flag);
    EXPECT_EQ(count, 258);
    EXPECT_EQ(scale, 1.0f);
    EXPECT_FALSE(reader.HasFailed());
    EXPECT_FALSE(reader.UsesLabels());
}

TEST(BitStreamTest, StringsEmptyAndTruncatedIntoSmallBuffer)
{
    BitStream stream;
    stream.WriteString(nullptr, "");
    stream.WriteString(nullptr, "0123456789");
    stream.WriteInt(nullptr, 77);
    EXPECT_EQ(Hex(stream.GetData(), 2), "00 00");

    BitStream reader(stream.GetData(), stream.GetSize());
    // Starts as "zz" so that the empty result shows the read itself stored the terminator.
    char empty[4] = "zz";
    char small[4];
    int32_t after = 0;
    EXPECT_TRUE(reader.ReadString(nullptr, empty, sizeof(empty)));
    EXPECT_STREQ(empty, "");
    // Four bytes hold three characters and the terminator, so "0123456789" arrives as "012". The
    // cursor still moves over all ten: 2 for the empty string, 2 for the second length and 10
    // characters make 14, where the 77 begins.
    EXPECT_TRUE(reader.ReadString(nullptr, small, sizeof(small)));
    EXPECT_STREQ(small, "012");
    EXPECT_EQ(reader.GetPosition(), 14) << "the cursor passes the whole string";
    EXPECT_TRUE(reader.ReadInt(nullptr, after));
    EXPECT_EQ(after, 77);
}

TEST(BitStreamTest, OverlongStringIsCutAndDoesNotCorruptFollowingFields)
{
    // 70000 does not fit the two-byte length. A wrapped prefix would say 4464 and the next ReadInt
    // would take its bytes from the middle of the text.
    std::string longText(70000, 'q');
    BitStream stream;
    LogCapture log;
    // False reports the cut, yet the first 65535 characters are written with a matching length, so
    // the stream stays usable.
    EXPECT_FALSE(stream.WriteString(nullptr, longText.c_str()));
    EXPECT_TRUE(stream.WriteInt(nullptr, 0x12345678));
    EXPECT_NE(log.Text().find("cut to 65535"), std::string::npos);

    BitStream reader(stream.GetData(), stream.GetSize());
    std::string text(70000, '\0');
    int32_t after = 0;
    EXPECT_TRUE(reader.ReadString(nullptr, text.data(), text.size()));
    EXPECT_EQ(std::strlen(text.c_str()), 65535u);
    EXPECT_TRUE(reader.ReadInt(nullptr, after));
    EXPECT_EQ(after, 0x12345678);
}

TEST(BitStreamTest, ShortReadFailsYieldsZerosAndKeepsCursor)
{
    const uint8_t two[2] = {0x34, 0x12};
    BitStream reader(two, 2);
    // 99 makes the zero stored by the failed read visible.
    int32_t value = 99;
    std::string text;
    {
        LogCapture log;
        EXPECT_FALSE(reader.ReadInt(nullptr, value));
        text = log.Text();
    }
    EXPECT_NE(text.find("BitStream::ReadMem(): Cursor(0) + Req(4) > Size(2)"), std::string::npos);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(reader.GetPosition(), 0);
    EXPECT_TRUE(reader.HasFailed());
    uint8_t bytes[2] = {};
    // The failed ReadInt consumed nothing, so both bytes are still there, and the failure flag
    // does not block a later read that fits.
    EXPECT_TRUE(reader.ReadBytes(nullptr, bytes, 2));
    EXPECT_EQ(bytes[0], 0x34);

    // A string whose declared length runs past the data fails too.
    const uint8_t badString[4] = {0x10, 0x00, 'a', 'b'};
    // The prefix 10 00 declares 16 characters while two follow.
    BitStream strings(badString, 4);
    char buffer[32] = "unchanged";
    LogCapture quiet;
    EXPECT_FALSE(strings.ReadString(nullptr, buffer, sizeof(buffer)));
    EXPECT_STREQ(buffer, "");
    bool flag = true;
    EXPECT_FALSE(BitStream(badString, 0).ReadBool(nullptr, flag));
    EXPECT_FALSE(flag);

    // The pair helper stores nothing of a pair the data ends inside.
    BitStream onePair;
    // One float is four of the eight bytes a pair needs.
    onePair.WriteFloat(nullptr, 1.5f);
    BitStream cutPair(static_cast<const void*>(onePair.GetData()), onePair.GetSize());
    float first = 7.0f, second = 8.0f;
    EXPECT_FALSE(StreamReadFloatPair(cutPair, first, second));
    EXPECT_TRUE(cutPair.HasFailed());
    EXPECT_EQ(first, 7.0f);
    EXPECT_EQ(second, 8.0f);
}

TEST(BitStreamTest, GrowsFromCallerBufferToTwiceTheNeed)
{
    uint8_t fixed[512];
    BitStream stream(fixed, sizeof(fixed));
    uint8_t payload[600];
    for (int i = 0; i < 600; ++i)
        payload[i] = static_cast<uint8_t>(i);
    std::string text;
    {
        LogCapture log;
        EXPECT_TRUE(stream.WriteBytes(nullptr, payload, 600));
        text = log.Text();
    }
    // The new size is twice what the write needs, 2 * 600 = 1200, not twice the old 512. GetData()
    // must then be asked again, because the content has left the caller's array.
    EXPECT_NE(text.find("Resizing bitstream from 512 to 1200."), std::string::npos);
    EXPECT_EQ(stream.GetSize(), 600);
    EXPECT_NE(stream.GetData(), fixed);
    EXPECT_EQ(std::memcmp(stream.GetData(), payload, 600), 0);

    // Small writes stay in the caller's buffer.
    uint8_t small[16];
    BitStream inPlace(small, sizeof(small));
    inPlace.WriteInt(nullptr, 5);
    EXPECT_EQ(inPlace.GetData(), small);
}

TEST(BitStreamTest, SizeOfReceivedPacketAndReadOnlyWrites)
{
    const uint8_t packet[9] = {};
    BitStream unset(packet, 9);
    EXPECT_EQ(unset.GetSize(), 9);
    int32_t value;
    unset.ReadInt(nullptr, value);
    // The size of a stream over received data is the packet's length and does not follow the read
    // cursor.
    EXPECT_EQ(unset.GetSize(), 9);

    BitStream readOnly(packet, 9);
    LogCapture quiet;
    EXPECT_FALSE(readOnly.WriteInt(nullptr, 1));
}

namespace {

struct Pair : ISerializable {
    int32_t a = 0;
    int32_t b = 0;
    void Load(IDataStream& s) override
    {
        s.ReadInt("a", a);
        s.ReadInt("b", b);
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt("a", a);
        s.WriteInt("b", b);
    }
};

} // namespace

TEST(BitStreamTest, ObjectsInlineWithoutFraming)
{
    Pair out;
    out.a = 1;
    out.b = -1;
    BitStream stream;
    EXPECT_TRUE(stream.WriteObject("pair", &out));
    EXPECT_EQ(Hex(stream.GetData(), stream.GetSize()), "01 00 00 00 FF FF FF FF");

    Pair in;
    BitStream reader(stream.GetData(), stream.GetSize());
    EXPECT_TRUE(reader.ReadObject(nullptr, &in));
    EXPECT_EQ(in.b, -1);

    // Six bytes hold all of a and half of b. Load returns nothing, so the short read inside it has
    // to surface through ReadObject's result.
    BitStream truncated(stream.GetData(), 6);
    LogCapture quiet;
    EXPECT_FALSE(truncated.ReadObject(nullptr, &in));
    EXPECT_FALSE(truncated.ReadObject(nullptr, nullptr));
}
