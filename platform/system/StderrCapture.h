#pragma once
// Holds back what the process writes to its standard error stream for a while:
// libraries that print their own errors while we only probe for something (a
// sound device on a machine without one) would otherwise fill the console
// before our one line says what it means. The stream is process-wide, so keep
// the captured stretch short.
#include <string>

namespace platform {

class StderrCapture {
public:
    // Starts capturing; when that is impossible stderr stays as it is and
    // Finish returns an empty text.
    StderrCapture();
    // Finishes a capture still running and drops its text.
    ~StderrCapture();
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back and returns what was written meanwhile (at most 64 KiB).
    std::string Finish();

private:
    int m_SavedFd = -1;
    int m_CaptureFd = -1;
};

} // namespace platform
