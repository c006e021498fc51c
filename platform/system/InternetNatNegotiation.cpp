/*
 * Opens a direct path between two players by having each send small punch datagrams to the address
 * the server gave it for the other. RequestIntroduction asks the server, Begin sets up one
 * negotiation, and from then on HandlePacket and Think drive it, both using the sender passed to
 * Begin. One negotiation runs at a time; introductions that do not belong to it wait in m_Pending,
 * by cookie. Success comes from a punch of the opposite role with the right cookie, after which
 * the object lingers to answer further punches.
 */
#include "platform/system/InternetNatNegotiation.h"

#include "platform/system/MatchServerProtocol.h"
#include "platform/system/PlatformLog.h"

#include <chrono>

namespace platform {

namespace MP = MatchProtocol;

InternetNatNegotiation::InternetNatNegotiation(uint32_t serverIp, uint16_t serverPort, ClockFn clock)
    : m_ServerIp(serverIp), m_ServerPort(serverPort), m_Clock(std::move(clock))
{
}

double InternetNatNegotiation::Now() const
{
    if (m_Clock)
        return m_Clock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void InternetNatNegotiation::SetServer(uint32_t ip, uint16_t port)
{
    m_ServerIp = ip;
    m_ServerPort = port;
}

// Sends a single request that Think does not repeat. The joiner should call Begin with the same
// cookie before the introduction is handled; otherwise it lands in m_Pending and Begin takes the
// host role.
bool InternetNatNegotiation::RequestIntroduction(uint32_t listingId, uint32_t cookie,
                                                 const DatagramSendFn& send)
{
    if (!send || m_ServerIp == 0) {
        LogWarning("InternetNatNegotiation: No server to ask for an introduction.\n");
        return false;
    }
    const std::vector<uint8_t> request = MP::BuildIntroductionRequest(listingId, cookie);
    return send(m_ServerIp, m_ServerPort, request.data(), request.size());
}

// Replaces a negotiation still in progress without calling its completion handler. Returns 0 once
// started. Cookie 0 cannot succeed, because HandlePacket drops datagrams carrying it.
int32_t InternetNatNegotiation::Begin(int32_t cookie, const DatagramSendFn& send, ProgressFn progress,
                                      CompletedFn completed)
{
    if (!send || m_ServerIp == 0)
        return kNatErrorNoService;
    m_bRunning = true;
    m_bLingering = false;
    m_Cookie = static_cast<uint32_t>(cookie);
    m_bIntroduced = false;
    m_bReported = false;
    m_bHasRemote = false;
    m_Start = Now();
    m_LastPunch = -1.0;
    m_Send = send;
    m_Progress = std::move(progress);
    m_Completed = std::move(completed);
    // A waiting introduction is what makes this side the host, and it already holds the peer's
    // address, so punching can start with the next Think.
    auto pending = m_Pending.find(m_Cookie);
    if (pending != m_Pending.end()) {
        m_Role = MP::NAT_ROLE_HOST;
        m_bIntroduced = true;
        m_PeerIp = pending->second.m_Ip;
        m_PeerPort = pending->second.m_Port;
        m_Pending.erase(pending);
    } else {
        m_Role = MP::NAT_ROLE_JOINER;
    }
    return 0;
}

void InternetNatNegotiation::HandlePacket(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port)
{
    MP::NatDatagram datagram;
    if (!MP::ParseNatDatagram(bytes, length, datagram) || datagram.m_Cookie == 0)
        return;
    if (datagram.m_Kind == MP::NAT_INTRODUCTION) {
        // Only the server introduces.
        if (ip != m_ServerIp || port != m_ServerPort)
            return;
        // A repeated introduction for the running cookie ends here, so it neither changes the peer
        // nor calls the request handler again.
        if (m_bRunning && !m_bLingering && datagram.m_Cookie == m_Cookie) {
            if (m_Role == MP::NAT_ROLE_JOINER && !m_bIntroduced) {
                m_bIntroduced = true;
                m_PeerIp = datagram.m_Ip;
                m_PeerPort = datagram.m_Port;
            }
            return;
        }
        // A joiner for the hosting side: kept until the host begins.
        if (m_Pending.count(datagram.m_Cookie) == 0 && m_Pending.size() >= kMaxPending)
            m_Pending.erase(m_Pending.begin());
        // Stored before the handler runs, because a Begin made from inside it looks the cookie up
        // here. The map is ordered by cookie, so when a ninth one arrives the smallest cookie
        // makes room, not the oldest entry.
        m_Pending[datagram.m_Cookie] = {datagram.m_Ip, datagram.m_Port, Now()};
        if (m_Request)
            m_Request(static_cast<int32_t>(datagram.m_Cookie));
        return;
    }
    // A punch: the cookie and the other role only.
    if (!m_bRunning || datagram.m_Cookie != m_Cookie || datagram.m_Role == m_Role)
        return;
    if (m_bLingering) {
        const std::vector<uint8_t> punch = MP::BuildNatPunch(m_Cookie, m_Role);
        m_Send(ip, port, punch.data(), punch.size());
        return;
    }
    // The address the punch really came from is kept and answered, since a router may use another
    // one than the server saw.
    m_RemoteIp = ip;
    m_RemotePort = port;
    m_bHasRemote = true;
    const std::vector<uint8_t> punch = MP::BuildNatPunch(m_Cookie, m_Role);
    m_Send(ip, port, punch.data(), punch.size());
    if (!m_bReported && m_Progress) {
        m_Progress(NAT_PROGRESS_ACKNOWLEDGED);
        m_Progress(NAT_PROGRESS_DIRECT);
    }
    m_bReported = true;
    Finish(0);
}

// Moves the completion handler out and clears the members before calling it, so a Begin made
// inside the handler keeps its new handlers. After success m_bRunning stays true for the linger
// time, which m_Start now measures.
void InternetNatNegotiation::Finish(int32_t result)
{
    CompletedFn completed = std::move(m_Completed);
    m_Completed = nullptr;
    m_Progress = nullptr;
    if (result == 0) {
        m_bLingering = true;
        m_Start = Now();
    } else {
        m_bRunning = false;
    }
    if (completed)
        completed(result);
}

void InternetNatNegotiation::Think()
{
    const double now = Now();
    // Waiting introductions expire after 10 seconds, even while nothing is running.
    for (auto it = m_Pending.begin(); it != m_Pending.end();)
        it = now - it->second.m_Time > kTimeoutSeconds ? m_Pending.erase(it) : ++it;
    if (!m_bRunning)
        return;
    if (m_bLingering) {
        if (now - m_Start > kLingerSeconds)
            m_bRunning = false;
        return;
    }
    if (now - m_Start > kTimeoutSeconds) {
        LogWarning("InternetNatNegotiation: No answer within %.0f seconds.\n", kTimeoutSeconds);
        Finish(NAT_ERROR_TIMEOUT);
        return;
    }
    if (!m_bIntroduced)
        return;
    if (!m_bReported) {
        m_bReported = true;
        if (m_Progress)
            m_Progress(NAT_PROGRESS_ACKNOWLEDGED);
        if (m_Progress)
            m_Progress(NAT_PROGRESS_DIRECT);
        // A progress handler may have called Cancel, so the state is read again before sending.
        if (!m_bRunning || m_bLingering)
            return;
    }
    // A negative m_LastPunch means none was sent yet. After a punch at 3.00 a call at 3.05 sends
    // nothing, one at 3.12 does.
    if (m_LastPunch >= 0.0 && now - m_LastPunch < kPunchInterval)
        return;
    m_LastPunch = now;
    const std::vector<uint8_t> punch = MP::BuildNatPunch(m_Cookie, m_Role);
    if (!m_Send(m_PeerIp, m_PeerPort, punch.data(), punch.size()))
        LogWarning("InternetNatNegotiation: Could not send a punch.\n");
}

bool InternetNatNegotiation::GetRemoteAddress(uint32_t& ip, uint16_t& port) const
{
    if (!m_bHasRemote)
        return false;
    ip = m_RemoteIp;
    port = m_RemotePort;
    return true;
}

// Also ends lingering. Waiting introductions and the last remote address are kept.
void InternetNatNegotiation::Cancel()
{
    m_bRunning = false;
    m_bLingering = false;
    m_Progress = nullptr;
    m_Completed = nullptr;
}

} // namespace platform
