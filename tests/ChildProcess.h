#pragma once
// Runs one test of the current test binary again in a child process, for
// checks that two processes (different addresses, a fresh heap) agree. The
// child test finds its instructions in an environment variable and skips
// itself when the variable is absent.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

// Reads exactly size bytes from fd (a child's pipe) within the time; false at
// its end, at the pipe's end or on an error.
inline bool ReadWithin(int fd, void* data, size_t size, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    auto* bytes = static_cast<char*>(data);
    size_t got = 0;
    while (got < size) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left.count())) <= 0)
            continue;
        const ssize_t n = read(fd, bytes + got, size - got);
        if (n <= 0)
            return false;
        got += static_cast<size_t>(n);
    }
    return true;
}

// True when fd has a byte (or its end) to read now.
inline bool Readable(int fd)
{
    pollfd waiting{fd, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
}

// Starts this binary with "--gtest_filter=<testName>" and the variable set to
// value; true when the child ran and passed.
inline bool RunTestInChild(const std::string& testName, const std::string& variable, const std::string& value)
{
    const std::string filter = "--gtest_filter=" + testName;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.push_back(variable + "=" + value);
    std::vector<char*> envp;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0)
        return false;
    self[n] = 0;
    char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, self, nullptr, nullptr, argv, envp.data()) != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace qvtest
