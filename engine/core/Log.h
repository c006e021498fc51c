#pragma once
// Process-wide logging: every message goes to the console streams and to
// session.log in the current directory. Messages are printf-formatted, cut at
// 1023 characters, and callers write their own line ends.

#define QV_PRINTF(fmtIndex, argIndex) __attribute__((format(printf, fmtIndex, argIndex)))

// Always shown: "Warning: <message>" on stderr and in the session log.
void LogWarning(const char* format, ...) QV_PRINTF(1, 2);
// As LogWarning, but only when level <= the console verbosity.
void LogWarningLevel(unsigned level, const char* format, ...) QV_PRINTF(2, 3);
// "Error: <message>" on stderr and in the session log, then exit code 1.
[[noreturn]] void LogFatal(const char* format, ...) QV_PRINTF(1, 2);
// The message as it is on stdout and in the session log when level <= verbosity.
void LogPrint(unsigned level, const char* format, ...) QV_PRINTF(2, 3);
// LogPrint at level 2.
void LogDebug(const char* format, ...) QV_PRINTF(1, 2);
// A warning whose text reads "Brim Alert: <message>".
void Alert(const char* format, ...) QV_PRINTF(1, 2);

void SetConsoleVerbosity(unsigned verbosity);
unsigned GetConsoleVerbosity();
bool IsVerbosityBelow(unsigned level);

// Routes the platform layer's warnings through LogWarning, into the session log
// as well. The application does this first thing at start-up.
void RoutePlatformLog();

bool OpenSessionLog();
void CloseSessionLog();
// The session log's file descriptor, -1 while closed. For the crash handler,
// which must write without stdio.
int GetSessionLogFd();
