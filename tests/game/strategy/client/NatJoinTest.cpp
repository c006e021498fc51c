// A join by address against a scripted transport and a test clock: the
// refusals and retries, the negotiation through the server's introduction,
// Cancel, and what a join without a peer leaves alone.
#include "game/strategy/client/NatJoin.h"

#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetResult.h"
#include "platform/system/MatchServerProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>

#include <mutex>
#include <string>
#include <vector>

namespace MP = platform::MatchProtocol;

namespace {

void LoadTexts()
{
    static bool s_bLoaded = false;
    if (s_bLoaded)
        return;
    s_bLoaded = true;
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    StringTable::LoadStrings("Locale/English/Strings.csv");
    FileSystem::Shutdown();
}

std::string Label(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

struct Datagram {
    uint32_t m_Ip;
    uint16_t m_Port;
    std::vector<uint8_t> m_Bytes;
};

class FakeTransport : public INatJoinTransport {
public:
    std::recursive_mutex& GetLock() override { return m_Lock; }
    bool CreateClientSocket() override
    {
        m_bSocket = m_bCanCreate;
        return m_bSocket;
    }
    bool HasClientSocket() override { return m_bSocket; }
    int32_t AddPacketHook(PacketHook hook) override
    {
        m_Hook = std::move(hook);
        return ++m_Hooks;
    }
    void RemovePacketHook(int32_t id) override
    {
        m_Hook = nullptr;
        ++m_Removed;
    }
    bool SendDatagram(uint32_t ip, uint16_t port, const void* bytes, size_t length) override
    {
        const uint8_t* b = static_cast<const uint8_t*>(bytes);
        m_Sent.push_back({ip, port, std::vector<uint8_t>(b, b + length)});
        return true;
    }
    int32_t SendConnectRequest(const StringTriple& address, const ConnectRequestPacket& request) override
    {
        m_Requests.push_back(address);
        m_RequestTimes.push_back(*m_pNow);
        m_Status = 0;
        return 0;
    }
    int32_t GetConnectionStatus() override { return m_Status; }
    int32_t GetLastError() override { return m_LastError; }
    void CancelConnect() override { ++m_Cancels; }
    void CloseClientSocket() override
    {
        m_bSocket = false;
        ++m_Closes;
    }
    // A datagram arriving on the socket: asked, then taken.
    bool Arrive(const std::vector<uint8_t>& bytes, uint32_t ip, uint16_t port)
    {
        if (!m_Hook || !m_Hook(bytes.data(), bytes.size(), ip, port, true))
            return false;
        return m_Hook(bytes.data(), bytes.size(), ip, port, false);
    }

    std::recursive_mutex m_Lock;
    double* m_pNow = nullptr;
    bool m_bCanCreate = true;
    bool m_bSocket = false;
    PacketHook m_Hook;
    int32_t m_Hooks = 0;
    int32_t m_Removed = 0;
    int32_t m_Cancels = 0;
    int32_t m_Closes = 0;
    std::vector<Datagram> m_Sent;
    std::vector<StringTriple> m_Requests;
    std::vector<double> m_RequestTimes;
    int32_t m_Status = 0;
    int32_t m_LastError = 0;
};

class FakeApplication : public INatJoinApplication {
public:
    void FillConnectRequest(ConnectRequestPacket& packet, const std::string& password) override
    {
        packet.SetPassword(password.c_str());
        m_Filled.push_back(password);
    }
    bool JoinStrategyGame(const StringTriple& address, const std::string& password) override
    {
        m_Joins.push_back(address.m_HostName + ":" + std::to_string(address.m_Port) + " " + password);
        return m_bJoinSucceeds;
    }
    void OnNetworkError(int32_t code) override { m_Errors.push_back(code); }

    bool m_bJoinSucceeds = true;
    std::vector<std::string> m_Filled;
    std::vector<std::string> m_Joins;
    std::vector<int32_t> m_Errors;
};

class NatJoinTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LoadTexts();
        m_Transport.m_pNow = &m_Now;
        m_Address.m_HostName = "127.0.0.1";
        m_Address.m_Port = 3369;
    }
    std::unique_ptr<NatJoin> Start(const NatJoinPeer* peer)
    {
        return std::make_unique<NatJoin>(m_Application, m_Transport, m_Address, "swordfish", peer, false,
                                         [this] { return m_Now; });
    }
    // The host refuses the pending request with code.
    void Refuse(int32_t code)
    {
        m_Transport.m_Status = 3;
        m_Transport.m_LastError = code;
    }

    double m_Now = 100.0;
    FakeTransport m_Transport;
    FakeApplication m_Application;
    StringTriple m_Address;
};

} // namespace

