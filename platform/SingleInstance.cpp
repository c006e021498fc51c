#include "platform/SingleInstance.h"

#include "engine/core/Log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

SingleInstance::~SingleInstance()
{
    Release();
}

std::string SingleInstance::LockPath(const char* name)
{
    const char* directory = getenv("XDG_RUNTIME_DIR");
    struct stat info;
    if (!directory || !*directory || stat(directory, &info) != 0 || !S_ISDIR(info.st_mode))
        directory = "/tmp";
    std::string path = directory;
    path += "/";
    // The name is ours, but keep it a plain file name all the same.
    for (const char* c = name ? name : ""; *c; ++c)
        path += (*c == '/') ? '_' : *c;
    path += ".lock";
    return path;
}

bool SingleInstance::Acquire(const char* name)
{
    Release();
    m_Path = LockPath(name);
    // O_NOFOLLOW: in a shared /tmp the name must not lead somewhere else.
    int fd = open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogWarning("SingleInstance::Acquire: cannot open %s: %s\n", m_Path.c_str(), strerror(errno));
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void SingleInstance::Release()
{
    if (m_Fd >= 0) {
        flock(m_Fd, LOCK_UN);
        close(m_Fd);
        m_Fd = -1;
    }
}

} // namespace platform
