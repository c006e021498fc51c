/*
 * Talks to the matchmaking server for both ends of a match: a host keeps its game listed by
 * datagrams, a browser reads the listings over TCP, and a short TCP greeting tells whether the
 * service can be used. Progress is made only when the owner calls Poll or Think again and again;
 * the TCP classes queue outgoing text in one string and gather incoming text in another until a
 * newline completes a line. Reporting borrows the negotiation object held by InternetMatchmaking,
 * so it has to be stopped or destroyed before that owner goes away.
 */
#include "platform/system/InternetMatchmaking.h"

#include "platform/system/MatchSocket.h"
#include "platform/system/PlatformLog.h"
#include "platform/system/SystemRandom.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace MP = MatchProtocol;
using MatchSocket::ConnectTo;
using MatchSocket::ReceiveSome;
using MatchSocket::SendSome;

namespace {

// Gives 16 lowercase hex digits, two for each of the 8 bytes. Registration, challenge echo and
// removal all carry this text, so one reporting object keeps the same token for its whole life.
std::string MakeToken()
{
    uint8_t bytes[8] = {};
    if (!ReadSystemRandom(bytes, sizeof(bytes)))
        LogWarning("InternetQueryReporting: No system random bytes for the listing's token.\n");
    // Each snprintf writes two digits and a terminator that the next call overwrites; the last one
    // starts at offset 14 and ends the text at index 16, hence 17 characters.
    char text[17] = {};
    for (size_t i = 0; i < sizeof(bytes); ++i)
        std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return text;
}

// Bounds the unfinished line kept in m_In, so a stream without newlines cannot grow it without
// end.
constexpr size_t kMaxListLine = 64 * 1024;

} // namespace

// Tries a numeric address first, so the lookup, which can block the caller, is made only for
// names. The port may already be set when the lookup fails, so use the outputs only after true.
bool ResolveServerAddress(const std::string& text, uint32_t& ip, uint16_t& port)
{
    if (MP::ParseAddress(text, ip, port))
        return true;
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        LogWarning("ResolveServerAddress: \"%s\" is not host:port.\n", text.c_str());
        return false;
    }
    uint32_t unused = 0;
    if (!MP::ParseAddress("0.0.0.0" + text.substr(colon), unused, port))
        return false;
    // Asking for AF_INET alone makes the cast to sockaddr_in below valid; the first result is
    // taken.
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(text.substr(0, colon).c_str(), nullptr, &hints, &found) != 0 || !found) {
        LogWarning("ResolveServerAddress: %s does not resolve.\n", text.c_str());
        return false;
    }
    ip = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

// ------------------------------------------------------------ availability

InternetAvailabilityCheck::InternetAvailabilityCheck(const InternetMatchmakingConfig& config,
                                                     const std::string& gameName)
{
    // Set before the lookup and the connect, so time spent there counts against the timeout. The
    // cast turns fractional seconds into the clock's own ticks.
    m_Deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(config.m_AvailabilityTimeout));
    if (config.m_Server.empty()) {
        m_Result = AVAILABILITY_UNSUPPORTED;
        return;
    }
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!ResolveServerAddress(config.m_Server, ip, port) || (m_Socket = ConnectTo(ip, port)) < 0) {
        m_Result = AVAILABILITY_TEMPORARILY_UNAVAILABLE;
        return;
    }
    m_Request = MP::JoinLine({"HELLO", gameName}) + "\n";
}

InternetAvailabilityCheck::~InternetAvailabilityCheck()
{
    if (m_Socket >= 0)
        close(m_Socket);
}

// Closes the connection as soon as the outcome is known and stores the result, which later Poll
// calls return without touching a socket.
int32_t InternetAvailabilityCheck::Finish(int32_t result)
{
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
    m_Result = result;
    return result;
}

