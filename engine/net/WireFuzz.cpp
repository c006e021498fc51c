/*
 * Feeds arbitrary bytes to the packet, message and stream readers and reports whether what they
 * accept survives being written and read again. Input that a reader refuses counts as consistent.
 * FuzzPacketInput uses the same bytes as a connect request and reply, a framed message, a run of
 * packets for one receiver, and a payload sent from one connection to another. FuzzBitStreamInput
 * uses them as a script of stream reads, then as the body of each registered message class.
 * Messages are compared through their saved bytes.
 */
#include "engine/net/WireFuzz.h"

#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetConnection.h"
#include "engine/net/NetMessage.h"
#include "engine/net/NetPackets.h"
#include "engine/net/NetResult.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A nested record for the bit stream's child-object reads.
struct FuzzRecord : ISerializable {
    int32_t a = 0;
    float b = 0;
    void Load(IDataStream& s) override
    {
        s.ReadInt("a", a);
        s.ReadFloat("b", b);
    }
    void Save(IDataStream& s) override
    {
        s.WriteInt("a", a);
        s.WriteFloat("b", b);
    }
};

// Every family of the game's messages, registered once in wire order.
const NetMessageRegistry& FuzzRegistry()
{
    // The initializer runs only at the first call, so later inputs in the same process share one
    // registry.
    static bool registered = (RegisterAllMessages(), true);
    (void)registered;
    return NetMessageRegistry::Global();
}

// Stands in for the wire: it keeps its own copy of each packet, in sending order, and reports the
// same free space however much it has stored, so the sender sees no back pressure.
class CaptureTransport : public ITransportConnection {
public:
    bool Send(const void* bytes, uint32_t length) override
    {
        const uint8_t* begin = static_cast<const uint8_t*>(bytes);
        packets.emplace_back(begin, begin + length);
        return true;
    }
    int32_t GetFreeSpace() const override { return 1 << 20; }
    void Ping() override {}
    TransportState GetState() const override { return TransportState::Connected; }
    uint32_t GetRemoteIP() const override { return 0; }
    uint16_t GetRemotePort() const override { return 0; }

    std::vector<std::vector<uint8_t>> packets;
};

// Gives the body without the type id. The explicit size keeps zero bytes, which a plain C string
// would cut off.
std::string SaveBytes(NetMessage& message)
{
    BitStream stream;
    message.Save(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
}

// A message read from untrusted bytes saves to bytes that read back into a
// message that saves the same.
bool CheckRoundTrip(NetMessage& message)
{
    // The comparison is with the message's saved form, not with the raw input: an NMCommand of an
    // unregistered type holds no command and saves type -1, whatever id was read.
    BitStream first;
    WriteNetMessage(first, message);
    BitStream in(first.GetData(), first.GetSize());
    NetMessagePtr again = ReadNetMessage(in, FuzzRegistry());
    return again && &again->GetType() == &message.GetType() && SaveBytes(*again) == SaveBytes(message);
}

// A framed message read from untrusted bytes must save to what it read.
bool CheckFramed(const uint8_t* bytes, size_t length)
{
    NetMessagePtr message = ReadFramedMessage(bytes, length, FuzzRegistry());
    // A refused frame has nothing to compare, so it passes.
    if (!message)
        return true;
    BitStream framed;
    WriteFramedMessage(framed, *message);
    NetMessagePtr again =
        ReadFramedMessage(framed.GetData(), static_cast<size_t>(framed.GetSize()), FuzzRegistry());
    return again && SaveBytes(*again) == SaveBytes(*message);
}

} // namespace

