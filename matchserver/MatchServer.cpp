/*
 * Runs the whole server in one loop on non-blocking sockets: RunOnce polls the UDP socket, the
 * listening TCP socket and the connections, then reads datagrams, accepts, and reads and flushes
 * each connection. Datagrams go to the registry or the introducer. Listing changes come back
 * through OnListingChange and chat lines through the send function; both only append to a
 * connection's m_Out, which Flush sends later. The handlers report a connection to be closed by
 * returning false, and RunOnce then calls Close. Start has to succeed before Run.
 */
#include "matchserver/MatchServer.h"

#include "platform/system/PlatformLog.h"
#include "platform/system/SystemRandom.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace matchserver {

namespace MP = platform::MatchProtocol;

namespace {

constexpr size_t kMaxSources = 1u << 16;

bool SetNonBlocking(int fd)
{
    const int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Opens a bound, non-blocking IPv4 socket, listening when it is a stream; -1 with nothing left
// open on failure. bind is a numeric address, as inet_pton resolves no host names.
int OpenSocket(int type, const std::string& bind, uint16_t port, uint16_t& bound)
{
    const int fd = socket(AF_INET, type, 0);
    if (fd < 0)
        return -1;
    const int one = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof(one));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    socklen_t size = sizeof(address);
    if (inet_pton(AF_INET, bind.c_str(), &address.sin_addr) != 1 || !SetNonBlocking(fd) ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        (type == SOCK_STREAM && listen(fd, 128) != 0) ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        close(fd);
        return -1;
    }
    // Read back from the socket: with port 0 the system has picked one.
    bound = ntohs(address.sin_port);
    return fd;
}

bool ReadNumber(const char* text, double low, double high, double& out)
{
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    // Written as a negated range so that NaN, which fails both comparisons, is refused. Trailing
    // characters and an empty text are refused too.
    if (!end || *end != 0 || end == text || !(value >= low && value <= high))
        return false;
    out = value;
    return true;
}

} // namespace

bool ParseMatchServerOptions(int argc, char** argv, MatchServerOptions& out)
{
    // Options are gathered in a copy, so a bad one leaves out as it was.
    MatchServerOptions options = out;
    for (int i = 1; i < argc; i += 2) {
        const std::string name = argv[i];
        if (i + 1 >= argc) {
            platform::LogWarning("MatchServer: option %s needs a value.\n", name.c_str());
            return false;
        }
        const char* text = argv[i + 1];
        double value = 0.0;
        // The text options come first; the ReadNumber branch then fills value for the ones after
        // it. A range is part of its option's condition, so --tcp-port 70000 falls through to the
        // last else and is refused.
        bool ok = true;
        if (name == "--bind")
            options.m_Bind = text;
        else if (name == "--game")
            options.m_Limits.m_Game = text;
        else if (name == "--game-key")
            options.m_Limits.m_GameKey = text;
        else if (!ReadNumber(text, 0.0, 1e9, value))
            ok = false;
        else if (name == "--udp-port" && value <= 65535)
            options.m_UdpPort = static_cast<uint16_t>(value);
        else if (name == "--tcp-port" && value <= 65535)
            options.m_TcpPort = static_cast<uint16_t>(value);
        else if (name == "--heartbeat-period" && value > 0.0)
            options.m_Limits.m_HeartbeatPeriod = value;
        else if (name == "--missed-heartbeats" && value >= 1.0)
            options.m_Limits.m_MissedHeartbeats = static_cast<int32_t>(value);
        else if (name == "--max-listings")
            options.m_Limits.m_MaxListings = static_cast<size_t>(value);
        else if (name == "--max-listings-per-address")
            options.m_Limits.m_MaxPerAddress = static_cast<int32_t>(value);
        else if (name == "--max-connections")
            options.m_MaxConnections = static_cast<size_t>(value);
        else if (name == "--max-connections-per-address")
            options.m_MaxConnectionsPerAddress = static_cast<int32_t>(value);
        else if (name == "--udp-rate")
            options.m_UdpRate = value;
        else if (name == "--udp-burst")
            options.m_UdpBurst = value;
        else if (name == "--tcp-rate")
            options.m_TcpRate = value;
        else if (name == "--tcp-burst")
            options.m_TcpBurst = value;
        else if (name == "--chat-rate")
            options.m_ChatRate = value;
        else if (name == "--chat-burst")
            options.m_ChatBurst = value;
        else
            ok = false;
        if (!ok) {
            platform::LogWarning("MatchServer: bad option %s %s.\n", name.c_str(), text);
            return false;
        }
    }
    out = options;
    return true;
}

