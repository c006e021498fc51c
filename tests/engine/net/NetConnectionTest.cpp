/*
 * Tests a NetConnection with a fake transport and a clock the tests move by hand, so no socket
 * opens and no time really passes. Sent data is read back from the transport's list of packets,
 * while received data is pushed in through OnPacket, either as captured packets or as hand-built
 * fragments. The tests cover splitting and reassembly, the queue in front of a full transport,
 * rejection of malformed fragments, limits on partial messages, and heartbeats with their
 * time-out. Expiry, pings and time-outs show up only after Flush, so the tests move the clock
 * first and then call it.
 */
#include "engine/net/NetConnection.h"

#include "AllocationCount.h"
#include "FakeTransport.h"
#include "NetTestSupport.h"

#include "engine/net/ByteOrder.h"
#include "engine/net/NetPackets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using nettest::FakeTransport;
using nettest::LogCapture;

namespace {

// Connections made here hold a pointer to m_Transport and a clock that reads m_Now through this,
// so they must not outlive the fixture. The tests keep them as locals for that reason.
class NetConnectionTest : public ::testing::Test {
protected:
    // The last two constructor arguments are the heartbeat period and the time-out in seconds, 5
    // and 15 here; the expected times in the heartbeat test follow from them.
    std::unique_ptr<NetConnection> Make(int32_t maxPacketSize, bool timeouts = true)
    {
        auto connection = std::make_unique<NetConnection>(&m_Transport, timeouts, maxPacketSize, 5.0, 15.0);
        connection->SetClock([this] { return m_Now; });
        return connection;
    }
    // Multiplying by the odd number 7 makes the byte values repeat only every 256 positions.
    // Fragments placed at 0 and 484 therefore hold different bytes, and a swapped or shifted piece
    // shows up in a comparison.
    static std::string Pattern(size_t length)
    {
        std::string data(length, '\0');
        for (size_t i = 0; i < length; ++i)
            data[i] = static_cast<char>(i * 7 + 3);
        return data;
    }
    static FragmentHeader HeaderOf(const std::string& packet)
    {
        FragmentHeader header;
        EXPECT_TRUE(header.Read(packet.data(), packet.size()));
        return header;
    }
    // Feeds a packet; returns the completed message or "" when none.
    static std::string Feed(NetConnection& connection, const std::string& packet)
    {
        const uint8_t* message = nullptr;
        uint32_t length = 0;
        if (!connection.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), message, length))
            return "";
        // Copies the bytes out at once, so a test can keep the result without depending on how
        // long the connection's pointer stays valid.
        return std::string(reinterpret_cast<const char*>(message), length);
    }

    FakeTransport m_Transport;
    // Seconds, as seen by connections from Make. Only differences matter to the tests.
    double m_Now = 100.0;
};

// The length in the header and the number of payload bytes really appended are separate
// parameters, so a packet can lie about itself: length 50 with actualPayload 10 gives a 38-byte
// packet that claims 50 bytes. The payload is 'x' throughout, so a completed message is simply a
// run of that letter.
std::string Fragment(uint32_t sequence, uint32_t total, uint32_t count, uint32_t offset, uint32_t length,
                     uint32_t index, size_t actualPayload)
{
    FragmentHeader header;
    header.sequence = sequence;
    header.totalLength = total;
    header.fragmentCount = count;
    header.offset = offset;
    header.fragmentLength = length;
    header.index = index;
    std::string packet(kFragmentHeaderSize + actualPayload, 'x');
    header.Write(reinterpret_cast<uint8_t*>(packet.data()));
    return packet;
}

} // namespace

