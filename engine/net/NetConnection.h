#pragma once
// One machine-to-machine connection over the transport: the send queue, splitting
// of long packets into fragments and their reassembly, and the heartbeat and
// time-out. The network service owns one per transport connection and calls
// Flush on every update.
//
// Received fragments are checked against their message before they are stored:
// a fragment outside its declared total, an index beyond the count, a total or
// count past the caps, a header that contradicts earlier fragments of the same
// message, or one that would hold more bytes than the message declares is
// dropped. Fragments are kept as they arrive, so a half-received message costs
// what was received, never what its header claims; the message is put together
// when the last fragment comes, and only when its fragments cover it exactly, in
// index order, as a sender cuts them. Half-received messages expire after
// kFragmentExpirySeconds without a new fragment, and at most kMaxPendingBytes
// (fragment bytes plus bookkeeping) wait at once.
#include "engine/net/NetTransport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class NetConnection {
public:
    static constexpr int32_t kMinPacketSize = 32;
    static constexpr uint32_t kMaxMessageLength = 16u << 20;
    static constexpr uint32_t kMaxFragmentCount = 1u << 16;
    static constexpr uint32_t kMaxPendingBytes = 32u << 20;
    static constexpr double kFragmentExpirySeconds = 30.0;
    // Pings repeat at most this often, and a quiet peer waits at most the
    // heartbeat period for one; both shrink to a third of a short time-out.
    static constexpr double kHeartbeatRepeatSeconds = 2.0;
    static constexpr double kPingsPerTimeout = 3.0;

    // The maximum packet size is raised to 32 when smaller. Periods in seconds.
    NetConnection(ITransportConnection* transport, bool timeoutsEnabled, int32_t maxPacketSize,
                  double heartbeatPeriod, double connectionTimeout);
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Sends or queues one packet, in fragments when it is longer than the
    // maximum packet size. False only when the packet cannot be taken at all.
    bool Send(const void* bytes, uint32_t length);
    void Flush();
    // Seconds until Flush has timed work to do (a ping, the time-out, an
    // expiring message); a large number when nothing is timed.
    double SecondsUntilDue() const;
    // Records activity; true with the message when one is complete: the packet
    // itself, or a reassembled message valid until the next Flush.
    bool OnPacket(const void* bytes, uint32_t length, const uint8_t*& message, uint32_t& messageLength);
    // The peer answered a ping.
    void OnHeartbeatAnswer();

    ITransportConnection* GetTransport() const { return m_pTransport; }
    // The transport has closed the connection: forget it.
    void ForgetTransport() { m_pTransport = nullptr; }
    bool IsTimedOut() const { return m_bTimedOut; }
    bool AreTimeoutsEnabled() const { return m_bTimeoutsEnabled; }
    int32_t GetMaxPacketSize() const { return m_MaxPacketSize; }
    size_t GetQueuedCount() const { return m_SendQueue.size(); }
    size_t GetPendingMessageCount() const { return m_Reassembly.size(); }
    // What half-received messages hold: their fragments' bytes plus bookkeeping.
    size_t GetPendingBytes() const { return m_PendingBytes; }

    // Tests drive time through this; the default reads the engine's timer.
    void SetClock(std::function<double()> clock);

private:
    struct Piece {
        uint32_t offset = 0;
        std::vector<uint8_t> bytes;
    };
    struct Reassembly {
        uint32_t sequence = 0;
        uint32_t totalLength = 0;
        uint32_t fragmentCount = 0;
        std::map<uint32_t, Piece> pieces; // by fragment index
        uint64_t receivedBytes = 0;
        size_t heldBytes = 0; // charged to m_PendingBytes
        double lastActivity = 0.0;
    };

    bool SendFragmented(const uint8_t* bytes, uint32_t length);
    bool OnFragment(const uint8_t* bytes, uint32_t length, const uint8_t*& message, uint32_t& messageLength);
    // Puts a complete message together into a buffer kept until the next Flush;
    // null when its fragments do not cover it exactly.
    const std::vector<uint8_t>* Assemble(const Reassembly& record);
    void DropRecord(uint32_t sequence);
    void CheckTimeout();
    void ExpireReassembly();
    double Now() const;

    std::deque<std::vector<uint8_t>> m_SendQueue;
    std::map<uint32_t, std::unique_ptr<Reassembly>> m_Reassembly; // by message sequence
    std::vector<std::vector<uint8_t>> m_Completed;
    int32_t m_MaxPacketSize;
    std::vector<uint8_t> m_Scratch;
    bool m_bTimeoutsEnabled;
    double m_LastHeartbeatTime = 0.0;
    bool m_bHeartbeatSent = false;
    uint32_t m_MessageSequence = 0;
    ITransportConnection* m_pTransport;
    bool m_bTimedOut = false;
    double m_LastReceiveTime = 0.0;
    double m_HeartbeatPeriod;
    double m_ConnectionTimeout;
    size_t m_PendingBytes = 0;
    std::function<double()> m_Clock;
};
