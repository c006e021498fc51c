#pragma once
// The platform layer's warnings. The layer sits below the engine and cannot use
// its log: it hands each message, formatted, to a sink that the engine installs
// at start-up. Until then (and in programs without the engine) messages go to
// stderr as "Warning: <message>". Callers write their own line ends.

namespace platform {

using LogSink = void (*)(const char* text);
// Null restores the stderr sink.
void SetLogSink(LogSink sink);

// Formats the message (cut at 1023 characters) and hands it to the sink.
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace platform
