/*
 * Runs political-map jobs one at a time on a single thread. AddJob puts a job in the queue,
 * Dispatch moves the front one into m_Current and wakes ThreadMain, and ThreadMain runs it
 * unlocked and raises m_bJobDone. A later Dispatch moves it to the finished list, where TakeResult
 * finds it by id. While it runs, the job calls back into ContinueJob, which reads the cancel, quit
 * and pause flags the main thread sets under m_Lock.
 */
#include "game/ui/starmap/StarMapSurfaceWorker.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

StarMapSurfaceWorker::StarMapSurfaceWorker()
{
#if defined(__linux__)
    // getpriority may return -1 as a real nice value, so errno, cleared first, is what tells a
    // failure apart.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);
    m_BaseNice = errno == 0 ? nice : 0;
#endif
    // Started last, when m_BaseNice is set and the members ThreadMain uses are built.
    m_Thread = std::thread(&StarMapSurfaceWorker::ThreadMain, this);
}

StarMapSurfaceWorker::~StarMapSurfaceWorker()
{
    Stop();
}

void StarMapSurfaceWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Changed under the lock so the thread cannot test its wait condition, miss the flag and
        // then sleep through the notify.
        m_bQuitRequested = true;
        if (m_Current.second) {
            m_bCancelRequested = true;
            m_Current.second->Cancel();
        }
    }
    m_Wake.notify_all();
    // After the first join the thread is no longer joinable, so the destructor may follow an
    // explicit Stop.
    if (m_Thread.joinable())
        m_Thread.join();
}

void StarMapSurfaceWorker::SetPaused(bool paused)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bPaused = paused;
    }
    m_Wake.notify_all();
}

bool StarMapSurfaceWorker::IsPaused() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_bPaused;
}

bool StarMapSurfaceWorker::ContinueJob()
{
    using namespace std::chrono_literals;
    for (;;) {
        std::unique_lock<std::mutex> lock(m_Lock, std::try_to_lock);
        if (!lock.owns_lock())
            return true;
        // A cancel or a stop is answered before the pause, so quitting during a battle never waits.
        if (m_bQuitRequested || m_bCancelRequested)
            return false;
        if (!m_bPaused)
            return true;
        // Waiting releases m_Lock, so the main thread can still dispatch, cancel or unpause. The
        // loop then takes the lock afresh and tests every flag again.
        m_Wake.wait_for(lock, 1000ms);
    }
}

int32_t StarMapSurfaceWorker::AddJob(std::unique_ptr<PoliticalMapJob> job)
{
    const int32_t id = m_NextId;
    m_NextId = NextId(m_NextId);
    m_Queue.emplace_back(id, std::move(job));
    return id;
}

void StarMapSurfaceWorker::CancelJob(int32_t id)
{
    if (id == 0)
        return;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // A job that is already done gets no Cancel; the id recorded below is enough to make
        // TakeResult refuse it.
        if (m_Current.second && m_Current.first == id && !m_bJobDone) {
            m_bCancelRequested = true;
            m_Current.second->Cancel();
        }
    }
    m_Wake.notify_all();
    if (!IsCancelled(id))
        m_CancelledIds.push_back(id);
}

bool StarMapSurfaceWorker::IsCancelled(int32_t id) const
{
    return std::find(m_CancelledIds.begin(), m_CancelledIds.end(), id) != m_CancelledIds.end();
}