bool FuzzPacketInput(const uint8_t* data, size_t size)
{
    bool consistent = true;

    // Admission: the input as a connect request, against a host in the state
    // that the input's last byte picks.
    ConnectRequestPacket expected;
    expected.SetPassword("pw");
    // The low three bits serve twice, as client count and as flags. 0x4D gives 5 clients, a
    // maximum of 1, host node 1, an invalid host address, self-connecting on, accept without
    // public address off and public address known. Empty input uses 0.
    uint8_t state = size > 0 ? data[size - 1] : 0;
    HostAdmission host;
    host.requestTemplate = &expected;
    host.clientCount = state & 7;
    host.maxClients = (state >> 3) & 7;
    host.hostNodeID = (state & 0x40) ? 1 : 0;
    host.hostAddress = (state & 0x80) ? NetAddress(1, 1) : NetAddress::Invalid();
    host.selfConnecting = (state & 1) != 0;
    host.acceptWithoutPublicAddress = (state & 2) != 0;
    host.publicAddressKnown = (state & 4) != 0;
    // The results of this call and the two reads below are not examined; they only have to cope
    // with any input.
    DecideConnectRequest(data, size, host);
    ConnectReplyPacket reply;
    reply.Read(data, size);
    StatusFromConnectResult(TransportConnectResult::Rejected, data, size, false);

    // The call stands left of && so that it runs even after an earlier check has failed.
    consistent = CheckFramed(data, size) && consistent;

    // Cut the input into packets: each starts with a 16-bit length.
    NetConnection receiver(nullptr, true, 64, 5.0, 15.0);
    // A simulated clock that moves on by 1.0 per packet, so a run depends on the input and not on
    // the machine's speed.
    double now = 0.0;
    receiver.SetClock([&now] { return now; });
    size_t pos = 0;
    while (pos + 2 <= size) {
        // The low byte comes first: 03 00 announces 3 bytes. A length beyond the end is cut to
        // what is left, so 05 00 AA gives a packet of 1 byte. Each round uses at least the two
        // length bytes, so the loop ends; a single last byte is ignored.
        size_t length = data[pos] | (static_cast<size_t>(data[pos + 1]) << 8);
        pos += 2;
        if (length > size - pos)
            length = size - pos;
        const uint8_t* message = nullptr;
        uint32_t messageLength = 0;
        if (receiver.OnPacket(data + pos, static_cast<uint32_t>(length), message, messageLength))
            consistent = CheckFramed(message, messageLength) && consistent;
        pos += length;
        now += 1.0;
        receiver.Flush();
    }

    // Whatever goes out in fragments comes back whole.
    if (size > 0) {
        // Declared before the sender, which holds a pointer to it, so that it is destroyed after
        // the sender.
        CaptureTransport wire;
        // The first byte picks a size argument from 32 to 95, for example 70 gives 38. Small
        // values make even short inputs split into fragments.
        NetConnection sender(&wire, true, 32 + (data[0] % 64), 5.0, 15.0);
        uint32_t limit = static_cast<uint32_t>(sender.GetMaxPacketSize());
        sender.Send(data, static_cast<uint32_t>(size));
        NetConnection target(nullptr, true, 64, 5.0, 15.0);
        std::vector<uint8_t> whole;
        for (const auto& packet : wire.packets) {
            const uint8_t* message = nullptr;
            uint32_t messageLength = 0;
            if (target.OnPacket(packet.data(), static_cast<uint32_t>(packet.size()), message, messageLength))
                whole.assign(message, message + messageLength);
        }
        // Packets of 3 bytes or less are never valid, and a short packet that
        // starts like a fragment is read as one: neither comes back as sent.
        bool comesBack = size > 3 && (size > limit || PacketKind(data, size) != kFragmentKind);
        // The sizes are compared first, so memcmp never reads past the end of whole.
        if (comesBack && (whole.size() != size || std::memcmp(whole.data(), data, size) != 0))
            consistent = false;
    }
    return consistent;
}

