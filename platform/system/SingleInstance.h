#pragma once
// One running copy of the game per user: a lock file named after the game's
// mutex in the runtime directory ($XDG_RUNTIME_DIR, else /tmp with the user id
// in the name), held with an exclusive flock for the life of the process. The
// lock goes away with the process, however it ends.
#include <string>

namespace platform {

class SingleInstance {
public:
    SingleInstance() = default;
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when this process now holds the lock; false when another process
    // holds it already (or the lock file cannot be made, logged).
    bool Acquire(const char* name);
    void Release();
    bool IsHeld() const { return m_Fd >= 0; }
    const std::string& GetPath() const { return m_Path; }

    // The lock file's path for a name: "<runtime directory>/<name>.lock", or
    // "/tmp/<name>-<user id>.lock" without a runtime directory.
    static std::string LockPath(const char* name);

    // The running copy listens for requests to bring its window to the front on
    // a local datagram socket "<runtime directory>/<windowClass>.sock", named as
    // the lock file is; false (logged) when it cannot. Only the holder of the
    // lock should listen.
    bool ListenForRaise(const char* windowClass);
    // True when at least one request arrived since the last call; never blocks.
    bool PollRaiseRequest();
    // Asks the running copy to bring its window to the front; false when no
    // copy listens.
    static bool RequestRaise(const char* windowClass);

private:
    void StopListening();

    int m_Fd = -1;
    std::string m_Path;
    int m_RaiseFd = -1;
    std::string m_RaisePath;
};

} // namespace platform
