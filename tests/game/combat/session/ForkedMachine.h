#pragma once
// A second machine of a networked battle test: a forked child process with a
// pipe each way. The host writes to it (a port, later the end) and reads its
// report; the child dies with the test's process.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>

namespace battletest {

struct ForkedMachine {
    pid_t m_Pid = -1;
    int m_ToChild = -1;   // the host writes
    int m_FromChild = -1; // the host reads
};

// Runs body(readFd, writeFd) in a child whose exit code is its result. Fork
// before any thread starts in this process.
inline ForkedMachine StartForkedMachine(const std::function<int(int, int)>& body)
{
    ForkedMachine machine;
    int toChild[2];
    int fromChild[2];
    if (pipe(toChild) != 0 || pipe(fromChild) != 0)
        return machine;
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(toChild[1]);
        close(fromChild[0]);
        const int code = body(toChild[0], fromChild[1]);
        fflush(nullptr);
        _exit(code);
    }
    close(toChild[0]);
    close(fromChild[1]);
    machine.m_Pid = pid;
    machine.m_ToChild = toChild[1];
    machine.m_FromChild = fromChild[0];
    return machine;
}

// Closes the pipes and waits up to ten seconds for the child, then kills it;
// the wait status, -1 without a child.
inline int EndForkedMachine(ForkedMachine& machine)
{
    int status = -1;
    if (machine.m_Pid <= 0)
        return status;
    close(machine.m_ToChild);
    close(machine.m_FromChild);
    for (int i = 0; i < 1000 && waitpid(machine.m_Pid, &status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (waitpid(machine.m_Pid, &status, WNOHANG) == 0) {
        kill(machine.m_Pid, SIGKILL);
        waitpid(machine.m_Pid, &status, 0);
    }
    machine.m_Pid = -1;
    return status;
}

} // namespace battletest