bool FuzzBitStreamInput(const uint8_t* data, size_t size)
{
    enum Kind { STRING, BOOL, FLOAT, INT, BYTES, OBJECT, SKIP };
    // text serves STRING and bytes serves BYTES; number holds the value of BOOL and INT, the bits
    // of FLOAT and the first member of OBJECT.
    struct Field {
        Kind kind;
        std::string text;
        int32_t number = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<Field> fields;

    BitStream reader(data, static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    // The step limit ends the loop even if the reader were to stop advancing.
    for (size_t step = 0; step < size + 8 && !reader.HasFailed(); ++step) {
        uint8_t op = 0;
        if (!reader.ReadBytes(nullptr, &op, 1))
            break;
        Field field;
        // The remainder picks the kind and, where one is needed, the upper five bits give a
        // length. 25 is BYTES with 3 bytes; 35 is STRING with a buffer of 5, terminator included.
        field.kind = static_cast<Kind>(op % 7);
        switch (field.kind) {
        case STRING: {
            std::vector<char> buffer(static_cast<size_t>(op >> 3) + 1);
            if (reader.ReadString(nullptr, buffer.data(), buffer.size()))
                field.text = buffer.data();
            break;
        }
        case BOOL: {
            bool value = false;
            reader.ReadBool(nullptr, value);
            field.number = value;
            break;
        }
        case FLOAT: {
            float value = 0;
            reader.ReadFloat(nullptr, value);
            // Kept as bits because a NaN is unequal to itself and would fail a comparison of
            // floats.
            std::memcpy(&field.number, &value, 4);
            break;
        }
        case INT:
            reader.ReadInt(nullptr, field.number);
            break;
        case BYTES:
            field.bytes.resize(op >> 3);
            reader.ReadBytes(nullptr, field.bytes.data(), field.bytes.size());
            break;
        case OBJECT: {
            FuzzRecord record;
            reader.ReadObject(nullptr, &record);
            // Only the first member is kept; it is written back as a plain integer and not as an
            // object.
            field.number = record.a;
            break;
        }
        case SKIP:
            reader.ReadMem(nullptr, op >> 3);
            break;
        }
        // A failed read leaves no dependable value, so its field is dropped, and the loop ends at
        // its next test.
        if (!reader.HasFailed())
            fields.push_back(std::move(field));
    }

    // Write what was read and check that it reads back the same.
    BitStream writer;
    for (const Field& field : fields) {
        switch (field.kind) {
        case STRING:
            writer.WriteString(nullptr, field.text.c_str());
            break;
        case BOOL:
            writer.WriteBool(nullptr, field.number != 0);
            break;
        case FLOAT:
        case INT:
        case OBJECT:
            writer.WriteInt(nullptr, field.number);
            break;
        case BYTES:
            writer.WriteBytes(nullptr, field.bytes.data(), field.bytes.size());
            break;
        case SKIP:
            break;
        }
    }
    // The reads below must follow the order of the writes above, or each later field would start
    // at the wrong place.
    BitStream check(writer.GetData(), writer.GetSize());
    for (const Field& field : fields) {
        switch (field.kind) {
        case STRING: {
            // Exactly the text and its terminator, so the string must fit with no room to spare.
            std::vector<char> buffer(field.text.size() + 1);
            if (!check.ReadString(nullptr, buffer.data(), buffer.size()) || field.text != buffer.data())
                return false;
            break;
        }
        case BOOL: {
            bool value = false;
            if (!check.ReadBool(nullptr, value) || value != (field.number != 0))
                return false;
            break;
        }
        case FLOAT:
        case INT:
        case OBJECT: {
            int32_t value = 0;
            if (!check.ReadInt(nullptr, value) || value != field.number)
                return false;
            break;
        }
        case BYTES: {
            std::vector<uint8_t> bytes(field.bytes.size());
            if (!check.ReadBytes(nullptr, bytes.data(), bytes.size()) || bytes != field.bytes)
                return false;
            break;
        }
        case SKIP:
            break;
        }
    }
    // Leftover data means that the reads took less than the writes produced.
    if (check.GetRemaining() != 0)
        return false;

    // Every registered message class reads the same bytes as its body.
    const NetMessageRegistry& registry = FuzzRegistry();
    for (int32_t id = 0; id < registry.GetCount(); ++id) {
        NetMessagePtr message(registry.CreateMessage(id));
        if (!message)
            continue;
        // A fresh stream for each class, so that each starts at the first byte. A body may end
        // before the input does: only a failed read excuses a class from the round trip.
        BitStream body(data, static_cast<int32_t>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
        message->Load(body);
        if (!body.HasFailed() && !CheckRoundTrip(*message))
            return false;
    }
    return true;
}
