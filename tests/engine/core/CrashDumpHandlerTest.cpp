/*
 * Checks that a living CrashDumpHandler turns a fatal signal into a dump file and messages, and
 * that the process still dies of that same signal. The crashes happen inside EXPECT_EXIT, which
 * runs its block in a child process and matches the child's stderr against a pattern. The child
 * writes into the temporary current directory it shares with the test, so the parent can read the
 * dump and the session log afterwards.
 */
#include "engine/core/CrashDumpHandler.h"

#include "engine/core/Log.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sys/mman.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace {

// A real invalid access, to a page that allows none (a null store would be
// caught first by the undefined-behaviour checks of sanitizer builds).
[[noreturn]] void WriteToForbiddenPage()
{
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // Volatile keeps the compiler from dropping a store whose result is not read.
    volatile int* target = static_cast<volatile int*>(page);
    *target = 1;
    // Reached only if the store did not fault; the child then dies of SIGABRT and the SIGSEGV
    // expectation fails.
    std::abort();
}

class CrashDumpHandlerTest : public ::testing::Test {
protected:
    // The fast style forks and carries on from the death test, so the child keeps the current
    // directory that m_Dir set up.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "fast"); }
    qvtest::ScopedTempDir m_Dir;
};

TEST_F(CrashDumpHandlerTest, NullNameStandsForApplication)
{
    {
        CrashDumpHandler handler(nullptr);
        EXPECT_STREQ(CrashDumpHandler::GetName(), "Application");
    }
    // The name lasts as long as the handler; afterwards it is empty, not null.
    EXPECT_STREQ(CrashDumpHandler::GetName(), "");
}

TEST_F(CrashDumpHandlerTest, FaultWritesDumpWithBacktraceAndStillCrashes)
{
    EXPECT_EXIT(
        {
            OpenSessionLog();
            CrashDumpHandler handler("Brim");
            WriteToForbiddenPage();
        },
        ::testing::KilledBySignal(SIGSEGV),
        "Brim: Application error encountered.  A diagnostic file will be saved.\n"
        "Brim: Saved dump file to 'Brim.dmp'");

    // The name given to the handler plus ".dmp" makes the file name.
    std::string dump = qvtest::ReadFile("Brim.dmp");
    EXPECT_NE(dump.find("Signal 11: SIGSEGV"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Backtrace:\n"), std::string::npos);
    // At least a few frames follow, one per line.
    EXPECT_GT(std::count(dump.begin(), dump.end(), '\n'), 4) << dump;
    // The saved message goes to the session log as well as stderr, since the child opened the log
    // before it crashed.
    std::string log = qvtest::ReadFile("session.log");
    EXPECT_NE(log.find("Brim: Saved dump file to 'Brim.dmp'\n"), std::string::npos) << log;
}

TEST_F(CrashDumpHandlerTest, AbortIsReportedAndKeepsItsSignal)
{
    EXPECT_EXIT(
        {
            CrashDumpHandler handler(nullptr);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "Saved dump file to 'Application.dmp'");
    EXPECT_NE(qvtest::ReadFile("Application.dmp").find("SIGABRT"), std::string::npos);
}

TEST_F(CrashDumpHandlerTest, UncreatableDumpFileIsReported)
{
    // ENOENT: the name points into a folder that does not exist.
    EXPECT_EXIT(
        {
            CrashDumpHandler handler("missing/Brim");
            raise(SIGFPE);
        },
        ::testing::KilledBySignal(SIGFPE), "Failed to create dump file 'missing/Brim.dmp' \\(error 2\\)");
}

} // namespace
