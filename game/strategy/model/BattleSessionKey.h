#pragma once
// The key a battle's participants join its host with: eight upper-case
// hexadecimal digits from the operating system's random source, so that no
// one outside the battle can guess it from the time it was made.
#include <string>

std::string MakeBattleSessionKey();
