/*
 * Checks which messages reach the console and which reach session.log. Prints go to descriptor 1,
 * warnings to descriptor 2, and both are copied to the session log while it is open. Verbosity,
 * the open log and the platform sink are shared by the whole process, so the fixture opens the log
 * in a temporary directory, and closes it and restores the verbosity after each test.
 */
#include "engine/core/Log.h"
#include "platform/system/PlatformLog.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_SavedVerbosity = GetConsoleVerbosity();
        ASSERT_TRUE(OpenSessionLog());
    }
    void TearDown() override
    {
        // Setting the verbosity prints a line of its own. Closing the log first and capturing
        // descriptor 1 keeps that line out of both the log and the test output.
        CloseSessionLog();
        qvtest::CaptureFd quiet(1);
        SetConsoleVerbosity(m_SavedVerbosity);
    }
    std::string SessionLog() { return qvtest::ReadFile("session.log"); }

    // As a member, the directory outlives TearDown, so the log is closed before its folder is
    // removed.
    qvtest::ScopedTempDir m_Dir;
    unsigned m_SavedVerbosity = 1;
};

TEST_F(LogTest, LongMessageIsCutOnBothSinks)
{
    std::string longText(2000, 'a');
    qvtest::CaptureFd out(1);
    LogPrint(0, "%s", longText.c_str());
    std::string console = out.Text();
    out.Restore();
    EXPECT_EQ(console, std::string(1023, 'a'));
    EXPECT_EQ(SessionLog(), std::string(1023, 'a'));
}

TEST_F(LogTest, VerbosityFiltersPrintsButNotWarnings)
{
    {
        // The inner scope ends this capture before the next one takes over the same descriptor.
        qvtest::CaptureFd out(1);
        SetConsoleVerbosity(0);
        EXPECT_EQ(out.Text(), "# console verbosity set to 0\n");
    }
    qvtest::CaptureFd out(1);
    qvtest::CaptureFd err(2);
    LogPrint(1, "hidden\n");
    LogDebug("hidden debug\n");
    LogPrint(0, "shown\n");
    LogWarning("careful %d\n", 3);
    // A warning with a level is filtered like a print, whereas plain LogWarning passes even at
    // verbosity 0.
    LogWarningLevel(1, "hidden warning\n");
    EXPECT_EQ(out.Text(), "shown\n");
    EXPECT_EQ(err.Text(), "Warning: careful 3\n");
    EXPECT_EQ(SessionLog(), "# console verbosity set to 0\nshown\nWarning: careful 3\n");
    EXPECT_TRUE(IsVerbosityBelow(1));
    EXPECT_FALSE(IsVerbosityBelow(0));
}

TEST_F(LogTest, DebugShownFromVerbosityTwo)
{
    qvtest::CaptureFd out(1);
    SetConsoleVerbosity(2);
    // LogDebug behaves as level 2: it shows at verbosity 2, where a level 3 print is dropped.
    LogDebug("debug line\n");
    LogPrint(3, "too detailed\n");
    EXPECT_EQ(out.Text(), "# console verbosity set to 2\ndebug line\n");
}

TEST_F(LogTest, AlertWritesPercentSignsLiterally)
{
    qvtest::CaptureFd err(2);
    // The text is formatted once. Using the result as a format again would make its %d and %s read
    // arguments that do not exist.
    Alert("%s", "value %d of %s\n");
    EXPECT_EQ(err.Text(), "Warning: Brim Alert: value %d of %s\n");
    EXPECT_EQ(SessionLog(), "Warning: Brim Alert: value %d of %s\n");
}

TEST_F(LogTest, PlatformWarningsReachTheSessionLogOnceRouted)
{
    {
        qvtest::CaptureFd err(2);
        platform::LogWarning("before %d\n", 1);
        EXPECT_EQ(err.Text(), "Warning: before 1\n");
    }
    EXPECT_EQ(SessionLog(), "");

    RoutePlatformLog();
    qvtest::CaptureFd err(2);
    platform::LogWarning("Window::Create: %s 100%%\n", "no video");
    // The sink would stay set after this test, so it is removed before the checks.
    platform::SetLogSink(nullptr);
    EXPECT_EQ(err.Text(), "Warning: Window::Create: no video 100%\n");
    EXPECT_EQ(SessionLog(), "Warning: Window::Create: no video 100%\n");
}

TEST_F(LogTest, SessionLogIsTruncatedWhenReopened)
{
    {
        qvtest::CaptureFd err(2);
        LogWarning("first run\n");
    }
    CloseSessionLog();
    ASSERT_TRUE(OpenSessionLog());
    EXPECT_EQ(SessionLog(), "");
    CloseSessionLog();
    // After closing, messages reach the console only.
    qvtest::CaptureFd err(2);
    LogWarning("after close\n");
    EXPECT_EQ(err.Text(), "Warning: after close\n");
    EXPECT_EQ(SessionLog(), "");
}

// The network and streaming threads log while the main thread changes the
// verbosity (under the thread sanitizer, with no race between them).
TEST_F(LogTest, VerbosityChangesWhileAnotherThreadLogs)
{
    qvtest::CaptureFd out(1);
    std::atomic<bool> stop{false};
    std::thread logger([&] {
        while (!stop)
            LogPrint(3, "from the other thread\n");
    });
    // Even steps set 4, which lets the level 3 prints through, and odd steps set 1, which drops
    // them. The loop therefore switches output on and off under the running thread.
    for (int i = 0; i < 200; ++i)
        SetConsoleVerbosity(i % 2 ? 1 : 4);
    stop = true;
    // The thread is joined before the captured text is read, so nothing is still being written.
    logger.join();
    SetConsoleVerbosity(1);
    EXPECT_NE(out.Text().find("# console verbosity set to 4\n"), std::string::npos);
}

TEST(LogDeathTest, FatalWritesErrorAndExitsWithOne)
{
    qvtest::ScopedTempDir dir;
    // The statement runs in a child process, so the exit does not end the test run. The log is
    // opened inside it for the same reason: the parent's state stays untouched.
    EXPECT_EXIT(
        {
            OpenSessionLog();
            LogFatal("bad %s\n", "thing");
        },
        ::testing::ExitedWithCode(1), "Error: bad thing");
}

} // namespace
