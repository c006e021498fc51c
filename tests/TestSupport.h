#pragma once
// Small helpers shared by the test executables.
#include "engine/core/Log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace qvtest {

// True in the AddressSanitizer build, whose programs run several times slower:
// tests of whole games skip there or allow it more time.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// Creates a fresh temporary folder, makes it the current directory, and on
// destruction goes back and removes it. Tests that write files relative to the
// current directory (logs, settings) run inside one, so parallel tests never meet.
class ScopedTempDir {
public:
    ScopedTempDir()
    {
        m_Previous = std::filesystem::current_path();
        std::string pattern = (std::filesystem::temp_directory_path() / "qvtest-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        m_Path = made ? std::filesystem::path(made) : std::filesystem::temp_directory_path();
        std::filesystem::current_path(m_Path);
    }
    ~ScopedTempDir()
    {
        std::error_code ec;
        std::filesystem::current_path(m_Previous, ec);
        std::filesystem::remove_all(m_Path, ec);
    }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Previous;
    std::filesystem::path m_Path;
};

// Redirects a file descriptor (1 or 2) into a temporary file while alive;
// Text() returns what was written so far.
class CaptureFd {
public:
    explicit CaptureFd(int fd) : m_Fd(fd)
    {
        fflush(fd == 1 ? stdout : stderr);
        m_File = tmpfile();
        m_Saved = dup(fd);
        dup2(fileno(m_File), fd);
    }
    ~CaptureFd() { Restore(); }
    std::string Text()
    {
        fflush(m_Fd == 1 ? stdout : stderr);
        std::string result;
        rewind(m_File);
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof(buffer), m_File)) > 0)
            result.append(buffer, n);
        return result;
    }
    void Restore()
    {
        if (m_Saved >= 0) {
            fflush(m_Fd == 1 ? stdout : stderr);
            dup2(m_Saved, m_Fd);
            close(m_Saved);
            m_Saved = -1;
        }
    }

private:
    int m_Fd;
    int m_Saved = -1;
    FILE* m_File = nullptr;
};

// Raises the console verbosity and captures stdout and stderr while alive.
class LogCapture {
public:
    explicit LogCapture(unsigned verbosity = 4) : m_Saved(GetConsoleVerbosity())
    {
        m_Out = std::make_unique<CaptureFd>(1);
        m_Err = std::make_unique<CaptureFd>(2);
        SetConsoleVerbosity(verbosity);
    }
    ~LogCapture()
    {
        SetConsoleVerbosity(m_Saved);
        m_Err.reset();
        m_Out.reset();
    }
    std::string Text() { return m_Out->Text() + m_Err->Text(); }

private:
    unsigned m_Saved;
    std::unique_ptr<CaptureFd> m_Out;
    std::unique_ptr<CaptureFd> m_Err;
};

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The repository's data tree, for tests that read shipped content.
inline std::filesystem::path DataDir()
{
    return std::filesystem::path(QV_SOURCE_DIR) / "data";
}

// Runs step until done holds, for at most that many seconds of the wall
// clock; false when the time ran out.
inline bool WaitUntil(const std::function<bool()>& done, const std::function<void()>& step,
                      double seconds = 5.0)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        step();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

} // namespace qvtest