TEST_F(NatJoinTest, TwoHostNotReadyRefusalsAreRetriedFiveSecondsApartThenTheJoinSucceeds)
{
    auto join = Start(nullptr);
    ASSERT_EQ(join->GetState(), NatJoin::STATE_CONNECTING);
    EXPECT_EQ(m_Application.m_Filled, std::vector<std::string>{"swordfish"});
    ASSERT_NE(join->GetDialog(), nullptr);
    EXPECT_EQ(join->GetDialog()->GetText().GetText(), Label("JOINGAMEDLG_CONNECTING"));
    for (int32_t refusal = 0; refusal < 2; ++refusal) {
        Refuse(NETERR_HOSTNOTREADY);
        EXPECT_TRUE(join->Update());
        ASSERT_EQ(join->GetState(), NatJoin::STATE_RETRY_WAIT);
        m_Now += 5.0;
        EXPECT_TRUE(join->Update());
        EXPECT_EQ(join->GetState(), NatJoin::STATE_RETRY_WAIT) << "not before 5 s have passed";
        m_Now += 0.01;
        EXPECT_TRUE(join->Update());
        EXPECT_EQ(join->GetState(), NatJoin::STATE_CONNECTING);
    }
    ASSERT_EQ(m_Transport.m_RequestTimes.size(), 3u);
    EXPECT_NEAR(m_Transport.m_RequestTimes[1] - m_Transport.m_RequestTimes[0], 5.01, 1e-9);
    EXPECT_NEAR(m_Transport.m_RequestTimes[2] - m_Transport.m_RequestTimes[1], 5.01, 1e-9);
    m_Transport.m_Status = 1;
    EXPECT_TRUE(join->Update());
    EXPECT_EQ(join->GetState(), NatJoin::STATE_JOINED);
    EXPECT_EQ(m_Application.m_Joins, std::vector<std::string>{"127.0.0.1:3369 swordfish"});
    EXPECT_FALSE(join->Update());
    EXPECT_TRUE(m_Application.m_Errors.empty());
    join.reset();
    EXPECT_EQ(m_Transport.m_Closes, 0) << "the joined game keeps its socket";
}

TEST_F(NatJoinTest, AThirdRetryableRefusalFailsWithItsCodeAndAWrongPasswordIsNeverRetried)
{
    for (int32_t code : {NETERR_HOSTNOTREADY, NETERR_NOCONNECTION, NETERR_TIMEDOUT}) {
        m_Application.m_Errors.clear();
        auto join = Start(nullptr);
        for (int32_t retry = 0; retry < 2; ++retry) {
            Refuse(code);
            join->Update();
            m_Now += 6.0;
            join->Update();
        }
        EXPECT_EQ(join->GetRetries(), 2);
        Refuse(code);
        EXPECT_TRUE(join->Update());
        EXPECT_EQ(join->GetState(), NatJoin::STATE_FAILED) << code;
        EXPECT_FALSE(join->Update());
        EXPECT_EQ(m_Application.m_Errors, std::vector<int32_t>{code});
        const int32_t closes = m_Transport.m_Closes;
        join.reset();
        EXPECT_EQ(m_Transport.m_Closes, closes + 1) << "a failed join closes its socket";
    }

    m_Application.m_Errors.clear();
    m_Transport.m_Requests.clear();
    auto join = Start(nullptr);
    Refuse(NETERR_INVALIDPASSWORD);
    join->Update();
    EXPECT_EQ(join->GetState(), NatJoin::STATE_FAILED);
    m_Now += 60.0;
    EXPECT_FALSE(join->Update());
    EXPECT_EQ(m_Transport.m_Requests.size(), 1u) << "never retried";
    EXPECT_EQ(m_Application.m_Errors, std::vector<int32_t>{NETERR_INVALIDPASSWORD});

    // A join the application refuses, and a socket that cannot be made: the generic error.
    m_Application.m_Errors.clear();
    m_Application.m_bJoinSucceeds = false;
    join = Start(nullptr);
    m_Transport.m_Status = 1;
    join->Update();
    EXPECT_FALSE(join->Update());
    m_Transport.m_bCanCreate = false;
    join = Start(nullptr);
    EXPECT_EQ(join->GetState(), NatJoin::STATE_FAILED);
    EXPECT_FALSE(join->Update());
    EXPECT_EQ(m_Application.m_Errors, (std::vector<int32_t>{NETERR_GENERIC, NETERR_GENERIC}));
}

TEST_F(NatJoinTest, WithoutAPeerNoHookIsInstalledAndNoNegotiationDatagramIsSent)
{
    auto join = Start(nullptr);
    EXPECT_FALSE(join->HasPacketHook());
    EXPECT_EQ(m_Transport.m_Hooks, 0);
    EXPECT_TRUE(m_Transport.m_Sent.empty());
    EXPECT_EQ(m_Transport.m_Requests.size(), 1u);
    EXPECT_EQ(join->GetNegotiationProgress(), NatJoin::kProgressIdle);
}

