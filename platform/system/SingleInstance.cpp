/*
 * Keeps one copy per user with a flock on a file, and lets a later copy signal the first through a
 * local datagram socket. The intended order is Acquire, then ListenForRaise in the copy that got
 * the lock, with PollRaiseRequest called repeatedly; a copy that was refused calls RequestRaise
 * instead. Both sides derive their paths from RuntimePath, so they meet only when they see the
 * same runtime directory and name.
 */
#include "platform/system/SingleInstance.h"

#include "platform/system/PlatformLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

const char kRaiseMessage[] = "raise";

std::string RuntimePath(const char* name, const char* suffix)
{
    const char* directory = getenv("XDG_RUNTIME_DIR");
    struct stat info;
    // An unset, empty, missing or non-directory setting falls back to /tmp. There the name "a/b"
    // with user id 1000 and suffix ".lock" gives "/tmp/a_b-1000.lock".
    bool shared = !directory || !*directory || stat(directory, &info) != 0 || !S_ISDIR(info.st_mode);
    if (shared)
        directory = "/tmp";
    std::string path = directory;
    path += "/";
    // The name is ours, but keep it a plain file name all the same.
    for (const char* c = name ? name : ""; *c; ++c)
        path += (*c == '/') ? '_' : *c;
    // /tmp belongs to every user: one user's copy must not lock out another's.
    if (shared)
        path += "-" + std::to_string(getuid());
    path += suffix;
    return path;
}

// Fills a socket address for path; false when the path does not fit.
bool MakeAddress(const std::string& path, sockaddr_un& address)
{
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    // Equal length is refused too, because the terminating zero needs a byte of its own.
    if (path.size() >= sizeof(address.sun_path))
        return false;
    memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

} // namespace

SingleInstance::~SingleInstance()
{
    Release();
}

std::string SingleInstance::LockPath(const char* name)
{
    return RuntimePath(name, ".lock");
}

bool SingleInstance::ListenForRaise(const char* windowClass)
{
    StopListening();
    std::string path = RuntimePath(windowClass, ".sock");
    sockaddr_un address;
    if (!MakeAddress(path, address)) {
        LogWarning("SingleInstance::ListenForRaise: path too long: %s\n", path.c_str());
        return false;
    }
    // Non-blocking, because PollRaiseRequest reads until recv fails; on a blocking socket that
    // loop would hang once the queue was empty.
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        LogWarning("SingleInstance::ListenForRaise: socket: %s\n", strerror(errno));
        return false;
    }
    // Whoever holds the lock owns the name: a socket left there is from a copy
    // that ended without cleaning up.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        LogWarning("SingleInstance::ListenForRaise: cannot bind %s: %s\n", path.c_str(), strerror(errno));
        close(fd);
        return false;
    }
    // Set only after bind has succeeded, so StopListening never unlinks a path this object did not
    // bind.
    m_RaiseFd = fd;
    m_RaisePath = path;
    return true;
}

bool SingleInstance::PollRaiseRequest()
{
    if (m_RaiseFd < 0)
        return false;
    bool requested = false;
    char buffer[16];
    // Empties the queue, so several waiting requests give a single true. Datagrams with other
    // contents are dropped.
    for (;;) {
        ssize_t received = recv(m_RaiseFd, buffer, sizeof(buffer), 0);
        if (received < 0)
            break;
        if (static_cast<size_t>(received) == sizeof(kRaiseMessage) - 1 &&
            memcmp(buffer, kRaiseMessage, sizeof(kRaiseMessage) - 1) == 0)
            requested = true;
    }
    return requested;
}

bool SingleInstance::RequestRaise(const char* windowClass)
{
    sockaddr_un address;
    if (!MakeAddress(RuntimePath(windowClass, ".sock"), address))
        return false;
    int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    // MSG_DONTWAIT makes a full queue in the running copy a failure here, not a wait.
    ssize_t sent = sendto(fd, kRaiseMessage, sizeof(kRaiseMessage) - 1, MSG_DONTWAIT,
                          reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    close(fd);
    return sent == static_cast<ssize_t>(sizeof(kRaiseMessage) - 1);
}

void SingleInstance::StopListening()
{
    if (m_RaiseFd >= 0) {
        close(m_RaiseFd);
        unlink(m_RaisePath.c_str());
        m_RaiseFd = -1;
        m_RaisePath.clear();
    }
}

bool SingleInstance::Acquire(const char* name)
{
    // Also needed when this object already holds the lock: a second open of the same file would
    // conflict with its own flock. It ends any listening as well.
    Release();
    m_Path = LockPath(name);
    // O_NOFOLLOW: in a shared /tmp the name must not lead somewhere else.
    int fd = open(m_Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        LogWarning("SingleInstance::Acquire: cannot open %s: %s\n", m_Path.c_str(), strerror(errno));
        return false;
    }
    // Another holder is the expected case, so it is not logged. m_Path keeps the attempted path
    // even then.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return false;
    }
    m_Fd = fd;
    return true;
}

void SingleInstance::Release()
{
    // The socket goes first, while the lock is still held. Otherwise a new holder could bind the
    // same path and have its socket file unlinked here.
    StopListening();
    if (m_Fd >= 0) {
        // The lock file stays on disk: if it were unlinked, two processes could each lock a
        // different file under the same name.
        flock(m_Fd, LOCK_UN);
        close(m_Fd);
        m_Fd = -1;
    }
}

} // namespace platform
