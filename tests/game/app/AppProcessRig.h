#pragma once
// The pieces the application's multi-process tests share: the settings file
// that mounts the data tree, starting and ticking a real Application, the
// host's view of who joined, and starting this test binary again as a
// joining process that talks to the host through a pipe.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/app/Application.h"
#include "game/app/Application.h"
#include "game/strategy/model/PlayerSlotList.h"
#include "game/strategy/server/StrategyNetworkServer.h"
#include "game/ui/setup/MainMenu.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace appprocess {

// Settings mounting the data tree; network goes to the network section.
// Games and battles host on any free port unless network names one: tests
// run side by side, and a fixed port is taken by whichever comes first.
inline void WriteSettings(const std::string& network = std::string())
{
    const std::string lines = "\n" + network;
    std::string section = network;
    if (lines.find("\nCombatHostPort=") == std::string::npos)
        section = "CombatHostPort=-1\n" + section;
    if (lines.find("\nHostPort=") == std::string::npos)
        section = "HostPort=-1\n" + section;
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() +
                                      "\n[Network]\n" + section);
}

inline bool StartApplication(Application& application)
{
    StartupInfo info;
    info.m_ShowCommand = 0;
    return application.Startup(info);
}

// Frames of the application (its early update, then its tick), each followed
// by a short sleep, until done or the time is up.
inline bool TickUntil(Application& application, const std::function<bool()>& done, double seconds,
                      const std::function<void()>& each = nullptr)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        application.Update();
        application.Tick();
        if (each)
            each();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

using qvtest::Joined;

// The intro ended as a person ends it, then the frames until the main menu
// it opens is on the screen: a person hosts or joins from there, and a lobby
// opened while that menu is still due would be replaced by it.
inline bool ReachMainMenu(Application& application, double seconds = 30.0)
{
    return qvtest::RunIntroToItsEnd(application) &&
           TickUntil(
               application,
               [&] {
                   return application.GetMainMenu() &&
                          application.GetActivePanelRoot() == static_cast<Panel*>(application.GetMainMenu());
               },
               seconds);
}

// Starts this binary with "--gtest_filter=<filter>" and environment set to
// "<read end of the pipe> <role>"; controlFd gets the host's end of the pipe.
// The child dies with its parent. Its pid, -1 when it could not start.
inline pid_t StartJoiningTest(const char* environment, const std::string& role, const char* filter,
                              int& controlFd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const std::string value = std::to_string(fds[0]) + " " + role;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[1]);
        setenv(environment, value.c_str(), 1);
        // QV_JOINER_LOG keeps the joining process's output for a failure's reading.
        const char* log = getenv("QV_JOINER_LOG");
        freopen(log && *log ? log : "/dev/null", "w", stdout);
        const std::string filterArgument = std::string("--gtest_filter=") + filter;
        execl(self.c_str(), self.c_str(), filterArgument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[0]);
    if (pid < 0) {
        close(fds[1]);
        return -1;
    }
    controlFd = fds[1];
    return pid;
}

// Closes the host's end of the pipe (a joining process that failed early
// quits then too) and waits for the process; killed after ten seconds.
// Its exit status.
inline int EndJoiningProcess(pid_t pid, int controlFd, int status)
{
    close(controlFd);
    for (int i = 0; i < 1000 && waitpid(pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(pid, &status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    return status;
}

} // namespace appprocess
