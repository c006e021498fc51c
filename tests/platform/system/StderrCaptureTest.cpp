// What a library prints to stderr while captured is handed back instead of
// shown; afterwards stderr writes where it did before.
#include "platform/system/StderrCapture.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <unistd.h>

#include <cstdio>

namespace {

TEST(StderrCaptureTest, HoldsBackWhatIsWrittenMeanwhile)
{
    qvtest::ScopedTempDir dir;
    qvtest::CaptureFd outer(2);
    fputs("before\n", stderr);
    std::string held;
    {
        platform::StderrCapture capture;
        fputs("from stdio\n", stderr);
        ASSERT_EQ(write(STDERR_FILENO, "raw\n", 4), 4);
        held = capture.Finish();
        EXPECT_EQ(capture.Finish(), "");
    }
    fputs("after\n", stderr);
    {
        platform::StderrCapture dropped;
        fputs("dropped\n", stderr);
    }
    EXPECT_EQ(held, "from stdio\nraw\n");
    EXPECT_EQ(outer.Text(), "before\nafter\n");
}

} // namespace
