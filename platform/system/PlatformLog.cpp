#include "platform/system/PlatformLog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace platform {

namespace {

void WriteToStderr(const char* text)
{
    fprintf(stderr, "Warning: %s", text);
    fflush(stderr);
}

// Atomic: the streaming and network threads may log while the engine starts.
std::atomic<LogSink> s_Sink{WriteToStderr};

} // namespace

void SetLogSink(LogSink sink)
{
    s_Sink.store(sink ? sink : WriteToStderr);
}

void LogWarning(const char* format, ...)
{
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int written = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (written < 0)
        buffer[0] = '\0';
    s_Sink.load()(buffer);
}

} // namespace platform