// The registry and the chat refer to m_Counters, and the lambdas hold this, so the server has to
// stay at one address while it lives.
MatchServer::MatchServer(const MatchServerOptions& options)
    : m_Options(options),
      m_Registry(options.m_Limits, m_Counters,
                 [](uint8_t* bytes, size_t size) { return platform::ReadSystemRandom(bytes, size); }),
      m_Chat(options.m_Limits.m_Game, options.m_ChatRate, options.m_ChatBurst, m_Counters,
             [this](int32_t fd, const std::string& line) {
                 auto found = m_Connections.find(fd);
                 if (found != m_Connections.end())
                     found->second.m_Out += line;
             })
{
    m_Registry.SetChangeListener(
        [this](ListingChange change, const MatchListing& listing) { OnListingChange(change, listing); });
}

MatchServer::~MatchServer()
{
    while (!m_Connections.empty())
        Close(m_Connections.begin()->first);
    if (m_UdpSocket >= 0)
        close(m_UdpSocket);
    if (m_TcpSocket >= 0)
        close(m_TcpSocket);
}

bool MatchServer::Start()
{
    m_UdpSocket = OpenSocket(SOCK_DGRAM, m_Options.m_Bind, m_Options.m_UdpPort, m_UdpBound);
    if (m_Options.m_UdpPort == 0 && m_Options.m_TcpPort == 0) {
        // Any free port, the same number for both: the game names the server by one port.
        for (int32_t attempt = 0; attempt < 32 && m_UdpSocket >= 0; ++attempt) {
            // The UDP socket already holds a number the system chose. If TCP cannot have the same
            // one, the UDP socket is given up and another number tried, 32 times at most.
            m_TcpSocket = OpenSocket(SOCK_STREAM, m_Options.m_Bind, m_UdpBound, m_TcpBound);
            if (m_TcpSocket >= 0)
                break;
            close(m_UdpSocket);
            m_UdpSocket = OpenSocket(SOCK_DGRAM, m_Options.m_Bind, 0, m_UdpBound);
        }
    } else {
        m_TcpSocket = OpenSocket(SOCK_STREAM, m_Options.m_Bind, m_Options.m_TcpPort, m_TcpBound);
    }
    // A socket that did open is kept until the destructor closes it.
    if (m_UdpSocket < 0 || m_TcpSocket < 0) {
        platform::LogWarning("MatchServer: cannot open %s ports %u/%u: %s.\n", m_Options.m_Bind.c_str(),
                             m_Options.m_UdpPort, m_Options.m_TcpPort, std::strerror(errno));
        return false;
    }
    m_LastExpire = Now();
    return true;
}

double MatchServer::Now() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MatchServer::Run(const std::atomic<bool>& stop)
{
    while (!stop.load())
        RunOnce(100);
}

