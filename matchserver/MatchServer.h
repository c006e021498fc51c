#pragma once
// Our matchmaking server: the listings of hosted games (MatchRegistry) kept
// over UDP, and game browsers served over TCP with the listings their filter
// passes, then every change while they stay connected; the NAT introduction
// of joining games to listed ones (UDP, MatchIntroducer) and the chat of the
// game's title room (TCP, MatchChatRoom). One thread, one poll loop; every
// limit is an option.
#include "matchserver/MatchChatRoom.h"
#include "matchserver/MatchCounters.h"
#include "matchserver/MatchFilter.h"
#include "matchserver/MatchIntroducer.h"
#include "matchserver/MatchRegistry.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace matchserver {

struct MatchServerOptions {
    std::string m_Bind = "0.0.0.0";
    uint16_t m_UdpPort = 27900; // 0 for both: any free port, the same for both
    uint16_t m_TcpPort = 27900; // the same number as the UDP port: one setting names both
    MatchLimits m_Limits;
    size_t m_MaxConnections = 1024;
    int32_t m_MaxConnectionsPerAddress = 16;
    // Messages a second per source, and how many may come at once.
    double m_UdpRate = 10.0;
    double m_UdpBurst = 20.0;
    double m_TcpRate = 20.0;
    double m_TcpBurst = 40.0;
    // Chat lines a second per connection, and how many may come at once.
    double m_ChatRate = 2.0;
    double m_ChatBurst = 5.0;
    // A browser that does not read what it is sent is dropped at this.
    size_t m_MaxPendingOutput = 8u << 20;
};

// Appends the line of a listing ("ADD"/"UPDATE", id, addresses, the keys
// asked for; every key for an empty list). keyText names the key list for the
// listing's cache of the line.
void AppendListingLine(std::string& out, const char* kind, const MatchListing& listing,
                       const std::vector<std::string>& keys, const std::string& keyText);

// Reads "--name value" options into the options; false (logged) for an
// unknown option or a bad value.
bool ParseMatchServerOptions(int argc, char** argv, MatchServerOptions& out);

class MatchServer {
public:
    explicit MatchServer(const MatchServerOptions& options);
    ~MatchServer();
    MatchServer(const MatchServer&) = delete;
    MatchServer& operator=(const MatchServer&) = delete;

    // Opens both ports; false (logged) when either cannot be opened.
    bool Start();
    // One wait of at most timeoutMs for traffic, then the work it brought.
    void RunOnce(int32_t timeoutMs);
    void Run(const std::atomic<bool>& stop);

    uint16_t GetUdpPort() const { return m_UdpBound; }
    uint16_t GetTcpPort() const { return m_TcpBound; }
    const MatchRegistry& GetRegistry() const { return m_Registry; }
    const MatchCounters& GetCounters() const { return m_Counters; }
    size_t GetConnectionCount() const { return m_Connections.size(); }
    const MatchChatRoom& GetChatRoom() const { return m_Chat; }
    const MatchIntroducer& GetIntroducer() const { return m_Introducer; }

private:
    struct Connection {
        uint32_t m_Ip = 0;
        std::string m_In;
        std::string m_Out;
        bool m_bDiscarding = false; // inside a line that is too long
        bool m_bListing = false;
        bool m_bChat = false; // has sent a chat command: a too long line closes it
        std::vector<std::string> m_Keys;
        std::string m_KeyText; // as asked: the cache key of the listings' lines
        MatchFilter m_Filter;
        std::set<uint32_t> m_Visible;
    };

    double Now() const;
    void ReadDatagrams(double now);
    void Accept(double now);
    bool ReadConnection(int fd, Connection& connection, double now);
    // False when the connection is to be closed.
    bool HandleLine(int fd, Connection& connection, const std::string& line, double now);
    void Introduce(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port, double now);
    bool Flush(int fd, Connection& connection);
    void OnListingChange(ListingChange change, const MatchListing& listing);
    std::string ListingLine(const char* kind, const MatchListing& listing,
                            const Connection& connection) const;
    void Close(int fd);
    void ForgetQuietSources(double now);

    MatchServerOptions m_Options;
    MatchCounters m_Counters;
    MatchRegistry m_Registry;
    MatchIntroducer m_Introducer;
    MatchChatRoom m_Chat;
    int m_UdpSocket = -1;
    int m_TcpSocket = -1;
    uint16_t m_UdpBound = 0;
    uint16_t m_TcpBound = 0;
    std::map<int, Connection> m_Connections;
    std::map<uint32_t, int32_t> m_ConnectionsPerAddress;
    std::map<uint64_t, TokenBucket> m_UdpBuckets; // by ip and port
    std::map<uint32_t, TokenBucket> m_TcpBuckets; // by ip
    double m_LastExpire = 0.0;
};

} // namespace matchserver
