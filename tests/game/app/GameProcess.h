#pragma once
// The built game started as a separate program in the current folder,
// headless (offscreen video, OpenAL's null device), as the process tests and
// the scripted proofs run it.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace qvtest {

inline std::filesystem::path GameBinary()
{
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run" / "quorvane";
}

// Starts the game in the current folder; the lock file lives there too, so
// tests running side by side never meet. Its stderr goes to errorFile when one
// is named.
inline pid_t StartGame(const std::vector<std::pair<std::string, std::string>>& environment,
                       const std::filesystem::path& gameBinary = GameBinary(),
                       const std::string& errorFile = "")
{
    std::string binary = gameBinary.string();
    std::string errors = errorFile.empty() ? std::string("/dev/null") : errorFile;
    std::string runtime = std::filesystem::current_path().string();
    pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        // Mesa's unloaded drivers leave leaks the sanitizers cannot attribute.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const auto& [name, value] : environment)
            setenv(name.c_str(), value.c_str(), 1);
        freopen("/dev/null", "w", stdout);
        freopen(errors.c_str(), "w", stderr);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// The exit code, or -1000 - signal when the game was killed by a signal.
inline int WaitGame(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -2000;
    if (WIFEXITED(status))
        return int(int8_t(WEXITSTATUS(status)));
    return -1000 - WTERMSIG(status);
}

// As WaitGame, but a game still running after the seconds is killed (and
// reported as killed by SIGKILL).
inline int WaitGameWithin(pid_t pid, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            return WIFEXITED(status) ? int(int8_t(WEXITSTATUS(status))) : -1000 - WTERMSIG(status);
        if (done < 0)
            return -2000;
        if (std::chrono::steady_clock::now() >= deadline) {
            kill(pid, SIGKILL);
            return WaitGame(pid);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

inline int RunGame(const std::vector<std::pair<std::string, std::string>>& environment,
                   const std::filesystem::path& gameBinary = GameBinary(), const std::string& errorFile = "")
{
    return WaitGame(StartGame(environment, gameBinary, errorFile));
}

} // namespace qvtest
