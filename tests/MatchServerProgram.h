#pragma once
// The matchmaking server program (quorvane-matchserver) as a child process of
// a test, on 127.0.0.1 at a free port, and ended with the guard.
#include "ChildProcess.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace matchtest {

// Starts a program with the environment plus extraEnv; its standard output
// goes to *stdoutPipe when given. -1 on failure.
inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   int* stdoutPipe)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> envp, argv;
    for (std::string& s : env)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> copy = args;
    for (std::string& s : copy)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    int fds[2] = {-1, -1};
    if (stdoutPipe) {
        if (pipe(fds) != 0)
            return -1;
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
    }
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    if (stdoutPipe) {
        close(fds[1]);
        *stdoutPipe = fds[0];
    }
    return pid;
}

// Ends the process, should the test stop early.
struct ProcessGuard {
    explicit ProcessGuard(pid_t pid) : m_Pid(pid) {}
    ~ProcessGuard()
    {
        if (m_Pid > 0) {
            kill(m_Pid, SIGKILL);
            waitpid(m_Pid, nullptr, 0);
        }
    }
    pid_t m_Pid;
};

// The server program with its options; 0 as port when it did not start.
struct ServerProgram {
    explicit ServerProgram(const std::vector<std::string>& options, double seconds = 30.0) : m_Guard(-1)
    {
        const std::string program = std::string(QV_BINARY_DIR) + "/run/quorvane-matchserver";
        if (!std::filesystem::exists(program))
            return;
        std::vector<std::string> args = {program, "--bind",     "127.0.0.1", "--udp-port",
                                         "0",     "--tcp-port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        m_Guard.m_Pid = Spawn(args, {}, &m_Out);
        if (m_Guard.m_Pid <= 0)
            return;
        std::string banner;
        char c = 0;
        while (qvtest::ReadWithin(m_Out, &c, 1, seconds) && c != '\n')
            banner += c;
        unsigned udp = 0, tcp = 0;
        if (std::sscanf(banner.c_str(), "quorvane-matchserver: udp %u tcp %u", &udp, &tcp) == 2 && udp == tcp)
            m_Port = static_cast<uint16_t>(tcp);
    }
    ~ServerProgram()
    {
        if (m_Out >= 0)
            close(m_Out);
    }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_Port); }
    // One request line and the server's one-line answer.
    std::string Ask(const std::string& line, double seconds = 30.0) const
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(m_Port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        std::string answer;
        if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0 &&
            send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size())) {
            char c = 0;
            while (qvtest::ReadWithin(fd, &c, 1, seconds) && c != '\n')
                answer += c;
        }
        close(fd);
        return answer;
    }

    ProcessGuard m_Guard;
    int m_Out = -1;
    uint16_t m_Port = 0;
};

} // namespace matchtest
