/*
 * Carries messages over a transport with a limited packet size and watches whether the peer is
 * alive. Send passes a message on whole or cuts it into numbered fragments; what the transport has
 * no room for waits in a queue that Flush drains in order. OnPacket passes whole messages straight
 * through and collects fragments by message sequence until one message is complete. Flush has to
 * run regularly, since it also pings, detects time-outs, expires partial messages and releases the
 * reassembled ones handed out earlier.
 */
#include "engine/net/NetConnection.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "engine/net/NetPackets.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Margins over a packet's length that the transport's outgoing buffer must have
// before a packet goes out at once.
constexpr uint32_t kPacketMargin = 24;
// Added to a fragment's payload length, not to the whole packet, so it has to leave room for the
// fragment header as well.
constexpr uint32_t kFragmentMargin = 52;

// What the pending budget charges for a half-received message and for each of
// its fragments besides the fragment's bytes (map nodes, vectors, allocations).
constexpr size_t kRecordBookkeeping = 160;
constexpr size_t kPieceBookkeeping = 96;

// Only the difference between two readings has a meaning; the starting point depends on the clock.
double TimerSeconds()
{
    double frequency = GetTimerFrequencyDouble();
    if (frequency > 0.0)
        return static_cast<double>(static_cast<int64_t>(GetTimerTicks())) / frequency;
    // Before the timers start, fall back to the same kind of monotonic clock.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(now).count();
}

} // namespace

NetConnection::NetConnection(ITransportConnection* transport, bool timeoutsEnabled, int32_t maxPacketSize,
                             double heartbeatPeriod, double connectionTimeout)
    : m_MaxPacketSize(std::max(maxPacketSize, kMinPacketSize)), m_bTimeoutsEnabled(timeoutsEnabled),
      m_pTransport(transport), m_HeartbeatPeriod(heartbeatPeriod), m_ConnectionTimeout(connectionTimeout)
{
    // Exactly one full fragment fits, header included, because SendFragmented takes the header
    // size off m_MaxPacketSize to get its payload.
    m_Scratch.resize(static_cast<size_t>(m_MaxPacketSize));
    m_LastReceiveTime = Now();
}

NetConnection::~NetConnection() = default;

void NetConnection::SetClock(std::function<double()> clock)
{
    m_Clock = std::move(clock);
    // Readings of two clocks cannot be compared, so the silence is measured afresh from the new
    // clock's present time.
    m_LastReceiveTime = Now();
}

double NetConnection::Now() const
{
    return m_Clock ? m_Clock() : TimerSeconds();
}

// True means the message was handed over or queued, not that it arrived. Without a transport,
// messages of any accepted length simply wait in the queue.
bool NetConnection::Send(const void* bytes, uint32_t length)
{
    if (!bytes && length > 0)
        return false;
    if (length > static_cast<uint32_t>(m_MaxPacketSize))
        return SendFragmented(static_cast<const uint8_t*>(bytes), length);
    // A message may go out directly only while the queue is empty; otherwise it would overtake
    // earlier ones. The sum is taken in 64 bits so that a large length cannot wrap.
    if (m_SendQueue.empty() && m_pTransport &&
        static_cast<int64_t>(m_pTransport->GetFreeSpace()) >= static_cast<int64_t>(length) + kPacketMargin) {
        // A packet handed over at once is not kept: a refusal is the transport's
        // own failure, and the transport closes the connection.
        m_pTransport->Send(bytes, length);
        return true;
    }
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    m_SendQueue.emplace_back(begin, begin + length);
    return true;
}

