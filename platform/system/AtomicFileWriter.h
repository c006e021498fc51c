#pragma once
// Replaces a file on disk whole or not at all. The new contents go to a
// temporary file beside the target; Commit flushes it, syncs it to the disk,
// closes it, checking every step, and only then renames it over the target.
// On any failure, and when the writer goes away without a Commit, the
// temporary file is removed and the old target stays as it was. A process
// killed half-way leaves at most a stray temporary file, never a cut target.
//
// Temporary names are "<target>.<process id>-<number>.tmp", so two writers never
// share one.
#include <cstdio>
#include <string>

class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;
    // Abandons a file that was not committed.
    ~AtomicFileWriter();

    // Creates the temporary file for the target path (with the target's
    // permissions when it exists). False with a log line when it cannot.
    bool Open(const char* path);
    // The temporary file, opened for binary writing; null when not open.
    FILE* GetFile() const { return m_pFile; }
    bool IsOpen() const { return m_pFile != nullptr; }
    const std::string& GetTargetPath() const { return m_TargetPath; }
    const std::string& GetTempPath() const { return m_TempPath; }

    // Flushes, syncs and closes the temporary file and renames it over the
    // target. False with a log line, the temporary file removed, when any step
    // fails (a write error earlier on the FILE counts too).
    bool Commit();
    // Closes and removes the temporary file; the target is left alone.
    void Abandon();

private:
    std::string m_TargetPath;
    std::string m_TempPath;
    FILE* m_pFile = nullptr;
};

// Called by Commit with the temporary path once its contents are on the disk,
// just before the rename. Tests use it to stop a writer at that moment; null
// (the default) calls nothing.
using AtomicFileCommitHook = void (*)(const char* tempPath);
void SetAtomicFileCommitHook(AtomicFileCommitHook hook);
