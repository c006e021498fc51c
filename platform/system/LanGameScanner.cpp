/*
 * Finds games on the local network by sending query datagrams to a range of ports and passing each
 * valid answer to a callback. Scan and Query open the socket on first use, and Think must then be
 * called regularly to collect the answers. Each answering address and port gets a number that
 * stays the same across repeated answers.
 */
#include "platform/system/LanGameScanner.h"

#include "platform/system/PlatformLog.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

LanGameScanner::~LanGameScanner()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

// Can be called again at no cost. Non-blocking mode is required because Think reads until nothing
// is left; broadcast must be enabled before sending to a broadcast address.
bool LanGameScanner::Open()
{
    if (m_Socket >= 0)
        return true;
    m_Socket = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    const int flags = m_Socket >= 0 ? fcntl(m_Socket, F_GETFL, 0) : -1;
    if (flags < 0 || fcntl(m_Socket, F_SETFL, flags | O_NONBLOCK) != 0 ||
        setsockopt(m_Socket, SOL_SOCKET, SO_BROADCAST, &one, sizeof(one)) != 0) {
        LogWarning("LanGameScanner: No socket to scan from.\n");
        if (m_Socket >= 0)
            close(m_Socket);
        m_Socket = -1;
        return false;
    }
    return true;
}

// Takes the address in network byte order and the port in host order. Each query gets a new
// request number.
bool LanGameScanner::SendQuery(uint32_t ip, uint16_t port)
{
    const std::vector<uint8_t> query = MatchmakingQuery::BuildQuery(++m_RequestId);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = ip;
    return sendto(m_Socket, query.data(), query.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to)) ==
           static_cast<ssize_t>(query.size());
}

// Accepts numeric IPv4 addresses only and succeeds if at least one query went out. Ports 6500 to
// 6510 mean 11 queries.
bool LanGameScanner::Scan(const std::string& address, int32_t firstPort, int32_t lastPort)
{
    in_addr ip{};
    if (inet_pton(AF_INET, address.c_str(), &ip) != 1 || firstPort < 1 || lastPort > 65535 ||
        lastPort < firstPort || lastPort - firstPort > 1024) {
        LogWarning("LanGameScanner: Cannot scan %s ports %d-%d.\n", address.c_str(), firstPort, lastPort);
        return false;
    }
    if (!Open())
        return false;
    bool sent = false;
    // SendQuery stands left of the "or" so it runs for every port, even after one success. The
    // 32-bit counter lets the loop end after port 65535.
    for (int32_t port = firstPort; port <= lastPort; ++port)
        sent = SendQuery(ip.s_addr, static_cast<uint16_t>(port)) || sent;
    if (!sent)
        LogWarning("LanGameScanner: No query to %s went out.\n", address.c_str());
    return sent;
}

bool LanGameScanner::Query(uint32_t ip, uint16_t port)
{
    return Open() && SendQuery(ip, port);
}

void LanGameScanner::Think(const AnswerFn& onAnswer)
{
    if (m_Socket < 0)
        return;
    // One byte more than the largest answer, so an oversized datagram shows as too long instead of
    // being cut to a valid length.
    uint8_t buffer[MatchmakingQuery::kMaxAnswerBytes + 1];
    // At most 256 datagrams are read per call, so a flood cannot hold up the caller.
    for (int32_t i = 0; i < 256; ++i) {
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const ssize_t got =
            recvfrom(m_Socket, buffer, sizeof(buffer), 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0)
            return;
        QueryAnswer answer;
        if (!MatchmakingQuery::ParseAnswer(buffer, static_cast<size_t>(got), answer))
            continue;
        const uint16_t port = ntohs(from.sin_port);
        // Puts the 32-bit address above the 16-bit port, so two games on one machine get different
        // keys: address 0x0100007F with port 6500 (0x1964) gives 0x0100007F1964.
        const uint64_t key = static_cast<uint64_t>(from.sin_addr.s_addr) << 16 | port;
        // A flood of answers from made-up sources does not grow the table without end.
        if (m_Handles.size() >= kMaxGames && m_Handles.count(key) == 0)
            continue;
        // emplace leaves an existing entry alone, so a known game keeps its handle and the counter
        // moves only for new ones.
        auto [handle, added] = m_Handles.emplace(key, m_NextHandle);
        if (added)
            ++m_NextHandle;
        onAnswer(handle->second, from.sin_addr.s_addr, port, answer);
    }
}

} // namespace platform
