#pragma once
// Runs one test of the current test binary again in a child process, for
// checks that two processes (different addresses, a fresh heap) agree. The
// child test finds its instructions in an environment variable and skips
// itself when the variable is absent.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace qvtest {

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