void MatchServer::RunOnce(int32_t timeoutMs)
{
    // Places 0 and 1 are the server's own sockets; connections start at 2. POLLOUT is asked for
    // only with output waiting: an idle socket is nearly always writable, and poll would return at
    // once each time.
    std::vector<pollfd> waits;
    waits.push_back({m_UdpSocket, POLLIN, 0});
    waits.push_back({m_TcpSocket, POLLIN, 0});
    for (const auto& [fd, connection] : m_Connections)
        waits.push_back({fd, static_cast<short>(POLLIN | (connection.m_Out.empty() ? 0 : POLLOUT)), 0});
    poll(waits.data(), waits.size(), timeoutMs);
    double now = Now();
    if (waits[0].revents & POLLIN)
        ReadDatagrams(now);
    if (waits[1].revents & POLLIN)
        Accept(now);
    for (size_t i = 2; i < waits.size(); ++i) {
        auto found = m_Connections.find(waits[i].fd);
        if (found == m_Connections.end())
            continue;
        bool open = true;
        // Hang-ups and errors go to the read as well, where recv returns what is left and then the
        // end or the error.
        if (waits[i].revents & (POLLIN | POLLHUP | POLLERR))
            open = ReadConnection(found->first, found->second, now);
        // Tried without looking at POLLOUT, so that lines queued by this round's datagrams need no
        // further poll; a socket that is not ready costs one failed send.
        if (open && !found->second.m_Out.empty())
            open = Flush(found->first, found->second);
        if (!open)
            Close(waits[i].fd);
    }
    now = Now();
    // These sweeps walk whole maps, so they run at most four times a second. A silent listing may
    // thus outlive its limit by a little.
    if (now - m_LastExpire >= 0.25) {
        m_LastExpire = now;
        m_Registry.Expire(now);
        ForgetQuietSources(now);
        m_Introducer.Forget(now);
        // Changes made by the expiry go out now rather than with the next wait.
        for (auto it = m_Connections.begin(); it != m_Connections.end();) {
            const int fd = it->first;
            const bool open = it->second.m_Out.empty() || Flush(fd, it->second);
            // Stepped on first, since Close erases the entry it stood on.
            ++it;
            if (!open)
                Close(fd);
        }
    }
}

// Handles up to 256 datagrams a round, so that a flood leaves the connections their turn; the rest
// wait in the socket's buffer.
void MatchServer::ReadDatagrams(double now)
{
    uint8_t buffer[MP::kMaxDatagramBytes + 1];
    for (int32_t i = 0; i < 256; ++i) {
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        // With MSG_TRUNC got is the datagram's full length even when the buffer holds less. The
        // size check below thus has to come before anything reads got bytes.
        const ssize_t got = recvfrom(m_UdpSocket, buffer, sizeof(buffer), MSG_TRUNC,
                                     reinterpret_cast<sockaddr*>(&from), &size);
        if (got < 0)
            return;
        const uint32_t ip = from.sin_addr.s_addr;
        const uint16_t port = ntohs(from.sin_port);
        // Address and port packed into one number, widened first so that the shift loses no bits:
        // 0x0100007F and port 5000 (0x1388) give 0x0100007F1388.
        const uint64_t source = static_cast<uint64_t>(ip) << 16 | port;
        // Sources are remembered until they fall quiet; made-up ones beyond
        // this many are refused until then.
        const bool known = m_UdpBuckets.count(source) > 0;
        // The size is tested first because [] adds a bucket for a new source. The token is taken
        // before anything is parsed, so malformed datagrams count too.
        if ((!known && m_UdpBuckets.size() >= kMaxSources) ||
            !m_UdpBuckets[source].Take(now, m_Options.m_UdpRate, m_Options.m_UdpBurst)) {
            m_Counters.Refuse(REFUSED_UDP_RATE, now);
            continue;
        }
        if (static_cast<size_t>(got) > MP::kMaxDatagramBytes) {
            m_Counters.Refuse(REFUSED_OVERSIZED_DATAGRAM, now);
            continue;
        }
        // Introductions are told apart here by tag and kind; what is left goes to the registry.
        // The length test keeps the comparison within received bytes.
        if (got >= 4 && std::memcmp(buffer, "QVM", 3) == 0 && buffer[3] == MP::HOST_INTRODUCE) {
            Introduce(buffer, static_cast<size_t>(got), ip, port, now);
            continue;
        }
        std::vector<uint8_t> reply;
        m_Registry.HandleDatagram(buffer, static_cast<size_t>(got), ip, port, now, reply);
        if (!reply.empty())
            sendto(m_UdpSocket, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), size);
    }
}

