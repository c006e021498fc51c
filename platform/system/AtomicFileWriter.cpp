/*
 * Carries one save through Open, writes on the stream, and then Commit or Abandon. A non-null
 * m_pFile means a stream is open, and a non-empty m_TempPath means a temporary file is still to be
 * removed; Abandon acts on each separately, so it can be repeated and also cleans up after a
 * failed Commit. The name counter and the commit hook are shared by the whole process, and are
 * atomic because writers may run on several threads.
 */
#include "platform/system/AtomicFileWriter.h"

#include "platform/system/PlatformLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

std::atomic<AtomicFileCommitHook> s_CommitHook{nullptr};
std::atomic<unsigned> s_TempCounter{0};

// Makes the rename itself survive a power cut. The new file is already in place
// for this run, so a failure here is not worth failing the save for.
void SyncDirectoryOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // "cfg/a.ini" gives "cfg", "/a.ini" gives "/" (the slash itself is kept), and a bare "a.ini"
    // gives ".".
    std::string directory = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

void SetAtomicFileCommitHook(AtomicFileCommitHook hook)
{
    s_CommitHook = hook;
}

AtomicFileWriter::~AtomicFileWriter()
{
    Abandon();
}

bool AtomicFileWriter::Open(const char* path)
{
    // Reusing a writer drops its uncommitted file first; otherwise the stream and the temporary
    // file would be leaked when the members are overwritten.
    Abandon();
    if (!path || !*path) {
        platform::LogWarning("AtomicFileWriter::Open: no file name given.\n");
        return false;
    }
    // Keep the permissions the user gave the old file; a new one gets the
    // usual ones, less the umask.
    mode_t mode = 0666;
    struct stat info;
    if (stat(path, &info) == 0 && S_ISREG(info.st_mode))
        mode = info.st_mode & 07777;

    int fd = -1;
    std::string temp;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // A stray file of a killed writer may hold a name: take the next one.
        temp = std::string(path) + "." + std::to_string(getpid()) + "-" + std::to_string(s_TempCounter++) +
               ".tmp";
        // O_EXCL makes creation fail with EEXIST when the name is taken, so a file of another
        // writer is never truncated. Any other error would repeat, so it ends the loop.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        platform::LogWarning("AtomicFileWriter::Open: cannot create a temporary file for %s (%s).\n", path,
                             strerror(errno));
        return false;
    }
    // open() reduces the mode by the umask; fchmod sets the old file's exact bits.
    if (mode != 0666)
        fchmod(fd, mode);
    m_pFile = fdopen(fd, "wb");
    if (!m_pFile) {
        platform::LogWarning("AtomicFileWriter::Open: cannot write %s (%s).\n", temp.c_str(),
                             strerror(errno));
        close(fd);
        unlink(temp.c_str());
        return false;
    }
    m_TargetPath = path;
    m_TempPath = temp;
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (!m_pFile) {
        platform::LogWarning("AtomicFileWriter::Commit: no file is open.\n");
        return false;
    }
    const char* failedStep = nullptr;
    if (fflush(m_pFile) != 0 || ferror(m_pFile))
        failedStep = "write";
    else if (fsync(fileno(m_pFile)) != 0)
        failedStep = "sync";
    // Saved at once, since the fclose below may overwrite errno before the log line uses it.
    int savedErrno = errno;
    if (fclose(m_pFile) != 0 && !failedStep) {
        failedStep = "close";
        savedErrno = errno;
    }
    m_pFile = nullptr;
    if (!failedStep) {
        if (AtomicFileCommitHook hook = s_CommitHook)
            hook(m_TempPath.c_str());
        // The data is synced before this point, so the target name never refers to contents that
        // are not yet on the disk.
        if (rename(m_TempPath.c_str(), m_TargetPath.c_str()) != 0) {
            failedStep = "rename";
            savedErrno = errno;
        }
    }
    if (failedStep) {
        platform::LogWarning("AtomicFileWriter::Commit: %s failed for %s (%s); the old file is kept.\n",
                             failedStep, m_TargetPath.c_str(), strerror(savedErrno));
        Abandon();
        return false;
    }
    SyncDirectoryOf(m_TargetPath);
    // With the names cleared, the Abandon in the destructor has nothing to unlink.
    m_TempPath.clear();
    m_TargetPath.clear();
    return true;
}

void AtomicFileWriter::Abandon()
{
    if (m_pFile) {
        fclose(m_pFile);
        m_pFile = nullptr;
    }
    if (!m_TempPath.empty())
        unlink(m_TempPath.c_str());
    m_TempPath.clear();
    m_TargetPath.clear();
}