int32_t InternetAvailabilityCheck::Poll()
{
    if (m_Result != AVAILABILITY_PENDING)
        return m_Result;
    // Both directions are served on each poll, since the greeting may go out in pieces and the
    // answer may arrive in pieces.
    if (!SendSome(m_Socket, m_Request) || !ReceiveSome(m_Socket, m_Answer))
        return Finish(AVAILABILITY_TEMPORARILY_UNAVAILABLE);
    const size_t end = m_Answer.find('\n');
    if (end != std::string::npos) {
        const std::vector<std::string> fields = MP::SplitLine(m_Answer.substr(0, end));
        if (fields[0] != "OK")
            return Finish(AVAILABILITY_UNSUPPORTED);
        m_SeenAddress = fields.size() > 1 ? fields[1] : std::string();
        return Finish(AVAILABILITY_AVAILABLE);
    }
    // Checked after the received text, so a complete answer read in this very poll still wins over
    // an expired deadline.
    if (std::chrono::steady_clock::now() >= m_Deadline)
        return Finish(AVAILABILITY_TEMPORARILY_UNAVAILABLE);
    return AVAILABILITY_PENDING;
}

// --------------------------------------------------------------- reporting

InternetQueryReporting::InternetQueryReporting(const InternetMatchmakingConfig& config, uint32_t serverIp,
                                               uint16_t serverPort, const MatchmakingKeyNames& names,
                                               IQueryResponder& responder, DatagramSendFn send)
    : m_Config(config), m_ServerIp(serverIp), m_ServerPort(serverPort), m_Names(names),
      m_Responder(responder), m_Send(send), m_Lan(responder, send), m_Token(MakeToken())
{
}

// Only detaches the request handler. The removal datagram is sent by Stop, so destroying a started
// object without Stop leaves the server untold.
InternetQueryReporting::~InternetQueryReporting()
{
    SetNatNegotiation(nullptr);
}

// The handler captures this, so it must be taken off the old negotiation before switching to
// another one or being destroyed; otherwise an introduction would call into a dead object.
void InternetQueryReporting::SetNatNegotiation(InternetNatNegotiation* nat)
{
    if (m_pNat)
        m_pNat->SetRequestHandler(nullptr);
    m_pNat = nat;
    if (m_pNat)
        m_pNat->SetRequestHandler([this](int32_t cookie) {
            if (!m_bStopped)
                m_Responder.OnNatNegotiationRequest(cookie);
        });
}

// Lists the server keys first, then the keys of player 0, player 1 and so on, with the index
// appended: a key named "score_" becomes "score_0" and "score_1". The order matters twice: Think
// compares whole lists to detect a change, and SendRegistration cuts from the end, so the last
// players lose their keys first. Keys without a name are skipped.
MP::KeyValues InternetQueryReporting::CollectKeys()
{
    MP::KeyValues values;
    std::vector<int32_t> keys;
    m_Responder.ListKeys(KEYTYPE_SERVER, keys);
    for (int32_t key : keys) {
        const std::string& name = m_Names.GetKeyName(key);
        if (!name.empty())
            values.emplace_back(name, m_Responder.AnswerServerKey(key));
    }
    keys.clear();
    m_Responder.ListKeys(KEYTYPE_PLAYER, keys);
    // At most 32 players are reported; a count of 40 gives indexes 0 to 31.
    const int32_t players = std::min(m_Responder.CountKeys(KEYTYPE_PLAYER), 32);
    for (int32_t player = 0; player < players; ++player)
        for (int32_t key : keys) {
            const std::string& name = m_Names.GetKeyName(key);
            if (!name.empty())
                values.emplace_back(name + std::to_string(player), m_Responder.AnswerPlayerKey(key, player));
        }
    return values;
}

void InternetQueryReporting::SendRegistration(const MP::KeyValues& keys)
{
    // Trimming works on a copy, so m_LastKeys keeps the full values and Think compares like with
    // like.
    MP::KeyValues sent = keys;
    for (auto& [name, value] : sent)
        if (value.size() > MP::kMaxKeyBytes)
            value.resize(MP::kMaxKeyBytes);
    if (sent.size() > MP::kMaxKeys)
        sent.resize(MP::kMaxKeys);
    const std::string privateAddress =
        m_Config.m_PrivateIp ? MP::AddressText(m_Config.m_PrivateIp, m_Config.m_PrivatePort) : std::string();
    std::vector<uint8_t> datagram;
    // Keys that do not fit one datagram are left out from the end.
    while (true) {
        // The size is known only once the datagram is built, so it is rebuilt after each dropped
        // key. An empty key list ends the loop whatever the size.
        datagram = MP::BuildRegister(m_Config.m_Game, m_Config.m_GameKey, m_Token, privateAddress, sent);
        if (datagram.size() <= MP::kMaxDatagramBytes || sent.empty())
            break;
        sent.pop_back();
    }
    if (!m_Send(m_ServerIp, m_ServerPort, datagram.data(), datagram.size()))
        LogWarning("InternetQueryReporting: Could not send the registration.\n");
    // Counted and timed even when the send failed, so the next try waits for the heartbeat or a
    // key change instead of following on every frame.
    ++m_Registrations;
    m_LastSent = std::chrono::steady_clock::now();
}

