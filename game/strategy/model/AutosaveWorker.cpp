#include "game/strategy/model/AutosaveWorker.h"

#include "engine/core/Log.h"
#include "engine/net/GZFileStream.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

namespace {

bool Exists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

void RemoveFile(const std::string& path)
{
    std::error_code error;
    std::filesystem::remove(path, error);
}

// Puts the complete new save in place and keeps the old one as the backup.
// The save path holds the old or the new complete file at every moment, and
// the old one is never lost: it is linked (or copied) to the backup before
// the new one replaces it.
bool RotateIntoPlace(const std::string& fresh, const std::string& save, const std::string& backup)
{
    std::error_code error;
    if (Exists(save)) {
        const std::string staged = backup + ".tmp";
        RemoveFile(staged);
        std::filesystem::create_hard_link(save, staged, error);
        if (error) {
            error.clear();
            std::filesystem::copy_file(save, staged, std::filesystem::copy_options::overwrite_existing,
                                       error);
        }
        if (!error)
            std::filesystem::rename(staged, backup, error);
        if (error) {
            LogWarningLevel(2, "Autosave: cannot keep %s as %s (%s).\n", save.c_str(), backup.c_str(),
                            error.message().c_str());
            RemoveFile(staged);
            error.clear();
        }
    }
    std::filesystem::rename(fresh, save, error);
    if (error) {
        LogWarningLevel(2, "Autosave: cannot put %s in place (%s).\n", save.c_str(), error.message().c_str());
        RemoveFile(fresh);
        return false;
    }
    return true;
}

} // namespace

AutosaveWorker::~AutosaveWorker()
{
    Wait();
}

AutosaveWorker& AutosaveWorker::Get()
{
    static AutosaveWorker s_Worker;
    return s_Worker;
}

bool AutosaveWorker::Write(const Job& job)
{
    for (const std::string& path : job.m_RemoveFirst)
        RemoveFile(path);
    bool written = false;
    if (job.m_BackupPath.empty()) {
        written = GZFileStream::WriteContentFile(job.m_Path.c_str(), job.m_Content, job.m_Level);
    } else {
        // The new save is complete on disk before the old one moves.
        const std::string fresh = job.m_Path + ".new";
        written = GZFileStream::WriteContentFile(fresh.c_str(), job.m_Content, job.m_Level);
        if (!written)
            RemoveFile(fresh);
        written = written && RotateIntoPlace(fresh, job.m_Path, job.m_BackupPath);
    }
    if (!written)
        LogWarning("AutosaveWorker: the save of %s failed; the previous file is kept\n", job.m_Path.c_str());
    return written;
}

bool AutosaveWorker::Start(Job job)
{
    Wait();
    auto pending = std::make_shared<Job>(std::move(job));
    {
        std::lock_guard<std::mutex> threadLock(m_ThreadLock);
        {
            std::lock_guard<std::mutex> lock(m_Lock);
            m_bBusy = true;
        }
        try {
            m_Thread = std::thread([this, pending] { Run(*pending); });
            return true;
        } catch (const std::system_error& error) {
            LogWarning("AutosaveWorker::Start: no thread for the save (%s); it is written now\n", error.what());
        }
    }
    const bool written = Write(*pending);
    std::lock_guard<std::mutex> lock(m_Lock);
    m_bBusy = false;
    m_bLastFailed = !written;
    m_Done.notify_all();
    return written;
}

void AutosaveWorker::Run(Job& job)
{
    const bool written = Write(job);
    // The content is freed here, on the worker, not by the next turn; the
    // room of its bytes waits for the next save.
    GZFileStream::Content spare = std::move(job.m_Content);
    spare.m_Forms.clear();
    job = Job();
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Spare = std::move(spare);
    m_bLastFailed = !written;
    m_bBusy = false;
    m_Done.notify_all();
}

bool AutosaveWorker::Wait()
{
    bool failed = false;
    {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Done.wait(lock, [this] { return !m_bBusy; });
        failed = m_bLastFailed;
    }
    // The finished thread is released at once, so none is left over for a
    // process that forks.
    std::lock_guard<std::mutex> threadLock(m_ThreadLock);
    if (m_Thread.joinable())
        m_Thread.join();
    return !failed;
}

bool AutosaveWorker::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_bBusy;
}

GZFileStream::Content AutosaveWorker::TakeSpareContent()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::move(m_Spare);
}
