#pragma once
// The non-blocking TCP connection to our matchmaking server that the game's
// lists and chat share: connect, then send and receive what the socket takes.
#include <cstdint>
#include <string>

namespace platform {

namespace MatchSocket {

// A non-blocking TCP socket connecting to ip:port (network byte order); -1 on failure.
int ConnectTo(uint32_t ip, uint16_t port);
// Sends what it can of out; false when the connection is broken.
bool SendSome(int fd, std::string& out);
// Appends what arrived; false at the connection's end or on an error.
bool ReceiveSome(int fd, std::string& in);

} // namespace MatchSocket

} // namespace platform
