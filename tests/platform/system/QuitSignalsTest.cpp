// Ctrl+C and SIGTERM become a quit request that the frame loop reads; a second
// one while the first is pending ends the process as the signal would.
#include "platform/system/QuitSignals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace {

TEST(QuitSignalsTest, SignalIsRecordedAndTheProcessGoesOn)
{
    platform::ClearQuitSignal();
    ASSERT_TRUE(platform::InstallQuitSignals());
    EXPECT_EQ(platform::GetQuitSignal(), 0);
    raise(SIGTERM);
    EXPECT_EQ(platform::GetQuitSignal(), SIGTERM);
    platform::ClearQuitSignal();
    raise(SIGINT);
    EXPECT_EQ(platform::GetQuitSignal(), SIGINT);
    platform::ClearQuitSignal();
    platform::RemoveQuitSignals();
}

TEST(QuitSignalsTest, SecondSignalEndsTheProcess)
{
    EXPECT_EXIT(
        {
            platform::InstallQuitSignals();
            raise(SIGINT);
            raise(SIGTERM);
            _exit(0); // not reached
        },
        testing::KilledBySignal(SIGTERM), "");
    platform::ClearQuitSignal();
}

} // namespace
