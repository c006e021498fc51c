// The loading-progress notifier: steps against a total, listeners in order,
// then the display.
#include "engine/render/LoadingProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Follows one progress object through its whole life, from Create to Destroy and on to its
// creation on first use. The listener and the display both append to this shared log, so its
// contents show who was told and in what order; the test clears it before each stretch it wants to
// count.
std::vector<std::string> s_Calls;

void RecordListener(intptr_t value)
{
    s_Calls.push_back("listener " + std::to_string(value));
}

class RecordingDisplay : public ILoadingDisplay {
public:
    void ShowProgress() override { s_Calls.push_back("display"); }
};

} // namespace

TEST(LoadingProgressTest, StepsListenersAndDisplay)
{
    // Drops any instance left from earlier, so that the defaults are tested on a new one.
    LoadingProgress::Destroy();
    ASSERT_TRUE(LoadingProgress::Create());
    LoadingProgress* progress = LoadingProgress::Get();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->m_Total, 100);
    s_Calls.clear();
    progress->Notify(); // nobody to tell
    EXPECT_TRUE(s_Calls.empty());

    // A null callback is refused with 0 and takes no place, so the first real listener gets 1.
    EXPECT_EQ(progress->AddListener(nullptr, 5), 0);
    EXPECT_EQ(progress->AddListener(RecordListener, 10), 1);
    EXPECT_EQ(progress->AddListener(RecordListener, 20), 2);
    RecordingDisplay display;
    progress->m_pDisplay = &display;

    progress->AddSteps(40);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.4f);
    EXPECT_EQ(s_Calls, (std::vector<std::string>{"listener 10", "listener 20", "display"}));
    // 40 + 150 = 190 is held at the total of 100.
    progress->AddSteps(150);
    EXPECT_EQ(progress->m_Done, 100);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 1.0f);

    // A fraction only notifies.
    s_Calls.clear();
    progress->Reset();
    progress->AddFraction(0.5f);
    EXPECT_FLOAT_EQ(progress->GetProgress(), 0.0f);
    // Two listeners and the display were called, though the progress stayed at 0.
    EXPECT_EQ(s_Calls.size(), 3u);

    // A total of zero counts as finished instead of being used as a divisor.
    progress->m_Total = 0;
    EXPECT_FLOAT_EQ(progress->GetProgress(), 1.0f);
    // The display is a local variable, so the pointer to it is cleared before the object goes.
    progress->m_pDisplay = nullptr;
    LoadingProgress::Destroy();
    // Made again with the defaults on first use.
    ASSERT_NE(LoadingProgress::Get(), nullptr);
    // The result 1 shows that the listeners of the destroyed instance are gone.
    EXPECT_EQ(LoadingProgress::Get()->AddListener(RecordListener, 1), 1);
    LoadingProgress::Destroy();
}