bool NetConnection::SendFragmented(const uint8_t* bytes, uint32_t length)
{
    if (length > kMaxMessageLength) {
        LogWarningLevel(2, "NetConnection::Send(): message of %u bytes is too long.\n", length);
        return false;
    }
    uint32_t payload = static_cast<uint32_t>(m_MaxPacketSize) - kFragmentHeaderSize;
    FragmentHeader header;
    // All fragments of one message share this number, by which the receiver groups them.
    header.sequence = ++m_MessageSequence;
    header.totalLength = length;
    // Rounds up: with a payload of 1000, a message of 2500 bytes gives 2 + 1 = 3 fragments at
    // offsets 0, 1000 and 2000, the last holding 500. One of 2000 bytes gives exactly 2.
    header.fragmentCount = length / payload + (length % payload ? 1 : 0);
    for (uint32_t index = 0, offset = 0; offset < length; ++index, offset += payload) {
        header.index = index;
        header.offset = offset;
        header.fragmentLength = std::min(payload, length - offset);
        uint32_t packetLength = header.fragmentLength + kFragmentHeaderSize;
        // Once one fragment has been queued the queue is no longer empty, so the rest of the
        // message follows it there and the order holds.
        if (m_SendQueue.empty() && m_pTransport &&
            static_cast<int64_t>(m_pTransport->GetFreeSpace()) >=
                static_cast<int64_t>(header.fragmentLength) + kFragmentMargin) {
            header.Write(m_Scratch.data());
            std::memcpy(m_Scratch.data() + kFragmentHeaderSize, bytes + offset, header.fragmentLength);
            m_pTransport->Send(m_Scratch.data(), packetLength);
        } else {
            std::vector<uint8_t> packet(packetLength);
            header.Write(packet.data());
            std::memcpy(packet.data() + kFragmentHeaderSize, bytes + offset, header.fragmentLength);
            m_SendQueue.push_back(std::move(packet));
        }
    }
    return true;
}

// Sets m_bTimedOut but does not close anything itself. Any packet or heartbeat answer moves
// m_LastReceiveTime and so restarts the wait.
void NetConnection::CheckTimeout()
{
    if (!m_bTimeoutsEnabled || !m_pTransport || m_pTransport->GetState() != TransportState::Connected)
        return;
    double now = Now();
    double elapsed = now - m_LastReceiveTime;
    // A quiet peer is pinged no later than a third of the time-out after it
    // was last heard, and again as often, so its answer has two thirds of the
    // time-out to come back: a short time-out never drops a live idle peer.
    const double longestWait = m_ConnectionTimeout / kPingsPerTimeout;
    // With a time-out of 9 seconds, a third is 3: a heartbeat period of 5 is cut to 3, while a
    // period of 2 stays 2.
    const double quietBeforePing = std::min(m_HeartbeatPeriod, longestWait);
    const double repeat = std::min(kHeartbeatRepeatSeconds, longestWait);
    if (elapsed > m_ConnectionTimeout) {
        m_bTimedOut = true;
    } else if (elapsed > quietBeforePing && (!m_bHeartbeatSent || now - m_LastHeartbeatTime > repeat)) {
        m_pTransport->Ping();
        // Shows that m_LastHeartbeatTime holds a real time. Hearing from the peer does not clear
        // it, so the repeat interval also applies across separate quiet spells.
        m_bHeartbeatSent = true;
        m_LastHeartbeatTime = now;
    }
}

// Gives up on messages whose missing fragments do not come. Age counts from the latest fragment
// accepted or repeated, so a slow message survives while its fragments keep arriving.
void NetConnection::ExpireReassembly()
{
    if (m_Reassembly.empty())
        return;
    double now = Now();
    for (auto it = m_Reassembly.begin(); it != m_Reassembly.end();) {
        const Reassembly& record = *it->second;
        if (now - record.lastActivity <= kFragmentExpirySeconds) {
            ++it;
            continue;
        }
        LogWarningLevel(2, "NetConnection: message %u expired with %u of %u fragments.\n", record.sequence,
                        static_cast<uint32_t>(record.pieces.size()), record.fragmentCount);
        // The budget is corrected before the erase, because record refers into the entry that the
        // erase destroys.
        m_PendingBytes -= record.heldBytes;
        it = m_Reassembly.erase(it);
    }
}

void NetConnection::DropRecord(uint32_t sequence)
{
    auto found = m_Reassembly.find(sequence);
    if (found == m_Reassembly.end())
        return;
    m_PendingBytes -= found->second->heldBytes;
    m_Reassembly.erase(found);
}