void MatchServer::Introduce(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port, double now)
{
    std::vector<MatchIntroducer::Datagram> out;
    if (!m_Introducer.Introduce(m_Registry, m_Counters, bytes, length, ip, port, now, out))
        return;
    // Both go out from m_UdpSocket. m_Ip is already in network byte order, the port is not.
    for (const MatchIntroducer::Datagram& datagram : out) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = datagram.m_Ip;
        to.sin_port = htons(datagram.m_Port);
        sendto(m_UdpSocket, datagram.m_Bytes.data(), datagram.m_Bytes.size(), 0,
               reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
}

void MatchServer::Accept(double now)
{
    // Bounded so that a rush of connects cannot hold up the round. Refused connections are
    // accepted and then closed, so they do not fill the listen queue.
    for (int32_t i = 0; i < 64; ++i) {
        sockaddr_in from{};
        socklen_t size = sizeof(from);
        const int fd = accept(m_TcpSocket, reinterpret_cast<sockaddr*>(&from), &size);
        if (fd < 0)
            return;
        const uint32_t ip = from.sin_addr.s_addr;
        // REFUSED_COUNT stands for not refused. The token is taken first, so a connection turned
        // away for a full table still uses up its address's allowance.
        Refusal refusal = REFUSED_COUNT;
        if (!m_TcpBuckets[ip].Take(now, m_Options.m_TcpRate, m_Options.m_TcpBurst))
            refusal = REFUSED_TCP_RATE;
        else if (m_Connections.size() >= m_Options.m_MaxConnections)
            refusal = REFUSED_CONNECTIONS_FULL;
        else if (m_ConnectionsPerAddress[ip] >= m_Options.m_MaxConnectionsPerAddress)
            refusal = REFUSED_ADDRESS_CONNECTIONS;
        if (refusal != REFUSED_COUNT || !SetNonBlocking(fd)) {
            if (refusal != REFUSED_COUNT)
                m_Counters.Refuse(refusal, now);
            close(fd);
            continue;
        }
        ++m_ConnectionsPerAddress[ip];
        m_Connections[fd].m_Ip = ip;
    }
}

// Takes up to 4096 bytes a round and rebuilds lines from them; an unfinished line waits in m_In
// for the next read. False means close.
bool MatchServer::ReadConnection(int fd, Connection& connection, double now)
{
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof(buffer), 0);
    if (got == 0)
        return false;
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    for (ssize_t i = 0; i < got; ++i) {
        const char c = buffer[i];
        if (c == '\n') {
            if (!connection.m_bDiscarding) {
                std::string line;
                line.swap(connection.m_In);
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                if (!HandleLine(fd, connection, line, now))
                    return false;
            }
            connection.m_bDiscarding = false;
            connection.m_In.clear();
            continue;
        }
        if (connection.m_bDiscarding)
            continue;
        // A line of exactly kMaxLineBytes passes; one more byte makes it too long. A chat
        // connection is then closed, while another loses the line up to its newline and goes on.
        if (connection.m_In.size() >= MP::kMaxLineBytes) {
            m_Counters.Refuse(connection.m_bChat ? REFUSED_CHAT_LONG : REFUSED_LONG_LINE, now);
            if (connection.m_bChat)
                return false;
            connection.m_bDiscarding = true;
            connection.m_In.clear();
            continue;
        }
        connection.m_In += c;
    }
    // Closes a connection whose unsent output piles up. The test comes before the flush, so the
    // answers to one read, a whole list included, have to fit the limit.
    return connection.m_Out.size() <= m_Options.m_MaxPendingOutput;
}

