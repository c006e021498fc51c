#include "engine/net/MatchmakingNotices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes what it saw into a shared log and can act on the layer from its call.
class Listener : public MatchmakingNoticeListener {
public:
    Listener(const char* name, std::vector<std::string>& log) : m_Name(name), m_Log(log) {}
    void OnNoticePending(const MatchmakingNotices& source) override
    {
        m_Log.push_back(m_Name + ": " + source.GetNoticeText());
        if (m_pRemove)
            m_pNotices->RemoveListener(m_pRemove);
        if (!m_Repost.empty())
            m_pNotices->PostNotice(m_Repost);
    }

    std::string m_Name;
    std::vector<std::string>& m_Log;
    MatchmakingNotices* m_pNotices = nullptr;
    MatchmakingNoticeListener* m_pRemove = nullptr;
    std::string m_Repost;
};

TEST(MatchmakingNotices, DeliversAPendingTextOnceToEveryListener)
{
    std::vector<std::string> log;
    MatchmakingNotices notices;
    Listener first("first", log);
    Listener second("second", log);
    notices.AddListener(&first);
    notices.AddListener(&second);
    notices.AddListener(&first);
    notices.AddListener(nullptr);
    EXPECT_EQ(notices.GetListenerCount(), 2);

    // Nothing pending: nobody is called.
    notices.DeliverNotice();
    EXPECT_TRUE(log.empty());

    notices.PostNotice("old");
    notices.PostNotice("Service closes at noon");
    EXPECT_EQ(notices.GetNoticeText(), "Service closes at noon");
    notices.DeliverNotice();
    EXPECT_EQ(log,
              (std::vector<std::string>{"first: Service closes at noon", "second: Service closes at noon"}));
    EXPECT_EQ(notices.GetNoticeText(), "");
    notices.DeliverNotice();
    EXPECT_EQ(log.size(), 2u);

    notices.RemoveListener(&first);
    notices.PostNotice("again");
    notices.DeliverNotice();
    EXPECT_EQ(log.back(), "second: again");
    EXPECT_EQ(log.size(), 3u);
}

// A listener removed during the delivery is not called afterwards (its owner
// may have destroyed it); a text posted during the delivery waits for the next.
TEST(MatchmakingNotices, ListenersMayChangeTheLayerFromTheirCall)
{
    std::vector<std::string> log;
    MatchmakingNotices notices;
    Listener first("first", log);
    Listener second("second", log);
    first.m_pNotices = &notices;
    first.m_pRemove = &second;
    first.m_Repost = "follow-up";
    notices.AddListener(&first);
    notices.AddListener(&second);

    notices.PostNotice("hello");
    notices.DeliverNotice();
    EXPECT_EQ(log, (std::vector<std::string>{"first: hello"}));
    EXPECT_EQ(notices.GetNoticeText(), "follow-up");

    first.m_Repost.clear();
    notices.DeliverNotice();
    EXPECT_EQ(log.back(), "first: follow-up");
    EXPECT_EQ(notices.GetNoticeText(), "");
}

} // namespace