void NetConnection::Flush()
{
    CheckTimeout();
    while (!m_SendQueue.empty()) {
        const std::vector<uint8_t>& packet = m_SendQueue.front();
        if (!m_pTransport || static_cast<int64_t>(m_pTransport->GetFreeSpace()) <
                                 static_cast<int64_t>(packet.size()) + kPacketMargin)
            break;
        // A refused packet stays at the front and is tried again at the next Flush.
        if (!m_pTransport->Send(packet.data(), static_cast<uint32_t>(packet.size())))
            break;
        m_SendQueue.pop_front();
    }
    // Ends the life of the reassembled messages that OnPacket returned, so a caller must be done
    // with those pointers before it calls Flush.
    m_Completed.clear();
    ExpireReassembly();
}

// How long the owner may wait before Flush has timed work to do: a ping, a time-out or an expiry,
// and at most an hour. Packets waiting in the send queue are not counted.
double NetConnection::SecondsUntilDue() const
{
    constexpr double kNothingDue = 3600.0;
    double due = kNothingDue;
    const double now = Now();
    if (m_bTimeoutsEnabled && m_pTransport && m_pTransport->GetState() == TransportState::Connected) {
        // As CheckTimeout decides.
        const double longestWait = m_ConnectionTimeout / kPingsPerTimeout;
        // Last heard at 100 with a time-out of 9 and a period of 5, the ping is due at 103. If a
        // ping already went out at 103 and the repeat is 1, the next is due at 104; the time-out
        // itself falls at 109.
        double ping = m_LastReceiveTime + std::min(m_HeartbeatPeriod, longestWait);
        if (m_bHeartbeatSent)
            ping = std::max(ping, m_LastHeartbeatTime + std::min(kHeartbeatRepeatSeconds, longestWait));
        due = std::min(ping, m_LastReceiveTime + m_ConnectionTimeout) - now;
    }
    for (const auto& entry : m_Reassembly)
        due = std::min(due, entry.second->lastActivity + kFragmentExpirySeconds - now);
    // Something overdue gives 0, never a negative wait.
    return std::max(due, 0.0);
}

void NetConnection::OnHeartbeatAnswer()
{
    m_LastReceiveTime = Now();
}

// True only when a message is ready. A whole one points into the caller's own bytes and lasts as
// long as they do; a reassembled one lasts until the next Flush. False covers both a dropped
// packet and a fragment whose message is still incomplete.
bool NetConnection::OnPacket(const void* bytes, uint32_t length, const uint8_t*& message,
                             uint32_t& messageLength)
{
    // Set before any check, so even a packet that is then dropped counts as a sign of life.
    m_LastReceiveTime = Now();
    message = nullptr;
    messageLength = 0;
    if (!bytes || length == 0)
        return false;
    if (length <= 3) {
        LogWarningLevel(2, "Network: Unknown message type.\n");
        return false;
    }
    if (PacketKind(bytes, length) != kFragmentKind) {
        message = static_cast<const uint8_t*>(bytes);
        messageLength = length;
        return true;
    }
    return OnFragment(static_cast<const uint8_t*>(bytes), length, message, messageLength);
}

