#pragma once
// Fatal-signal handling for the crash-dump writer. Everything here may run inside
// a signal handler: no allocation, no stdio, only async-signal-safe system calls.
#include <cstddef>

namespace platform {

// Runs on the faulting thread with the signal number.
using CrashCallback = void (*)(int signalNumber);

// Installs callback for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT, on an
// alternate stack so that a stack overflow still reaches it. When the callback
// returns, the default action is restored and the signal raised again, so the
// process still ends as a crash (exit status and core dump as without us).
bool InstallCrashSignals(CrashCallback callback);
// Puts back the actions that were there before InstallCrashSignals.
void RemoveCrashSignals();

// Formats into buffer (always terminated), replacing "%s" by text and "%d" by
// number; "%%" gives "%". Other characters are copied.
void CrashFormat(char* buffer, size_t capacity, const char* format, const char* text, int number);
// Writes the whole text to fd, retrying on short writes; nothing for fd < 0.
void CrashWrite(int fd, const char* text);
// Creates or replaces the file for writing; -1 with the system error code in error.
int CrashCreateFile(const char* path, int& error);
// Writes the signal's description and a backtrace of the calling thread;
// false with the system error code in error when a write fails.
bool CrashWriteReport(int fd, int signalNumber, int& error);
void CrashCloseFile(int fd);

} // namespace platform
