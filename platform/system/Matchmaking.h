#pragma once
// The matchmaking service as the game sees it: an availability check before an
// internet game is hosted, the query-and-reporting object that answers the
// queries of game browsers with the hosting game's key values, and the NAT
// negotiation that lets a joining player behind a router reach the host. All
// of it shares the game's own UDP socket: the owner hands over the datagrams
// the game's transport does not recognise and gives a send function for the
// answers, so nothing here opens a socket of its own.
//
// The LAN form (LanMatchmaking.h) needs no server; a matchmaking server of our
// own for internet games implements the same interfaces.
//
// Every object here is entered only under the owner's network lock.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Key numbers every game shares; games register their own from 50 upwards.
enum MatchmakingKey : int32_t {
    KEY_HOSTNAME = 1,
    KEY_GAMEVER = 3,
    KEY_NUMPLAYERS = 8,
    KEY_MAXPLAYERS = 10,
    KEY_GAMEMODE = 11,
    KEY_PASSWORD = 19,
    KEY_PLAYER = 21,
    KEY_PING = 24,
};
// Keys travel as one byte.
constexpr int32_t kMaxMatchmakingKey = 254;

enum MatchmakingKeyType : int32_t { KEYTYPE_SERVER = 0, KEYTYPE_PLAYER = 1, KEYTYPE_TEAM = 2 };

// What an availability check answers; 0 while it runs. Any other value is an
// error of its own.
enum AvailabilityResult : int32_t {
    AVAILABILITY_PENDING = 0,
    AVAILABILITY_AVAILABLE = 1,
    AVAILABILITY_UNSUPPORTED = 2,
    AVAILABILITY_TEMPORARILY_UNAVAILABLE = 3,
};

// Progress states a NAT negotiation reports.
enum NatProgressState : int32_t { NAT_PROGRESS_ACKNOWLEDGED = 1, NAT_PROGRESS_DIRECT = 2 };
// Begin's error when there is no service to negotiate through.
constexpr int32_t kNatErrorNoService = 1;

// Sends one datagram from the game socket; ip in network byte order, port as
// the socket reports it. True when the socket took it.
using DatagramSendFn = std::function<bool(uint32_t ip, uint16_t port, const void* bytes, size_t length)>;

// The names of the keys: the shared ones built in, a game's own registered.
class MatchmakingKeyNames {
public:
    MatchmakingKeyNames();
    // False, changing nothing, for a key outside 0-254 or an empty name.
    bool RegisterKey(int32_t key, const std::string& name);
    // "" for a key without name.
    const std::string& GetKeyName(int32_t key) const;

private:
    std::map<int32_t, std::string> m_Names;
};

// The hosting game's side of a query: which keys it reports and their values.
class IQueryResponder {
public:
    virtual ~IQueryResponder() = default;
    // The keys of a type in the order they are reported.
    virtual void ListKeys(int32_t keyType, std::vector<int32_t>& keys) = 0;
    virtual std::string AnswerServerKey(int32_t key) = 0;
    virtual std::string AnswerPlayerKey(int32_t key, int32_t index) = 0;
    // How many players (KEYTYPE_PLAYER) there are to report.
    virtual int32_t CountKeys(int32_t keyType) = 0;
    // The reporting side failed; text says how.
    virtual void OnReportingError(int32_t error, const std::string& text) {}
    // The service introduced a joining player with this cookie: the host
    // begins its side of the NAT negotiation.
    virtual void OnNatNegotiationRequest(int32_t cookie) {}
};

// Reports one hosting game and answers the queries about it.
class IQueryReporting {
public:
    virtual ~IQueryReporting() = default;
    // Periodic work (heartbeats to a server); nothing on a LAN.
    virtual void Think() = 0;
    // A datagram that begins 0xFE 0xFD; bytes[length] is 0.
    virtual void HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) = 0;
    // No further reports or answers.
    virtual void Stop() = 0;
};

// The NAT negotiation of one joining client at a time.
class INatNegotiation {
public:
    using ProgressFn = std::function<void(int32_t state)>;
    using CompletedFn = std::function<void(int32_t result)>;

    virtual ~INatNegotiation() = default;
    // Starts the host's side for the cookie the service sent; 0 when it runs,
    // else an error (the callbacks are then never called).
    virtual int32_t Begin(int32_t cookie, const DatagramSendFn& send, ProgressFn progress,
                          CompletedFn completed) = 0;
    // A negotiation datagram (it begins with kNatMagic).
    virtual void HandlePacket(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) = 0;
    virtual void Think() = 0;

    // The six bytes every negotiation datagram begins with.
    static constexpr uint8_t kNatMagic[6] = {0xFD, 0xFC, 'Q', 'V', 'N', 'T'};
    static bool IsNatPacket(const uint8_t* bytes, size_t length);
};

// The room a game is hosted in on a matchmaking server; it then answers the
// queries itself and reports through the room.
class IMatchmakingPeer {
public:
    virtual ~IMatchmakingPeer() = default;
    virtual void Think() = 0;
    virtual void HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) = 0;
    virtual void HandleNatPacket(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) = 0;
    // The room stops reporting the game.
    virtual void ReleaseReporting() = 0;
};

// Polled until it answers; see AvailabilityResult.
class IAvailabilityCheck {
public:
    virtual ~IAvailabilityCheck() = default;
    virtual int32_t Poll() = 0;
    // This machine's public IPv4 address as the service saw it; "" when unknown.
    virtual std::string GetSeenAddress() const { return std::string(); }
};

class IMatchmakingService {
public:
    virtual ~IMatchmakingService() = default;
    virtual std::unique_ptr<IAvailabilityCheck> StartAvailabilityCheck(const std::string& gameName) = 0;
    // Null when reporting cannot start.
    virtual std::unique_ptr<IQueryReporting> StartReporting(IQueryResponder& responder,
                                                            DatagramSendFn send) = 0;
    virtual INatNegotiation& GetNatNegotiation() = 0;
    // The room the game is hosted in; null when there is none (on a LAN).
    virtual IMatchmakingPeer* GetPeer() { return nullptr; }
    MatchmakingKeyNames& GetKeyNames() { return m_KeyNames; }

private:
    MatchmakingKeyNames m_KeyNames;
};

} // namespace platform