// Builds kind, id and a tail. The tail is kept in the listing for the last key text asked for, so
// a change sent to many browsers with the same keys is formatted once; SetKeys drops it when the
// keys change.
void AppendListingLine(std::string& out, const char* kind, const MatchListing& listing,
                       const std::vector<std::string>& keys, const std::string& keyText)
{
    out += kind;
    out += '\t';
    out += std::to_string(listing.m_Id);
    // The rest of the line is the same for every browser asking the same keys.
    if (!listing.m_bLineCached || listing.m_LineKeys != keyText) {
        // The empty first field makes the joined tail begin with the separator that follows the
        // id.
        std::vector<std::string> fields = {std::string(), MP::AddressText(listing.m_Ip, listing.m_Port),
                                           listing.m_PrivateAddress};
        for (const auto& [name, value] : listing.m_Keys) {
            bool wanted = keys.empty();
            // Player keys ("player_0") go with their base name ("player_").
            const size_t underscore = name.rfind('_');
            // For the name player_0 the underscore is at 6, so a key of 7 characters equal to its
            // first 7, player_, takes it; the key player does not.
            for (const std::string& key : keys)
                wanted = wanted || key == name ||
                         (underscore != std::string::npos && key.size() == underscore + 1 &&
                          name.compare(0, underscore + 1, key) == 0);
            if (wanted)
                fields.push_back(name + "=" + value);
        }
        listing.m_LineTail = MP::JoinLine(fields) + "\n";
        listing.m_LineKeys = keyText;
        listing.m_bLineCached = true;
    }
    out += listing.m_LineTail;
}

// Answers are queued in m_Out. False comes only from the chat; other refused or malformed requests
// leave the connection open.
bool MatchServer::HandleLine(int fd, Connection& connection, const std::string& line, double now)
{
    const std::vector<std::string> fields = MP::SplitLine(line);
    const std::string& command = fields[0];
    // Chat lines count against their connection's own allowance: many
    // players may chat from one address.
    if (command == "SAY" && m_Chat.IsMember(fd)) {
        connection.m_bChat = true;
        return m_Chat.HandleLine(fd, fields, now);
    }
    // This allowance is shared by new connections and the lines of every connection from the
    // address. A line beyond it is dropped without an answer.
    if (!m_TcpBuckets[connection.m_Ip].Take(now, m_Options.m_TcpRate, m_Options.m_TcpBurst)) {
        m_Counters.Refuse(REFUSED_TCP_RATE, now);
        return true;
    }
    if (MatchChatRoom::IsChatCommand(command)) {
        connection.m_bChat = true;
        return m_Chat.HandleLine(fd, fields, now);
    }
    if (command == "HELLO" && fields.size() == 2) {
        // The browser learns its public address as the server sees it.
        connection.m_Out += fields[1] == m_Options.m_Limits.m_Game
                                ? MP::JoinLine({"OK", MP::IpText(connection.m_Ip)}) + "\n"
                                : "ERR\tunknown game\n";
    } else if (command == "LIST" && fields.size() == 3) {
        // Parsed before the connection is touched, so a bad filter leaves the browser's former
        // list and its updates running.
        MatchFilter filter;
        if (!MatchFilter::Parse(fields[2], filter)) {
            m_Counters.Refuse(REFUSED_BAD_LINE, now);
            connection.m_Out += "ERR\tbad filter\n";
            return true;
        }
        // From now on OnListingChange reports changes to this connection. m_Visible is emptied
        // because the new list replaces the old one.
        connection.m_bListing = true;
        connection.m_Filter = filter;
        connection.m_Keys.clear();
        connection.m_KeyText = fields[1];
        connection.m_Visible.clear();
        size_t start = 0;
        // Splits at commas, skipping empty names: hostname,,gamever gives two keys, and a trailing
        // comma adds none. An empty text gives no keys, which AppendListingLine takes as all of
        // them.
        while (start <= fields[1].size() && !fields[1].empty() && connection.m_Keys.size() < MP::kMaxKeys) {
            const size_t comma = fields[1].find(',', start);
            const size_t end = comma == std::string::npos ? fields[1].size() : comma;
            if (end > start)
                connection.m_Keys.push_back(fields[1].substr(start, end - start));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
        for (const auto& [id, listing] : m_Registry.GetListings()) {
            if (!filter.Matches(listing))
                continue;
            connection.m_Visible.insert(id);
            AppendListingLine(connection.m_Out, "ADD", listing, connection.m_Keys, connection.m_KeyText);
        }
        connection.m_Out += "COMPLETE\n";
    } else if (command == "GET" && fields.size() == 2) {
        // Every key of one listing the browser was shown.
        const uint32_t id = static_cast<uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 10));
        auto listing = m_Registry.GetListings().find(id);
        if (listing != m_Registry.GetListings().end() && connection.m_Visible.count(id)) {
            // Not cached: it would push out the list's usual form.
            MatchListing copy = listing->second;
            copy.m_bLineCached = false;
            AppendListingLine(connection.m_Out, "UPDATE", copy, {}, std::string());
        }
    } else if (command == "STATS" && fields.size() == 1) {
        connection.m_Out += "STATS\t" + m_Counters.Text() +
                            "\tlistings=" + std::to_string(m_Registry.GetListings().size()) +
                            "\tpending=" + std::to_string(m_Registry.GetPendingCount()) +
                            "\tintroduced=" + std::to_string(m_Introducer.GetIntroduced()) +
                            "\tchatters=" + std::to_string(m_Chat.GetMemberCount()) + "\n";
    } else {
        m_Counters.Refuse(REFUSED_BAD_LINE, now);
        connection.m_Out += "ERR\tbad request\n";
    }
    return true;
}

