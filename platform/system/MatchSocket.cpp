#include "platform/system/MatchSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace MatchSocket {

// A non-blocking TCP socket connecting to ip:port; -1 on failure.
int ConnectTo(uint32_t ip, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    const int flags = fcntl(fd, F_GETFL, 0);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = ip;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 && errno != EINPROGRESS) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends what it can of out; false when the connection is broken.
bool SendSome(int fd, std::string& out)
{
    while (!out.empty()) {
        const ssize_t sent = send(fd, out.data(), out.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS || errno == ENOTCONN ||
                   errno == EINTR;
        out.erase(0, static_cast<size_t>(sent));
    }
    return true;
}

// Appends what arrived; false at the connection's end or on an error.
bool ReceiveSome(int fd, std::string& in)
{
    char buffer[8192];
    for (int32_t i = 0; i < 64; ++i) {
        const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
        if (got == 0)
            return false;
        if (got < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS || errno == ENOTCONN ||
                   errno == EINTR;
        in.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

} // namespace MatchSocket

} // namespace platform
