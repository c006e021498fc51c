/*
 * Checks the one-copy lock and the raise request between copies, with several SingleInstance
 * objects in one process standing for the copies. Each test points XDG_RUNTIME_DIR at a temporary
 * folder, so lock and socket files land there, and puts the caller's value back at the end.
 */
#include "platform/system/SingleInstance.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SingleInstanceTest, OneHolderAtATimeInTheRuntimeFolder)
{
    qvtest::ScopedTempDir dir;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer getenv returned. Afterwards saved serves
    // only to tell an unset variable from an empty one.
    std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    EXPECT_EQ(platform::SingleInstance::LockPath("Tellwyn_Quorvane_Mutex"),
              dir.Path().string() + "/Tellwyn_Quorvane_Mutex.lock");
    platform::SingleInstance first;
    platform::SingleInstance second;
    EXPECT_TRUE(first.Acquire("Tellwyn_Quorvane_Mutex"));
    EXPECT_FALSE(second.Acquire("Tellwyn_Quorvane_Mutex"));
    // A failed Acquire leaves the object not holding the lock, and the same object can try again
    // once the holder releases it.
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_TRUE(second.Acquire("Tellwyn_Quorvane_Mutex"));

    // Without a usable runtime folder the lock goes to /tmp, named for this
    // user so that other users' copies keep their own.
    std::string shared = "/tmp/a_b-" + std::to_string(getuid()) + ".lock";
    setenv("XDG_RUNTIME_DIR", (dir.Path() / "missing").c_str(), 1);
    // The slash in the name becomes an underscore, so "a/b" stays a single file name: /tmp/a_b-,
    // the user id, then .lock.
    EXPECT_EQ(platform::SingleInstance::LockPath("a/b"), shared);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(platform::SingleInstance::LockPath("a/b"), shared);

    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

TEST(SingleInstanceTest, SecondCopyAsksTheRunningOneToRaiseItsWindow)
{
    qvtest::ScopedTempDir dir;
    const char* saved = getenv("XDG_RUNTIME_DIR");
    std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);

    // Nobody listens yet: the request reports it.
    EXPECT_FALSE(platform::SingleInstance::RequestRaise("Tellwyn_Quorvane_WndCls"));
    {
        // The inner scope ends this object's life before the checks on the socket file below.
        platform::SingleInstance running;
        ASSERT_TRUE(running.Acquire("Tellwyn_Quorvane_Mutex"));
        ASSERT_TRUE(running.ListenForRaise("Tellwyn_Quorvane_WndCls"));
        EXPECT_FALSE(running.PollRaiseRequest());
        // The request succeeds before the running copy has polled, so the sender does not wait for
        // it to react.
        EXPECT_TRUE(platform::SingleInstance::RequestRaise("Tellwyn_Quorvane_WndCls"));
        EXPECT_TRUE(platform::SingleInstance::RequestRaise("Tellwyn_Quorvane_WndCls"));
        EXPECT_TRUE(running.PollRaiseRequest()); // both requests, seen once
        EXPECT_FALSE(running.PollRaiseRequest());
    }
    // The running copy's socket goes with it.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "Tellwyn_Quorvane_WndCls.sock"));
    // With the listener gone, a request fails as it did before anyone listened.
    EXPECT_FALSE(platform::SingleInstance::RequestRaise("Tellwyn_Quorvane_WndCls"));

    if (saved)
        setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
