/*
 * Answers LAN game queries with data built from the responder, within a budget of answers per
 * second. StartReporting makes a LanQueryReporting that keeps only a reference to the responder,
 * so the responder must outlive it. HandleQuery parses each datagram, checks it against the budget
 * and answers its sender.
 */
#include "platform/system/LanMatchmaking.h"

#include "platform/system/MatchmakingQuery.h"
#include "platform/system/PlatformLog.h"

namespace platform {

LanQueryReporting::LanQueryReporting(IQueryResponder& responder, DatagramSendFn send)
    : m_Responder(responder), m_Send(std::move(send))
{
}

void LanQueryReporting::HandleQuery(const uint8_t* bytes, size_t length, uint32_t ip, uint16_t port)
{
    uint32_t requestId = 0;
    if (m_bStopped || !m_Send || !MatchmakingQuery::ParseQuery(bytes, length, requestId))
        return;
    auto now = std::chrono::steady_clock::now();
    if (now - m_WindowStart >= std::chrono::seconds(1)) {
        m_WindowStart = now;
        m_WindowAnswers = 0;
    }
    if (m_WindowAnswers >= kMaxAnswersPerSecond)
        return;
    // Counted before the send, so a failed send also uses up the budget, while m_AnswerCount grows
    // only for answers that the send function took.
    ++m_WindowAnswers;
    std::vector<uint8_t> answer = MatchmakingQuery::BuildAnswer(requestId, m_Responder);
    if (!m_Send(ip, port, answer.data(), answer.size())) {
        LogWarning("LanQueryReporting: Could not send the answer to a query.\n");
        return;
    }
    ++m_AnswerCount;
}

std::unique_ptr<IAvailabilityCheck> LanMatchmaking::StartAvailabilityCheck(const std::string& gameName)
{
    return std::make_unique<LanAvailabilityCheck>();
}

std::unique_ptr<IQueryReporting> LanMatchmaking::StartReporting(IQueryResponder& responder,
                                                                DatagramSendFn send)
{
    if (!send)
        return nullptr;
    return std::make_unique<LanQueryReporting>(responder, std::move(send));
}

} // namespace platform
