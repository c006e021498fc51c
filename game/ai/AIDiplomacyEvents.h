#pragma once
// The AI diplomacy event ids (0-49) and their names, as the stock diplomacy
// message file writes them. Names match exactly, case included.
#include <cstdint>

constexpr int32_t kAIDiplomacyEventCount = 50;

// The event's name; "" for any id outside 0-49.
const char* AIDiplomacyEventName(int32_t id);
// Tries ids 0 to 49 in order; false (out untouched) when none matches.
bool AIDiplomacyEventFromName(const char* text, int32_t& outId);
