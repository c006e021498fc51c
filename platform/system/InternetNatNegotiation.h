#pragma once
// NAT negotiation through our matchmaking server's introduction (wire forms
// in MatchServerProtocol.h). The joining side asks the server, from its game
// client socket, to introduce it to a listed game with a random cookie; the
// server sends each side the other's address as it sees it; then both sides
// send punches carrying the cookie to each other until one arrives, which
// opens both routers' mappings. The joiner gives up after kTimeoutSeconds.
//
// Only introductions from the server and punches with the cookie are taken.
// The hosting side hears of a new introduction through the request handler,
// which begins its side of the negotiation (StrategyHost::OnNatNegotiationRequest).
#include "platform/system/Matchmaking.h"

#include <cstdint>
#include <functional>
#include <map>

namespace platform {

class InternetNatNegotiation : public INatNegotiation {
public:
    static constexpr double kTimeoutSeconds = 10.0;
    static constexpr double kPunchInterval = 0.1;
    // After success the cookie's punches are still answered this long, so the
    // other side gets one too.
    static constexpr double kLingerSeconds = 10.0;
    static constexpr size_t kMaxPending = 8;
    // Completion results besides 0 (success).
    enum Error : int32_t { NAT_ERROR_TIMEOUT = 2, NAT_ERROR_SEND = 3 };

    using ClockFn = std::function<double()>;
    using RequestFn = std::function<void(int32_t cookie)>;

    // clock: seconds; the steady clock when empty.
    InternetNatNegotiation(uint32_t serverIp, uint16_t serverPort, ClockFn clock = ClockFn());

    void SetServer(uint32_t ip, uint16_t port);
    void SetRequestHandler(RequestFn request) { m_Request = std::move(request); }
    // The joining side: asks the server for the introduction to a listing.
    bool RequestIntroduction(uint32_t listingId, uint32_t cookie, const DatagramSendFn& send);

    // The hosting side when the server introduced a joiner with this cookie,
    // else the joining side, which waits for its introduction.
    int32_t Begin(int32_t cookie, const DatagramSendFn& send, ProgressFn progress,
                  CompletedFn completed) override;
    void HandlePacket(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) override;
    void Think() override;
    // The other side's address once a punch of it arrived.
    bool GetRemoteAddress(uint32_t& ip, uint16_t& port) const;
    // Drops the running negotiation without calling its handlers.
    void Cancel();
    bool IsRunning() const { return m_bRunning; }

private:
    struct Pending {
        uint32_t m_Ip = 0;
        uint16_t m_Port = 0;
        double m_Time = 0.0;
    };

    double Now() const;
    void Finish(int32_t result);

    uint32_t m_ServerIp = 0;
    uint16_t m_ServerPort = 0;
    ClockFn m_Clock;
    RequestFn m_Request;
    std::map<uint32_t, Pending> m_Pending; // the host's introductions not yet begun, by cookie

    // The running (or lingering) negotiation.
    bool m_bRunning = false;
    bool m_bLingering = false;
    uint32_t m_Cookie = 0;
    uint8_t m_Role = 0;
    bool m_bIntroduced = false;
    bool m_bReported = false;
    uint32_t m_PeerIp = 0;
    uint16_t m_PeerPort = 0;
    uint32_t m_RemoteIp = 0;
    uint16_t m_RemotePort = 0;
    bool m_bHasRemote = false;
    double m_Start = 0.0;
    double m_LastPunch = -1.0;
    DatagramSendFn m_Send;
    ProgressFn m_Progress;
    CompletedFn m_Completed;
};

} // namespace platform
