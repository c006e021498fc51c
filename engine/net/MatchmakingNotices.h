#pragma once
// The notices of the matchmaking service (a maintenance message, a changed
// service address): the matchmaking layer keeps the latest text and a list of
// listeners, and when a text is pending its update calls every listener once,
// in the order they were added; a listener reads the text from the layer.
// Notices are delivered on the thread that runs the layer's update (the main
// thread); posting, adding and removing happen there too.
#include <cstdint>
#include <string>
#include <vector>

class MatchmakingNotices;

class MatchmakingNoticeListener {
public:
    virtual ~MatchmakingNoticeListener() = default;
    // A notice is pending; source.GetNoticeText() holds it.
    virtual void OnNoticePending(const MatchmakingNotices& source) = 0;
};

class MatchmakingNotices {
public:
    // A listener is added once; the layer does not own it, and the owner
    // removes it before destroying it.
    void AddListener(MatchmakingNoticeListener* listener);
    void RemoveListener(MatchmakingNoticeListener* listener);
    int32_t GetListenerCount() const { return static_cast<int32_t>(m_Listeners.size()); }

    // A newer text replaces one not yet delivered.
    void PostNotice(const std::string& text);
    // The pending text; empty when none is pending.
    const std::string& GetNoticeText() const { return m_NoticeText; }
    // When a text is pending: calls every listener, then empties the text.
    // A listener removed by an earlier one's call is not called; a text posted
    // during the calls stays pending for the next delivery.
    void DeliverNotice();

private:
    std::vector<MatchmakingNoticeListener*> m_Listeners;
    std::string m_NoticeText;
    uint32_t m_PostCount = 0;
};
