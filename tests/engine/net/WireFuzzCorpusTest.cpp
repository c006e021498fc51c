// Feeds the same entry points as the fuzz targets a fixed corpus of broken
// packets and streams, and seeded random mutations of them.
#include "engine/net/WireFuzz.h"

#include "NetTestSupport.h"

#include "engine/net/BitStream.h"
#include "engine/net/ByteOrder.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetPackets.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/TransportMessages.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Stores the words low byte first, then adds tail filler bytes: Words({1}, 2) gives 01 00 00 00 5A
// 5A.
Bytes Words(std::initializer_list<uint32_t> words, size_t tail = 0)
{
    // The filler first covers the whole buffer and the words then overwrite the front, which
    // leaves it in the tail only.
    Bytes bytes(words.size() * 4 + tail, 0x5A);
    size_t i = 0;
    for (uint32_t word : words)
        StoreLE32(bytes.data() + 4 * i++, word);
    return bytes;
}

void AppendWord(Bytes& out, uint32_t word)
{
    uint8_t bytes[4];
    StoreLE32(bytes, word);
    out.insert(out.end(), bytes, bytes + 4);
}

// One length-prefixed packet, as FuzzPacketInput cuts its input.
void AppendPacket(Bytes& out, const Bytes& packet)
{
    // The length takes two bytes, low byte first, so 300 becomes 2C 01 and a packet can have at
    // most 65535 bytes.
    out.push_back(static_cast<uint8_t>(packet.size()));
    out.push_back(static_cast<uint8_t>(packet.size() >> 8));
    out.insert(out.end(), packet.begin(), packet.end());
}

