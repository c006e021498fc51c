#pragma once
// Matchmaking through our matchmaking server (matchserver/, wire forms in
// MatchServerProtocol.h). The availability check asks the server over TCP;
// reporting sends the hosting game's keys from the game's own socket as its
// registration and heartbeat, echoes the server's challenge, and still
// answers LAN queries; InternetGameList is the browser's list of the games
// the server holds. NAT negotiation goes through the server's introduction
// (InternetNatNegotiation.h): while the game is reported, an introduced
// joiner reaches the host's OnNatNegotiationRequest.
#include "platform/system/InternetNatNegotiation.h"
#include "platform/system/LanMatchmaking.h"
#include "platform/system/MatchServerProtocol.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct InternetMatchmakingConfig {
    // "host:port" of the server (UDP and TCP share the port); empty for none.
    std::string m_Server;
    std::string m_Game = "qvnegame";
    std::string m_GameKey = "Kq7vM2";
    double m_HeartbeatPeriod = 20.0;
    double m_AvailabilityTimeout = 5.0;
    // What the host reports as its address inside its own network.
    uint32_t m_PrivateIp = 0;
    uint16_t m_PrivatePort = 0;
};

// "host:port" to an IPv4 address (network byte order) and port; a host name
// is looked up. False (logged) when it does not resolve.
bool ResolveServerAddress(const std::string& text, uint32_t& ip, uint16_t& port);

class InternetAvailabilityCheck : public IAvailabilityCheck {
public:
    InternetAvailabilityCheck(const InternetMatchmakingConfig& config, const std::string& gameName);
    ~InternetAvailabilityCheck() override;
    int32_t Poll() override;
    std::string GetSeenAddress() const override { return m_SeenAddress; }

private:
    int32_t Finish(int32_t result);

    std::string m_SeenAddress;
    int m_Socket = -1;
    int32_t m_Result = AVAILABILITY_PENDING;
    std::string m_Request;
    std::string m_Answer;
    std::chrono::steady_clock::time_point m_Deadline;
};

class InternetQueryReporting : public IQueryReporting {
public:
    InternetQueryReporting(const InternetMatchmakingConfig& config, uint32_t serverIp, uint16_t serverPort,
                           const MatchmakingKeyNames& names, IQueryResponder& responder, DatagramSendFn send);
    ~InternetQueryReporting() override;
    // The negotiation whose introductions reach the responder while this reports.
    void SetNatNegotiation(InternetNatNegotiation* nat);
    // Registers at once; then again every heartbeat period, and soon after
    // the keys change.
    void Think() override;
    void HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) override;
    void Stop() override;

    const std::string& GetToken() const { return m_Token; }
    int32_t GetRegistrationCount() const { return m_Registrations; }
    bool IsEchoed() const { return m_bEchoed; }

private:
    MatchProtocol::KeyValues CollectKeys();
    void SendRegistration(const MatchProtocol::KeyValues& keys);

    InternetMatchmakingConfig m_Config;
    uint32_t m_ServerIp = 0;
    uint16_t m_ServerPort = 0;
    const MatchmakingKeyNames& m_Names;
    IQueryResponder& m_Responder;
    DatagramSendFn m_Send;
    InternetNatNegotiation* m_pNat = nullptr;
    LanQueryReporting m_Lan;
    std::string m_Token;
    MatchProtocol::KeyValues m_LastKeys;
    std::chrono::steady_clock::time_point m_LastSent{};
    std::chrono::steady_clock::time_point m_LastChecked{};
    bool m_bStarted = false;
    bool m_bStopped = false;
    bool m_bEchoed = false;
    int32_t m_Registrations = 0;
};

class InternetMatchmaking : public IMatchmakingService {
public:
    explicit InternetMatchmaking(const InternetMatchmakingConfig& config);
    std::unique_ptr<IAvailabilityCheck> StartAvailabilityCheck(const std::string& gameName) override;
    // Null when no server is set or its address does not resolve.
    std::unique_ptr<IQueryReporting> StartReporting(IQueryResponder& responder, DatagramSendFn send) override;
    INatNegotiation& GetNatNegotiation() override { return m_Nat; }
    const InternetMatchmakingConfig& GetConfig() const { return m_Config; }
    // The port the game socket listens on; reporting started later reports it.
    void SetPrivatePort(uint16_t port) { m_Config.m_PrivatePort = port; }

private:
    InternetMatchmakingConfig m_Config;
    InternetNatNegotiation m_Nat;
};

// One game the server lists.
struct ListedGame {
    uint32_t m_Id = 0;
    std::string m_PublicAddress;
    std::string m_PrivateAddress;
    MatchProtocol::KeyValues m_Keys;

    // "" when the game has no such key.
    const std::string& GetKey(const std::string& name) const;
};

// The browser's list: connects, asks for the keys and filter, then reports
// every change the server sends while it stays open.
class InternetGameList {
public:
    enum Change : int32_t {
        CHANGE_ADD = 0,
        CHANGE_UPDATE = 1,
        CHANGE_REMOVE = 2,
        CHANGE_CLEAR = 3,
        CHANGE_COMPLETE = 4
    };
    // success false: the list failed (no server, lost connection); game unset.
    using ChangeFn = std::function<void(bool success, int32_t change, const ListedGame& game)>;

    explicit InternetGameList(const InternetMatchmakingConfig& config);
    ~InternetGameList();
    InternetGameList(const InternetGameList&) = delete;
    InternetGameList& operator=(const InternetGameList&) = delete;

    // Stops any listing, then starts one; false (logged) when the server
    // cannot be reached.
    bool Start(const std::vector<std::string>& keys, const std::string& filter, ChangeFn onChange);
    void Think();
    void Stop();
    bool IsListing() const { return m_Socket >= 0; }
    // Asks for every key of one listed game; it comes as an update.
    void UpdateGame(uint32_t id);

private:
    void HandleLine(const std::string& line);
    void Fail();

    InternetMatchmakingConfig m_Config;
    int m_Socket = -1;
    std::string m_In;
    std::string m_Out;
    ChangeFn m_OnChange;
};

} // namespace platform
