/*
 * Checks how a textual address is split into host and port, and how a GameAddress is written to
 * and read back from a stream. The parser is driven by a table of accepted and rejected texts. The
 * round trip uses an in-memory stream that hands values back strictly in the order they were
 * written, so Save and Load must agree on field order.
 */
#include "engine/core/GameAddress.h"

#include "engine/core/IDataStream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ParseHostPort, AcceptsOnlyDottedAddressesWithOptionalPort)
{
    struct Case {
        const char* text;
        bool ok;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"10.0.0.1", true, "10.0.0.1", -1},
        {"10.0.0.1:1234", true, "10.0.0.1", 1234},
        {"255.255.255.255:0", true, "255.255.255.255", 0},
        {"10.0.0.256", false, "", -1},
        {"10.0.0.1:12x", false, "", -1},
        {"10.0.0.1x", false, "", -1},
        {"10.0.0.1:", false, "", -1},
        {"10.0.0", false, "", -1},
        {"-1.0.0.1", false, "", -1},
        {"example.com:80", false, "", -1},
        {"", false, "", -1},
        {nullptr, false, "", -1},
    };
    for (const Case& c : cases) {
        // Both outputs start with leftovers, which proves that a failed parse resets them to ""
        // and -1.
        std::string host = "stale";
        int port = 99;
        EXPECT_EQ(ParseHostPort(&host, &port, c.text), c.ok) << (c.text ? c.text : "null");
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
    }
    // Either output may be left out.
    EXPECT_TRUE(ParseHostPort(nullptr, nullptr, "1.2.3.4:5"));
}

// Keeps values in order and ignores labels, as the network stream does.
class ListStream : public IDataStream {
public:
    bool ReadString(const char* label, char* buffer, size_t capacity) override
    {
        // Reads share one cursor, and a read past the end fails without touching the output or the
        // cursor.
        if (m_Read >= m_Values.size())
            return false;
        snprintf(buffer, capacity, "%s", m_Values[m_Read++].c_str());
        return true;
    }
    bool ReadInt(const char* label, int32_t& value, int) override
    {
        if (m_Read >= m_Values.size())
            return false;
        // The next value must be numeric, since std::stoi throws otherwise; a reader that gets out
        // of step with the writer shows up here.
        value = std::stoi(m_Values[m_Read++]);
        return true;
    }
    bool WriteString(const char* label, const char* text) override
    {
        // Labels are kept as raw pointers because they may be null, which a std::string could not
        // be built from.
        m_Labels.push_back(label);
        m_Values.push_back(text);
        return true;
    }
    bool WriteInt(const char* label, int32_t value, int) override
    {
        m_Labels.push_back(label);
        m_Values.push_back(std::to_string(value));
        return true;
    }
    bool ReadBool(const char*, bool&) override { return false; }
    bool ReadFloat(const char*, float&) override { return false; }
    bool ReadObject(const char*, ISerializable*) override { return false; }
    bool WriteBool(const char*, bool) override { return false; }
    bool WriteFloat(const char*, float) override { return false; }
    bool WriteObject(const char*, ISerializable*) override { return false; }
    bool ReadBytes(const char*, void*, size_t) override { return false; }
    bool WriteBytes(const char*, const void*, size_t) override { return false; }
    bool UsesLabels() const override { return false; }

    std::vector<const char*> m_Labels;
    std::vector<std::string> m_Values;
    size_t m_Read = 0;
};

TEST(GameAddress, TravelsUnlabelledInFieldOrder)
{
    GameAddress address;
    address.m_Host = "192.168.1.7";
    address.m_Port = 6500;
    address.m_Extra1 = "first";
    address.m_Extra2 = "second";
    ListStream stream;
    address.Save(stream);
    EXPECT_EQ(stream.m_Values, (std::vector<std::string>{"192.168.1.7", "6500", "first", "second"}));
    for (const char* label : stream.m_Labels)
        EXPECT_EQ(label, nullptr);

    GameAddress loaded;
    // Writing does not move the read cursor, so the same stream can be loaded from its start.
    loaded.Load(stream);
    EXPECT_EQ(loaded.m_Host, "192.168.1.7");
    EXPECT_EQ(loaded.m_Port, 6500);
    EXPECT_EQ(loaded.m_Extra1, "first");
    EXPECT_EQ(loaded.m_Extra2, "second");

    // A truncated record keeps what it could not read.
    ListStream shortStream;
    shortStream.m_Values = {"10.0.0.1"};
    GameAddress partial;
    partial.m_Port = 17;
    // The host uses up the only value, so the port read fails and 17 stays.
    partial.Load(shortStream);
    EXPECT_EQ(partial.m_Host, "10.0.0.1");
    EXPECT_EQ(partial.m_Port, 17);
}

} // namespace
