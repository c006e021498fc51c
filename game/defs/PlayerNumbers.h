#pragma once
// Players and teams as people read them: definition files give players as
// numbers 1 to 14, screens show teams as 1 to 4.
#include <cstdint>
#include <string>

// index = the text's leading decimal number - 1, written also on failure
// (-1 when there is no number). True for 0 to 13; otherwise a warning naming
// the text.
bool ParsePlayerNumber(int32_t& outIndex, const char* text);
// "1" to "4" for teams 0 to 3, "" for anything else.
std::string TeamNumberText(int32_t team);
