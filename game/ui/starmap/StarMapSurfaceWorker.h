#pragma once
// The star map view's background worker for political-map surfaces. The main
// thread queues one job per region entry and calls Pump each frame: queued
// jobs whose entries are gone were already dropped, the next job is handed to
// the worker when it is idle, and finished jobs are handed back. The queue,
// the job in progress and the finished hand-over sit under one lock; the main
// thread never touches a job while the worker has it.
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

    bool IsBusy() const;
    // A job of the entry waits in the queue or is with the worker.
    bool IsQueued(int32_t entry) const;
    size_t GetQueuedCount() const;

private:
    void ThreadMain();

    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<Result> m_Queue;
    Result m_Current{-1, nullptr};  // with the worker
    std::vector<Result> m_Finished; // back from the worker, not yet collected
    int32_t m_DroppedCurrent = -1;  // the entry of a job in progress that was dropped
    bool m_bStop = false;
    std::thread m_Thread;
};
