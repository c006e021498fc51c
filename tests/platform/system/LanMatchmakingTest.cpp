/*
 * Exercises the matchmaking query format and the LAN classes over it by direct calls. A canned
 * responder supplies keys and values, MatchmakingQuery packs them into answer bytes, and
 * ParseAnswer reads them back for comparison. LanQueryReporting is handed queries as if they had
 * arrived from the network, and its send callback records each outgoing datagram. The remaining
 * tests cover what a LAN backend declines to do, the key name table and the recognition of NAT
 * packets.
 */
#include "platform/system/LanMatchmaking.h"

#include "platform/system/MatchmakingQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

// A game that reports two server keys and one player key per player.
class LanResponder : public IQueryResponder {
public:
    void ListKeys(int32_t keyType, std::vector<int32_t>& keys) override
    {
        // Any other key type leaves the list as the caller passed it.
        if (keyType == KEYTYPE_SERVER)
            keys = {KEY_HOSTNAME, 59};
        else if (keyType == KEYTYPE_PLAYER)
            keys = {KEY_PLAYER};
    }
    // The value is the same for every key but the host name, so key 59 reads back as "2".
    std::string AnswerServerKey(int32_t key) override { return key == KEY_HOSTNAME ? m_Name : "2"; }
    // The index is part of the value, so a parsed entry shows which player it was asked for.
    std::string AnswerPlayerKey(int32_t key, int32_t index) override { return "P" + std::to_string(index); }
    int32_t CountKeys(int32_t keyType) override { return keyType == KEYTYPE_PLAYER ? m_Players : 0; }

    std::string m_Name = "Nebula Night";
    int32_t m_Players = 2;
};

// One datagram as the send callback received it, with its own copy of the bytes.
struct LanSent {
    uint32_t m_IP = 0;
    uint16_t m_Port = 0;
    std::vector<uint8_t> m_Bytes;
};

} // namespace

TEST(MatchmakingQuery, AnswerCarriesEveryKeyAndTheRequestId)
{
    LanResponder responder;
    // The four bytes of the id all differ, so a swapped or lost byte would show in the comparison.
    std::vector<uint8_t> answer = MatchmakingQuery::BuildAnswer(0xA1B2C3D4u, responder);
    QueryAnswer parsed;
    ASSERT_TRUE(MatchmakingQuery::ParseAnswer(answer.data(), answer.size(), parsed));
    EXPECT_EQ(parsed.m_RequestId, 0xA1B2C3D4u);
    EXPECT_FALSE(parsed.m_bCut);
    // Two server keys, then one player key for each of two players: 2 + 1 * 2 = 4.
    ASSERT_EQ(parsed.m_Entries.size(), 4u);
    ASSERT_NE(parsed.FindServerKey(KEY_HOSTNAME), nullptr);
    EXPECT_EQ(*parsed.FindServerKey(KEY_HOSTNAME), "Nebula Night");
    EXPECT_EQ(*parsed.FindServerKey(59), "2");
    // Server keys come first, so entries 0 and 1 are the host name and 59, and entries 2 and 3 are
    // players 0 and 1.
    EXPECT_EQ(parsed.m_Entries[3].m_Key, KEY_PLAYER);
    EXPECT_EQ(parsed.m_Entries[3].m_Index, 1);
    EXPECT_EQ(parsed.m_Entries[3].m_Value, "P1");

    // Every shorter piece of an answer is refused.
    for (size_t length = 0; length < answer.size(); ++length)
        EXPECT_FALSE(MatchmakingQuery::ParseAnswer(answer.data(), length, parsed)) << length;
}

// The name and the player count are both oversized, so the answer has to drop content and say so
// through m_bCut, yet still parse as a whole.
TEST(MatchmakingQuery, AnswerStaysOneBoundedDatagram)
{
    LanResponder responder;
    responder.m_Name = std::string(5000, 'n');
    responder.m_Players = 1000;
    std::vector<uint8_t> answer = MatchmakingQuery::BuildAnswer(1, responder);
    EXPECT_LE(answer.size(), MatchmakingQuery::kMaxAnswerBytes);
    QueryAnswer parsed;
    ASSERT_TRUE(MatchmakingQuery::ParseAnswer(answer.data(), answer.size(), parsed));
    EXPECT_TRUE(parsed.m_bCut);
    // The name that did not fit is left out; the keys after it are not.
    EXPECT_EQ(parsed.FindServerKey(KEY_HOSTNAME), nullptr);
    ASSERT_NE(parsed.FindServerKey(59), nullptr);
    // Players are reported up to the cap even though the name was dropped: the last index is the
    // cap less one, as indices start at 0.
    EXPECT_EQ(parsed.m_Entries.back().m_Index, MatchmakingQuery::kMaxReportedPlayers - 1);
}

