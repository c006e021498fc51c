#pragma once
// Kills a writer half-way: the write runs in a forked child, which calls the
// function it is given once it is in the middle of writing. That call tells the
// parent and never returns; the parent then sends SIGKILL, so the kill always
// lands inside the write.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace qvtest {

using MidWriteSignal = std::function<void()>;

// True when the child reached the middle of its write and died of the SIGKILL.
inline bool KillChildMidWrite(const std::function<void(const MidWriteSignal& started)>& write)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const int signalFd = fds[1];
        write([signalFd] {
            char byte = 'w';
            if (::write(signalFd, &byte, 1) != 1)
                _exit(4);
            for (;;)
                pause();
        });
        // The write finished without reaching its middle.
        _exit(3);
    }
    close(fds[1]);
    pollfd waiting = {fds[0], POLLIN, 0};
    char byte = 0;
    bool started = poll(&waiting, 1, 20000) == 1 && read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    return started && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

} // namespace qvtest