// Keeps each browser's view in step by comparing what it was shown with what its filter passes
// now. With numplayers >= 2, a game going from 1 to 2 players is an ADD, to 3 an UPDATE, and back
// to 1 a REMOVE although it is still listed.
void MatchServer::OnListingChange(ListingChange change, const MatchListing& listing)
{
    for (auto& [fd, connection] : m_Connections) {
        if (!connection.m_bListing)
            continue;
        const bool was = connection.m_Visible.count(listing.m_Id) > 0;
        const bool is = change != LISTING_REMOVED && connection.m_Filter.Matches(listing);
        if (is) {
            connection.m_Visible.insert(listing.m_Id);
            AppendListingLine(connection.m_Out, was ? "UPDATE" : "ADD", listing, connection.m_Keys,
                              connection.m_KeyText);
        } else if (was) {
            connection.m_Visible.erase(listing.m_Id);
            connection.m_Out += MP::JoinLine({"REMOVE", std::to_string(listing.m_Id)}) + "\n";
        }
    }
}

// Sends as much as the socket takes and keeps the rest in m_Out for a later round. False is for a
// broken connection.
bool MatchServer::Flush(int fd, Connection& connection)
{
    while (!connection.m_Out.empty()) {
        const ssize_t sent = send(fd, connection.m_Out.data(), connection.m_Out.size(), MSG_NOSIGNAL);
        if (sent < 0)
            return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.m_Out.erase(0, static_cast<size_t>(sent));
    }
    return connection.m_Out.size() <= m_Options.m_MaxPendingOutput;
}

// Callers must not use their Connection reference afterwards. The socket is closed last because
// its number may be given to the next connection, and by then the chat and the map must have
// forgotten it.
void MatchServer::Close(int fd)
{
    auto found = m_Connections.find(fd);
    if (found == m_Connections.end())
        return;
    m_Chat.Remove(fd);
    if (--m_ConnectionsPerAddress[found->second.m_Ip] <= 0)
        m_ConnectionsPerAddress.erase(found->second.m_Ip);
    m_Connections.erase(found);
    close(fd);
}

// A bucket that is full again behaves just like a new one, so dropping it loses nothing and makes
// room for other sources. At rate 2 and burst 10, one with 4 tokens can go after 3 quiet seconds.
void MatchServer::ForgetQuietSources(double now)
{
    for (auto it = m_UdpBuckets.begin(); it != m_UdpBuckets.end();)
        it =
            it->second.IsFull(now, m_Options.m_UdpRate, m_Options.m_UdpBurst) ? m_UdpBuckets.erase(it) : ++it;
    for (auto it = m_TcpBuckets.begin(); it != m_TcpBuckets.end();)
        it =
            it->second.IsFull(now, m_Options.m_TcpRate, m_Options.m_TcpBurst) ? m_TcpBuckets.erase(it) : ++it;
}

} // namespace matchserver