// Builds inputs from real packets and messages, whole and cut, and adds some that are broken by
// hand. The mutation test picks entries by index from a seeded generator, so adding or reordering
// entries changes its whole run.
std::vector<Bytes> Corpus()
{
    std::vector<Bytes> corpus;
    // No bytes at all: the data pointer handed on may be null, with size 0.
    corpus.push_back({});
    corpus.push_back({0x00});
    corpus.push_back({0x03, 0xCC, 0xBB});
    // Connect request, whole and cut.
    ConnectRequestPacket request;
    request.SetPassword("pw");
    uint8_t requestBytes[32];
    request.Write(requestBytes);
    corpus.emplace_back(requestBytes, requestBytes + 32);
    corpus.emplace_back(requestBytes, requestBytes + 31);
    // Connect reply.
    corpus.push_back(Words({kConnectReplyKind, 0, 2, 1, 1}));
    // Framed messages of every family, whole and cut.
    RegisterAllMessages();
    // The messages below hold pointers to these locals, so the locals must stay in scope until the
    // loop has written them.
    SyncLoadObject game;
    game.m_Name = "Skirmish";
    NMLoad load;
    load.m_pLoadObject = &game;
    load.m_Value = 3;
    SyncCheckRecord record;
    record.m_FirstFrame = 30;
    record.m_Interval = 2;
    record.m_Checksums = {0x1234, 0x5678};
    NMSyncCheck check;
    check.m_pRecord = &record;
    NMSyncError error;
    error.m_Frame = 12;
    NMCommand command;
    command.SetCommand(&error);
    FNMChunk chunk("SavedGames/a.sav", 7, 1, "abcdef", 6);
    FNMError failed("Temp/b.dat", 8, "CRC check failed");
    TNMMessage wrapped;
    wrapped.m_From.m_Address = NetAddress(2, 5);
    wrapped.m_To.m_Address = NetAddress(1, 1);
    wrapped.m_bToServer = true;
    // The transport message carries the chunk, so reading it means reading one message inside
    // another.
    wrapped.m_pMessage = &chunk;
    Bytes framed;
    for (NetMessage* message :
         std::initializer_list<NetMessage*>{&chunk, &load, &check, &command, &failed, &wrapped}) {
        BitStream stream;
        WriteFramedMessage(stream, *message);
        Bytes bytes(stream.GetData(), stream.GetData() + stream.GetSize());
        corpus.push_back(bytes);
        corpus.push_back(Bytes(bytes.begin(), bytes.end() - 3));
        // The body alone, as the bit-stream target reads it.
        corpus.push_back(Bytes(bytes.begin() + kFramedHeaderSize, bytes.end()));
        // Keeps the first message, the chunk, to be split into fragments at the end.
        if (framed.empty())
            framed = bytes;
    }
    // A command that wraps a command that wraps a command.
    Bytes nested = Words({kFramedMessageKind, static_cast<uint32_t>(NMCommand::s_Type.m_TypeID)});
    // With the one in the header, 65 commands are nested, and the data ends before any innermost
    // message; a reader has to stop at a depth limit or at the end of the data.
    for (int i = 0; i < 64; ++i)
        AppendWord(nested, static_cast<uint32_t>(NMCommand::s_Type.m_TypeID));
    corpus.push_back(nested);
    // A string length that runs past the end, and a huge type id.
    corpus.push_back(Words({kFramedMessageKind, 0, 0xFFFF}));
    corpus.push_back(Words({kFramedMessageKind, 0x7FFFFFFF}));
    // Fragments: good pair, out of range, overlapping, contradictory.
    Bytes fragments;
    // After the kind come the message number, total size, fragment count, offset, length and
    // index. This good pair arrives in reverse, bytes 4 to 7 before bytes 0 to 3.
    AppendPacket(fragments, Words({kFragmentKind, 1, 8, 2, 4, 4, 1}, 4));
    AppendPacket(fragments, Words({kFragmentKind, 1, 8, 2, 0, 4, 0}, 4));
    // Offset 6 plus length 4 is 10, past the total of 8.
    AppendPacket(fragments, Words({kFragmentKind, 2, 8, 2, 6, 4, 0}, 4));
    // Index 5 in a message of two fragments.
    AppendPacket(fragments, Words({kFragmentKind, 3, 8, 2, 0, 4, 5}, 4));
    // A reader that allocated by the declared size or count would ask for gigabytes here.
    AppendPacket(fragments, Words({kFragmentKind, 4, 0xFFFFFFFF, 0xFFFFFFFF, 0, 4, 0}, 4));
    // Claims 400 bytes of data but carries four.
    AppendPacket(fragments, Words({kFragmentKind, 5, 8, 2, 0, 400, 0}, 4));
    // Uses message number 1 again, now with size 16 and four fragments where the pair above said 8
    // and two.
    AppendPacket(fragments, Words({kFragmentKind, 1, 16, 4, 0, 4, 0}, 4));
    // Ends after the message number, so the rest of the header is absent.
    AppendPacket(fragments, Words({kFragmentKind, 6}));
    corpus.push_back(fragments);
    // A reassembled framed message.
    Bytes assembled;
    // The message is split after byte 15, so it must be longer than that. The second half is
    // queued first, which makes the reassembly go by offset and not by arrival.
    Bytes half1 = Words({kFragmentKind, 7, static_cast<uint32_t>(framed.size()), 2, 0, 15, 0});
    half1.insert(half1.end(), framed.begin(), framed.begin() + 15);
    Bytes half2 = Words({kFragmentKind, 7, static_cast<uint32_t>(framed.size()), 2, 15,
                         static_cast<uint32_t>(framed.size() - 15), 1});
    half2.insert(half2.end(), framed.begin() + 15, framed.end());
    AppendPacket(assembled, half2);
    AppendPacket(assembled, half1);
    corpus.push_back(assembled);
    return corpus;
}

