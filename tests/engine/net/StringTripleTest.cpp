// The address record: made from an address and a port it writes exactly four
// unlabelled values, and reads them back in the same order.
#include "engine/net/StringTriple.h"

#include "engine/core/IDataStream.h"
#include "engine/net/BitStream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes each value as "kind:label:value" (label "-" when null).
class RecordingStream : public IDataStream {
public:
    // Gets one entry for each Write call, in call order, so comparing the whole list checks the
    // number, kind, order and content of the values at once.
    std::vector<std::string> values;

    // The reads all fail, since this stream only records what is written to it.
    bool ReadString(const char*, char*, size_t) override { return false; }
    bool ReadBool(const char*, bool&) override { return false; }
    bool ReadFloat(const char*, float&) override { return false; }
    bool ReadInt(const char*, int32_t&, int) override { return false; }
    bool ReadObject(const char*, ISerializable*) override { return false; }
    bool ReadBytes(const char*, void*, size_t) override { return false; }
    bool WriteString(const char* label, const char* text) override { return Add("S", label, text); }
    bool WriteBool(const char* label, bool value) override { return Add("B", label, value ? "1" : "0"); }
    bool WriteFloat(const char* label, float value) override
    {
        return Add("F", label, std::to_string(value));
    }
    bool WriteInt(const char* label, int32_t value, int bits) override
    {
        // The bit count becomes part of the kind: port 4000 written with -1 bits is recorded as
        // "I-1:-:4000".
        return Add("I" + std::to_string(bits), label, std::to_string(value));
    }
    bool WriteObject(const char* label, ISerializable*) override { return Add("O", label, ""); }
    bool WriteBytes(const char* label, const void*, size_t) override { return Add("Y", label, ""); }
    bool UsesLabels() const override { return false; }

private:
    bool Add(const std::string& kind, const char* label, const std::string& value)
    {
        // A null label is recorded as "-", which keeps it apart from an empty one.
        values.push_back(kind + ":" + (label ? label : "-") + ":" + value);
        return true;
    }
};

TEST(StringTripleTest, WritesFourUnlabelledValues)
{
    using Values = std::vector<std::string>;
    {
        RecordingStream stream;
        StringTriple("10.0.0.5", 4000).Write(stream);
        // The last two entries are the empty local and proxy addresses. They are written all the
        // same, so a reader can count on four values.
        EXPECT_EQ(stream.values, (Values{"S:-:10.0.0.5", "I-1:-:4000", "S:-:", "S:-:"}));
    }
    {
        RecordingStream stream;
        StringTriple("127.0.0.1").Write(stream); // no port given
        // A port that was not given travels as -1.
        EXPECT_EQ(stream.values, (Values{"S:-:127.0.0.1", "I-1:-:-1", "S:-:", "S:-:"}));
    }
    const StringTriple empty;
    EXPECT_TRUE(empty.m_HostName.empty() && empty.m_LocalAddress.empty() && empty.m_ProxyAddress.empty());
}

TEST(StringTripleTest, ReadsWhatWasWritten)
{
    StringTriple from("10.0.0.5", 4000);
    from.m_LocalAddress = "combat-1";
    from.m_ProxyAddress = "7F000001:6500";
    BitStream out;
    from.Write(out);
    // Strings carry a 16-bit length: 2 + 8, 4, 2 + 8, 2 + 13.
    EXPECT_EQ(out.GetSize(), 10 + 4 + 10 + 15);

    BitStream in(out.GetData(), out.GetSize());
    StringTriple to;
    ASSERT_TRUE(to.Read(in));
    EXPECT_EQ(to.m_HostName, "10.0.0.5");
    EXPECT_EQ(to.m_Port, 4000);
    EXPECT_EQ(to.m_LocalAddress, "combat-1");
    EXPECT_EQ(to.m_ProxyAddress, "7F000001:6500");

    // Cut short inside the port: the read fails and the port keeps its value.
    BitStream cut(out.GetData(), 12);
    // Twelve bytes hold the whole host name, 2 + 8, but only two of the port's four bytes.
    StringTriple partial;
    // 77 is neither the written 4000 nor the -1 of a missing port, so a port that was reset or
    // overwritten would show.
    partial.m_Port = 77;
    EXPECT_FALSE(partial.Read(cut));
    // A failed Read is not rolled back: the fields read before the failure keep their new values.
    EXPECT_EQ(partial.m_HostName, "10.0.0.5");
    EXPECT_EQ(partial.m_Port, 77);
}

} // namespace
