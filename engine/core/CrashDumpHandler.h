#pragma once
// Writes "<name>.dmp" in the current directory when the program faults. The
// application constructs one before start-up and keeps it for the whole run.
class CrashDumpHandler {
public:
    // A null name stands for "Application".
    explicit CrashDumpHandler(const char* name);
    ~CrashDumpHandler();
    CrashDumpHandler(const CrashDumpHandler&) = delete;
    CrashDumpHandler& operator=(const CrashDumpHandler&) = delete;

    // The stored application name ("" when no handler exists).
    static const char* GetName();
};

// Runs on the faulting thread: reports to stderr and the session log, writes the
// dump file with a backtrace. The caller ends the process with the signal.
void CrashDumpFilter(int signalNumber);