// Sends when the heartbeat is due or the keys differ from the last ones sent. With a period of 20
// seconds, a change noticed at second 5 is sent then and moves the next heartbeat to second 25,
// because it counts from the last send.
void InternetQueryReporting::Think()
{
    if (m_bStopped)
        return;
    const auto now = std::chrono::steady_clock::now();
    const bool due =
        !m_bStarted || now - m_LastSent >= std::chrono::duration<double>(m_Config.m_HeartbeatPeriod);
    // The keys are looked at a few times a second, not every frame.
    if (!due && now - m_LastChecked < std::chrono::milliseconds(250))
        return;
    m_LastChecked = now;
    MP::KeyValues keys = CollectKeys();
    if (!due && keys == m_LastKeys)
        return;
    m_bStarted = true;
    m_LastKeys = keys;
    SendRegistration(keys);
}

// Receives both server challenges and LAN queries. A well-formed challenge from another address is
// dropped here and not passed on to the LAN side.
void InternetQueryReporting::HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port)
{
    if (m_bStopped)
        return;
    uint8_t challenge[MP::kChallengeBytes];
    if (MP::ParseChallenge(bytes, length, challenge)) {
        // Only the server's challenge is answered.
        if (ip != m_ServerIp || port != m_ServerPort)
            return;
        const std::vector<uint8_t> echo = MP::BuildEcho(m_Token, challenge);
        m_Send(ip, port, echo.data(), echo.size());
        m_bEchoed = true;
        return;
    }
    m_Lan.HandleQuery(bytes, length, ip, port);
}

void InternetQueryReporting::Stop()
{
    if (m_bStopped)
        return;
    // Set first, so Think, HandleQuery and a second Stop do nothing from here on.
    m_bStopped = true;
    SetNatNegotiation(nullptr);
    m_Lan.Stop();
    // Without a registration there is no listing to remove.
    if (m_bStarted) {
        const std::vector<uint8_t> remove = MP::BuildRemove(m_Token);
        m_Send(m_ServerIp, m_ServerPort, remove.data(), remove.size());
    }
}

// ----------------------------------------------------------------- service

InternetMatchmaking::InternetMatchmaking(const InternetMatchmakingConfig& config)
    : m_Config(config), m_Nat(0, 0)
{
    // Resolved once, here; if that fails the negotiation keeps server address 0, for which Begin
    // returns kNatErrorNoService.
    uint32_t ip = 0;
    uint16_t port = 0;
    // Without a server the negotiation fails at its start, as on a LAN.
    if (!m_Config.m_Server.empty() && ResolveServerAddress(m_Config.m_Server, ip, port))
        m_Nat.SetServer(ip, port);
}

std::unique_ptr<IAvailabilityCheck> InternetMatchmaking::StartAvailabilityCheck(const std::string& gameName)
{
    return std::make_unique<InternetAvailabilityCheck>(m_Config, gameName);
}

std::unique_ptr<IQueryReporting> InternetMatchmaking::StartReporting(IQueryResponder& responder,
                                                                     DatagramSendFn send)
{
    uint32_t ip = 0;
    uint16_t port = 0;
    if (!send || m_Config.m_Server.empty() || !ResolveServerAddress(m_Config.m_Server, ip, port))
        return nullptr;
    // The new object copies the configuration but keeps references to the key names and the
    // responder, so both must outlive it.
    auto reporting = std::make_unique<InternetQueryReporting>(m_Config, ip, port, GetKeyNames(), responder,
                                                              std::move(send));
    reporting->SetNatNegotiation(&m_Nat);
    return reporting;
}

// -------------------------------------------------------------------- list

const std::string& ListedGame::GetKey(const std::string& name) const
{
    // A static empty string gives the returned reference something lasting to point to when
    // nothing matches.
    static const std::string s_None;
    for (const auto& [key, value] : m_Keys)
        if (key == name)
            return value;
    return s_None;
}

