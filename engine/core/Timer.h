#pragma once
// The high-resolution timer: a monotonic tick count and its frequency.
#include <cstdint>

// Reads the tick frequency; false when the system has no monotonic clock.
bool InitTimers();
void ShutdownTimers();
// The current tick count (monotonic).
uint64_t GetTimerTicks();
// Ticks per second; 0 before InitTimers and after ShutdownTimers.
int64_t GetTimerFrequency();
double GetTimerFrequencyDouble();
