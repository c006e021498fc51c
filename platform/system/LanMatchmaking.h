#pragma once
// Matchmaking without a server: games are found on the local network by
// broadcast queries that the hosting game answers on its own socket. There is
// no service to check or to negotiate through, so the availability check
// answers 2 (unsupported) and a NAT negotiation fails at its start.
#include "platform/system/Matchmaking.h"

#include <chrono>

namespace platform {

// Answers LAN queries (MatchmakingQuery.h). Answers are limited per second, so
// the game port cannot be used to flood a third party with answers.
class LanQueryReporting : public IQueryReporting {
public:
    static constexpr int32_t kMaxAnswersPerSecond = 32;

    LanQueryReporting(IQueryResponder& responder, DatagramSendFn send);
    void Think() override {}
    void HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) override;
    void Stop() override { m_bStopped = true; }

    int32_t GetAnswerCount() const { return m_AnswerCount; }

private:
    IQueryResponder& m_Responder;
    DatagramSendFn m_Send;
    bool m_bStopped = false;
    int32_t m_AnswerCount = 0;
    std::chrono::steady_clock::time_point m_WindowStart{};
    int32_t m_WindowAnswers = 0;
};

class LanAvailabilityCheck : public IAvailabilityCheck {
public:
    int32_t Poll() override { return AVAILABILITY_UNSUPPORTED; }
};

class LanNatNegotiation : public INatNegotiation {
public:
    int32_t Begin(int32_t cookie, const DatagramSendFn& send, ProgressFn progress,
                  CompletedFn completed) override
    {
        return kNatErrorNoService;
    }
    void HandlePacket(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port) override {}
    void Think() override {}
};

class LanMatchmaking : public IMatchmakingService {
public:
    std::unique_ptr<IAvailabilityCheck> StartAvailabilityCheck(const std::string& gameName) override;
    std::unique_ptr<IQueryReporting> StartReporting(IQueryResponder& responder, DatagramSendFn send) override;
    INatNegotiation& GetNatNegotiation() override { return m_Nat; }

private:
    LanNatNegotiation m_Nat;
};

} // namespace platform