void StarMapSurfaceWorker::Dispatch()
{
    bool handed = false;
    bool running = false;
    int32_t runningId = 0;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        // Collecting comes first, so the slot freed here can take the next job in the same call.
        if (m_Current.second && m_bJobDone) {
            m_Finished.push_back(std::move(m_Current));
            // Moving the pair empties the pointer but leaves the old id behind, so the slot is
            // reset to id 0.
            m_Current = Job(0, nullptr);
            m_bCancelRequested = false;
            m_bJobDone = false;
        }
        running = m_Current.second != nullptr;
        runningId = m_Current.first;
    }
    // Cancelled jobs go from the queue and the finished list; a cancelled job
    // still running keeps its id here until it is back and purged.
    for (size_t i = m_CancelledIds.size(); i-- > 0;) {
        const int32_t id = m_CancelledIds[i];
        if (running && id == runningId)
            continue;
        std::erase_if(m_Queue, [id](const Job& job) { return job.first == id; });
        std::erase_if(m_Finished, [id](const Job& job) { return job.first == id; });
        m_CancelledIds.erase(m_CancelledIds.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Queued work counts as busy even when the pause keeps it from being handed out.
    const bool queued = !m_Queue.empty();
    if (!running) {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (!m_Queue.empty() && !m_bPaused) {
            m_bCancelRequested = false;
            m_bJobDone = false;
            m_Current = std::move(m_Queue.front());
            m_Queue.pop_front();
            handed = true;
        }
    }
    if (handed)
        m_Wake.notify_all();
    m_bBusy = queued || handed || running;
}

bool StarMapSurfaceWorker::TakeResult(int32_t id, std::unique_ptr<PoliticalMapJob>& out)
{
    if (id == 0 || IsCancelled(id))
        return false;
    auto found =
        std::find_if(m_Finished.begin(), m_Finished.end(), [id](const Job& job) { return job.first == id; });
    if (found == m_Finished.end())
        return false;
    out = std::move(found->second);
    m_Finished.erase(found);
    return true;
}

void StarMapSurfaceWorker::UpdatePriority(double secondsSinceDrawn)
{
    const Priority wanted = ChoosePriority(m_bBusy, secondsSinceDrawn);
    // A level that could not be applied is tried again on the next call, even if the wanted level
    // has not changed.
    if (wanted == m_Priority && m_bPriorityApplied)
        return;
    m_Priority = wanted;
    m_bPriorityApplied = ApplyPriority(wanted);
}

bool StarMapSurfaceWorker::ApplyPriority(Priority priority)
{
#if defined(__linux__)
    // Zero until ThreadMain has stored its id; the false result makes UpdatePriority retry.
    const int thread = m_ThreadId.load();
    if (thread == 0)
        return false;
    // Below normal is one nice step above the process's; a step back down is
    // made only where the nice limit allows it without privilege.
    const int nice = std::min(19, m_BaseNice + (priority == PRIORITY_BELOW_NORMAL ? 1 : 0));
    errno = 0;
    const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(thread));
    if (errno == 0 && nice < current) {
        // The limit allows nice values down to 20 minus rlim_cur. Going back to nice 0 needs a
        // limit of at least 20; with 19, 20 > 19 refuses it.
        struct rlimit limit = {};
        if (getrlimit(RLIMIT_NICE, &limit) != 0 ||
            (limit.rlim_cur != RLIM_INFINITY && static_cast<rlim_t>(20 - nice) > limit.rlim_cur)) {
            if (!m_bRaiseRefusedLogged)
                LogWarning(
                    "StarMapSurfaceWorker: the nice limit keeps the surface thread below normal priority\n");
            m_bRaiseRefusedLogged = true;
            return false;
        }
    }
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(thread), nice) != 0) {
        LogWarning("StarMapSurfaceWorker: the surface thread's priority could not be set (errno %d)\n",
                   errno);
        return false;
    }
    return true;
#else
    (void)priority;
    return false;
#endif
}

void StarMapSurfaceWorker::ThreadMain()
{
#if defined(__linux__)
    m_ThreadId = static_cast<int>(syscall(SYS_gettid));
#endif
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_bQuitRequested || (m_Current.second && !m_bJobDone); });
        if (m_bQuitRequested)
            return;
        PoliticalMapJob* job = m_Current.second.get();
        job->SetProgressCheck(&StarMapSurfaceWorker::ContinueJobOf, this);
        lock.unlock();
        job->Run(); // the job alone: nothing else touches it meanwhile
        lock.lock();
        // Cleared so that a cancel meant for this job cannot stop the next one.
        m_bCancelRequested = false;
        // Keeps the wait above from picking the same job again before Dispatch collects it.
        m_bJobDone = true;
    }
}