TEST_F(NetConnectionTest, SplitsLongPacketsIntoFragments)
{
    auto connection = Make(512);
    std::string exact = Pattern(512);
    connection->Send(exact.data(), 512);
    ASSERT_EQ(m_Transport.sent.size(), 1u);
    EXPECT_EQ(m_Transport.sent[0], exact) << "a packet of the maximum size goes out whole";

    m_Transport.sent.clear();
    // One byte over the limit costs a second packet: each carries a 28-byte header, which leaves
    // 484 bytes of payload, so 513 splits into 484 + 29. The temporary string lives until the end
    // of the statement, long enough for Send to read it.
    connection->Send(Pattern(513).data(), 513);
    EXPECT_EQ(m_Transport.sent.size(), 2u);

    m_Transport.sent.clear();
    std::string message = Pattern(1000);
    connection->Send(message.data(), 1000);
    ASSERT_EQ(m_Transport.sent.size(), 3u);
    // 1000 bytes at 484 per packet give 484 + 484 + 32, and each offset is the sum of the lengths
    // before it.
    const uint32_t lengths[3] = {484, 484, 32};
    const uint32_t offsets[3] = {0, 484, 968};
    for (uint32_t i = 0; i < 3; ++i) {
        FragmentHeader header = HeaderOf(m_Transport.sent[i]);
        EXPECT_EQ(header.sequence, 2u) << "the 513-byte message was number 1";
        EXPECT_EQ(header.totalLength, 1000u);
        EXPECT_EQ(header.fragmentCount, 3u);
        EXPECT_EQ(header.index, i);
        EXPECT_EQ(header.offset, offsets[i]);
        EXPECT_EQ(header.fragmentLength, lengths[i]);
        EXPECT_EQ(m_Transport.sent[i].size(), lengths[i] + 28);
        EXPECT_EQ(m_Transport.sent[i].substr(28), message.substr(offsets[i], lengths[i]));
    }

    // The receiving side puts the message together whatever the order.
    FakeTransport otherEnd;
    NetConnection receiver(&otherEnd, true, 512, 5.0, 15.0);
    EXPECT_EQ(Feed(receiver, m_Transport.sent[2]), "");
    EXPECT_EQ(Feed(receiver, m_Transport.sent[0]), "");
    EXPECT_EQ(Feed(receiver, m_Transport.sent[0]), "") << "a duplicate completes nothing";
    EXPECT_EQ(Feed(receiver, m_Transport.sent[1]), message);
    EXPECT_EQ(receiver.GetPendingMessageCount(), 0u);
}

TEST_F(NetConnectionTest, InterleavedMessagesReassembleSeparately)
{
    // A 64-byte limit leaves 36 bytes of payload, so the 100-byte message becomes 36 + 36 + 28 and
    // the 104-byte one 36 + 36 + 32, three packets each.
    auto sender = Make(64);
    std::string first = Pattern(100);
    std::string second = Pattern(150).substr(50) + "tail";
    sender->Send(first.data(), static_cast<uint32_t>(first.size()));
    sender->Send(second.data(), static_cast<uint32_t>(second.size()));
    std::vector<std::string> packets = m_Transport.sent;
    FakeTransport otherEnd;
    NetConnection receiver(&otherEnd, true, 64, 5.0, 15.0);

    std::vector<std::string> delivered;
    // Alternate: packets of both messages, from the back.
    for (size_t i = packets.size(); i-- > 0;) {
        std::string out = Feed(receiver, packets[i]);
        if (!out.empty())
            delivered.push_back(out);
    }
    // The second message was sent last, so walking the packets from the back completes it before
    // the first.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0], second);
    EXPECT_EQ(delivered[1], first);
}

