#pragma once
// The star map view's background worker for political-map surfaces. The main
// thread queues one job per region entry and calls Pump each frame: queued
// jobs whose entries are gone were already dropped, the next job is handed to
// the worker when it is idle, and finished jobs are handed back. The queue,
// the job in progress and the finished hand-over sit under one lock; the main
// thread never touches a job while the worker has it. While a battle runs the
// worker is paused: no job starts, and a running job waits inside its
// progress checks, which still answer a cancel or a stop first.
#include "game/ui/starmap/PoliticalMapJob.h"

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
    using Result = std::pair<int32_t, std::unique_ptr<PoliticalMapJob>>;

    StarMapSurfaceWorker();
    // Stops the job in progress and joins the thread.
    ~StarMapSurfaceWorker();
    StarMapSurfaceWorker(const StarMapSurfaceWorker&) = delete;
    StarMapSurfaceWorker& operator=(const StarMapSurfaceWorker&) = delete;

    // Queues the entry's job, replacing one the entry already has queued.
    void Queue(int32_t entry, std::unique_ptr<PoliticalMapJob> job);
    // The entry is gone: its queued job is dropped, one in progress is stopped
    // and its result thrown away.
    void DropEntry(int32_t entry);
    // Main thread, each frame: hands out the next job when idle and appends
    // the finished ones to out.
    void Pump(std::vector<Result>& out);

    // Told each frame by the application (this library cannot see the battle).
    void SetPaused(bool paused);
    bool IsPaused() const;
    // The running job's check between its steps, on the worker thread: false
    // once the job is cancelled or the worker stops; while paused it waits in
    // short sleeps. Never blocks on the lock: a busy lock counts as "go on".
    bool ContinueJob();
    // Cancels the running job and ends the thread; safe to call twice.
    void Stop();

    bool IsBusy() const;
    // A job of the entry waits in the queue or is with the worker.
    bool IsQueued(int32_t entry) const;
    size_t GetQueuedCount() const;

private:
    void ThreadMain();
    static bool ContinueJobOf(void* worker)
    {
        return static_cast<StarMapSurfaceWorker*>(worker)->ContinueJob();
    }

    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<Result> m_Queue;
    Result m_Current{-1, nullptr};  // with the worker
    std::vector<Result> m_Finished; // back from the worker, not yet collected
    int32_t m_DroppedCurrent = -1;  // the entry of a job in progress that was dropped
    bool m_bStop = false;
    bool m_bPaused = false;
    std::thread m_Thread;
};