TEST_F(NatJoinTest, TheIntroductionLeadsToTheHostsAddressAndCancelDuringItShowsNothing)
{
    const uint32_t server = htonl(INADDR_LOOPBACK);
    NatJoinPeer peer{"127.0.0.1:27900", 42};
    auto join = Start(&peer);
    ASSERT_EQ(join->GetState(), NatJoin::STATE_NEGOTIATING);
    EXPECT_TRUE(join->HasPacketHook());
    EXPECT_TRUE(m_Transport.m_Requests.empty()) << "no connection before the negotiation";
    ASSERT_EQ(m_Transport.m_Sent.size(), 1u);
    uint32_t listing = 0, cookie = 0;
    ASSERT_TRUE(MP::ParseIntroductionRequest(m_Transport.m_Sent[0].m_Bytes.data(),
                                             m_Transport.m_Sent[0].m_Bytes.size(), listing, cookie));
    EXPECT_EQ(listing, 42u);
    EXPECT_NE(cookie, 0u) << "a random cookie";
    EXPECT_EQ(cookie, join->GetCookie());
    EXPECT_EQ(m_Transport.m_Sent[0].m_Port, 27900);

    // Datagrams of other kinds are left to the transport; an introduction
    // from elsewhere or with another cookie changes nothing.
    EXPECT_FALSE(m_Transport.Arrive({1, 2, 3, 4, 5, 6, 7}, server, 27900));
    const uint32_t host = htonl(0x7F000002);
    EXPECT_TRUE(m_Transport.Arrive(MP::BuildNatIntroduction(cookie, host, 4000), server, 9999));
    EXPECT_TRUE(m_Transport.Arrive(MP::BuildNatIntroduction(cookie + 1, host, 4000), server, 27900));
    join->Update();
    EXPECT_EQ(m_Transport.m_Sent.size(), 1u) << "no punch without our introduction";

    EXPECT_TRUE(m_Transport.Arrive(MP::BuildNatIntroduction(cookie, host, 4000), server, 27900));
    m_Now += 0.2;
    join->Update();
    EXPECT_EQ(join->GetNegotiationProgress(), platform::NAT_PROGRESS_DIRECT);
    ASSERT_EQ(m_Transport.m_Sent.size(), 2u);
    EXPECT_EQ(m_Transport.m_Sent[1].m_Ip, host);
    EXPECT_EQ(m_Transport.m_Sent[1].m_Port, 4000);

    // The host's punch arrives from the port its router chose.
    EXPECT_TRUE(m_Transport.Arrive(MP::BuildNatPunch(cookie, MP::NAT_ROLE_HOST), host, 4001));
    EXPECT_EQ(join->GetState(), NatJoin::STATE_CONNECTING);
    ASSERT_EQ(m_Transport.m_Requests.size(), 1u);
    EXPECT_EQ(m_Transport.m_Requests[0].m_HostName, "127.0.0.2");
    EXPECT_EQ(m_Transport.m_Requests[0].m_Port, 4001);
    EXPECT_EQ(join->GetNegotiationProgress(), NatJoin::kProgressIdle);

    // Cancel during a negotiation: state 5, nothing shown, deleted at the next update.
    auto cancelled = Start(&peer);
    ASSERT_EQ(cancelled->GetState(), NatJoin::STATE_NEGOTIATING);
    ASSERT_NE(cancelled->GetDialog(), nullptr);
    cancelled->GetDialog()->GetCancelButton().OnClick(0, 0, false);
    EXPECT_EQ(cancelled->GetState(), NatJoin::STATE_CANCELLED);
    EXPECT_EQ(cancelled->GetError(), kNetStatusLocalClosed);
    EXPECT_FALSE(cancelled->HasPacketHook());
    EXPECT_EQ(m_Transport.m_Cancels, 1);
    EXPECT_FALSE(cancelled->GetDialog()->IsCancelEnabled());
    EXPECT_EQ(cancelled->GetDialog()->GetText().GetText(), Label("JOINGAMEDLG_CANCELLING"));
    cancelled->GetDialog()->GetCancelButton().OnClick(0, 0, false);
    EXPECT_EQ(m_Transport.m_Cancels, 1) << "once";
    EXPECT_FALSE(cancelled->Update());
    EXPECT_TRUE(m_Application.m_Errors.empty());
}

TEST_F(NatJoinTest, ANegotiationWithoutAnAnswerFailsAfterTenSecondsWithTheNatError)
{
    NatJoinPeer peer{"127.0.0.1:27900", 42};
    auto join = Start(&peer);
    m_Now += 9.9;
    EXPECT_TRUE(join->Update());
    EXPECT_EQ(join->GetState(), NatJoin::STATE_NEGOTIATING);
    m_Now += 0.2;
    join->Update();
    EXPECT_EQ(join->GetState(), NatJoin::STATE_FAILED);
    EXPECT_EQ(join->GetError(), NETERR_NATERROR);
    EXPECT_FALSE(join->Update());
    EXPECT_EQ(m_Application.m_Errors, std::vector<int32_t>{NETERR_NATERROR});

    // A server that does not resolve: the generic error at once.
    m_Application.m_Errors.clear();
    NatJoinPeer nowhere{"not an address", 1};
    join = Start(&nowhere);
    EXPECT_EQ(join->GetState(), NatJoin::STATE_FAILED);
    EXPECT_FALSE(join->Update());
    EXPECT_EQ(m_Application.m_Errors, std::vector<int32_t>{NETERR_GENERIC});
}