InternetGameList::InternetGameList(const InternetMatchmakingConfig& config) : m_Config(config)
{
}

InternetGameList::~InternetGameList()
{
    Stop();
}

// Only queues the LIST request; Think sends it. A failure here is told by the return value alone,
// not through onChange.
bool InternetGameList::Start(const std::vector<std::string>& keys, const std::string& filter,
                             ChangeFn onChange)
{
    Stop();
    m_OnChange = std::move(onChange);
    uint32_t ip = 0;
    uint16_t port = 0;
    if (m_Config.m_Server.empty() || !ResolveServerAddress(m_Config.m_Server, ip, port) ||
        (m_Socket = ConnectTo(ip, port)) < 0) {
        LogWarning("InternetGameList: Cannot reach the matchmaking server.\n");
        return false;
    }
    // Joins the key names with commas and no trailing one: "map" and "mode" become "map,mode".
    std::string names;
    for (const std::string& key : keys)
        names += (names.empty() ? "" : ",") + key;
    m_Out = MP::JoinLine({"LIST", names, filter}) + "\n";
    return true;
}

void InternetGameList::Stop()
{
    if (m_Socket >= 0)
        close(m_Socket);
    m_Socket = -1;
    m_In.clear();
    m_Out.clear();
}

void InternetGameList::UpdateGame(uint32_t id)
{
    if (m_Socket >= 0)
        m_Out += MP::JoinLine({"GET", std::to_string(id)}) + "\n";
}

// Stops before calling the handler, so IsListing is already false there and the line loop in Think
// ends.
void InternetGameList::Fail()
{
    Stop();
    if (m_OnChange)
        m_OnChange(false, CHANGE_CLEAR, ListedGame());
}

void InternetGameList::Think()
{
    if (m_Socket < 0)
        return;
    if (!SendSome(m_Socket, m_Out) || !ReceiveSome(m_Socket, m_In)) {
        LogWarning("InternetGameList: The matchmaking server closed the list.\n");
        Fail();
        return;
    }
    // A handler called from HandleLine may stop the list, which clears m_In and closes the socket,
    // so the socket is tested before each search. Each line is passed as a copy and survives that
    // clearing.
    size_t start = 0;
    for (size_t end; m_Socket >= 0 && (end = m_In.find('\n', start)) != std::string::npos; start = end + 1)
        HandleLine(m_In.substr(start, end - start));
    if (m_Socket < 0)
        return;
    // Finished lines are removed in one go; a partial line such as "REM" stays until the rest
    // arrives.
    m_In.erase(0, start);
    if (m_In.size() > kMaxListLine) {
        LogWarning("InternetGameList: A line of the list is too long.\n");
        Fail();
    }
}

// Turns one server line into one call of the handler. Unknown kinds and lines with too few fields
// are ignored, and an id that is not a number reads as 0.
void InternetGameList::HandleLine(const std::string& line)
{
    const std::vector<std::string> fields = MP::SplitLine(line);
    const std::string& kind = fields[0];
    ListedGame game;
    if (fields.size() >= 2)
        game.m_Id = static_cast<uint32_t>(std::strtoul(fields[1].c_str(), nullptr, 10));
    if ((kind == "ADD" || kind == "UPDATE") && fields.size() >= 4) {
        game.m_PublicAddress = fields[2];
        game.m_PrivateAddress = fields[3];
        // Fields from the fifth on are keys, split at the first equals sign: "map=a=b" gives key
        // "map" and value "a=b". A field without one is skipped.
        for (size_t i = 4; i < fields.size(); ++i) {
            const size_t equals = fields[i].find('=');
            if (equals != std::string::npos)
                game.m_Keys.emplace_back(fields[i].substr(0, equals), fields[i].substr(equals + 1));
        }
        m_OnChange(true, kind == "ADD" ? CHANGE_ADD : CHANGE_UPDATE, game);
    } else if (kind == "REMOVE" && fields.size() == 2) {
        m_OnChange(true, CHANGE_REMOVE, game);
    } else if (kind == "COMPLETE") {
        m_OnChange(true, CHANGE_COMPLETE, game);
    } else if (kind == "ERR") {
        LogWarning("InternetGameList: The server refused the list: %s.\n",
                   fields.size() > 1 ? fields[1].c_str() : "");
        Fail();
    }
}

} // namespace platform
