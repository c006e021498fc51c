#pragma once
// The throttle every combat command of the local player passes: after a quiet
// spell up to three commands may follow each other closely; a fourth inside
// the burst window is dropped. Times are the frame clock's, so commands of
// one frame never throttle each other.
#include <cstdint>
#include <string>

class CombatCommandThrottle {
public:
    // Whether the command may be sent at frame-clock time now; a bypassed
    // command always may and still counts towards the burst. A dropped
    // command is logged and leaves the last time as it was.
    bool Admit(const char* name, double now, bool bypass);

    double m_LastTime = 0.0;
    std::string m_LastName;
    int32_t m_BurstLimit = 2;
    int32_t m_BurstCount = 0;
    double m_BurstWindow = 0.2;
};
