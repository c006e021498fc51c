#pragma once
// Private-profile (INI) files with the semantics the game's settings rely on:
// section and key names compare case-insensitively, the first "=" splits key
// from value, blanks around both are dropped, a missing key gives the default.
// Files are re-read on every call, so several writers stay consistent.
#include <string>

namespace platform {

// Reads section/key from the file at path. Returns true and sets out when the key
// exists; otherwise sets out to defaultValue and returns false.
bool IniReadString(const std::string& path, const std::string& section, const std::string& key,
                   const std::string& defaultValue, std::string& out);

// Sets section/key to value, creating the file, the section or the key as needed.
bool IniWriteString(const std::string& path, const std::string& section, const std::string& key,
                    const std::string& value);

// Returns the lines of a section (comments and blank lines left out, blanks trimmed)
// as zero-terminated entries followed by an empty one, cut to at most maxChars
// characters in all. A missing file or section gives the empty list ("\0").
std::string IniReadSection(const std::string& path, const std::string& section, size_t maxChars);

// Removes every line of the section but keeps its header. True on success or when
// there was nothing to remove.
bool IniClearSection(const std::string& path, const std::string& section);

} // namespace platform
