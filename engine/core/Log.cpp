#include "engine/core/Log.h"

#include "platform/system/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMessageBufferSize = 1024;

// The network and streaming threads log too, while the main thread may change it.
std::atomic<unsigned> g_Verbosity{1};
FILE* g_pSessionLog = nullptr;
// Kept beside the stream so that a signal handler can read it safely.
volatile int g_SessionLogFd = -1;

// Formats into the caller's buffer; a longer message is cut after 1023 characters.
void FormatMessage(char (&buffer)[kMessageBufferSize], const char* format, va_list args)
{
    int written = vsnprintf(buffer, kMessageBufferSize, format, args);
    if (written < 0)
        buffer[0] = '\0';
    buffer[kMessageBufferSize - 1] = '\0';
}

// One formatted write per stream; the console is flushed before the session log.
void WriteBoth(FILE* console, const char* prefix, const char* message)
{
    fprintf(console, prefix, message);
    fflush(console);
    if (g_pSessionLog) {
        fprintf(g_pSessionLog, prefix, message);
        fflush(g_pSessionLog);
    }
}

// Formats once and writes the result through "%s"-style prefixes, so a message
// containing '%' is never formatted twice.
void FormatAndWrite(FILE* console, const char* prefix, const char* format, va_list args)
{
    char buffer[kMessageBufferSize];
    FormatMessage(buffer, format, args);
    WriteBoth(console, prefix, buffer);
}

void PlatformLogSink(const char* text)
{
    LogWarning("%s", text);
}

} // namespace

void RoutePlatformLog()
{
    platform::SetLogSink(PlatformLogSink);
}

void LogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndWrite(stderr, "Warning: %s", format, args);
    va_end(args);
}

void LogWarningLevel(unsigned level, const char* format, ...)
{
    if (level > g_Verbosity)
        return;
    va_list args;
    va_start(args, format);
    FormatAndWrite(stderr, "Warning: %s", format, args);
    va_end(args);
}

void LogFatal(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatAndWrite(stderr, "Error: %s", format, args);
    va_end(args);
    // exit() rather than _exit(): the application's exit handler still shuts down.
    std::exit(1);
}

void LogPrint(unsigned level, const char* format, ...)
{
    if (level > g_Verbosity)
        return;
    va_list args;
    va_start(args, format);
    FormatAndWrite(stdout, "%s", format, args);
    va_end(args);
}

void LogDebug(const char* format, ...)
{
    if (2 > g_Verbosity)
        return;
    va_list args;
    va_start(args, format);
    FormatAndWrite(stdout, "%s", format, args);
    va_end(args);
}

void Alert(const char* format, ...)
{
    char buffer[kMessageBufferSize];
    va_list args;
    va_start(args, format);
    FormatMessage(buffer, format, args);
    va_end(args);
    LogWarning("Brim Alert: %s", buffer);
}

void SetConsoleVerbosity(unsigned verbosity)
{
    LogPrint(0, "# console verbosity set to %u\n", verbosity);
    g_Verbosity = verbosity;
}

unsigned GetConsoleVerbosity()
{
    return g_Verbosity;
}

bool IsVerbosityBelow(unsigned level)
{
    return g_Verbosity < level;
}

int GetSessionLogFd()
{
    return g_SessionLogFd;
}

bool OpenSessionLog()
{
    g_SessionLogFd = -1;
    if (g_pSessionLog)
        fclose(g_pSessionLog);
    g_pSessionLog = fopen("session.log", "w");
    g_SessionLogFd = g_pSessionLog ? fileno(g_pSessionLog) : -1;
    return g_pSessionLog != nullptr;
}

void CloseSessionLog()
{
    if (g_pSessionLog) {
        g_SessionLogFd = -1;
        fclose(g_pSessionLog);
        g_pSessionLog = nullptr;
    }
}