TEST_F(NetConnectionTest, QueuesWhenTransportIsFullAndFlushesInOrder)
{
    auto connection = Make(512);
    // Room for 123 bytes is more than the 100-byte packet itself, yet it has to wait, so the
    // connection asks for some headroom beyond the payload. The 6-byte packet must queue as well,
    // though it is far smaller, or it would overtake the first.
    m_Transport.freeSpace = 100 + 24 - 1;
    std::string a = Pattern(100), b = "second";
    connection->Send(a.data(), 100);
    connection->Send(b.data(), static_cast<uint32_t>(b.size()));
    EXPECT_TRUE(m_Transport.sent.empty());
    EXPECT_EQ(connection->GetQueuedCount(), 2u);

    // Now there is plenty of room but the transport turns the send down. The packet may leave the
    // queue only after it is accepted, otherwise it would be lost here.
    m_Transport.refuse = true;
    m_Transport.freeSpace = 1 << 20;
    connection->Flush();
    EXPECT_EQ(connection->GetQueuedCount(), 2u) << "a refused packet stays at the head";
    m_Transport.refuse = false;
    connection->Flush();
    ASSERT_EQ(m_Transport.sent.size(), 2u);
    EXPECT_EQ(m_Transport.sent[0], a);
    EXPECT_EQ(m_Transport.sent[1], b);

    // Without a transport, Send still queues and Flush leaves the packet where it is.
    connection->ForgetTransport();
    connection->Send(b.data(), static_cast<uint32_t>(b.size()));
    connection->Flush();
    EXPECT_EQ(connection->GetQueuedCount(), 1u);
}

TEST_F(NetConnectionTest, BrokenFragmentsAreDroppedWithoutTouchingMemory)
{
    auto connection = Make(512);
    // Each packet breaks one rule of the header. In the overflow case 0xFFFFFFF0 + 50 wraps to 34
    // in 32 bits, which looks like it fits in 100, so a bounds check on a plain 32-bit sum would
    // let it through.
    const struct {
        const char* what;
        std::string packet;
    } cases[] = {
        {"header cut short", Fragment(1, 100, 2, 0, 50, 0, 50).substr(0, 20)},
        {"offset past total", Fragment(1, 100, 2, 90, 50, 1, 50)},
        {"offset overflows", Fragment(1, 100, 2, 0xFFFFFFF0u, 50, 1, 50)},
        {"index past count", Fragment(1, 100, 2, 0, 50, 2, 50)},
        {"length past the packet", Fragment(1, 100, 2, 0, 50, 0, 10)},
        {"zero total", Fragment(1, 0, 1, 0, 0, 0, 0)},
        {"zero count", Fragment(1, 100, 0, 0, 50, 0, 50)},
        {"more fragments than bytes", Fragment(1, 10, 11, 0, 1, 0, 1)},
        {"total past the cap", Fragment(1, NetConnection::kMaxMessageLength + 1, 2, 0, 50, 0, 50)},
        {"count past the cap", Fragment(1, 1u << 20, NetConnection::kMaxFragmentCount + 1, 0, 4, 0, 4)},
    };
    LogCapture log;
    for (const auto& c : cases) {
        EXPECT_EQ(Feed(*connection, c.packet), "") << c.what;
        // A rejected fragment must not leave an empty partial message behind either.
        EXPECT_EQ(connection->GetPendingMessageCount(), 0u) << c.what;
    }

    // A fragment contradicting earlier ones of the same message is dropped.
    EXPECT_EQ(Feed(*connection, Fragment(9, 100, 2, 0, 50, 0, 50)), "");
    // Total 200 in 4 parts disagrees with the 100 in 2 already stored. Only this fragment goes;
    // the stored half survives, so the next one completes the message.
    EXPECT_EQ(Feed(*connection, Fragment(9, 200, 4, 50, 50, 1, 50)), "");
    EXPECT_EQ(Feed(*connection, Fragment(9, 100, 2, 50, 50, 1, 50)), std::string(100, 'x'));

    EXPECT_EQ(Feed(*connection, "abc"), "");
    EXPECT_NE(log.Text().find("Network: Unknown message type."), std::string::npos);
    EXPECT_EQ(Feed(*connection, "abcd"), "abcd") << "other kinds pass through whole";
}

