#pragma once
// Generated names: fleet names from a counter every machine advances the same
// way, with a cycle suffix once the base names run out.
#include <cstddef>
#include <cstdint>
#include <string>

// cycle 1 or less: the text; 2 to 10: text, separator and a roman numeral;
// above 10: text, separator and the number.
std::string AppendCycleSuffix(const std::string& text, const std::string& separator, int32_t cycle);
// The name for counter value n ("Alpha Fleet", ... "Alpha Fleet II", ...)
// and the counter moved on by one.
std::string NextFleetNameFromCounter(int32_t& counter);
// The table of fleet base names.
constexpr int32_t kFleetBaseNameCount = 24;
const char* GetFleetBaseName(int32_t index);

class NamePool;
class RandomSource;
// Candidates a fresh name is drawn among, in pool order.
constexpr size_t kFreshNameCandidates = 20;
// A name of the category (any case) that the player (index modulo 32) has not
// used, drawn among the first candidates and marked used; "" when none.
std::string PickFreshName(NamePool* pool, const char* category, int32_t playerIndex, RandomSource* random);
