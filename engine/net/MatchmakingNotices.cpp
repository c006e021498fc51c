#include "engine/net/MatchmakingNotices.h"

#include <algorithm>

void MatchmakingNotices::AddListener(MatchmakingNoticeListener* listener)
{
    if (listener && std::find(m_Listeners.begin(), m_Listeners.end(), listener) == m_Listeners.end())
        m_Listeners.push_back(listener);
}

void MatchmakingNotices::RemoveListener(MatchmakingNoticeListener* listener)
{
    m_Listeners.erase(std::remove(m_Listeners.begin(), m_Listeners.end(), listener), m_Listeners.end());
}

void MatchmakingNotices::PostNotice(const std::string& text)
{
    m_NoticeText = text;
    ++m_PostCount;
}

void MatchmakingNotices::DeliverNotice()
{
    if (m_NoticeText.empty())
        return;
    const uint32_t postCount = m_PostCount;
    // Listeners may add or remove listeners from their call: walk a copy and
    // skip the ones that are gone by the time their turn comes.
    const std::vector<MatchmakingNoticeListener*> listeners = m_Listeners;
    for (MatchmakingNoticeListener* listener : listeners) {
        if (std::find(m_Listeners.begin(), m_Listeners.end(), listener) != m_Listeners.end())
            listener->OnNoticePending(*this);
    }
    if (m_PostCount == postCount)
        m_NoticeText.clear();
}