TEST(LanQueryReporting, AnswersWholeQueriesToTheirSenderAndIgnoresTheRest)
{
    LanResponder responder;
    // Declared before the reporter because the callback holds a reference to it.
    std::vector<LanSent> sent;
    LanQueryReporting reporting(responder, [&](uint32_t ip, uint16_t port, const void* bytes, size_t length) {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        // The bytes are copied here, so the later checks do not depend on the sender's buffer
        // outliving the call.
        sent.push_back({ip, port, std::vector<uint8_t>(begin, begin + length)});
        return true;
    });
    std::vector<uint8_t> query = MatchmakingQuery::BuildQuery(77);
    ASSERT_EQ(query.size(), MatchmakingQuery::kQueryBytes);

    // Too short for the header, another version, another kind: nothing.
    reporting.HandleQuery(query.data(), query.size() - 1, 1, 2);
    // Each altered query starts from a fresh copy, so it differs from the good one in a single
    // byte and only that byte can be the reason for the silence.
    std::vector<uint8_t> other = query;
    other[3] = 9;
    reporting.HandleQuery(other.data(), other.size(), 1, 2);
    other = query;
    other[2] = 'X';
    reporting.HandleQuery(other.data(), other.size(), 1, 2);
    EXPECT_TRUE(sent.empty());

    reporting.HandleQuery(query.data(), query.size(), 0x0100007Fu, 4321);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].m_IP, 0x0100007Fu);
    EXPECT_EQ(sent[0].m_Port, 4321);
    QueryAnswer parsed;
    ASSERT_TRUE(MatchmakingQuery::ParseAnswer(sent[0].m_Bytes.data(), sent[0].m_Bytes.size(), parsed));
    EXPECT_EQ(parsed.m_RequestId, 77u);

    // A flood gets a limited number of answers per second.
    for (int i = 0; i < 100; ++i)
        reporting.HandleQuery(query.data(), query.size(), 1, 2);
    // By now 101 well-formed queries have come in, the one above and the loop's 100. A limit
    // raised beyond that would need a longer loop to be reached.
    EXPECT_EQ(reporting.GetAnswerCount(), LanQueryReporting::kMaxAnswersPerSecond);

    reporting.Stop();
    sent.clear();
    reporting.HandleQuery(query.data(), query.size(), 1, 2);
    EXPECT_TRUE(sent.empty());
}

// Without an online service the requests still return something the caller can act on: a check
// object that polls as unsupported, a nonzero result from Begin, and null for the peer.
TEST(LanMatchmaking, HasNoServiceToCheckOrNegotiateThrough)
{
    LanMatchmaking lan;
    auto check = lan.StartAvailabilityCheck("game");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->Poll(), AVAILABILITY_UNSUPPORTED);
    bool called = false;
    EXPECT_NE(lan.GetNatNegotiation().Begin(
                  5, nullptr, [&](int32_t) { called = true; }, [&](int32_t) { called = true; }),
              0);
    // Neither callback has run when Begin returns, so the caller learns of the refusal from the
    // return value.
    EXPECT_FALSE(called);
    EXPECT_EQ(lan.GetPeer(), nullptr);
    LanResponder responder;
    EXPECT_EQ(lan.StartReporting(responder, nullptr), nullptr);
}

TEST(MatchmakingKeyNames, SharedNamesAndRegisteredOnes)
{
    MatchmakingKeyNames names;
    EXPECT_EQ(names.GetKeyName(KEY_PING), "ping_");
    // A key without a name reads as an empty string, which is also the name that RegisterKey
    // refuses below.
    EXPECT_EQ(names.GetKeyName(22), "");
    EXPECT_TRUE(names.RegisterKey(59, "mapshape"));
    EXPECT_EQ(names.GetKeyName(59), "mapshape");
    EXPECT_FALSE(names.RegisterKey(255, "tooHigh"));
    EXPECT_FALSE(names.RegisterKey(60, ""));
}

TEST(INatNegotiation, MagicNeedsAllSixBytes)
{
    const uint8_t* magic = INatNegotiation::kNatMagic;
    std::vector<uint8_t> packet(magic, magic + 6);
    EXPECT_TRUE(INatNegotiation::IsNatPacket(packet.data(), packet.size()));
    EXPECT_FALSE(INatNegotiation::IsNatPacket(packet.data(), 5));
    // Flips one bit of the sixth byte and leaves the first five matching, so a comparison that
    // stopped early would wrongly accept the packet.
    packet[5] ^= 1;
    EXPECT_FALSE(INatNegotiation::IsNatPacket(packet.data(), packet.size()));
    // The length alone would pass here, so the null pointer itself has to be refused.
    EXPECT_FALSE(INatNegotiation::IsNatPacket(nullptr, 10));
}
