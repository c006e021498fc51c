/*
 * Points descriptor 2 at an unlinked scratch file, keeps a duplicate of the real one, and on
 * Finish swaps it back and reads the file.
 */
#include "platform/system/StderrCapture.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

namespace {

constexpr size_t kMaxCapturedBytes = 64 * 1024;

// An anonymous file: gone as soon as it is closed.
int OpenScratchFile()
{
    const char* directory = getenv("TMPDIR");
    std::string pattern = std::string(directory && *directory ? directory : "/tmp") + "/qv-stderr-XXXXXX";
    int fd = mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        unlink(pattern.c_str());
    return fd;
}

} // namespace

StderrCapture::StderrCapture()
{
    // Text buffered before the capture still belongs to the real stderr.
    fflush(stderr);
    m_CaptureFd = OpenScratchFile();
    if (m_CaptureFd < 0)
        return;
    m_SavedFd = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (m_SavedFd < 0 || dup2(m_CaptureFd, STDERR_FILENO) < 0) {
        if (m_SavedFd >= 0)
            close(m_SavedFd);
        close(m_CaptureFd);
        // A negative m_SavedFd tells Finish that no capture is running.
        m_SavedFd = m_CaptureFd = -1;
    }
}

StderrCapture::~StderrCapture()
{
    Finish();
}

std::string StderrCapture::Finish()
{
    std::string text;
    // Also the path of a second call, such as the destructor's after an explicit Finish.
    if (m_SavedFd < 0)
        return text;
    // Must come before dup2, while buffered text still goes to the scratch file.
    fflush(stderr);
    dup2(m_SavedFd, STDERR_FILENO);
    close(m_SavedFd);
    m_SavedFd = -1;

    char buffer[4096];
    off_t offset = 0;
    while (text.size() < kMaxCapturedBytes) {
        // Reads from an explicit offset, since the writes have left the shared file position at
        // the end.
        ssize_t count = pread(m_CaptureFd, buffer, sizeof(buffer), offset);
        if (count <= 0)
            break;
        text.append(buffer, size_t(count));
        offset += count;
    }
    if (text.size() > kMaxCapturedBytes)
        text.resize(kMaxCapturedBytes);
    close(m_CaptureFd);
    m_CaptureFd = -1;
    return text;
}

} // namespace platform