// Applies one to four random edits to its own copy, so the corpus stays as it was. An edit that
// needs more bytes than the input has does nothing, and the result may be empty.
Bytes Mutate(Bytes input, std::mt19937& random)
{
    int steps = 1 + static_cast<int>(random() % 4);
    for (int i = 0; i < steps; ++i) {
        size_t size = input.size();
        switch (random() % 6) {
        case 0: // flip a byte
            if (size)
                input[random() % size] ^= static_cast<uint8_t>(1 + random() % 255);
            break;
        case 1: // insert bytes
            // There are size + 1 places, so the new bytes can also go after the last one.
            input.insert(input.begin() + static_cast<long>(size ? random() % (size + 1) : 0),
                         1 + random() % 8, static_cast<uint8_t>(random()));
            break;
        case 2: // cut the end
            // The new size is below the old one, so at least one byte goes; an empty input is
            // skipped because a remainder by zero is undefined.
            if (size)
                input.resize(random() % size);
            break;
        case 3: // erase a run
            if (size > 1) {
                size_t at = random() % size;
                // Takes out one to eight bytes, or fewer where the end comes first.
                input.erase(input.begin() + static_cast<long>(at),
                            input.begin() + static_cast<long>(std::min(size, at + 1 + random() % 8)));
            }
            break;
        case 4: // set a word to an extreme
            if (size >= 4) {
                static const uint32_t extremes[] = {0,          1,      0x7FFFFFFF, 0x80000000,
                                                    0xFFFFFFFF, 0xFFFF, 0x10000};
                // The word may start at any byte, aligned or not. Its last possible start is size
                // - 4, hence the remainder by size - 3.
                StoreLE32(input.data() + random() % (size - 3), extremes[random() % 7]);
            }
            break;
        case 5: // duplicate a run
            if (size) {
                size_t at = random() % size;
                // Copied out first, because a vector may not be given a range of its own elements
                // to insert.
                Bytes run(input.begin() + static_cast<long>(at),
                          input.begin() + static_cast<long>(std::min(size, at + 1 + random() % 16)));
                input.insert(input.end(), run.begin(), run.end());
            }
            break;
        }
    }
    return input;
}

} // namespace

TEST(WireFuzzCorpusTest, BrokenAndMutatedInputsNeverCrash)
{
    nettest::LogCapture quiet(0);
    std::vector<Bytes> corpus = Corpus();
    // Both entry points get each input, also one built for the other, and a failure does not stop
    // the rest of the corpus.
    for (size_t i = 0; i < corpus.size(); ++i) {
        EXPECT_TRUE(FuzzPacketInput(corpus[i].data(), corpus[i].size())) << "packet corpus " << i;
        EXPECT_TRUE(FuzzBitStreamInput(corpus[i].data(), corpus[i].size())) << "stream corpus " << i;
    }
    // The fixed seed makes the run repeat, so the round number in a failure message leads back to
    // the same input.
    std::mt19937 random(20261214);
    for (int round = 0; round < 3000; ++round) {
        Bytes input = Mutate(corpus[random() % corpus.size()], random);
        ASSERT_TRUE(FuzzPacketInput(input.data(), input.size())) << "packet round " << round;
        ASSERT_TRUE(FuzzBitStreamInput(input.data(), input.size())) << "stream round " << round;
    }
}

TEST(WireFuzzCorpusTest, RandomPacketsThroughAConnectionLeaveNothingBehind)
{
    nettest::LogCapture quiet(0);
    std::mt19937 rng(7);
    auto random = [&rng] { return static_cast<uint32_t>(rng()); };
    NetConnection connection(nullptr, true, 64, 5.0, 15.0);
    double now = 0;
    // The connection reads the time from this variable, so the test can reach the expiry without
    // waiting.
    connection.SetClock([&now] { return now; });
    for (int i = 0; i < 2000; ++i) {
        // The ranges are small so that the packets collide: only eight message numbers, with sizes
        // and counts that contradict one another. The offset can pass the total size, the index
        // can pass the count, and the length often differs from the bytes carried.
        Bytes packet = Words({kFragmentKind, random() % 8, random() % 300, random() % 12, random() % 320,
                              random() % 40, random() % 14},
                             random() % 48);
        const uint8_t* message = nullptr;
        uint32_t length = 0;
        connection.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), message, length);
    }
    // Time stood at 0 for all the packets, so this puts every unfinished message past its expiry,
    // and Flush then has to drop them.
    now += NetConnection::kFragmentExpirySeconds + 1;
    connection.Flush();
    EXPECT_EQ(connection.GetPendingMessageCount(), 0u);
}