TEST_F(NetConnectionTest, HalfReceivedMessagesExpireAndPendingBytesAreCapped)
{
    auto connection = Make(512);
    EXPECT_EQ(Feed(*connection, Fragment(1, 100, 2, 0, 50, 0, 50)), "");
    EXPECT_EQ(connection->GetPendingMessageCount(), 1u);
    m_Now += NetConnection::kFragmentExpirySeconds - 1.0;
    connection->Flush();
    EXPECT_EQ(connection->GetPendingMessageCount(), 1u);
    // One second past the expiry time, counted from when the fragment arrived.
    m_Now += 2.0;
    LogCapture log;
    connection->Flush();
    EXPECT_EQ(connection->GetPendingMessageCount(), 0u);
    EXPECT_NE(log.Text().find("expired with 1 of 2 fragments"), std::string::npos);

    // What half-received messages hold may not add up past the pending budget.
    const uint32_t chunk = 1u << 16;
    const uint32_t total = NetConnection::kMaxMessageLength;
    uint32_t sequence = 10;
    size_t pending = 0;
    for (;;) {
        // A new sequence number each round opens another partial message, and 256 fragments of
        // 65536 bytes match the claimed total exactly, so nothing but the budget can refuse it.
        // The clock stands still, so none expire meanwhile, and the loop ends once the count stops
        // growing.
        Feed(*connection, Fragment(sequence++, total, 256, 0, chunk, 0, chunk));
        if (connection->GetPendingMessageCount() == pending)
            break;
        pending = connection->GetPendingMessageCount();
        ASSERT_LE(connection->GetPendingBytes(), NetConnection::kMaxPendingBytes);
    }
    // The budget counts what arrived (and a little bookkeeping), not what was claimed.
    EXPECT_GE(pending, NetConnection::kMaxPendingBytes / (chunk + 1024));
    EXPECT_LE(pending * chunk, NetConnection::kMaxPendingBytes);
    EXPECT_NE(log.Text().find("too many partial messages"), std::string::npos);
}

TEST_F(NetConnectionTest, AFragmentCostsItsOwnBytesNotTheLengthItClaims)
{
    auto connection = Make(1400);
    const uint32_t claimed = NetConnection::kMaxMessageLength;
    {
        // The inner scope confines this count to the single fragment that claims the huge total.
        nettest::AllocationCount count;
        EXPECT_EQ(Feed(*connection, Fragment(1, claimed, 65536, 0, 100, 0, 100)), "");
        EXPECT_LT(count.Bytes(), 1024u) << "one 128-byte packet claiming 16 MiB";
    }
    EXPECT_EQ(connection->GetPendingMessageCount(), 1u);

    // The last fragment cannot make the claim good: fragments that do not add up
    // to their message are dropped without building it.
    LogCapture log;
    // Message 2 has its only fragment but 100 bytes of 16 MiB. Message 3 has both, covering 0-99
    // and 200-299 of 300. Message 4 would reach 150 + 100 bytes of 200, so its second fragment is
    // refused while the first stays pending.
    nettest::AllocationCount count;
    EXPECT_EQ(Feed(*connection, Fragment(2, claimed, 1, 0, 100, 0, 100)), "");
    EXPECT_EQ(Feed(*connection, Fragment(3, 300, 2, 0, 100, 0, 100)), "");
    EXPECT_EQ(Feed(*connection, Fragment(3, 300, 2, 200, 100, 1, 100)), "") << "a hole in the middle";
    EXPECT_EQ(Feed(*connection, Fragment(4, 200, 2, 0, 150, 0, 150)), "");
    EXPECT_EQ(Feed(*connection, Fragment(4, 200, 2, 100, 100, 1, 100)), "") << "more bytes than declared";
    EXPECT_LT(count.Largest(), 4096u);
    EXPECT_NE(log.Text().find("fragments of message 2 hold 100 of 16777216 bytes"), std::string::npos);
    EXPECT_NE(log.Text().find("fragment 1 of message 3 is out of place"), std::string::npos);
    EXPECT_NE(log.Text().find("fragment 1 overfills message 4"), std::string::npos);
    EXPECT_EQ(connection->GetPendingMessageCount(), 2u) << "message 1, and message 4 still waiting";
}

