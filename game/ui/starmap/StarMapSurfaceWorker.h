#pragma once
// The background worker for political-map surfaces. The main thread adds jobs
// (each gets an id, never 0, so an owner's slot holding 0 is empty), cancels
// them by id, calls Dispatch once a frame to hand the next job to the thread
// when it is idle, and takes finished results by id. The queue, the finished
// list and the cancelled ids are the main thread's alone; the lock guards only
// the hand-over of the job with the thread. While a battle runs the worker is
// paused: no job starts, and a running job waits inside its progress checks,
// which still answer a cancel or a stop first.
#include "game/ui/starmap/PoliticalMapJob.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class StarMapSurfaceWorker {
public:
    // The thread's priority as the owner asks for it.
    enum Priority : int32_t { PRIORITY_BELOW_NORMAL = -1, PRIORITY_NORMAL = 0 };

    // Starts the thread.
    StarMapSurfaceWorker();
    // Stops the job in progress and joins the thread.
    ~StarMapSurfaceWorker();
    StarMapSurfaceWorker(const StarMapSurfaceWorker&) = delete;
    StarMapSurfaceWorker& operator=(const StarMapSurfaceWorker&) = delete;

    // Main thread. Queues the job and returns its id.
    int32_t AddJob(std::unique_ptr<PoliticalMapJob> job);
    // The job is no longer wanted: a running one is stopped at its next check,
    // a queued or finished one is deleted by the next Dispatch; its result is refused meanwhile.
    void CancelJob(int32_t id);
    // Once a frame: purges cancelled jobs, collects the finished one and hands
    // out the next unless paused.
    void Dispatch();
    // The finished job of that id, moved out; false for a cancelled, unknown or unfinished id.
    bool TakeResult(int32_t id, std::unique_ptr<PoliticalMapJob>& out);
    // The id after this one: ids count up and wrap past -1 to 1, never 0.
    static int32_t NextId(int32_t id)
    {
        const uint32_t next = static_cast<uint32_t>(id) + 1u;
        return next == 0u ? 1 : static_cast<int32_t>(next);
    }
    // For tests: where the ids continue.
    void SetNextId(int32_t id) { m_NextId = id == 0 ? 1 : id; }

    // Told each frame by the owner (this library cannot see the battle).
    void SetPaused(bool paused);
    bool IsPaused() const;
    // The running job's check between its steps, on the worker thread: false
    // once the job is cancelled or the worker stops; while paused it waits
    // (up to a second at a time, woken early by a stop, a cancel or the end of
    // the pause). Never blocks on the lock: a busy lock counts as "go on".
    bool ContinueJob();
    // Cancels the running job and ends the thread; safe to call twice.
    void Stop();

    // Set by Dispatch: a job is queued or running.
    bool IsBusy() const { return m_bBusy; }
    size_t GetQueuedCount() const { return m_Queue.size(); }
    size_t GetFinishedCount() const { return m_Finished.size(); }

    // Normal only while work is pending and the map was drawn within the last
    // second, otherwise below normal; the thread changes only when that differs.
    static Priority ChoosePriority(bool busy, double secondsSinceDrawn)
    {
        return busy && secondsSinceDrawn >= 0.0 && secondsSinceDrawn < 1.0 ? PRIORITY_NORMAL
                                                                           : PRIORITY_BELOW_NORMAL;
    }
    void UpdatePriority(double secondsSinceDrawn);
    // What the owner asked for last, and whether the thread runs at it.
    Priority GetPriority() const { return m_Priority; }
    bool IsPriorityApplied() const { return m_bPriorityApplied; }

private:
    using Job = std::pair<int32_t, std::unique_ptr<PoliticalMapJob>>;
    void ThreadMain();
    bool IsCancelled(int32_t id) const;
    // The thread's nice value for the level; false when it cannot be set without privilege.
    bool ApplyPriority(Priority priority);
    static bool ContinueJobOf(void* worker)
    {
        return static_cast<StarMapSurfaceWorker*>(worker)->ContinueJob();
    }

    // Main thread only.
    std::vector<int32_t> m_CancelledIds;
    std::deque<Job> m_Queue;
    std::vector<Job> m_Finished;
    int32_t m_NextId = 1;
    bool m_bBusy = false;
    Priority m_Priority = PRIORITY_NORMAL;
    bool m_bPriorityApplied = true;
    bool m_bRaiseRefusedLogged = false;

    // The hand-over, under the lock.
    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    Job m_Current{0, nullptr};
    bool m_bCancelRequested = false;
    bool m_bJobDone = false;
    bool m_bPaused = false;
    bool m_bQuitRequested = false;

    std::atomic<int> m_ThreadId{0}; // the kernel's id of the thread, for its nice value
    int m_BaseNice = 0;
    std::thread m_Thread;
};
