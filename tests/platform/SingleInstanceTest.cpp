/*
 * Checks that one holder at a time gets a named lock, and where its file lies, with
 * XDG_RUNTIME_DIR pointed at a temporary folder and put back afterwards.
 */
#include "platform/SingleInstance.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <cstdlib>
#include <string>

namespace {

TEST(SingleInstanceTest, OneHolderAtATimeInTheRuntimeFolder)
{
    qvtest::ScopedTempDir dir;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer from getenv; saved then only tells whether
    // the variable was set.
    std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    EXPECT_EQ(platform::SingleInstance::LockPath("Tellwyn_Quorvane_Mutex"),
              dir.Path().string() + "/Tellwyn_Quorvane_Mutex.lock");
    platform::SingleInstance first;
    platform::SingleInstance second;
    EXPECT_TRUE(first.Acquire("Tellwyn_Quorvane_Mutex"));
    EXPECT_FALSE(second.Acquire("Tellwyn_Quorvane_Mutex"));
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_TRUE(second.Acquire("Tellwyn_Quorvane_Mutex"));

    // Without a usable runtime folder the lock goes to /tmp.
    setenv("XDG_RUNTIME_DIR", (dir.Path() / "missing").c_str(), 1);
    // The slash becomes an underscore, which keeps the name a single file.
    EXPECT_EQ(platform::SingleInstance::LockPath("a/b"), "/tmp/a_b.lock");

    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
