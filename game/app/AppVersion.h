#pragma once
// The program's version word and its two texts, made once at start-up from
// kGameVersionText: the long text "ver.1.4.1" for the banner and the front
// end, and the short text with the edition's "vxh-" prefix that the
// matchmaking host reports and the game browser filters on.
#include <cstdint>
#include <string>

// Builds the word and the texts from the version text; false (nothing changed)
// when the text is not "major.minor.build" within the word's ranges.
bool BuildVersion(const char* versionText);
// BuildVersion of the program's own version text; a bad text is a fatal error.
void ParseVersion();

uint32_t GetVersionWord();
const std::string& GetLongVersionText();
const std::string& GetShortVersionText();
