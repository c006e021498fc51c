#pragma once
// Compresses and writes the automatic saves on a worker thread, so the turn
// that made a save only pays for writing the game to memory. One save is
// written at a time: the next one waits for the one before it. A save goes
// to disk whole or not at all (GZFileStream::WriteContentFile), so a process
// killed at any moment still leaves the last complete save in place.
//
// Anything that reads or writes saved games waits for the save in progress
// first (Wait), so it never finds the old file where the new one is due.
#include "engine/net/GZFileStream.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class AutosaveWorker {
public:
    // One save: its uncompressed content, the path it goes to and, when not
    // empty, the backup that keeps the file it replaces. With a backup the
    // file is first written complete beside the path ("<path>.new") and then
    // rotated in: the old save is linked to the backup before the new one
    // takes its place, so the path always holds a whole save.
    struct Job {
        // Files removed before the save is written.
        std::vector<std::string> m_RemoveFirst;
        GZFileStream::Content m_Content;
        std::string m_Path;
        std::string m_BackupPath;
        int32_t m_Level = 1;
    };

    AutosaveWorker() = default;
    AutosaveWorker(const AutosaveWorker&) = delete;
    AutosaveWorker& operator=(const AutosaveWorker&) = delete;
    // Finishes the save in progress.
    ~AutosaveWorker();

    // The worker of the process's automatic saves.
    static AutosaveWorker& Get();

    // Waits for the previous save, then starts writing this one on the
    // worker; where no thread can start, the save is written at once. False
    // only when such a save at once failed. Saves start from one thread (the
    // game's); any thread may wait.
    bool Start(Job job);
    // Waits until no save is being written (and its thread is gone); false
    // when the last one failed (its failure was logged on the worker).
    bool Wait();
    // Whether a save is being written now.
    bool IsBusy() const;
    // The room of the last save's content, once it is on disk (else empty),
    // for the next save to write into: a late game's save is megabytes, and
    // fresh memory costs more than the writing.
    GZFileStream::Content TakeSpareContent();

    // Writes one save on the calling thread; false with a log line when it
    // failed (what was on disk then stays).
    static bool Write(const Job& job);

    // The zlib level of the automatic saves, chosen by measuring a late
    // game's save (18.7 MB of content, CPU time): level 1 takes 94 ms for
    // 2.17 MB, level 3 81 ms for 1.61 MB, level 6 220 ms for 1.21 MB. Level
    // 3 is the quickest and keeps a save well inside a turn, so the next one
    // seldom waits for it.
    static constexpr int32_t kAutosaveLevel = 3;

private:
    void Run(Job& job);

    // m_Lock guards the state, m_ThreadLock the thread, which Wait releases.
    mutable std::mutex m_Lock;
    std::condition_variable m_Done;
    bool m_bBusy = false;
    bool m_bLastFailed = false;
    GZFileStream::Content m_Spare;
    std::mutex m_ThreadLock;
    std::thread m_Thread;
};