TEST_F(NetConnectionTest, HeartbeatAndTimeout)
{
    auto connection = Make(512);
    connection->Flush();
    EXPECT_EQ(m_Transport.pings, 0);
    m_Now += 5.5; // past the heartbeat period
    connection->Flush();
    EXPECT_EQ(m_Transport.pings, 1);
    m_Now += 1.0;
    connection->Flush();
    EXPECT_EQ(m_Transport.pings, 1) << "at most one ping every 2 seconds";
    m_Now += 1.5;
    connection->Flush();
    EXPECT_EQ(m_Transport.pings, 2);
    // Restarts the silence at 108 seconds. At 122 it has lasted 14 seconds, under the limit of 15,
    // and at 123.5 it has lasted 15.5. Without this answer the first check would already fail.
    connection->OnHeartbeatAnswer();
    m_Now += 14.0;
    connection->Flush();
    EXPECT_FALSE(connection->IsTimedOut());
    m_Now += 1.5;
    connection->Flush();
    EXPECT_TRUE(connection->IsTimedOut());

    // The host's own loopback connection is never pinged or timed out.
    FakeTransport loopTransport;
    NetConnection loopback(&loopTransport, false, 512, 5.0, 15.0);
    loopback.SetClock([this] { return m_Now; });
    m_Now += 100.0;
    loopback.Flush();
    EXPECT_EQ(loopTransport.pings, 0);
    EXPECT_FALSE(loopback.IsTimedOut());

    // A limit of 10 could not even hold the 28-byte fragment header; it is raised to 32, which
    // leaves 4 bytes of payload.
    EXPECT_EQ(NetConnection(&loopTransport, true, 10, 5.0, 15.0).GetMaxPacketSize(), 32);
}

TEST_F(NetConnectionTest, PingsKeepUpWithShortTimeouts)
{
    // A peer that answers every ping after a tenth of a second, and sends
    // nothing else, outlives many time-outs; once it stops answering it is
    // dropped within the time-out.
    struct Case {
        double heartbeat;
        double timeout;
    };
    // The pairs include time-outs shorter than the usual 2-second gap between pings, and a
    // heartbeat of 15 seconds with a time-out of 1. There the connection has to ping sooner than
    // its heartbeat period says, or a peer that only answers pings would be dropped.
    const Case cases[] = {{0.1, 0.6}, {0.5, 1.0}, {1.0, 2.4}, {15.0, 1.0}, {15.0, 45.0}};
    const double kAnswerDelay = 0.1;
    const double kStep = 0.01;
    for (const Case& c : cases) {
        FakeTransport transport;
        NetConnection connection(&transport, true, 512, c.heartbeat, c.timeout);
        double now = 0.0;
        connection.SetClock([&now] { return now; });
        std::vector<double> answers;
        int pings = 0;
        const double aliveUntil = 10.0 * std::max(c.timeout, c.heartbeat);
        for (; now < aliveUntil && !connection.IsTimedOut(); now += kStep) {
            connection.Flush();
            // Schedules one answer for each ping since the last step. Times are added in rising
            // order, so the front is the next one due.
            for (; pings < transport.pings; ++pings)
                answers.push_back(now + kAnswerDelay);
            while (!answers.empty() && answers.front() <= now) {
                connection.OnHeartbeatAnswer();
                answers.erase(answers.begin());
            }
        }
        EXPECT_FALSE(connection.IsTimedOut()) << c.heartbeat << "/" << c.timeout << " at " << now;
        const double silentFrom = now;
        // Answers still waiting are no longer delivered. The bound of twice the time-out keeps a
        // connection that never times out from looping forever.
        while (!connection.IsTimedOut() && now < silentFrom + 2.0 * c.timeout) {
            connection.Flush();
            now += kStep;
        }
        EXPECT_TRUE(connection.IsTimedOut()) << c.heartbeat << "/" << c.timeout;
        // Two steps of slack cover the coarse clock, which also moves once more after the Flush
        // that notices the time-out: 0.62 seconds for a time-out of 0.6.
        EXPECT_LE(now - silentFrom, c.timeout + 2.0 * kStep) << c.heartbeat << "/" << c.timeout;
    }
}