bool NetConnection::OnFragment(const uint8_t* bytes, uint32_t length, const uint8_t*& message,
                               uint32_t& messageLength)
{
    FragmentHeader header;
    if (!header.Read(bytes, length)) {
        LogWarningLevel(2, "NetConnection: fragment of %u bytes is shorter than its header.\n", length);
        return false;
    }
    uint32_t available = length - kFragmentHeaderSize;
    // The declared sizes come from the peer and are checked before anything is stored. The end of
    // the fragment is summed in 64 bits: an offset of 4294967295 plus 10 bytes would wrap to 9 in
    // 32 bits and seem to fit.
    bool fits = header.totalLength > 0 && header.totalLength <= kMaxMessageLength &&
                header.fragmentCount > 0 && header.fragmentCount <= kMaxFragmentCount &&
                header.fragmentCount <= header.totalLength && header.index < header.fragmentCount &&
                header.fragmentLength <= available &&
                static_cast<uint64_t>(header.offset) + header.fragmentLength <= header.totalLength;
    if (!fits) {
        LogWarningLevel(2, "NetConnection: fragment %u of message %u lies outside its message, dropped.\n",
                        header.index, header.sequence);
        return false;
    }

    Reassembly* record = nullptr;
    auto found = m_Reassembly.find(header.sequence);
    if (found != m_Reassembly.end()) {
        record = found->second.get();
        // The first fragment to arrive fixes the total length and count; later ones have to agree
        // with it.
        if (record->totalLength != header.totalLength || record->fragmentCount != header.fragmentCount) {
            LogWarningLevel(2, "NetConnection: fragment %u contradicts message %u, dropped.\n", header.index,
                            header.sequence);
            return false;
        }
        if (record->pieces.count(header.index)) {
            // A repeat adds nothing: the first copy of a fragment stands.
            record->lastActivity = Now();
            return false;
        }
        if (record->receivedBytes + header.fragmentLength > record->totalLength) {
            LogWarningLevel(2, "NetConnection: fragment %u overfills message %u, dropped.\n", header.index,
                            header.sequence);
            return false;
        }
    }
    // A first fragment of 1000 bytes costs 1000 + 96 + 160 = 1256, and each further one of that
    // size 1096. The charge is also added to heldBytes, so dropping the record gives back exactly
    // what was taken.
    size_t charge = header.fragmentLength + kPieceBookkeeping + (record ? 0 : kRecordBookkeeping);
    if (m_PendingBytes + charge > kMaxPendingBytes) {
        LogWarningLevel(2, "NetConnection: too many partial messages, fragment of message %u dropped.\n",
                        header.sequence);
        return false;
    }
    // Created only after all the checks, so a refused fragment leaves no empty record behind.
    if (!record) {
        auto created = std::make_unique<Reassembly>();
        created->sequence = header.sequence;
        created->totalLength = header.totalLength;
        created->fragmentCount = header.fragmentCount;
        record = created.get();
        m_Reassembly.emplace(header.sequence, std::move(created));
    }

    Piece& piece = record->pieces[header.index];
    piece.offset = header.offset;
    piece.bytes.assign(bytes + kFragmentHeaderSize, bytes + kFragmentHeaderSize + header.fragmentLength);
    record->receivedBytes += header.fragmentLength;
    record->heldBytes += charge;
    m_PendingBytes += charge;
    record->lastActivity = Now();
    // Repeats were turned away above and each index is below fragmentCount, so reaching the count
    // means that every index is present.
    if (record->pieces.size() < record->fragmentCount)
        return false;

    const std::vector<uint8_t>* assembled = Assemble(*record);
    // Assemble has copied the bytes out, so the result outlives the record. A message that failed
    // to assemble is dropped here too, which frees its share of the budget.
    DropRecord(header.sequence);
    if (!assembled)
        return false;
    message = assembled->data();
    messageLength = static_cast<uint32_t>(assembled->size());
    return true;
}

const std::vector<uint8_t>* NetConnection::Assemble(const Reassembly& record)
{
    // A sender cuts a message into consecutive fragments in index order; anything
    // else would leave holes or overlaps, and never costs an allocation of the
    // declared length.
    uint64_t position = 0;
    // Walks the fragments by index and keeps a running end: pieces of 1000, 1000 and 500 must
    // start at 0, 1000 and 2000, and the walk must end at a totalLength of 2500.
    for (const auto& [index, piece] : record.pieces) {
        if (piece.offset != position) {
            LogWarningLevel(2, "NetConnection: fragment %u of message %u is out of place, message dropped.\n",
                            index, record.sequence);
            return nullptr;
        }
        position += piece.bytes.size();
    }
    if (position != record.totalLength) {
        LogWarningLevel(2, "NetConnection: fragments of message %u hold %llu of %u bytes, message dropped.\n",
                        record.sequence, static_cast<unsigned long long>(position), record.totalLength);
        return nullptr;
    }
    // Allocated only now that the bytes held are known to add up to the declared length.
    std::vector<uint8_t> whole;
    whole.reserve(record.totalLength);
    for (const auto& [index, piece] : record.pieces)
        whole.insert(whole.end(), piece.bytes.begin(), piece.bytes.end());
    m_Completed.push_back(std::move(whole));
    return &m_Completed.back();
}
