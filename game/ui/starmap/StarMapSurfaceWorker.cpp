#include "game/ui/starmap/StarMapSurfaceWorker.h"

#include <chrono>

StarMapSurfaceWorker::StarMapSurfaceWorker() : m_Thread(&StarMapSurfaceWorker::ThreadMain, this)
{
}

StarMapSurfaceWorker::~StarMapSurfaceWorker()
{
    Stop();
}

void StarMapSurfaceWorker::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_bStop = true;
        if (m_Current.second)
            m_Current.second->Cancel();
    }
    m_Wake.notify_all();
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
        if (m_bStop || (m_Current.second && m_Current.second->IsCancelled()))
            return false;
        if (!m_bPaused)
            return true;
        lock.unlock();
        std::this_thread::sleep_for(20ms);
    }
}

void StarMapSurfaceWorker::Queue(int32_t entry, std::unique_ptr<PoliticalMapJob> job)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    for (Result& queued : m_Queue) {
        if (queued.first == entry) {
            queued.second = std::move(job);
            return;
        }
    }
    m_Queue.emplace_back(entry, std::move(job));
}

void StarMapSurfaceWorker::DropEntry(int32_t entry)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    std::erase_if(m_Queue, [entry](const Result& r) { return r.first == entry; });
    std::erase_if(m_Finished, [entry](const Result& r) { return r.first == entry; });
    if (m_Current.second && m_Current.first == entry) {
        m_Current.second->Cancel();
        m_DroppedCurrent = entry;
    }
}

void StarMapSurfaceWorker::Pump(std::vector<Result>& out)
{
    bool handed = false;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        for (Result& done : m_Finished)
            out.push_back(std::move(done));
        m_Finished.clear();
        if (!m_Current.second && !m_Queue.empty() && !m_bPaused) {
            m_Current = std::move(m_Queue.front());
            m_Queue.pop_front();
            m_DroppedCurrent = -1;
            handed = true;
        }
    }
    if (handed)
        m_Wake.notify_all();
}

bool StarMapSurfaceWorker::IsBusy() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Current.second != nullptr;
}

bool StarMapSurfaceWorker::IsQueued(int32_t entry) const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (m_Current.second && m_Current.first == entry && m_DroppedCurrent != entry)
        return true;
    for (const Result& queued : m_Queue)
        if (queued.first == entry)
            return true;
    return false;
}

size_t StarMapSurfaceWorker::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Queue.size();
}

void StarMapSurfaceWorker::ThreadMain()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    for (;;) {
        m_Wake.wait(lock, [this] { return m_bStop || m_Current.second != nullptr; });
        if (m_bStop)
            return;
        PoliticalMapJob* job = m_Current.second.get();
        job->SetProgressCheck(&StarMapSurfaceWorker::ContinueJobOf, this);
        lock.unlock();
        job->Run(); // the job alone: nothing else touches it meanwhile
        lock.lock();
        if (m_DroppedCurrent != m_Current.first && !job->IsCancelled())
            m_Finished.push_back(std::move(m_Current));
        m_Current = Result(-1, nullptr);
        m_DroppedCurrent = -1;
    }
}
